// Keys as the X server delivers them to the active window on a desktop with a window manager
// (scripts/xvfb-test.sh --wm): the program started in this process against the fake site,
// each window opened by its command and given the keys by the window manager, and the keys
// typed with xdotool, so that they reach whatever control of that window has the focus.
#include "ProcessEditorWindow.h"
#include "ProgramRun.h"

#include "LWEditManager/DateChoice.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWEditManager/ui/tCal.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWProcessManager/ui/frmProcessEdit.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/frmConfigMan.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/ui/cAlertViewer.h"
#include "LWViewManager/ui/frmEditWarning.h"
#include "tests/support/DesktopFocus.h"
#include "tests/support/DesktopStacking.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

using lw::test::waitFor;
using LWSnipeManager::frmBrowser;
using LWSnipeManager::test::MainWindow;

// Generous timeout, because each key or click goes through xdotool, the X server and the window
// manager before Qt sees it.
constexpr int XEventWaitMs = 30000;

// Returns the first visible top-level widget with that object name, or null when none is shown.
QWidget* shownWindow(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}

// A key typed on the desktop: xdotool sends it to the X server, which gives it to the active
// window; without xdotool, to the focused control, as the X key event would reach it.
void typeKey(const char* xName, Qt::Key key) {
    // Without xdotool on the path, the key goes straight to Qt's focus widget, bypassing the X
    // server and the window manager. Only the xdotool path tests how the desktop routes keys.
    // QProcess::execute waits for xdotool to exit.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xdotool.isEmpty())
        QProcess::execute(xdotool, {QStringLiteral("key"), QString::fromLatin1(xName)});
    else if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClick(focus, key);
}

// Text typed on the desktop, each key as the X server routes it.
void typeText(const QString& text) {
    // xdotool types each character as a separate key, with a 10 ms delay between them.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xdotool.isEmpty())
        QProcess::execute(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), text});
    else if (QWidget* focus = QApplication::focusWidget())
        QTest::keyClicks(focus, text);
}

// A click of the real pointer on the middle of `control`.
void clickOn(QWidget* control) {
    // The point is taken in global screen coordinates, because xdotool moves the real pointer.
    const QPoint at = control->mapToGlobal(control->rect().center());
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        QTest::mouseClick(control, Qt::LeftButton);
        return;
    }
    // --sync waits until the pointer has actually arrived before the click is sent.
    QProcess::execute(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// A window has the keys only when all of these hold: it is visible, its native window is exposed,
// Qt counts it active, and the focused control lies inside it.
bool activeWithKeys(QWidget* window) {
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
           window->isActiveWindow() && QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
}

QString focusName() {
    // "nothing" keeps failure messages readable when no control has focus.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing");
}

using DesktopKeys = LWSnipeManager::test::ProgramRun;

TEST_F(DesktopKeys, EscapeEnterAndTabReachTheActiveWindow) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        // What the window's keys do, once it is active; null when all went as it should.
        std::function<QString(QPointer<QWidget>)> keys;
    };
    // A QPointer turns null if the window is deleted, so a window that was deleted and one that
    // was only hidden both count as closed. An empty string means Escape worked.
    const auto escapeCloses = [](QPointer<QWidget> window) {
        typeKey("Escape", Qt::Key_Escape);
        return waitFor([&] { return !window || !window->isVisible(); }, XEventWaitMs)
                   ? QString()
                   : QStringLiteral("Escape did not close the window; the focus is on %1").arg(focusName());
    };
    const Case cases[] = {
        {"Configurations",
         [] {
             LWSnipeManager::shellCommands().showSettings();
             // Null when the settings command left no configuration manager behind, which fails
             // the case as "did not open".
             return LWSnipeManager::gConfigManager
                        ? dynamic_cast<LWSnipeManager::frmConfigMan*>(LWSnipeManager::gConfigManager.get())->Window()
                        : nullptr;
         },
         [&](QPointer<QWidget> window) {
             // From the tree, Tab goes into the page on view, not to "Submit".
             auto* frame = window->findChild<QWidget*>(QStringLiteral("fraConfig"));
             // The window is expected to open with focus on the tree, so a single Tab should land
             // inside the page frame.
             typeKey("Tab", Qt::Key_Tab);
             if (!waitFor([&] { return frame && frame->isAncestorOf(QApplication::focusWidget()); }, XEventWaitMs))
                 return QStringLiteral("Tab from the tree went to %1").arg(focusName());
             return escapeCloses(window);
         }},
        {"About",
         [] {
             LWSnipeManager::shellCommands().showAbout();
             return shownWindow("frmAbout");
         },
         escapeCloses},
        {"search window",
         [] {
             LWSnipeManager::shellCommands().showSearch();
             return shownWindow("frmEBaySearch");
         },
         [&](QPointer<QWidget> window) {
             // The search window must open with its text box focused, so typing goes straight into
             // the search.
             if (focusName() != QLatin1String("txtSearch"))
                 return QStringLiteral("the window starts in %1").arg(focusName());
             return escapeCloses(window);
         }},
        {"account editor",
         [] {
             // Opens the account editor through the edit manager. The window is then looked up by
             // its form name.
             LWEditManager::cEditManager().EditRecords(QString(), QStringLiteral("User"),
                                                       LWSnipeManager::Context().Connection(), -1);
             return LWEditManager::EditorForms::Window(QStringLiteral("frmUsersEdit"));
         },
         escapeCloses},
        {"Edit Process", [] { return LWSnipeManager::test::OpenProcessEditor(); },
         [&](QPointer<QWidget> window) {
             auto* submit = window->findChild<QPushButton*>(QStringLiteral("cmdSubmit"));
             // Focus is placed on Submit directly, so the case tests only that Enter presses the
             // focused button.
             submit->setFocus(Qt::TabFocusReason);
             if (!waitFor([&] { return submit->hasFocus(); }, XEventWaitMs))
                 return QStringLiteral("Submit did not take the focus");
             // "Submit" saves the process and closes the window.
             typeKey("Return", Qt::Key_Return);
             return waitFor([&] { return !window || !window->isVisible(); }, XEventWaitMs)
                        ? QString()
                        : QStringLiteral("Enter on the focused Submit did not press it");
         }},
    };
    // runProgram runs the body inside the started program, handing it the main browser window.
    runProgram([&](frmBrowser&) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Kept as a QPointer so later checks see null if a key deletes the window.
            QPointer<QWidget> window = c.open();
            ASSERT_TRUE(window) << "did not open";
            // Only a request to the window manager; the wait below is what confirms the window got
            // the keys.
            window->activateWindow();
            ASSERT_TRUE(waitFor([&] { return activeWithKeys(window); }, XEventWaitMs))
                << "the window did not get the keys; the focus is on " << focusName().toStdString();
            const QString fault = c.keys(window);
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
            // A window left open could take the next case's keys, so it is closed here.
            if (window && window->isVisible())
                window->close();
            // Lets the close take effect before the next window is opened.
            QCoreApplication::processEvents();
        }
    });
}

// "Add New Alert" with a query typed into "Record Datasource": Escape, in the SQL box or in the
// name, asks before the query is dropped, as the record editors ask; with nothing typed it
// closes the editor at once.
TEST_F(DesktopKeys, EscapeInTheAlertEditorAsksBeforeATypedQueryIsDropped) {
    // Any text in the SQL box counts as a change worth asking about; this query is simply long
    // enough to type through X.
    const QString query = QStringLiteral("SELECT WatchAuctions.WAuc_Seller, Snipes.Sni_Status FROM WatchAuctions");
    runProgram([&](frmBrowser&) {
        LWViewManager::cAlertViewer().Show();
        QWidget* alerts = shownWindow("frmAlerts");
        ASSERT_TRUE(alerts);
        // Adds an alert from the alerts window's menu action and waits for the editor to get the
        // keys. The editor it returns may be null, which the callers assert on.
        const auto addNewAlert = [&] {
            alerts->findChild<QAction*>(QStringLiteral("mnuAlertAdd"))->trigger();
            QPointer<QWidget> editor = LWViewManager::frmEditWarning::Existing();
            EXPECT_TRUE(editor && waitFor([&] { return activeWithKeys(editor); }, XEventWaitMs))
                << "the editor did not get the keys; the focus is on " << focusName().toStdString();
            return editor;
        };
        QPointer<QWidget> editor = addNewAlert();
        ASSERT_TRUE(editor);
        // The new alert editor is expected to start in the SQL box.
        ASSERT_EQ(focusName().toStdString(), "txtCommandText");
        auto* sql = editor->findChild<QPlainTextEdit*>(QStringLiteral("txtCommandText"));
        typeText(query);
        ASSERT_TRUE(waitFor([&] { return sql->toPlainText() == query; }, XEventWaitMs))
            << sql->toPlainText().toStdString();

        // Asked in the SQL box, then in the name: Cancel keeps the editor and the query.
        for (const char* keysIn : {"txtCommandText", "txtName"}) {
            SCOPED_TRACE(keysIn);
            // Tabs forward until focus reaches the control for this pass. Each Tab must move the
            // focus, so a stuck focus fails the wait instead of looping forever.
            while (focusName() != QLatin1String(keysIn)) {
                const QString before = focusName();
                typeKey("Tab", Qt::Key_Tab);
                ASSERT_TRUE(waitFor([&] { return focusName() != before; }, XEventWaitMs));
            }
            // The number of prompts so far, so the prompt Escape raises shows up as growth.
            const size_t asked = prompts.prompter.asked().size();
            // The scripted prompter's answer is set before the key, so that it is given when
            // Escape asks.
            prompts.prompter.answer(lw::PromptAnswer::Cancel);
            typeKey("Escape", Qt::Key_Escape);
            ASSERT_TRUE(waitFor([&] { return prompts.prompter.asked().size() > asked; }, XEventWaitMs))
                << "Escape asked nothing; the editor is " << (editor && editor->isVisible() ? "open" : "closed");
            EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Confirm Close"));
            // The prompt must be raised over the editor, not over another window.
            EXPECT_EQ(prompts.prompter.last().over.data(), static_cast<QObject*>(editor.data()));
            ASSERT_TRUE(editor && editor->isVisible());
            EXPECT_EQ(sql->toPlainText(), query);
            EXPECT_TRUE(waitFor([&] { return activeWithKeys(editor); }, XEventWaitMs));
        }
        // No drops the query; the next "Add New Alert" opens empty, and Escape closes it unasked.
        prompts.prompter.answer(lw::PromptAnswer::No);
        typeKey("Escape", Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !editor || !editor->isVisible(); }, XEventWaitMs));
        // From here on, Escape on the new, empty editor must close it without a single prompt
        // being added.
        const size_t asked = prompts.prompter.asked().size();
        editor = addNewAlert();
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->findChild<QPlainTextEdit*>(QStringLiteral("txtCommandText"))->toPlainText().isEmpty());
        typeKey("Escape", Qt::Key_Escape);
        EXPECT_TRUE(waitFor([&] { return !editor || !editor->isVisible(); }, XEventWaitMs))
            << "Escape did not close the unchanged editor";
        EXPECT_EQ(prompts.prompter.asked().size(), asked);
        // Neither editor saved an alert.
        EXPECT_TRUE(LWViewManager::cViewAlerts().Alerts().isEmpty());
    });
}

// The date chooser opened from the button beside a date field of an editor holding a change:
// just below its field (above it, low on the screen), over the editor and with the keys; Escape
// closes the chooser alone, the editor keeping its values and getting the keys back; Enter
// takes the day clicked.
TEST_F(DesktopKeys, TheDateChooserOpensAtItsFieldWithTheKeysEscapeClosesItAloneEnterSelects) {
    // The first case also saves a picture of the chooser beside its editor; the second is checked
    // only.
    const struct {
        const char* what;
        const char* kind;
        const char* where;
        const char* button;
        const char* field;
        bool withTime;
        const char* other; // a field the user changed
        const char* picture;
    } cases[] = {
        {"watched-auction editor, end time", "WatchAuction", " WHERE WAuc_Item='4242'", "imgChooseDateTime_4",
         "txtFields_4", true, "txtFields_3", "date-chooser-beside-its-field.png"},
        {"seller-auction editor, start date", "SellerAuction", " WHERE Auc_Item='4243'", "imgChooseDate_12",
         "txtFields_12", false, "txtFields_4", nullptr},
    };
    runProgram([&](frmBrowser&) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            prompts.prompter.answer(lw::PromptAnswer::Yes); // "Add New Record"
            LWEditManager::cEditManager().EditRecords(QString::fromLatin1(c.where), QString::fromLatin1(c.kind),
                                                      LWSnipeManager::Context().Connection(), -1);
            QPointer<LWEditManager::EditorForm> editor;
            // Takes the visible EditorForm that the edit call opened.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<LWEditManager::EditorForm*>(w); form && form->isVisible())
                    editor = form;
            ASSERT_TRUE(editor);
            ASSERT_TRUE(waitFor([&] { return activeWithKeys(editor); }, XEventWaitMs));
            auto* field = editor->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            auto* other = editor->findChild<QLineEdit*>(QString::fromLatin1(c.other));
            auto* button = editor->findChild<QWidget*>(QString::fromLatin1(c.button));
            ASSERT_TRUE(field && other && button);
            // Only the date-and-time field carries a time, here 13:05:09. ChoiceText gives the
            // text the chooser would write for that choice.
            const std::optional<QTime> time = c.withTime ? std::optional(QTime(13, 5, 9)) : std::nullopt;
            const QString typed = LWEditManager::DateChoice::ChoiceText(QDate(2026, 3, 10), time);
            // The other field is typed first, so the editor holds a change that a stray Escape
            // would ask about.
            for (auto [box, text] : {std::pair{other, QStringLiteral("Old camera")}, std::pair{field, typed}}) {
                box->setFocus();
                typeText(text);
                ASSERT_TRUE(waitFor([&] { return box->text() == text; }, XEventWaitMs)) << box->text().toStdString();
            }
            // From here on, no key may make the editor ask anything.
            const size_t asked = prompts.prompter.asked().size();

            // Clicks the real button, then polls until the chooser exists, is active and has the
            // keys. A round trip through the window manager ensures its frame geometry is final
            // before anything is measured.
            const auto openChooser = [&] {
                clickOn(button);
                QPointer<QWidget> chooser;
                EXPECT_TRUE(waitFor(
                    [&] {
                        chooser = LWEditManager::frmDateChooser::Open();
                        return chooser && activeWithKeys(chooser) && lw::test::hasTheKeys(chooser);
                    },
                    XEventWaitMs))
                    << "the chooser did not get the keys; the focus is on " << focusName().toStdString();
                EXPECT_TRUE(lw::test::roundTripThroughWindowManager(XEventWaitMs));
                QCoreApplication::processEvents();
                return chooser;
            };
            QPointer<QWidget> chooser = openChooser();
            ASSERT_TRUE(chooser);
            EXPECT_EQ(focusName().toStdString(), "Cal");
            // The frame geometry includes the title bar and border the window manager adds. For a
            // field at y=200 that is 24 pixels high, at.bottom() is 223, so the frame top should
            // be 224, give or take 1 pixel.
            const QRect frame = chooser->frameGeometry();
            const QRect at(field->mapToGlobal(QPoint(0, 0)), field->size());
            EXPECT_LE(std::abs(frame.top() - (at.bottom() + 1)), 1)
                << "the chooser's top is at " << frame.top() << ", its field's bottom at " << at.bottom();
            EXPECT_LE(std::abs(frame.left() - at.left()), 1) << frame.left() << " against " << at.left();
            EXPECT_TRUE(field->screen()->availableGeometry().contains(frame));
            EXPECT_TRUE(lw::test::stackedAbove(chooser, editor)) << "the chooser is not over its editor";
            if (c.picture) {
                const QRect both = frame.united(editor->frameGeometry());
                // Grabs the part of the screen covering both windows and saves it under the
                // picture's name in the working directory.
                EXPECT_TRUE(chooser->screen()
                                ->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                                .save(QString::fromLatin1(c.picture)));
            }

            // Escape must close only the chooser. The editor stays open, asks nothing and keeps
            // both typed values.
            typeKey("Escape", Qt::Key_Escape);
            EXPECT_TRUE(waitFor([&] { return !chooser || !chooser->isVisible(); }, XEventWaitMs))
                << "Escape did not close the chooser";
            ASSERT_TRUE(editor && editor->isVisible()) << "Escape closed the editor";
            EXPECT_TRUE(waitFor([&] { return activeWithKeys(editor); }, XEventWaitMs))
                << "the editor did not get the keys back; the focus is on " << focusName().toStdString();
            EXPECT_EQ(prompts.prompter.asked().size(), asked) << "Escape reached the editor, which asked";
            EXPECT_EQ(field->text(), typed);
            EXPECT_EQ(other->text(), QStringLiteral("Old camera"));

            chooser = openChooser();
            ASSERT_TRUE(chooser);
            // The cell named labDayNo_30 stands 30 days after the calendar's first cell, so
            // clicking it sets that day.
            auto* cal = static_cast<LWEditManager::frmDateChooser*>(chooser.data())->Calendar();
            clickOn(cal->findChild<QWidget*>(QStringLiteral("labDayNo_30")));
            ASSERT_TRUE(waitFor([&] { return cal->Value() == cal->FirstCell().addDays(30); }, XEventWaitMs));
            // The time typed earlier is expected to be kept alongside the newly chosen day.
            const QString chosen = LWEditManager::DateChoice::ChoiceText(cal->Value(), time);
            // Enter takes the clicked day into the field and closes the chooser, again without a
            // prompt.
            typeKey("Return", Qt::Key_Return);
            EXPECT_TRUE(waitFor([&] { return !chooser || !chooser->isVisible(); }, XEventWaitMs))
                << "Enter did not close the chooser";
            EXPECT_EQ(field->text(), chosen);
            EXPECT_EQ(prompts.prompter.asked().size(), asked);

            // The field low on the screen: the chooser stands just above it, its title bar
            // included, once the window manager has framed it.
            const QRect area = field->screen()->availableGeometry();
            const auto fieldBottom = [&] { return field->mapToGlobal(QPoint(0, field->height() - 1)).y(); };
            editor->move(editor->pos() + QPoint(0, area.bottom() - 20 - fieldBottom()));
            // The window manager places the moved editor, so a couple of pixels either way are
            // allowed.
            ASSERT_TRUE(waitFor([&] { return std::abs(fieldBottom() - (area.bottom() - 20)) <= 2; }, XEventWaitMs))
                << "the editor did not move; its field's bottom is at " << fieldBottom();
            chooser = openChooser();
            ASSERT_TRUE(chooser);
            // There is no room below the field now, so the chooser's frame must end right above
            // the field's top.
            const QRect low(field->mapToGlobal(QPoint(0, 0)), field->size());
            EXPECT_LE(std::abs(chooser->frameGeometry().bottom() - (low.top() - 1)), 1)
                << "the chooser's bottom is at " << chooser->frameGeometry().bottom() << ", its field's top at "
                << low.top();
            EXPECT_TRUE(area.contains(chooser->frameGeometry()));
            typeKey("Escape", Qt::Key_Escape);
            EXPECT_TRUE(waitFor([&] { return !chooser || !chooser->isVisible(); }, XEventWaitMs));
            // Escape on this chooser leaves the day chosen before.
            EXPECT_EQ(field->text(), chosen);

            // The editor still holds changes, so No is set as the answer to any prompt its close
            // raises, and the loop can move on.
            prompts.prompter.answer(lw::PromptAnswer::No);
            editor->close();
            QCoreApplication::processEvents();
        }
    });
}

} // namespace
