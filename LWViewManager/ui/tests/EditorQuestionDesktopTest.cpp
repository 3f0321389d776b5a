// An editor that holds a change the user has not saved, behind a maximised data view, is asked
// for another row's record (a double-click, Record > Edit Selected Record): its question is asked
// in a real message box over the editor, brought forward first, where the user sees the change
// it asks about; Cancel leaves the user in the editor, active and in front, with the change; No
// opens the other row's record there.
#include "EditorOverViewFixture.h"
#include "ViewRecords.h"
#include "LWEditManager/ui/cEditMaster.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/WidgetPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace LWViewManager;

namespace {

using lw::test::kXEventWaitMs;
using lw::test::stackedAbove;

// A kind of record, the view that shows it, and what the test types in its editor.
struct Kind {
    const char* sql;
    const char* interfaceName;
    const char* form;
    const char* keyField;     // the editor's field that names the record
    const char* changedField; // the field the change is typed in
    const char* typed;
    const char* first; // the record the editor is open on
    const char* other; // the row asked for meanwhile
};

const Kind kSnipe{
    "SELECT * FROM [Isnipes]", "Snipe", "frmSnipeEdit", "txtFields_3", "txtFields_1", "777", "1003", "1002"};
const Kind kCancellation{"SELECT * FROM [Icancellations]",
                         "Cancellation",
                         "frmCancellations",
                         "txtFields_0",
                         "txtFields_3",
                         "Typed here",
                         "2003",
                         "2002"};

// What the user saw of the question's box, once it showed.
struct Seen {
    int boxes = 0;
    QString text;
    QWidget* over = nullptr;      // the window the box stands over
    bool editorOverView = false;  // while the box was up
    bool boxOverView = false;     // while the box was up
    bool answeredByClick = false; // the click on its button reached it
};

class EditorQuestion : public lw::test::EditorOverView {
protected:
    void SetUp() override {
        EditorOverView::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('bob'), ('carol')"));
        run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Description, Auc_Price) VALUES "
                           "('2001', 'Zither', 40), ('2002', 'Abacus', 7.5), ('2003', 'Mirror', 120)"));
        run(QStringLiteral("INSERT INTO Cancellations (BidC_Auction, BidC_Bidder, BidC_Purpose, BidC_Status) VALUES "
                           "('2001', 'bob', 'Mistyped amount', 'Ready to Send'), "
                           "('2002', 'carol', 'Wrong item', 'Ready to Send'), "
                           "('2003', 'bob', 'Changed mind', 'Ready to Send')"));
    }

    // Every question is asked in a real message box; the first that shows is looked at as the
    // user sees it (waiting, within a generous bound, for the desktop to stack it), then answered
    // with `answer` by a click on its button.
    void answerBoxes(Seen& seen, QMessageBox::StandardButton answer, const QString& form) {
        lw::Prompter::setInstance(&m_widgets);
        QObject::connect(&m_watch, &QTimer::timeout, [this, &seen, answer, form] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box == m_handled || !box->isVisible() || !box->windowHandle() ||
                !box->windowHandle()->isExposed())
                return;
            m_handled = box;
            ++seen.boxes;
            seen.text = box->text();
            seen.over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            QWidget* shownEditor = editor(form);
            seen.editorOverView =
                shownEditor &&
                QTest::qWaitFor([&] { return editor(form) && stackedAbove(editor(form), window); }, kXEventWaitMs);
            seen.boxOverView = QTest::qWaitFor([&] { return stackedAbove(box, window); }, kXEventWaitMs);
            QAbstractButton* button = box->button(answer);
            ASSERT_TRUE(button);
            QPointer<QMessageBox> open(box);
            click(button);
            seen.answeredByClick = QTest::qWaitFor([&] { return !open || !open->isVisible(); }, kXEventWaitMs);
            if (open && open->isVisible())
                button->click(); // so that the test goes on to say what it saw
        });
        m_watch.start(50);
    }
    void stopAnswering() {
        m_watch.stop();
        m_watch.disconnect();
        lw::Prompter::setInstance(&prompts.prompter);
    }

    lw::WidgetPrompter m_widgets;
    QTimer m_watch;
    QPointer<QMessageBox> m_handled;
};

TEST_F(EditorQuestion, CancelLeavesTheUserInTheEditorInFrontWithTheChangeTheQuestionAskedAbout) {
    enum class Way { DoubleClick, Menu };
    const struct Case {
        const char* name;
        const Kind* kind;
        Way way;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"the snipe editor, a double-click, Cancel", &kSnipe, Way::DoubleClick, QMessageBox::Cancel},
        {"the snipe editor, Record > Edit Selected Record, Cancel", &kSnipe, Way::Menu, QMessageBox::Cancel},
        {"the snipe editor, a double-click, No", &kSnipe, Way::DoubleClick, QMessageBox::No},
        {"the cancellation editor, a double-click, Cancel", &kCancellation, Way::DoubleClick, QMessageBox::Cancel},
        {"the cancellation editor, Record > Edit Selected Record, Cancel", &kCancellation, Way::Menu,
         QMessageBox::Cancel},
    };
    std::optional<cViewWindow> view;
    const Kind* shownKind = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Kind& k = *c.kind;
        const QString form = QString::fromLatin1(k.form);
        const auto shownHere = [&](const char* field) { return shown(form, QString::fromLatin1(field)); };
        if (shownKind != c.kind) {
            LWEditManager::EditorForms::CloseAll();
            if (window)
                window->close();
            view.emplace();
            view->AddGrid(conn, QString::fromLatin1(k.sql), 1, QStringLiteral("View"),
                          QString::fromLatin1(k.interfaceName));
            window = view->Show(QString(), QString());
            ASSERT_TRUE(window && lw::test::waitForRecords(window));
            window->showMaximized();
            const QRect screen = window->screen()->availableGeometry();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return window->isMaximized() && window->isActiveWindow() && window->width() >= screen.width() - 16;
                },
                kXEventWaitMs));
            shownKind = c.kind;
        }
        // The editor open on the first record, a change typed in it, the view over it.
        click(rowOf(QString::fromLatin1(k.first)), 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownHere(k.keyField) == QLatin1String(k.first); }, kXEventWaitMs))
            << "shown: " << shownHere(k.keyField).toStdString() << "; asked: "
            << (prompts.prompter.asked().empty() ? "nothing" : prompts.prompter.last().text.toStdString());
        auto* editorForm = qobject_cast<LWEditManager::EditorForm*>(editor(form));
        ASSERT_TRUE(editorForm);
        // Where the user types: the editor placed by the desktop, active, over the view.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return editorForm->windowHandle() && editorForm->windowHandle()->isExposed() &&
                       editorForm->isActiveWindow() && stackedAbove(editorForm, window);
            },
            kXEventWaitMs));
        editorForm->NavButton(LWEditManager::cEditMaster::Edit)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editorForm->Engine()->Editing(); }, kXEventWaitMs));
        editorForm->findChild<QLineEdit*>(QString::fromLatin1(k.changedField))->setText(QString::fromLatin1(k.typed));
        ASSERT_TRUE(editorForm->HoldsUnsavedChanges());
        viewInFront(form);

        Seen seen;
        answerBoxes(seen, c.answer, form);
        const QPoint row = rowOf(QString::fromLatin1(k.other));
        if (c.way == Way::DoubleClick) {
            click(row, 2);
        } else {
            click(row);
            QMenuBar* bar = window->menuBar();
            QMenu* records = window->findChild<QMenu*>(QStringLiteral("mnuRecords"));
            ASSERT_TRUE(records);
            click(bar->mapToGlobal(bar->actionGeometry(records->menuAction()).center()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return records->isVisible(); }, kXEventWaitMs));
            QAction* item = window->findChild<QAction*>(QStringLiteral("mnuRecord0"));
            ASSERT_TRUE(item);
            click(records->mapToGlobal(records->actionGeometry(item).center()));
        }
        const bool asked =
            QTest::qWaitFor([&] { return seen.boxes > 0 && !QApplication::activeModalWidget(); }, kXEventWaitMs);
        stopAnswering();
        ASSERT_TRUE(asked);
        EXPECT_EQ(seen.boxes, 1);
        EXPECT_EQ(
            seen.text,
            QStringLiteral("You are currently editing a record.  Do you want to save your changes before you go on?"));
        // The question stood over the editor, which stood over the view.
        EXPECT_EQ(seen.over, static_cast<QWidget*>(editorForm))
            << "over " << (seen.over ? seen.over->objectName().toStdString() : "nothing");
        EXPECT_TRUE(seen.editorOverView) << "the editor stayed behind the view while asked";
        EXPECT_TRUE(seen.boxOverView);
        EXPECT_TRUE(seen.answeredByClick);

        // The user is back in the editor, in front and active, with the change or, after No, on
        // the other row's record; and so it stays.
        const char* record = c.answer == QMessageBox::Cancel ? k.first : k.other;
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownHere(k.keyField) == QLatin1String(record); }, kXEventWaitMs))
            << "shown: " << shownHere(k.keyField).toStdString();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return editor(form) && editor(form)->isActiveWindow() && stackedAbove(editor(form), window); },
            kXEventWaitMs));
        for (int look = 0; look < 10; ++look) {
            QTest::qWait(50);
            ASSERT_TRUE(editor(form));
            ASSERT_TRUE(editor(form)->isActiveWindow())
                << "active: "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none").toStdString();
            ASSERT_TRUE(stackedAbove(editor(form), window)) << "the view is over the editor";
        }
        if (c.answer == QMessageBox::Cancel) {
            EXPECT_EQ(shownHere(k.changedField), QString::fromLatin1(k.typed));
            EXPECT_TRUE(editorForm->Engine()->Editing());
            EXPECT_TRUE(editorForm->HoldsUnsavedChanges());
            // Nothing else to ask about before the next case.
            editorForm->NavButton(LWEditManager::cEditMaster::Undo)->click();
        }
        EXPECT_FALSE(editorForm->HoldsUnsavedChanges());
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
    }
    window->screen()->grabWindow(0).save(QStringLiteral("editor-in-front-after-its-question.png"));
}

} // namespace
