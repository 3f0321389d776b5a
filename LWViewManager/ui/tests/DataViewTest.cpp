#include "../../tests/ViewFixture.h"
#include "EndlessView.h"
#include "FreedOnWorker.h"
#include "ViewRecords.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/cTable.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "platform/ado/Recordset.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WaitFor.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "LWTypeLibrary/cForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QPainter>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace LWViewManager;

namespace {

// A record command that records how it was called.
class RecordingMenu : public LWTypeLibrary::IViewMenu {
public:
    RecordingMenu(QString interfaces, QString key) : m_interfaces(std::move(interfaces)), m_key(std::move(key)) {}
    QString Interfaces() const override { return m_interfaces; }
    QString Caption() const override { return QStringLiteral("Caption of ") + m_key; }
    QString Key() const override { return m_key; }
    void Execute(const QString& commandText, const QString& interfaceName, LWTypeLibrary::ConnectionPtr, int row,
                 int rowSel) override {
        calls << QStringLiteral("%1|%2|%3|%4").arg(commandText, interfaceName).arg(row).arg(rowSel);
    }
    QStringList calls;

private:
    QString m_interfaces;
    QString m_key;
};

} // namespace

class DataViewTest : public lw::test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        addThreeSnipes();
    }
    void TearDown() override {
        if (window)
            window->close();
        ViewFixture::TearDown();
    }
    // A view of two tabs, once its first records are there.
    frmDataView* open(const QString& sql = QStringLiteral("SELECT * FROM [Isnipes]")) {
        cViewWindow view;
        view.AddGrid(conn, sql, 1, QStringLiteral("All Snipes"), QStringLiteral("Snipe"));
        view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes] WHERE Sni_Status = 'WATCHING'"), 1,
                     QStringLiteral("Watching"), QStringLiteral("Snipe"));
        window = view.Show(QString(), QString());
        settle();
        return window;
    }
    void settle() { EXPECT_TRUE(lw::test::waitForRecords(window)); }
    // Runs an export command until its file is written and what it says is shown: at once, or on
    // a worker when the machine is too slow for the window's quick read.
    void exportWith(const char* item) {
        action(item)->trigger();
        EXPECT_TRUE(WaitForReads(20000));
        QCoreApplication::sendPostedEvents();
    }
    QAction* action(const char* name) const {
        return window ? window->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    }
    QStringList column(int c) const {
        QStringList cells;
        for (int r = 0; r < window->Model()->rowCount(); ++r)
            cells << window->Model()->Text(r, c);
        return cells;
    }
    void selectRows(int first, int last) {
        QTableView* grid = window->Grid();
        grid->selectionModel()->select(QItemSelection(grid->model()->index(first, 0),
                                                      grid->model()->index(last, grid->model()->columnCount() - 1)),
                                       QItemSelectionModel::ClearAndSelect);
        grid->selectionModel()->setCurrentIndex(grid->model()->index(last, 0), QItemSelectionModel::NoUpdate);
    }

    lw::test::ScopedPrompter prompts;
    QPointer<frmDataView> window;
};

TEST_F(DataViewTest, SnipeViewShowsHeadingsHidesUnnamedFieldsAndColoursByStatus) {
    ASSERT_TRUE(open());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Snipes"));
    EXPECT_EQ(window->Tabs()->count(), 2);
    EXPECT_EQ(window->PanelText(1), QStringLiteral("View Data Loaded."));
    EXPECT_EQ(window->PanelText(2), QStringLiteral("3 Records Loaded."));
    QHeaderView* header = window->Grid()->horizontalHeader();
    EXPECT_EQ(window->Model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Snipe Auction"));
    EXPECT_EQ(window->Model()->headerData(11, Qt::Horizontal).toString(), QStringLiteral("Status"));
    EXPECT_FALSE(header->isSectionHidden(12));
    for (int c = 13; c < window->Model()->columnCount(); ++c) // BLANK and the raw money fields
        EXPECT_TRUE(header->isSectionHidden(c)) << c;
    EXPECT_EQ(header->sectionSize(5), 2340 / 15);
    // Sorted by item number descending, as the view table says.
    EXPECT_EQ(column(0), (QStringList{"1003", "1002", "1001"}));
    const auto back = [&](int row) {
        return window->Model()->data(window->Model()->index(row, 1), RecordsetModel::BackColorRole).toUInt();
    };
    EXPECT_EQ(back(0), 0xC0C0FFu); // ERROR SENDING
    EXPECT_EQ(back(1), 0xC0FFC0u); // SUCCESSFULLY SENT
    EXPECT_EQ(back(2), 65535u);    // WATCHING
}

TEST_F(DataViewTest, SortMenuSortsMoneyAsNumbersAndTurnsOnTheSecondChoice) {
    ASSERT_TRUE(open());
    QAction* maxBid = action("mnuSortCategory5");
    ASSERT_TRUE(maxBid);
    EXPECT_EQ(maxBid->text(), QStringLiteral("Maximum Bid"));
    maxBid->trigger();
    settle();
    EXPECT_EQ(column(0), (QStringList{"1002", "1003", "1001"})); // 100, 10, 9.50: descending kept
    ASSERT_TRUE(action("mnuSortCategory5"));
    EXPECT_TRUE(action("mnuSortCategory5")->isChecked());
    action("mnuSortCategory5")->trigger();
    settle();
    EXPECT_EQ(column(0), (QStringList{"1001", "1003", "1002"}));
    // The choice is stored for the next window.
    cTable stored;
    stored.LoadData(QStringLiteral("Snipe"));
    EXPECT_EQ(stored.SortColumn()->Position, 6);
    EXPECT_TRUE(stored.SortAsc);
}

TEST_F(DataViewTest, ViewMenuHidesAndShowsColumnsWithTheDefaultWidth) {
    ASSERT_TRUE(open());
    QAction* description = action("mnuViewCategory1");
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->isChecked());
    description->trigger();
    EXPECT_TRUE(window->Grid()->horizontalHeader()->isSectionHidden(1));
    ASSERT_TRUE(action("mnuViewCategory1"));
    EXPECT_FALSE(action("mnuViewCategory1")->isChecked());
    cTable stored;
    stored.LoadData(QStringLiteral("Snipe"));
    EXPECT_EQ(stored.ColumnAt(2)->Width, 0);
    action("mnuViewCategory1")->trigger();
    EXPECT_EQ(window->Grid()->horizontalHeader()->sectionSize(1), 3810 / 15);
}

TEST_F(DataViewTest, DraggedWidthsAreStoredOnClose) {
    ASSERT_TRUE(open());
    window->Grid()->horizontalHeader()->resizeSection(7, 200);
    window->close();
    cTable stored;
    stored.LoadData(QStringLiteral("Snipe"));
    EXPECT_EQ(stored.ColumnAt(8)->Width, 200 * 15);
}

TEST_F(DataViewTest, CopyTakesTheSelectedRowsUnderTheHeadingRow) {
    ASSERT_TRUE(open());
    selectRows(1, 2);
    action("mnuEditCopy")->trigger();
    expectGolden(QApplication::clipboard()->text().toUtf8(), QStringLiteral("copy-rows-2-3.txt"));
}

TEST_F(DataViewTest, ExportsAskForTheFileFirstAndMatchTheGoldenFiles) {
    ASSERT_TRUE(open());
    const QString csv = home.file(QStringLiteral("view.csv"));
    const QString xml = home.file(QStringLiteral("view"));
    prompts.prompter.answerText(csv).answerText(xml).cancelText();
    exportWith("mnuEditExportCSV");
    exportWith("mnuEditExportXML");
    exportWith("mnuEditExportCSV"); // cancelled: nothing written, nothing reported
    ASSERT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_EQ(prompts.prompter.asked()[0].filter, QStringLiteral("CSV Files (*.csv);;All Files (*.*)"));
    // The first export starts in the user's home, the next ones where the last one went.
    EXPECT_EQ(prompts.prompter.asked()[0].defaultText, QDir::homePath());
    EXPECT_EQ(prompts.prompter.asked()[1].defaultText, QFileInfo(csv).absolutePath());
    EXPECT_EQ(prompts.prompter.asked()[2].defaultText, QFileInfo(xml).absolutePath());
    QFile csvFile(csv), xmlFile(xml + QStringLiteral(".XML"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(xmlFile.open(QIODevice::ReadOnly));
    expectGolden(csvFile.readAll(), QStringLiteral("view-export.csv"));
    expectGolden(xmlFile.readAll(), QStringLiteral("view-export.xml"));
}

TEST_F(DataViewTest, AnExportThatFailsSaysSo) {
    ASSERT_TRUE(open());
    prompts.prompter.answerText(home.file(QStringLiteral("missing/folder/view.csv"))).answer(lw::PromptAnswer::Ok);
    exportWith("mnuEditExportCSV");
    ASSERT_EQ(prompts.prompter.asked().size(), 2u);
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Export Error"));
}

TEST_F(DataViewTest, RecordMenuOffersTheCommandsOfTheKindAndPassesTheSelection) {
    auto all = std::make_shared<RecordingMenu>(QStringLiteral("*"), QStringLiteral("RECORDEDITOR"));
    auto users = std::make_shared<RecordingMenu>(QStringLiteral("eBayUser"), QStringLiteral("USERS"));
    auto snipes = std::make_shared<RecordingMenu>(QStringLiteral("Snipe, WatchAuction"), QStringLiteral("SNIPES"));
    mMain::ComponentViewMenus().Add(all, all->Key());
    mMain::ComponentViewMenus().Add(users, users->Key());
    mMain::ComponentViewMenus().Add(snipes, snipes->Key());
    ASSERT_TRUE(open());
    ASSERT_TRUE(action("mnuRecord1"));
    EXPECT_EQ(action("mnuRecord0")->text(), QStringLiteral("Caption of RECORDEDITOR"));
    EXPECT_EQ(action("mnuRecord1")->text(), QStringLiteral("Caption of SNIPES"));
    EXPECT_FALSE(action("mnuRecord2"));
    selectRows(0, 2);
    action("mnuRecord1")->trigger();
    action("mnuEditEdit")->trigger();
    const QString source = QStringLiteral("SELECT * FROM [Isnipes] ORDER BY [Sni_Auction] DESC");
    EXPECT_EQ(snipes->calls, QStringList{source + QStringLiteral("|Snipe|0|2")});
    EXPECT_EQ(all->calls, QStringList{source + QStringLiteral("|Snipe|0|2")});
    EXPECT_TRUE(users->calls.isEmpty());
}

TEST_F(DataViewTest, RequeriesEverySixtySecondsAndCountsDownEverySecond) {
    ASSERT_TRUE(open());
    const QModelIndex left = window->Model()->index(2, 3); // 1001, ending at 12:05:30
    EXPECT_EQ(left.data().toString(), QStringLiteral("00:00:05:30"));
    clock.clock.advance(1000);
    EXPECT_EQ(window->Model()->index(2, 3).data().toString(), QStringLiteral("00:00:05:29"));
    addAuction(QStringLiteral("1004"), QStringLiteral("Vase"), 1, lw::wallTime(2026, 1, 20, 0, 0, 0));
    addSnipe(QStringLiteral("1004"), QStringLiteral("alice"), 5, QStringLiteral("WATCHING"));
    clock.clock.advance(59 * 1000);
    EXPECT_FALSE(window->AutoRefreshing());
    EXPECT_EQ(window->Model()->rowCount(), 3);
    clock.clock.advance(2 * 1000);
    // Read apart from the window; the records take the model's place when they come.
    EXPECT_TRUE(lw::test::waitFor([&] { return !window->AutoRefreshing(); }));
    EXPECT_EQ(window->Model()->rowCount(), 4);
}

TEST_F(DataViewTest, APeriodicRequeryKeepsTheSelectionAndLeavesUnchangedRecordsAlone) {
    ASSERT_TRUE(open());
    selectRows(1, 2);
    const auto requery = [&] {
        window->AutoRefresh();
        EXPECT_TRUE(window->AutoRefreshing()); // not on this thread
        return lw::test::waitFor([&] { return !window->AutoRefreshing(); });
    };
    // The first re-query may take the place of records the window read itself, or not when a
    // loaded machine left that read to a worker too: the count starts after it.
    ASSERT_TRUE(requery());
    QSignalSpy resets(window->Model(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(requery()); // the same records: the model is not touched
    EXPECT_EQ(resets.size(), 0);
    run(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 11 WHERE Sni_Auction = '1003'"));
    ASSERT_TRUE(requery());
    EXPECT_EQ(resets.size(), 1);
    QList<int> rows;
    for (const QModelIndex& index : window->Grid()->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (QList<int>{1, 2}));
    EXPECT_EQ(window->Model()->Text(0, 5), QStringLiteral("11.00"));
}

TEST_F(DataViewTest, TimeLeftSortsByTheEndTime) {
    ASSERT_TRUE(open());
    QAction* timeLeft = action("mnuSortCategory3");
    ASSERT_TRUE(timeLeft);
    EXPECT_EQ(timeLeft->text(), QStringLiteral("Time Left"));
    timeLeft->trigger(); // the view's direction (descending) stays
    settle();
    EXPECT_EQ(column(0), (QStringList{"1002", "1001", "1003"}));
    ASSERT_TRUE(action("mnuSortCategory3"));
    EXPECT_TRUE(action("mnuSortCategory3")->isChecked());
    action("mnuSortCategory3")->trigger();
    settle();
    EXPECT_EQ(column(0), (QStringList{"1003", "1001", "1002"}));
}

TEST_F(DataViewTest, AViewThatFailedToShowIsGoneWithItsTimer) {
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    cViewWindow view; // a table node without entries
    window = view.Show(QString(), QString());
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Data Source Error"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(DataViewTest, CopyDataQuotesACellWithATabAndALineBreak) {
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Description = 'tab\there' || char(10) || 'next' "
                       "WHERE WAuc_Item = '1003'"));
    ASSERT_TRUE(open());
    selectRows(0, 0); // 1003 sorts first
    action("mnuEditCopy")->trigger();
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3); // heading, the row, and the end of the last line
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\t1003\t\"tab\there\nnext\"\t"))) << lines[1].toStdString();
}

TEST_F(DataViewTest, ExportOntoAnExistingFileAsksFirst) {
    ASSERT_TRUE(open());
    const QString typed = home.file(QStringLiteral("report"));
    const QString written = typed + QStringLiteral(".CSV");
    {
        QFile old(written);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report");
    }
    const auto contents = [&] {
        QFile f(written);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // No: back to the dialog, which is cancelled; the old file stays.
    prompts.prompter.answerText(typed).answer(lw::PromptAnswer::No).cancelText();
    exportWith("mnuEditExportCSV");
    ASSERT_EQ(prompts.prompter.asked().size(), 3u);
    EXPECT_EQ(prompts.prompter.asked()[1].text,
              QDir::toNativeSeparators(written) + QStringLiteral(" already exists.\nDo you want to replace it?"));
    EXPECT_EQ(prompts.prompter.asked()[1].buttons, lw::PromptButtons::YesNo);
    EXPECT_EQ(contents(), QByteArray("old report"));
    // Yes: replaced.
    prompts.prompter.answerText(typed).answer(lw::PromptAnswer::Yes);
    exportWith("mnuEditExportCSV");
    EXPECT_EQ(prompts.prompter.asked().size(), 5u);
    EXPECT_TRUE(contents().startsWith("1003,"));
    EXPECT_EQ(window->PanelText(1), QStringLiteral("Data Exported."));
}

TEST_F(DataViewTest, AWriteStatementInAViewIsRefused) {
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("DELETE FROM Snipes"), 1, QStringLiteral("Bad"), QStringLiteral("Snipe"));
    window = view.Show(QString(), QString());
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, QStringLiteral("Data Source Error"));
    EXPECT_EQ(conn->Execute(QStringLiteral("SELECT COUNT(*) FROM Snipes"))->Collect(0).toInt(), 3);
}

TEST_F(DataViewTest, FindSelectsTheLastRowHoldingTheText) {
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes]"), 1, QStringLiteral("All"), QStringLiteral("Snipe"));
    window = view.Show(QString(), QStringLiteral("1002"));
    ASSERT_TRUE(window);
    settle();
    EXPECT_EQ(window->FindRow(QStringLiteral("alice")), 3);
    EXPECT_EQ(window->Grid()->currentIndex().row(), 1);
}

TEST_F(DataViewTest, AViewTooSlowForTheWindowIsReadOnAWorkerAndFindsItsRowWhenTheRecordsCome) {
    fillN(300); // 27 million joined rows: far longer than the window's quick read
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes] WHERE (SELECT COUNT(*) FROM N a, N b, N c) > 0"), 1,
                 QStringLiteral("Slow alert"), QStringLiteral("Snipe"));
    window = view.Show(QString(), QStringLiteral("1002"));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->AutoRefreshing()) << "read on the window's thread";
    EXPECT_TRUE(window->PanelText(1).startsWith(QStringLiteral("Reading Records...")));
    EXPECT_EQ(window->Model()->rowCount(), 0);
    ASSERT_TRUE(lw::test::waitFor([&] { return !window->AutoRefreshing(); }, 60000));
    EXPECT_EQ(window->Model()->rowCount(), 3);
    EXPECT_EQ(window->PanelText(1), QStringLiteral("View Data Loaded."));
    EXPECT_EQ(window->Grid()->currentIndex().row(), 1); // the row of 1002
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// A view whose first records take long opens while it reads where the user left it, or, with
// no placement stored, at the default size of a view of a screenful of records: its status line
// reads whole, not cut at the few pixels an empty grid asks for.
TEST_F(DataViewTest, AViewOpensAtItsSavedOrDefaultSizeWhileItReadsWithItsStatusLineWhole) {
    fillN(3000); // hours of work unless stopped
    const QString reading = QStringLiteral("Reading Records... (closing the window stops the read)");
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "a placement stored" : "none stored");
        if (stored)
            LWTypeLibrary::cForm().SetPosition(1500, 1200, 9000, 6000, 0, QStringLiteral("DATAVIEWWINDOW"));
        window = lw::test::showEndlessView(conn);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->AutoRefreshing());
        QApplication::processEvents(); // the layout as it is shown
        auto* panel = window->findChild<QLabel*>(QStringLiteral("Panel1"));
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->text(), reading);
        EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(reading))
            << "the status line is cut: " << panel->width() << " px of a window " << window->width() << " px";
        if (stored) {
            EXPECT_EQ(window->size(), QSize(600, 400));
            EXPECT_EQ(window->pos(), QPoint(100, 80));
        } else {
            EXPECT_GE(window->height(), 20 * window->Grid()->verticalHeader()->defaultSectionSize())
                << "room for the records to come";
        }
        window->close();
        EXPECT_TRUE(WaitForReads(20000));
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_TRUE(prompts.prompter.asked().empty());
}

// Closing a view of many rows lets its records go on a worker, as a refresh lets go of those it
// replaces: with every worker of the read pool held, closing it gives back next to none of the
// memory its records take (freeing two million cells on the window's thread takes a tenth of a
// second and more); once the workers go, they give it back.
TEST_F(DataViewTest, ClosingAViewOfManyRowsFreesItsRecordsOnAWorker) {
    constexpr int kRows = 200000;
    run(QStringLiteral("CREATE TABLE Many (Item TEXT, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT, F TEXT, G TEXT, H TEXT, "
                       "I TEXT)"));
    run(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                       "INSERT INTO Many SELECT 'Lot ' || x, 'a' || x, 'b' || x, 'c' || x, 'd' || x, 'e' || x, "
                       "'f' || x, 'g' || x, 'h' || x, 'i' || x FROM c")
            .arg(kRows - 1));
    ASSERT_TRUE(open(QStringLiteral("SELECT * FROM Many")));
    ASSERT_TRUE(lw::test::waitForRecords(window, 120000));
    ASSERT_EQ(window->Model()->rowCount(), kRows);
    ASSERT_TRUE(WaitForReads(20000));
    const auto freed = lw::test::FreedClosing(window);
    ASSERT_TRUE(freed) << "the view closes and its records are freed";
    EXPECT_GE(freed->onAWorker, 20) << "two million cells take tens of megabytes";
    EXPECT_LE(freed->onTheThread, freed->onAWorker / 10)
        << "closing freed " << freed->onTheThread << " MB on the window's thread, the worker " << freed->onAWorker
        << " MB";
}

TEST_F(DataViewTest, ClosingAViewStopsItsReadAndKeepsThePlacementItNeverTook) {
    fillN(3000); // a four-way join of 3,000 rows: hours of work unless stopped
    LWTypeLibrary::cForm().SetPosition(1500, 1200, 9000, 6000, 2, QStringLiteral("DATAVIEWWINDOW"));
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes] WHERE (SELECT COUNT(*) FROM N a, N b, N c, N d) > 0"), 1,
                 QStringLiteral("Endless"), QStringLiteral("Snipe"));
    window = view.Show(QString(), QString());
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->AutoRefreshing());
    window->close();
    EXPECT_TRUE(WaitForReads(20000));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(prompts.prompter.asked().empty()) << "a stopped read is no failure to tell";
    // Closed before its records came, it was never placed: the user's stored placement stays.
    LWTypeLibrary::cForm stored;
    stored.GetPosition(QStringLiteral("DATAVIEWWINDOW"));
    EXPECT_EQ(QRect(stored.Left, stored.Top, stored.Width, stored.Height), QRect(1500, 1200, 9000, 6000));
    EXPECT_TRUE(stored.Maximized);
}

TEST_F(DataViewTest, AViewLeftForAQuickTabBeforeItsSlowFirstTabIsReadTakesItsStoredPlacement) {
    fillN(3000); // hours of work unless stopped
    LWTypeLibrary::cForm().SetPosition(1500, 1200, 9000, 6000, 2, QStringLiteral("DATAVIEWWINDOW"));
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes] WHERE (SELECT COUNT(*) FROM N a, N b, N c, N d) > 0"), 1,
                 QStringLiteral("Endless"), QStringLiteral("Snipe"));
    view.AddGrid(conn, QStringLiteral("SELECT * FROM [Isnipes]"), 2, QStringLiteral("All"), QStringLiteral("Snipe"));
    {
        // Every worker is held: the endless first tab's read waits for one rather than take a
        // processor from the quick tab's read.
        const lw::test::HeldWorkers held;
        window = view.Show(QString(), QString());
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->AutoRefreshing());
        EXPECT_TRUE(window->isMaximized()) << "it opens as the user left it while it reads";
        window->findChild<QTabBar*>()->setCurrentIndex(1);
    }
    // Read at once, or on a worker when the machine is too slow for the window's quick read:
    // the window is placed with them either way.
    ASSERT_TRUE(lw::test::waitFor([&] { return window->Model()->rowCount() == 3; }, 20000));
    EXPECT_TRUE(window->isMaximized()) << "the stored placement was never taken";
    window->close();
    EXPECT_TRUE(WaitForReads(20000));
}

TEST_F(DataViewTest, ARequeryReadBeforeARefreshOrASortIsDropped) {
    ASSERT_TRUE(open());
    const auto rowOf = [&](const char* item) { return int(column(0).indexOf(QString::fromLatin1(item))); };
    // A periodic re-query has read the records; they wait for the event loop.
    window->AutoRefresh();
    ASSERT_TRUE(WaitForReads(20000));
    run(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 77 WHERE Sni_Auction = '1003'"));
    action("mnuEditRefresh")->trigger();
    settle();
    EXPECT_EQ(window->Model()->Text(rowOf("1003"), 5), QStringLiteral("77.00"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->Model()->Text(rowOf("1003"), 5), QStringLiteral("77.00")) << "older values came back";

    window->AutoRefresh();
    ASSERT_TRUE(WaitForReads(20000));
    action("mnuSortCategory5")->trigger(); // Maximum Bid, descending
    settle();
    const QStringList sorted{"1002", "1003", "1001"};
    EXPECT_EQ(column(0), sorted);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(column(0), sorted) << "the old order came back";
    EXPECT_FALSE(window->AutoRefreshing());
}

TEST_F(DataViewTest, ANoticeReQueriesOnlyAViewOfTheStoredTableAndOnAWorker) {
    ASSERT_TRUE(open());
    QSignalSpy resets(window->Model(), &QAbstractItemModel::modelReset);
    run(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = 77 WHERE Sni_Auction = '1003'"));
    {
        // Every worker is kept busy meanwhile: a read handed to one cannot have ended when the
        // window is looked at, however quick it is, and one read on this thread has.
        const lw::test::HeldWorkers held;
        LWTypeLibrary::NotifyRecordsStored(QStringLiteral("Categories")); // the view reads no categories
        QCoreApplication::processEvents();                                // the notice comes from the event loop
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->AutoRefreshing());
        EXPECT_EQ(resets.size(), 0);

        LWTypeLibrary::NotifyRecordsStored(QStringLiteral("snipes"));
        QCoreApplication::processEvents(); // the notice comes from the event loop
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->AutoRefreshing()) << "read on the window's thread";
    }
    ASSERT_TRUE(lw::test::waitFor([&] { return !window->AutoRefreshing(); }));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(window->Model()->Text(int(column(0).indexOf("1003")), 5), QStringLiteral("77.00"));
}

namespace {

// Stops every read after `ms` unless told it is done first: a window's thread held by a paint
// that waits behind the reads is let go then, so a test of it fails rather than hangs.
class ReadWatchdog {
public:
    explicit ReadWatchdog(int ms)
        : m_thread([this, ms] {
              std::unique_lock<std::mutex> lock(m_lock);
              if (!m_done.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_finished; }))
                  StopAllReads();
          }) {}
    ~ReadWatchdog() {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    ReadWatchdog(const ReadWatchdog&) = delete;
    ReadWatchdog& operator=(const ReadWatchdog&) = delete;

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace

// Two views of a query that never ends hold every worker of the read pool, on a machine of two
// CPUs (Qt's global pool, which its raster painting hands large fills to and waits for, has
// two workers): a paint of a large window and a timer of the window's thread, where the snipe
// check runs, stay on time.
TEST_F(DataViewTest, EndlessReadsOnEveryReadWorkerLeaveThePaintAndTheTimersOfTheWindowsThreadOnTime) {
    QThreadPool* global = QThreadPool::globalInstance();
    const int globalWorkers = global->maxThreadCount();
    global->setMaxThreadCount(2);
    SetReadWorkers(2);
    std::atomic<int> reading{0};
    std::atomic<int> onGlobalPool{0};
    SetWorkerReadHook([&](const BackgroundReadTicket&) {
        if (global->contains(QThread::currentThread()))
            ++onGlobalPool;
        ++reading;
    });
    const auto restore = qScopeGuard([&] {
        SetWorkerReadHook({});
        StopAllReads();
        WaitForReads(20000);
        global->setMaxThreadCount(globalWorkers);
        SetReadWorkers(kReadWorkers);
    });
    fillN(3000); // a four-way join of 3,000 rows: hours of work unless stopped
    QList<QPointer<frmDataView>> views;
    for (int i = 0; i < 2; ++i) {
        views << lw::test::showEndlessView(conn);
        ASSERT_TRUE(views.last());
    }
    ASSERT_TRUE(lw::test::waitFor([&] { return reading == 2; })) << "both reads under way";
    window = views.takeFirst(); // closed by TearDown
    const auto closeOthers = qScopeGuard([&] {
        for (const auto& other : views)
            if (other)
                other->close();
    });
    window->resize(900, 700);
    window->show();

    // What the test is about does not hang on the machine's speed: no read holds a worker of
    // the pool the paint hands its fills to.
    EXPECT_EQ(onGlobalPool, 0) << "a read runs on Qt's global pool";
    EXPECT_EQ(global->activeThreadCount(), 0) << "the paint would wait for a worker";

    // A paint that waited behind the reads would take until the watchdog stops them; the bounds
    // leave a loaded machine far more than a quick paint and timer need.
    constexpr int kWatchdogMs = 5000;
    constexpr qint64 kOnTimeMs = kWatchdogMs / 2;
    const ReadWatchdog watchdog(kWatchdogMs);
    QElapsedTimer clock;
    clock.start();
    qint64 timerLate = -1;
    constexpr int kTimerMs = 20; // due while the paint runs or right after it
    QTimer::singleShot(kTimerMs, Qt::PreciseTimer, window, [&] { timerLate = clock.elapsed() - kTimerMs; });
    window->repaint();
    QImage picture = window->grab().toImage();
    {
        // A translucent fill over the whole window, as styles paint selections and hovers: Qt's
        // raster engine splits so large a blend among the workers of its global pool.
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(0, 0, 255, 60));
    }
    const qint64 painted = clock.elapsed();
    ASSERT_TRUE(lw::test::waitFor([&] { return timerLate >= 0; }, 20000));
    EXPECT_LT(painted, kOnTimeMs) << "the paint waited behind the reads";
    EXPECT_LT(timerLate, kOnTimeMs) << "the window's thread was held";
    EXPECT_EQ(picture.size(), window->size() * window->devicePixelRatio());
    EXPECT_TRUE(window->AutoRefreshing()) << "the endless reads go on meanwhile";
}

namespace {

// Reads that each take a second of a clock of the test's own: a read on a worker waits until
// the clock has moved that far since it began, or until it is stopped. `failFirst`: the first
// read then fails with that text, as a read of a damaged file would.
class PacedReads {
public:
    static constexpr qint64 kReadMs = 1000;
    explicit PacedReads(QString failFirst = {}) : m_failFirst(std::move(failFirst)) {
        SetWorkerReadHook([this](const BackgroundReadTicket& ticket) { pace(ticket); });
    }
    ~PacedReads() {
        SetWorkerReadHook({});
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_closing = true; // what waits goes on, and what comes later waits no more
        }
        m_moved.notify_all();
        EXPECT_TRUE(WaitForReads(60000));
    }
    PacedReads(const PacedReads&) = delete;
    PacedReads& operator=(const PacedReads&) = delete;

    void advance(qint64 ms) {
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_now += ms;
        }
        m_moved.notify_all();
    }
    int started() const {
        const std::lock_guard<std::mutex> hold(m_lock);
        return m_started;
    }
    // Until the read `view` has under way (if any) waits for the clock, every other worker is
    // done, and what the ended reads brought is taken in by the window. A read handed to the
    // pool may not be counted active yet: the view's own word says one is under way.
    void settle(const frmDataView* view) {
        for (int round = 0; round < 3; ++round) {
            EXPECT_TRUE(lw::test::waitFor(
                [this, view] {
                    const int paced = waiting();
                    return ReadPool().activeThreadCount() == paced && (paced > 0 || !view->AutoRefreshing());
                },
                20000));
            QCoreApplication::sendPostedEvents();
        }
    }

private:
    struct Waiter {
        qint64 began;
        const BackgroundReadTicket* ticket;
    };
    bool due(const Waiter& w) const { return m_now - w.began >= kReadMs || w.ticket->Stopped() || m_closing; }
    // Reads that wait for the clock and are not due yet: one that is due may not have been
    // given the processor to go on yet.
    int waiting() const {
        const std::lock_guard<std::mutex> hold(m_lock);
        return int(std::count_if(m_waiters.begin(), m_waiters.end(), [this](const Waiter* w) { return !due(*w); }));
    }
    void pace(const BackgroundReadTicket& ticket) {
        std::unique_lock<std::mutex> lock(m_lock);
        const bool first = m_started++ == 0;
        Waiter self{m_now, &ticket};
        m_waiters.push_back(&self);
        m_moved.wait(lock, [&] { return due(self); });
        std::erase(m_waiters, &self);
        if (first && !m_failFirst.isEmpty())
            throw lw::Error(3709, m_failFirst, QStringLiteral("test"));
    }
    mutable std::mutex m_lock;
    std::condition_variable m_moved;
    qint64 m_now = 0;
    int m_started = 0;
    std::vector<Waiter*> m_waiters;
    bool m_closing = false;
    QString m_failFirst;
};

} // namespace

// Notices of stored snipes every 0.4 s while the view's first read takes a second: the read
// under way ends and shows what it brought (its records, or its failure in the box the user
// waits for), then one more read follows; a notice never starts the read over.
TEST_F(DataViewTest, NoticesDuringASlowReadLetItEndAndReadOnceMore) {
    const struct {
        const char* name;
        const char* firstFailure;
    } cases[] = {
        {"records", ""},
        {"first read fails", "The database file could not be read."},
    };
    fillN(1000); // a million pairs: longer than the window's quick read, so the first read is a worker's
    const QString slow = QStringLiteral("SELECT * FROM [Isnipes] WHERE (SELECT COUNT(*) FROM N a, N b) > 0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.prompter.clear();
        if (*c.firstFailure)
            prompts.prompter.answer(lw::PromptAnswer::Ok);
        PacedReads reads{QString::fromLatin1(c.firstFailure)};
        cViewWindow view;
        view.AddGrid(conn, slow, 1, QStringLiteral("Slow"), QStringLiteral("Snipe"));
        window = view.Show(QString(), QString());
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->AutoRefreshing());
        reads.settle(window);
        for (int notice = 0; notice < 20; ++notice) { // eight seconds of notices
            reads.advance(400);
            reads.settle(window);
            LWTypeLibrary::NotifyRecordsStored(QStringLiteral("Snipes"));
            QCoreApplication::processEvents(); // the notice comes from the event loop
            QCoreApplication::processEvents();
            reads.advance(0); // a read stopped meanwhile sees it
            reads.settle(window);
        }
        EXPECT_EQ(window->Model()->rowCount(), 3) << "nothing shown after eight seconds of notices";
        // The first read, ended after its second, and one read per notice that came during a read.
        EXPECT_LE(reads.started(), 20 / 3 + 2);
        if (*c.firstFailure) {
            ASSERT_EQ(prompts.prompter.asked().size(), 1u) << "the first read's failure was not shown";
            EXPECT_EQ(prompts.prompter.asked()[0].text, QString::fromLatin1(c.firstFailure));
            EXPECT_EQ(prompts.prompter.asked()[0].title, QStringLiteral("Data Source Error"));
        } else {
            EXPECT_TRUE(prompts.prompter.asked().empty());
        }
        window->close();
        reads.advance(PacedReads::kReadMs);
        ASSERT_TRUE(WaitForReads(20000));
        QCoreApplication::sendPostedEvents();
    }
}

// A view whose query builds a value longer than a reader takes says so in its box; the window's
// own quick read, bounded far lower, hands it to a worker rather than building it.
TEST_F(DataViewTest, AViewOfAValuePastTheLengthLimitSaysSoInItsBox) {
    cViewWindow view;
    view.AddGrid(conn, QStringLiteral("SELECT *, length(hex(zeroblob(60000000))) AS n FROM [Isnipes]"), 1,
                 QStringLiteral("Huge"), QStringLiteral("Snipe"));
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    window = view.Show(QString(), QString());
    ASSERT_TRUE(window);
    ASSERT_TRUE(lw::test::waitFor([&] { return !window->AutoRefreshing(); }, 20000));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.asked()[0].title, QStringLiteral("Data Source Error"));
    EXPECT_EQ(prompts.prompter.asked()[0].text,
              QStringLiteral("The query builds a value longer than 10 MB, the most one value may hold here; it was "
                             "stopped there."));
    EXPECT_EQ(window->Model()->rowCount(), 0);
}

// A Like pattern of 40,000 characters against a text of a million: one comparison takes seconds,
// which no time limit can cut. The window's quick read leaves it at once, and the worker that
// reads it in its place refuses it in words.
TEST_F(DataViewTest, AViewWhoseOneCallWouldTakeSecondsLeavesTheWindowAtOnceAndSaysWhy) {
    addLongTextAndPattern();
    cViewWindow view;
    view.AddGrid(conn,
                 QStringLiteral("SELECT * FROM [Isnipes] WHERE EXISTS (SELECT * FROM Notes, Patterns WHERE Body Like "
                                "Pattern)"),
                 1, QStringLiteral("Long pattern"), QStringLiteral("Snipe"));
    prompts.prompter.answer(lw::PromptAnswer::Ok);
    QElapsedTimer shown;
    shown.start();
    window = view.Show(QString(), QString());
    EXPECT_LT(shown.elapsed(), 2000) << "the comparison (seconds) ran on the window's thread";
    ASSERT_TRUE(window);
    ASSERT_TRUE(lw::test::waitFor([&] { return !window->AutoRefreshing(); }, 20000));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.asked()[0].title, QStringLiteral("Data Source Error"));
    EXPECT_EQ(prompts.prompter.asked()[0].text,
              QStringLiteral("The query compares a Like pattern of 40000 characters with a text of 1000000 "
                             "characters: one such call could hold the program for seconds, which no time limit can "
                             "cut, so it is not run here."));
}
