// The keys a user expects in every window of the program: the program started with its
// components, each window opened as its command opens it. Enter on a focused button presses
// it; Escape closes a window that has a Close or Cancel button, or that loses nothing by
// closing or asks first, and leaves the main window, the windows the user works in and "Edit
// Process" open; a window starts in its first field, and Tab goes through its fields in the
// order they are shown before its buttons.
#include "ProcessEditorWindow.h"
#include "ProgramWindows.h"

#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditMaster.h"
#include "LWEditManager/ui/frmDateChooser.h"
#include "LWProcessManager/ui/ProcessManager.h"
#include "LWProcessManager/ui/frmProcessEdit.h"
#include "LWTypeLibrary/ui/frmMessageBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

using LWEditManager::cEditMaster;
using LWSnipeManager::frmBrowser;
using LWSnipeManager::test::MainWindow;
using LWSnipeManager::test::settle;
using LWSnipeManager::test::WindowCase;

// What a window's keys do.
struct Keys {
    QString startsIn = {};    // the control that has the keys as the window opens
    QStringList tab = {};     // the Tab walk from there, its first controls...
    QStringList tabEnds = {}; // ...and its last: the window's buttons
    QString enterOn = {};     // a button that Enter, focused, presses
    bool escapeCloses = false;
};

const QStringList SettingsButtons = {"cmdSubmit", "cmdUnload"};

std::map<QString, Keys> expectedKeys() {
    std::map<QString, Keys> keys = {
        {"main window", {.enterOn = "cmdGo"}},
        {"auctions window", {}},
        {"data view", {}},
        {"alerts window", {}},
        {"add auction dialog",
         {.startsIn = "txtAuction",
          .tabEnds = {"cmdAutomatic", "cmdManual", "cmdCancel"},
          .enterOn = "cmdCancel",
          .escapeCloses = true}},
        {"category dialog",
         {.startsIn = "txtName", .tabEnds = {"cmdSubmit", "cmdCancel"}, .enterOn = "cmdCancel", .escapeCloses = true}},
        {"basket dialog",
         {.startsIn = "txtName",
          .tab = {"txtName", "txtMaxItems", "txtMaxExpense"},
          .tabEnds = {"cmdSubmit", "cmdCancel"},
          .enterOn = "cmdCancel",
          .escapeCloses = true}},
        {"alert editor",
         {.startsIn = "txtCommandText",
          .tab = {"txtCommandText", "chkEnabled", "cboInterface", "txtName"},
          .tabEnds = {"cmdSubmit", "cmdCancel"},
          .enterOn = "cmdCancel",
          .escapeCloses = true}},
        {"favorites window", {.startsIn = "txtUrl", .enterOn = "cmdAdd", .escapeCloses = true}},
        {"search window",
         {.startsIn = "txtSearch",
          .tab = {"txtSearch", "cboSearchOption", "chkIncludeDesc", "chkAcceptBillPoint", "cmdSearch", "cboCategories",
                  "txtMin", "txtMax", "cboLocation", "cboViewResults", "cboSortOption", "txtSearchSaveName"},
          .enterOn = "cmdSearch",
          .escapeCloses = true}},
        {"components window", {.enterOn = "cmdAvailable", .escapeCloses = true}},
        {"about window", {.enterOn = "Command1", .escapeCloses = true}},
        {"process editor",
         {.startsIn = "chkEnabled",
          .tab = {"chkEnabled", "sldTimer", "cboChildren"},
          .tabEnds = {"cmdSubmit"},
          .enterOn = "cmdSubmit"}},
        {"date chooser",
         {.startsIn = "Cal", .tabEnds = {"cmdOk", "cmdCancel"}, .enterOn = "cmdOk", .escapeCloses = true}},
        {"message box", {.startsIn = "cmdSubmit", .enterOn = "cmdSubmit", .escapeCloses = true}},
    };
    for (const char* page : {"General Settings", "Record Editor", "Record Viewer", "Internet Parsing Engine",
                             "Process Manager", "Standard Processes"})
        keys[QStringLiteral("settings window, page ") + QLatin1String(page)] = {.startsIn = "tvwConfigs",
                                                                                .tab = {"tvwConfigs"},
                                                                                .tabEnds = SettingsButtons,
                                                                                .enterOn = "cmdSubmit",
                                                                                .escapeCloses = true};
    return keys;
}

// The windows the program's own list leaves out: those opened from within another window.
std::vector<WindowCase> allWindows() {
    std::vector<WindowCase> cases = LWSnipeManager::test::windowCases();
    cases.push_back({"process editor", [] { return LWSnipeManager::test::OpenProcessEditor(); }});
    cases.push_back({"date chooser", [] {
                         static QPointer<QLineEdit> box;
                         if (!box)
                             box = new QLineEdit(MainWindow());
                         LWEditManager::frmDateChooser::GetDate(box, MainWindow());
                         return static_cast<QWidget*>(LWEditManager::frmDateChooser::Open());
                     }});
    cases.push_back({"message box", [] {
                         auto* box = new LWTypeLibrary::frmMessageBox;
                         box->ShowMessage(QStringLiteral("Keys"), 0, QStringLiteral("Lotwise"));
                         return static_cast<QWidget*>(box);
                     }});
    return cases;
}

// A record editor: it starts in its own controls and its navigation buttons come last; Enter
// presses one of them, Escape closes it.
Keys editorKeys(QWidget* window) {
    Keys keys{.escapeCloses = true};
    auto* editor = qobject_cast<LWEditManager::EditorForm*>(window);
    if (!editor)
        return keys;
    for (int i : {cEditMaster::First, cEditMaster::Previous, cEditMaster::Next, cEditMaster::Last, cEditMaster::New,
                  cEditMaster::Edit, cEditMaster::Save, cEditMaster::Undo, cEditMaster::Delete})
        keys.tabEnds << editor->NavButton(i)->objectName();
    for (int i : {cEditMaster::Undo, cEditMaster::Edit, cEditMaster::New})
        if (editor->NavButton(i)->isEnabled()) {
            keys.enterOn = editor->NavButton(i)->objectName();
            break;
        }
    return keys;
}

bool activate(QWidget* window) {
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 2000);
}

bool takesTab(const QWidget* w) { return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus); }

// The controls Tab visits from the focused one, once round.
QStringList tabWalk(QWidget* window) {
    QStringList walk;
    QWidget* start = QApplication::focusWidget();
    if (!start || start->window() != window)
        return walk;
    walk << start->objectName();
    QWidget* at = start;
    for (int presses = 0; presses < 400; ++presses) {
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (!now || now == start || now->window() != window)
            break;
        if (now != at) // a grid's Tab goes through its cells first
            walk << now->objectName();
        at = now;
    }
    return walk;
}

// Whether `ends` (those of them that take the Tab) close `walk`.
QString tabEndFault(const QStringList& walk, const QStringList& ends, const QWidget* window) {
    QStringList taking;
    for (const QString& name : ends)
        if (const auto* w = window->findChild<QWidget*>(name); w && takesTab(w))
            taking << name;
    if (walk.size() < taking.size() || walk.mid(walk.size() - taking.size()) != taking)
        return QStringLiteral("Tab goes %1; it should end with %2")
            .arg(walk.join(QStringLiteral(", ")), taking.join(QStringLiteral(", ")));
    return {};
}

void closeIfOpen(QPointer<QWidget> window) {
    if (window && window != MainWindow() && window->isVisible())
        window->close();
    settle();
}

using WindowKeys = LWSnipeManager::test::ProgramRun;

TEST_F(WindowKeys, EnterPressesTheFocusedButtonEscapeClosesAndTabGoesAsShown) {
    runProgram([&](frmBrowser&) {
        const std::map<QString, Keys> expected = expectedKeys();
        for (const WindowCase& c : allWindows()) {
            SCOPED_TRACE(c.name.toStdString());
            const auto open = [&] {
                // An editor over an empty table offers to add a record: the user takes it.
                prompts.prompter.answer(lw::PromptAnswer::Yes);
                QPointer<QWidget> window = c.open();
                prompts.prompter.clear();
                settle();
                return window;
            };
            QPointer<QWidget> window = open();
            ASSERT_TRUE(window) << "did not open";
            const bool editor = c.name.startsWith(QLatin1String("editor "));
            const auto found = expected.find(c.name);
            ASSERT_TRUE(editor || found != expected.end()) << "a window whose keys this test does not know";
            const Keys keys = editor ? editorKeys(window) : found->second;
            ASSERT_TRUE(activate(window));

            const QWidget* focus = QApplication::focusWidget();
            if (!keys.startsIn.isEmpty()) {
                EXPECT_EQ(focus ? focus->objectName() : QString(), keys.startsIn)
                    << "the window does not start in its first field";
            }
            if (editor) {
                auto* fields = static_cast<LWEditManager::EditorForm*>(window.data())->Fields();
                EXPECT_TRUE(focus && fields->isAncestorOf(focus))
                    << "the editor starts in " << (focus ? focus->objectName().toStdString() : "nothing");
            }
            if (!keys.tab.isEmpty() || !keys.tabEnds.isEmpty()) {
                const QStringList walk = tabWalk(window);
                if (!keys.tab.isEmpty()) {
                    EXPECT_EQ(walk.mid(0, keys.tab.size()), keys.tab)
                        << "Tab goes " << walk.join(QStringLiteral(", ")).toStdString();
                }
                if (!keys.tabEnds.isEmpty()) {
                    const QString fault = tabEndFault(walk, keys.tabEnds, window);
                    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
                }
            }

            if (!keys.enterOn.isEmpty()) {
                QPointer<QAbstractButton> button = window->findChild<QAbstractButton*>(keys.enterOn);
                ASSERT_TRUE(button && button->isEnabled()) << keys.enterOn.toStdString();
                button->setFocus(Qt::TabFocusReason);
                QSignalSpy pressed(button.data(), &QAbstractButton::clicked);
                QTest::keyClick(button, Qt::Key_Return);
                EXPECT_EQ(pressed.count(), 1)
                    << "Enter on the focused " << keys.enterOn.toStdString() << " does not press it";
                settle();
            }
            closeIfOpen(window);

            window = open();
            ASSERT_TRUE(window && activate(window));
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
            QTest::keyClick(target, Qt::Key_Escape);
            settle();
            EXPECT_EQ(!window || !window->isVisible(), keys.escapeCloses)
                << (keys.escapeCloses ? "Escape does not close the window" : "Escape closes the window");
            closeIfOpen(window);
        }
    });
}

// Escape closes an editor as its title bar does: with a record half typed it asks first, and
// the answer Cancel keeps the window and what was typed.
TEST_F(WindowKeys, EscapeInAnEditorWithUnsavedChangesAsksFirst) {
    runProgram([&](frmBrowser&) {
        LWEditManager::cEditManager().EditRecords(QString(), QStringLiteral("User"),
                                                  LWSnipeManager::Context().Connection(), -1);
        QPointer<QWidget> window = LWEditManager::EditorForms::Window(QStringLiteral("frmUsersEdit"));
        ASSERT_TRUE(window && activate(window));
        static_cast<LWEditManager::EditorForm*>(window.data())->NavButton(cEditMaster::New)->click();
        auto* name = window->findChild<QLineEdit*>(QStringLiteral("txtFields_7"));
        ASSERT_TRUE(name);
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, QStringLiteral("keysuser"));

        prompts.prompter.answer(lw::PromptAnswer::Cancel);
        QTest::keyClick(name, Qt::Key_Escape);
        settle();
        ASSERT_EQ(prompts.prompter.asked().size(), 1u);
        EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Confirm Close"));
        ASSERT_TRUE(window && window->isVisible()) << "Cancel keeps the editor";
        EXPECT_EQ(name->text(), QStringLiteral("keysuser"));

        prompts.prompter.answer(lw::PromptAnswer::No);
        QTest::keyClick(name, Qt::Key_Escape);
        settle();
        EXPECT_EQ(prompts.prompter.asked().size(), 2u);
        EXPECT_TRUE(!window || !window->isVisible()) << "No drops the changes and closes";
    });
}

// Keys a control uses itself stay with it: Enter in a multi-line text starts a new line, and
// Escape while a list is open closes the list, not the window.
TEST_F(WindowKeys, ControlsKeepTheKeysTheyUse) {
    runProgram([&](frmBrowser&) {
        QPointer<QWidget> editor = LWViewManager::frmEditWarning::Instance();
        editor->show();
        ASSERT_TRUE(activate(editor));
        auto* sql = editor->findChild<QPlainTextEdit*>(QStringLiteral("txtCommandText"));
        ASSERT_TRUE(sql);
        sql->setFocus();
        QTest::keyClicks(sql, QStringLiteral("SELECT 1"));
        QTest::keyClick(sql, Qt::Key_Return);
        QTest::keyClicks(sql, QStringLiteral("FROM Users"));
        settle();
        ASSERT_TRUE(editor && editor->isVisible());
        EXPECT_EQ(sql->toPlainText(), QStringLiteral("SELECT 1\nFROM Users"));

        auto* list = editor->findChild<QComboBox*>(QStringLiteral("cboInterface"));
        ASSERT_TRUE(list);
        list->setFocus();
        list->showPopup();
        settle();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_TRUE(popup);
        QTest::keyClick(popup, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(QApplication::activePopupWidget());
        EXPECT_TRUE(editor && editor->isVisible()) << "Escape in an open list closed the window";
        closeIfOpen(editor);
    });
}

} // namespace
