// Edit Selected Record from a maximised data view on a desktop with a window manager (Xvfb with
// openbox): the user's own pointer and keys through the X server (xdotool), so that the window
// manager sees the clicks that raise and activate the view as it sees a user's. However the
// command is given, the editor shows the chosen row's record active and over the view, and
// stays so while the view reads its records again and the snipe engine writes.
#include "EditorOverViewFixture.h"
#include "ViewRecords.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cEditMaster.h"
#include "LWEditManager/ui/cViewMenu.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/ado/Recordset.h"
#include "tests/support/DesktopStacking.h"
#include "tests/support/ScriptedPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace LWViewManager;

namespace {

using lw::test::kXEventWaitMs;
using EditorOverView = lw::test::EditorOverView;

// What the snipe engine does to the view meanwhile: a snipe's quantity stored and told every
// 30 ms, so the view reads its records again and shows them anew.
class EngineWrites {
public:
    explicit EngineWrites(const lw::ado::ConnectionPtr& conn) {
        QObject::connect(&m_timer, &QTimer::timeout, [conn, this] {
            conn->Execute(QStringLiteral("UPDATE Snipes SET Sni_Quantity = ? WHERE Sni_Auction = '1001'"),
                          {1 + (++m_writes % 2)});
            LWTypeLibrary::NotifyRecordsStored(QStringLiteral("Snipes"));
        });
        m_timer.start(30);
    }
    int Writes() const { return m_writes; }

private:
    QTimer m_timer;
    int m_writes = 0;
};

TEST_F(EditorOverView, TheEditorShowsTheRowsRecordActiveOverTheMaximisedViewHoweverTheCommandIsGiven) {
    enum class Way { DoubleClick, Menu, Keys };
    struct Case {
        const char* name;
        Way way;
        bool openBehind;        // the editor's window open already, the view over it
        bool busy;              // the view reading and the engine writing around the command
        bool minimised = false; // the editor's window open already, minimised
    };
    const Case cases[] = {
        {"a double-click", Way::DoubleClick, false, false},
        {"a double-click, the editor open behind", Way::DoubleClick, true, false},
        {"a double-click, the view reading and the engine writing", Way::DoubleClick, false, true},
        {"a double-click, the editor open behind, the view reading and the engine writing", Way::DoubleClick, true,
         true},
        {"the menu, the editor open behind, the view reading and the engine writing", Way::Menu, true, true},
        {"the menu by its keys, the editor open behind, the view reading and the engine writing", Way::Keys, true,
         true},
        {"a double-click, the editor minimised, the view reading and the engine writing", Way::DoubleClick, true, true,
         true},
    };
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes]"), 1, QStringLiteral("Snipes"), QStringLiteral("Snipe"));
    window = view.Show(QString(), QString());
    ASSERT_TRUE(window && lw::test::waitForRecords(window));
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized() && window->isActiveWindow(); }, kXEventWaitMs));
    QTest::qWait(300); // what the window manager still does
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.openBehind && !editor()) {
            click(rowOf(QStringLiteral("1003")), 2);
            ASSERT_TRUE(QTest::qWaitFor([] { return shownItem() == QLatin1String("1003"); }, kXEventWaitMs));
        } else if (!c.openBehind) {
            LWEditManager::EditorForms::CloseAll();
        }
        viewInFront();
        if (c.minimised) {
            editor()->showMinimized();
            ASSERT_TRUE(QTest::qWaitFor([] { return editor() && editor()->isMinimized(); }, kXEventWaitMs));
        }
        const std::optional<EngineWrites> writes = c.busy ? std::make_optional<EngineWrites>(conn) : std::nullopt;
        const QPoint row = rowOf(QStringLiteral("1002"));
        switch (c.way) {
        case Way::DoubleClick:
            click(row, 2);
            break;
        case Way::Menu:
        case Way::Keys: {
            click(row);
            QMenuBar* bar = window->menuBar();
            QMenu* records = window->findChild<QMenu*>(QStringLiteral("mnuRecords"));
            ASSERT_TRUE(records);
            click(bar->mapToGlobal(bar->actionGeometry(records->menuAction()).center()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return records->isVisible(); }, kXEventWaitMs));
            if (c.way == Way::Keys) {
                xdo({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
            } else {
                QAction* item = window->findChild<QAction*>(QStringLiteral("mnuRecord0"));
                ASSERT_TRUE(item);
                click(records->mapToGlobal(records->actionGeometry(item).center()));
            }
            break;
        }
        }
        ASSERT_TRUE(QTest::qWaitFor([] { return shownItem() == QLatin1String("1002"); }, kXEventWaitMs))
            << "shown: " << shownItem().toStdString();
        // Active and raised: the desktop publishes its stacking on its own time, after the focus
        // may have come.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return editor() && editor()->isActiveWindow() && lw::test::stackedAbove(editor(), window); },
            kXEventWaitMs));
        // And so it stays while the view goes on.
        for (int look = 0; look < 20; ++look) {
            QTest::qWait(50);
            ASSERT_TRUE(editor());
            ASSERT_TRUE(editor()->isActiveWindow())
                << "active: "
                << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : "none").toStdString();
            ASSERT_TRUE(lw::test::stackedAbove(editor(), window)) << "the view is over the editor";
        }
        if (writes) {
            EXPECT_GT(writes->Writes(), 10);
        }
        EXPECT_TRUE(prompts.prompter.asked().empty()) << prompts.prompter.last().text.toStdString();
    }
    // A save in the editor: the views read their records again, the editor stays in front.
    {
        const EngineWrites writes(conn);
        auto* form = qobject_cast<LWEditManager::EditorForm*>(editor());
        ASSERT_TRUE(form);
        const auto button = [&](int nav) {
            QAbstractButton* b = form->NavButton(nav);
            click(b->mapToGlobal(b->rect().center()));
        };
        button(LWEditManager::cEditMaster::Edit);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->Engine()->Editing(); }, kXEventWaitMs));
        form->findChild<QLineEdit*>(QStringLiteral("txtFields_1"))->setText(QStringLiteral("777"));
        button(LWEditManager::cEditMaster::Save);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return conn->Execute(QStringLiteral("SELECT Sni_MaximumBid FROM Snipes WHERE Sni_Auction = '1002'"))
                           ->Collect(0)
                           .toDouble() == 777;
            },
            kXEventWaitMs));
        for (int look = 0; look < 20; ++look) {
            QTest::qWait(50);
            ASSERT_TRUE(editor() && editor()->isActiveWindow()) << "after the save";
            ASSERT_TRUE(lw::test::stackedAbove(editor(), window)) << "the view is over the editor after the save";
        }
    }
    QWidget* shown = editor();
    ASSERT_TRUE(shown);
    window->screen()->grabWindow(0).save(QStringLiteral("edit-selected-record-over-a-maximised-view.png"));
}

} // namespace
