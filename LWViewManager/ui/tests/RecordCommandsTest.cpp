// The record commands of a data view ("Edit Selected Record"): the view's rows are found again
// apart from the window's thread, on a connection that cannot write, while the window stays
// live and says what it waits for; closing the view ends the search.
#include "RecordCommandsFixture.h"
#include "TickGaps.h"
#include "LWEditManager/ui/EditorForm.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cEditMaster.h"
#include "LWEditManager/ui/cViewMenu.h"
#include "LWEditManager/ui/frmSnipeEdit.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "EndlessView.h"
#include "HeldQueries.h"
#include "ViewRecords.h"
#include "platform/ado/Recordset.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <sqlite3.h>
#include <thread>

using namespace LWViewManager;

namespace {

using lw::test::TickGaps;
using RecordCommandsTest = lw::test::RecordCommandsTest;

const QString kFinding = QStringLiteral("Finding the Selected Records... (closing the window stops the search)");

// The view of watching snipes, row 1002 chosen between 1003 above and 1001 below; then another
// writer (the snipe engine, another program) changes the records before Edit Selected Record:
// the editor shows the record the row shows, and a Maximum Bid of 777 saved there goes to that
// record; without it, the user is told why and no editor opens.
TEST_F(RecordCommandsTest, EditSelectedRecordOpensTheRecordTheRowShowsWhateverOthersWroteMeanwhile) {
    struct Case {
        const char* name;
        const char* change; // SQL of the other writer; empty: none
        const char* opened; // the item the editor shows and a save changes; empty: none opens
        const char* said;   // the start of what the user is told when none opens
    };
    const Case cases[] = {
        {"no change", "", "1002", ""},
        {"a row above deleted", "DELETE FROM Snipes WHERE Sni_Auction = '1003'", "1002", ""},
        {"a row above added",
         "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) VALUES ('1004', 'alice', 4, "
         "'WATCHING')",
         "1002", ""},
        {"the snipe above sent, leaving the view",
         "UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT' WHERE Sni_Auction = '1003'", "1002", ""},
        {"the chosen record deleted", "DELETE FROM Snipes WHERE Sni_Auction = '1002'", "",
         "The snipe the selected row shows (auction 1002, account alice) no longer exists: it was deleted, or given "
         "another auction or account, after the view read it."},
        {"the chosen record's key changed", "UPDATE Snipes SET Sni_Bidder = 'bob' WHERE Sni_Auction = '1002'", "",
         "The snipe the selected row shows (auction 1002, account alice) no longer exists: it was deleted, or given "
         "another auction or account, after the view read it."},
        {"the chosen snipe sent, leaving the view",
         "UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT' WHERE Sni_Auction = '1002'", "",
         "The snipe the selected row shows (auction 1002, account alice) no longer belongs to this view"},
    };
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('bob', 'x', 'CA')"));
    addAuction(QStringLiteral("1004"), QStringLiteral("Tin box"), 2, lw::wallTime(2026, 1, 17, 10, 0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM Snipes"));
        for (const char* item : {"1001", "1002", "1003"})
            addSnipe(QString::fromLatin1(item), QStringLiteral("alice"), 10, QStringLiteral("WATCHING"));
        open(QStringLiteral("SELECT * FROM [Isnipes] WHERE Sni_Status = 'WATCHING'"));
        ASSERT_EQ(window->Model()->rowCount(), 3);
        selectRow(1);
        ASSERT_EQ(window->Model()->Text(1, 0), QStringLiteral("1002"));
        if (*c.change)
            run(QString::fromLatin1(c.change));
        prompts.prompter.clear();
        if (!*c.opened)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        editSelectedRecord();
        if (*c.opened) {
            ASSERT_TRUE(lw::test::waitFor([&] { return shownEditor() != nullptr; }, 20000));
            EXPECT_EQ(shownItem(), QString::fromLatin1(c.opened));
            auto* form = qobject_cast<LWEditManager::EditorForm*>(shownEditor());
            ASSERT_TRUE(form);
            form->NavButton(LWEditManager::cEditMaster::Edit)->click();
            form->findChild<QLineEdit*>(QStringLiteral("txtFields_1"))->setText(QStringLiteral("777"));
            form->NavButton(LWEditManager::cEditMaster::Save)->click();
            const auto saved = conn->Execute(QStringLiteral("SELECT group_concat(Sni_Auction) FROM Snipes "
                                                            "WHERE Sni_MaximumBid = 777"))
                                   ->Collect(0)
                                   .toString();
            EXPECT_EQ(saved, QString::fromLatin1(c.opened)) << "the save changed another snipe";
            EXPECT_TRUE(prompts.prompter.asked().empty())
                << prompts.prompter.asked().front().title.toStdString() << ": "
                << prompts.prompter.asked().front().text.toStdString();
        } else {
            ASSERT_TRUE(lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000));
            EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Record Not Found"));
            EXPECT_TRUE(prompts.prompter.last().text.startsWith(QString::fromLatin1(c.said)))
                << prompts.prompter.last().text.toStdString();
            QApplication::processEvents();
            EXPECT_FALSE(shownEditor()) << "an editor opened on " << shownItem().toStdString();
        }
        LWEditManager::EditorForms::CloseAll();
        window->close();
        ASSERT_TRUE(WaitForReads(20000));
        QApplication::processEvents();
    }
}

// A view joining the watched auctions to their snipes: a watched auction without a snipe shows
// an empty snipe key, and has no snipe to edit; the rows that hold one still open theirs, and
// the editor's walk goes past the rows without one.
TEST_F(RecordCommandsTest, ARowWithAnEmptyKeyHasNoRecordToEditAndSaysSo) {
    addAuction(QStringLiteral("1001.5"), QStringLiteral("Unsniped"), 1, lw::wallTime(2026, 1, 17, 10, 0, 0));
    open(QStringLiteral("SELECT WatchAuctions.WAuc_Item, Snipes.Sni_Auction, Snipes.Sni_Bidder FROM WatchAuctions "
                        "LEFT JOIN Snipes ON WatchAuctions.WAuc_Item = Snipes.Sni_Auction ORDER BY WAuc_Item"));
    window->CurrentGrid()->Table()->SetSortColumn(nullptr); // in the query's own order
    window->RefreshGrid();
    ASSERT_TRUE(lw::test::waitForRecords(window));
    ASSERT_EQ(window->Model()->rowCount(), 4);
    ASSERT_EQ(window->FindRow(QStringLiteral("1001.5")), 2); // between 1001 and 1002
    selectRow(1);
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    editSelectedRecord();
    ASSERT_TRUE(lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000));
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Record Not Found"));
    EXPECT_EQ(prompts.prompter.last().text,
              QStringLiteral("The selected row shows no snipe: its auction and account are empty, so there is no "
                             "snipe to edit."));
    QApplication::processEvents();
    EXPECT_FALSE(shownEditor());

    selectRow(0);
    editSelectedRecord();
    ASSERT_TRUE(lw::test::waitFor([&] { return shownEditor() != nullptr; }, 20000));
    EXPECT_EQ(shownItem(), QStringLiteral("1001"));
    auto* form = qobject_cast<LWEditManager::EditorForm*>(shownEditor());
    ASSERT_TRUE(form);
    form->NavButton(LWEditManager::cEditMaster::Next)->click();
    EXPECT_EQ(shownItem(), QStringLiteral("1002"));
    form->NavButton(LWEditManager::cEditMaster::Previous)->click();
    EXPECT_EQ(shownItem(), QStringLiteral("1001"));
    EXPECT_EQ(prompts.prompter.asked().size(), 1u) << prompts.prompter.last().text.toStdString();
}

// A view whose query takes seconds once the view is shown (4 s, held by the test): the command
// leaves the window's thread at once, its timers on time; the window says what it waits for;
// the editor opens on the chosen record when the keys come.
TEST_F(RecordCommandsTest, EditSelectedRecordOfASlowViewLeavesTheWindowLiveAndOpensWhenTheKeysCome) {
    open(QStringLiteral("SELECT * FROM [Isnipes] WHERE lw_test_hold() = 1"));
    ASSERT_EQ(window->Model()->rowCount(), 3);
    selectRow(1); // 1002: the view sorts by item number descending
    ASSERT_EQ(window->Model()->Text(1, 0), QStringLiteral("1002"));
    queries.arm();

    const TickGaps gaps;
    editSelectedRecord();
    ASSERT_TRUE(lw::test::waitFor([&] { return queries.held(); }));
    EXPECT_FALSE(queries.heldOnThisThread()) << "the view's query ran on the window's thread";
    EXPECT_EQ(window->PanelText(1), kFinding);
    // The window goes on while the query is held.
    const int ticks = gaps.Ticks();
    ASSERT_TRUE(lw::test::waitFor([&] { return gaps.Ticks() >= ticks + 5; }));
    EXPECT_LE(gaps.MostRun(), 3 * TickGaps::kTickMs)
        << "the window's thread was held (largest gap " << gaps.Largest() << " ms)";
    EXPECT_FALSE(shownEditor()) << "the editor opened before the keys came";

    queries.release();
    ASSERT_TRUE(lw::test::waitFor([&] { return shownEditor() != nullptr; }, 20000));
    QWidget* editor = shownEditor();
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("txtFields_3"))->text(), QStringLiteral("1002"));
    EXPECT_EQ(editor->findChild<QComboBox*>(QStringLiteral("cboFields_101"))->currentText(), QStringLiteral("alice"));
    EXPECT_NE(window->PanelText(1), kFinding);
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// A view of many snipes: the editor takes the view's keys without holding the window's thread
// much longer than on the view's first three records, whether its editor held few keys before
// or all of them; it shows the chosen record each time. Between two ticks of a timer of 10 ms
// the thread never runs beyond the bound: converting or copying the keys there runs it twice as
// long and more.
TEST_F(RecordCommandsTest, EditSelectedRecordOfAViewOfManyRowsNeverHoldsTheWindowsThread) {
    constexpr int kSnipes = 300000;
    constexpr double kBoundMs = 100;
    // The keys and little more: the view's own reading stays short.
    open(QStringLiteral("SELECT Sni_Auction, Sni_Bidder FROM Snipes ORDER BY Sni_Auction DESC"));
    ASSERT_EQ(window->Model()->rowCount(), 3);
    std::unique_ptr<TickGaps> gaps;
    editRow(1, &gaps); // the editor is made and loaded as from any small view
    ASSERT_FALSE(HasFatalFailure());

    addSnipes(kSnipes);
    window->RefreshGrid(true);
    ASSERT_TRUE(lw::test::waitForRecords(window, 60000));
    ASSERT_EQ(window->Model()->rowCount(), kSnipes + 3);
    for (const int row : {1, kSnipes - 2}) {
        editRow(row, &gaps);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_LE(gaps->MostRun(), kBoundMs)
            << "the window's thread was held, row " << row << " (largest gap " << gaps->Largest() << " ms)";
    }
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// A quick view, and two views whose reads never end, holding every worker of the views' reads:
// the command's search has workers of its own, so the editor opens while those reads go on.
TEST_F(RecordCommandsTest, EditSelectedRecordOfAQuickViewOpensWhileTwoEndlessViewsHoldEveryReadWorker) {
    open(QStringLiteral("SELECT * FROM [Isnipes]")); // first: a read of its own would wait as well
    selectRow(1);
    fillN(3000);
    QList<QPointer<frmDataView>> endless;
    const auto closeEndless = qScopeGuard([&] {
        for (const auto& view : endless)
            if (view)
                view->close();
    });
    for (int i = 0; i < 2; ++i)
        endless << lw::test::showEndlessView(conn);
    ASSERT_TRUE(lw::test::waitFor([] { return ReadPool().activeThreadCount() == kReadWorkers; }));

    editSelectedRecord();
    ASSERT_TRUE(lw::test::waitFor([&] { return shownEditor() != nullptr; }, 20000))
        << "the search waited behind the views' reads";
    EXPECT_EQ(shownEditor()->findChild<QLineEdit*>(QStringLiteral("txtFields_3"))->text(), QStringLiteral("1002"));
    for (const auto& view : endless)
        EXPECT_TRUE(view && view->AutoRefreshing()) << "the editor waited for a view's read to end";
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// Every worker kept for the record commands busy (other views still searching): the command
// says what it waits for, and opens the editor once a worker is free.
TEST_F(RecordCommandsTest, ACommandThatMustWaitSaysForWhatAndOpensOnceAWorkerIsFree) {
    open(QStringLiteral("SELECT * FROM [Isnipes]"));
    selectRow(1);
    {
        const lw::test::HeldWorkers held(&CommandReadPool());
        editSelectedRecord();
        QApplication::processEvents();
        EXPECT_EQ(window->PanelText(1), frmDataView::CommandWaitsText);
        EXPECT_FALSE(shownEditor());
    }
    ASSERT_TRUE(lw::test::waitFor([&] { return shownEditor() != nullptr; }, 20000));
    EXPECT_EQ(shownEditor()->findChild<QLineEdit*>(QStringLiteral("txtFields_3"))->text(), QStringLiteral("1002"));
    EXPECT_NE(window->PanelText(1), frmDataView::CommandWaitsText);
}

// A view whose query never ends once the view is shown: the window stays live and says what it
// waits for; closing it ends the search, and no editor opens.
TEST_F(RecordCommandsTest, EditSelectedRecordOfAnEndlessViewEndsWhenTheViewCloses) {
    run(QStringLiteral("CREATE TABLE N (v INTEGER)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
                       "INSERT INTO N SELECT x FROM c"));
    // A four-way join of 3,000 rows: hours of work unless stopped.
    open(QStringLiteral("SELECT * FROM [Isnipes] WHERE CASE WHEN lw_test_armed() = 1 THEN "
                        "(SELECT COUNT(*) FROM N a, N b, N c, N d) > 0 ELSE 1 END"));
    ASSERT_EQ(window->Model()->rowCount(), 3);
    selectRow(0);
    queries.arm();
    // What the window's thread may do meanwhile: stop the endless query when the test has seen
    // enough, so that the code that runs it there fails rather than hangs.
    std::atomic<bool> done{false};
    std::thread guard([&] {
        for (int waited = 0; !done && waited < 10000; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            sqlite3_interrupt(conn->handle());
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto stopGuard = qScopeGuard([&] {
        done = true;
        guard.join();
    });

    const TickGaps gaps;
    editSelectedRecord();
    const int ticks = gaps.Ticks();
    ASSERT_TRUE(lw::test::waitFor([&] { return gaps.Ticks() >= ticks + 5; }));
    EXPECT_LE(gaps.MostRun(), 3 * TickGaps::kTickMs)
        << "the window's thread was held (largest gap " << gaps.Largest() << " ms)";
    EXPECT_EQ(window->PanelText(1), kFinding);
    EXPECT_FALSE(shownEditor());

    window->close();
    EXPECT_TRUE(WaitForReads(10000)) << "the search went on after the view closed";
    QApplication::processEvents();
    EXPECT_FALSE(shownEditor());
    EXPECT_TRUE(prompts.prompter.asked().empty()) << "a stopped search is no failure to tell";
}

// A view whose query builds a value past a reader's length limit once the view is shown: the
// search stops there, as the view's own reads do, and says so; no editor opens.
TEST_F(RecordCommandsTest, EditSelectedRecordOfAValuePastTheLengthLimitSaysSo) {
    open(QStringLiteral("SELECT *, CASE WHEN lw_test_armed() = 1 THEN length(hex(zeroblob(60000000))) END AS n "
                        "FROM [Isnipes]"));
    ASSERT_EQ(window->Model()->rowCount(), 3);
    selectRow(0);
    queries.arm();
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    editSelectedRecord();
    ASSERT_TRUE(lw::test::waitFor([&] { return !prompts.prompter.asked().empty(); }, 20000));
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Record Editor Error"));
    EXPECT_EQ(prompts.prompter.last().text,
              QStringLiteral("The query builds a value longer than 10 MB, the most one value may hold here; it was "
                             "stopped there."));
    EXPECT_FALSE(shownEditor());
}

// A PRAGMA read as a table writes as it is read (optimize runs ANALYZE): the view's SQL is
// refused by name, with the refusal shown, and nothing is written.
TEST_F(RecordCommandsTest, EditSelectedRecordRefusesAPragmaReadAsATable) {
    const QString refusal = QStringLiteral("The query reads pragma_optimize, a PRAGMA in the form of a table: it "
                                           "cannot be run here, only a query that reads records can.");
    prompts.prompter.answer(lw::PromptAnswer::Ok).answer(lw::PromptAnswer::Ok);
    open(QStringLiteral("SELECT *, '1001' AS Sni_Auction FROM pragma_optimize(65538)"));
    editSelectedRecord();
    EXPECT_TRUE(lw::test::waitFor([&] { return prompts.prompter.asked().size() == 2u; }, 20000));
    EXPECT_FALSE(statTableMade()) << "the user's SQL wrote to the database";
    EXPECT_FALSE(shownEditor());
    const auto& asked = prompts.prompter.asked();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().title, QStringLiteral("Data Source Error")); // the view's own read
    EXPECT_EQ(asked.front().text, refusal);
    EXPECT_EQ(asked.back().title, QStringLiteral("Record Editor Error"));
    EXPECT_EQ(asked.back().text, refusal);
}

} // namespace
