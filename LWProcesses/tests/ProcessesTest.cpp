// The check's refresh rule, the snipe summary and the watched-auction update, each on its
// own relay whose requests are only recorded.
#include "SnipeFixture.h"

#include "LWDataManager/cDataRoutines.h"
#include "LWProcesses/SnipeSummary.h"

using namespace LWProcesses;
using namespace LWProcesses::test;

namespace {

// Nothing is routed from the linker here: each event the processes raise lands in the lists below,
// so a download request is only kept by its key and never carried out.
class RecordedRelay : public ::testing::Test {
protected:
    // The engine's pending list and last refresh, the measured clock and the network state are all
    // reset first, so nothing an earlier test left there reaches this one.
    void SetUp() override {
        mMain::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
        LWParseEngine::cNetManager::ResetForTesting();
        using E = LWTypeLibrary::cLinkerEvents;
        auto* events = linker.events();
        QObject::connect(events, &E::StatusChange, [this](QString& s, short& level) {
            statuses << s;
            levels << level;
        });
        QObject::connect(events, &E::ExecuteProcess, [this](QString& k) { executed << k; });
        QObject::connect(events, &E::ProcessComplete, [this](QString& k) { completed << k; });
        QObject::connect(events, &E::CancelDownloadRequested, [this] { ++cancels; });
        QObject::connect(events, &E::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr& d) { requested << d->ItemData().Key; });
        // The processes raise their events through the context's linker; without this the lists
        // below would stay empty.
        mMain::Context().SetLinker(&linker);
        // The connection is taken as there; nothing is tested on the network.
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                    QStringLiteral("True"));
    }
    void TearDown() override {
        mMain::ResetForTesting();
        LWParseEngine::cNetManager::ResetForTesting();
    }

    lw::test::TempHome home;
    lw::test::ScopedFakeClock clock{wallTime(2026, 3, 10, 10, 0, 0)};
    LWTypeLibrary::cLinker linker;
    // Statuses and levels are appended in one handler, so each level sits at the same index as its
    // status text.
    QStringList statuses, executed, completed, requested;
    QList<short> levels;
    int cancels = 0;
};

using SnipeCheckRefreshRule = RecordedRelay;

// Only whole minutes count: 10:00:59 to 10:31:00 crosses 31 minute boundaries and asks, while
// 10:00:00 to 10:30:59 crosses 30 and does not, though more time has passed. A zero date or a last
// refresh later than now also asks.
TEST_F(SnipeCheckRefreshRule, ARefreshIsAskedForOnceMoreThanThirtyMinuteBoundariesHavePassed) {
    const struct {
        QDateTime last;
        QDateTime now;
        bool asks;
    } cases[] = {
        {wallTime(2026, 3, 10, 10, 0, 59), wallTime(2026, 3, 10, 10, 31, 0), true},
        {wallTime(2026, 3, 10, 10, 0, 0), wallTime(2026, 3, 10, 10, 30, 59), false},
        {wallTime(2026, 3, 10, 10, 0, 0), wallTime(2026, 3, 10, 10, 31, 0), true},
        {wallTime(2026, 3, 10, 9, 59, 59), wallTime(2026, 3, 10, 10, 30, 0), true},
        {mMain::ZeroDate(), wallTime(2026, 3, 10, 10, 0, 0), true},                // never refreshed
        {wallTime(2026, 3, 10, 10, 20, 0), wallTime(2026, 3, 10, 9, 25, 0), true}, // the clock was set back
    };
    // One check serves every case; with no pending list it never starts monitoring.
    cSnipeCheck check;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        executed.clear();
        // The last refresh and the clock are both set before the run, since the rule compares the
        // two.
        mMain::SetLastRefresh(c.last);
        clock.clock.setNow(c.now);
        check.Execute();
        EXPECT_EQ(executed, c.asks ? QStringList({QStringLiteral("REFRESHSNIPES")}) : QStringList());
        // Without a list yet, the run ends there and says nothing.
        EXPECT_TRUE(statuses.isEmpty());
        EXPECT_FALSE(check.Monitoring());
    }
}

// The snipe's send time, 9:59:00, is already past at 10:00:00, while its auction runs until
// 10:00:30, so it is due from the first run.
TEST_F(SnipeCheckRefreshRule, ADueSnipeWaitsForTheClockAtMostAWhileThenAFailedSendIsReported) {
    auto list = std::make_shared<SnipeList>();
    auto s = std::make_shared<cSnipe>();
    s->Auction = QStringLiteral("9");
    s->Bidder = QStringLiteral("alice");
    s->EndTime = wallTime(2026, 3, 10, 10, 0, 30);
    s->SendTime = wallTime(2026, 3, 10, 9, 59, 0);
    list->Add(s, s->Key());
    mMain::SetPendingSnipes(list);
    // A refresh just now keeps the refresh rule quiet, so the only ask recorded is for the clock.
    mMain::SetLastRefresh(clock.clock.now());
    cSnipeCheck check;
    // The clock was never measured in this run: the due snipe waits a little for it, and
    // the status line warns that it is asked for again.
    const QString warning = QStringLiteral("The site's clock is not measured: asking for its time again. Snipes due "
                                           "meanwhile are timed by this computer's clock.");
    check.Execute();
    EXPECT_EQ(executed, QStringList({QStringLiteral("SYNCHCLOCK")}));
    EXPECT_EQ(statuses,
              QStringList({warning, QStringLiteral("At least one Snipe is about to execute.  Monitoring internet and "
                                                   "program status...")}));
    // One millisecond short of the wait: the snipe is still held back, nothing completes and the
    // clock is not asked for again.
    clock.clock.advance(cSnipeCheck::SyncWaitMs - 1);
    check.Execute();
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_EQ(executed.size(), 1);
    // At exactly SyncWaitMs the wait is over; since the retry interval is no longer than the wait,
    // the clock is asked for a second time, and the send goes on to read the row, which fails
    // because this fixture sets no connection.
    clock.clock.advance(1);
    check.Execute(); // no longer: and the row cannot be read without a connection
    static_assert(cSnipeCheck::UnmeasuredRetryMs <= cSnipeCheck::SyncWaitMs);
    EXPECT_EQ(executed.size(), 2); // asked again, still unmeasured
    EXPECT_EQ(statuses.count(warning), 2);
    EXPECT_TRUE(statuses.contains(QStringLiteral("No database connection to read snipe 9 from.")));
    EXPECT_TRUE(completed.contains(QStringLiteral("CHECKSNIPESTOSEND")));
    // Both marks are cleared after the failed read, so the next run takes the snipe up again.
    EXPECT_FALSE(s->Busy); // the auction runs: the next run tries again
    EXPECT_FALSE(s->InFlight);
    EXPECT_TRUE(check.Monitoring());
    // Every status in this run, the warnings and the failure included, comes at level 1.
    for (short level : levels)
        EXPECT_EQ(level, 1);
}

using SnipeSummaryLines = RecordedRelay;

TEST_F(SnipeSummaryLines, CountThePendingTheBusyTheNearingAndTheCompleted) {
    // Before any refresh there is no pending list, and each of the four lines reports 0.
    ShowSnipes(); // before any refresh
    EXPECT_EQ(statuses,
              QStringList({QStringLiteral("0 Snipes to Send within the hour."), QStringLiteral("0 Snipes are Busy."),
                           QStringLiteral("0 Snipes nearing completion."), QStringLiteral("0 Snipes completed.")}));

    const QDateTime now = clock.clock.now();
    auto list = std::make_shared<SnipeList>();
    const struct {
        qint64 sendIn;
        bool busy;
    } entries[] = {{-5, true}, {-5, false}, {120, false}, {299, false}, {301, false}, {3000, false}};
    int n = 0;
    for (const auto& e : entries) {
        auto s = std::make_shared<cSnipe>();
        s->Auction = QString::number(++n);
        s->Bidder = QStringLiteral("alice");
        s->SendTime = now.addSecs(e.sendIn);
        s->Busy = e.busy;
        list->Add(s, s->Key());
    }
    mMain::SetPendingSnipes(list);
    statuses.clear();
    // The summary reads this setting when it is shown, so it must be set before the second call.
    LWTypeLibrary::LWSetSetting(QStringLiteral("GenProcesses"), QStringLiteral("SnipeMinutesWarning"),
                                QStringLiteral("5"));
    ShowSnipes();
    EXPECT_EQ(statuses,
              QStringList({QStringLiteral("6 Snipes to Send within the hour."), QStringLiteral("1 Snipes are Busy."),
                           QStringLiteral("4 Snipes nearing completion."), QStringLiteral("2 Snipes completed.")}));
    // Eight levels: four lines from each of the two calls.
    EXPECT_EQ(levels, QList<short>(8, 1));
}

// The leading whole number is taken and rounded ("2.6" gives 3), held to 0 to 30 ("45" gives 30,
// "-2" gives 0), and leading spaces and trailing words are skipped; text with no number, the empty
// string included, gives 3.
TEST(WarningMinutes, AreTheWholeNumberTheSettingStartsWithWithinTheSlidersRange) {
    const struct {
        const char* text;
        int minutes;
    } cases[] = {{"3", 3},   {"0", 0},          {"30", 30}, {"45", 30}, {"-2", 0},
                 {"2.6", 3}, {" 7 minutes", 7}, {"abc", 3}, {"", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(mMain::WarningMinutesFromText(QLatin1String(c.text)), c.minutes) << c.text;
}

// The same recording linker, now with a fresh database as the processes' connection.
class WatchUpdate : public RecordedRelay {
protected:
    void SetUp() override {
        RecordedRelay::SetUp();
        db = openFreshDatabase(home);
        mMain::Context().SetConnection(db);
    }
    // The end and last update are variants so that a null last update can be stored for an auction
    // never fetched.
    void addAuction(const QString& item, const QVariant& end, const QVariant& lastUpdate) {
        db->Execute(
            QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime, WAuc_LastUpdate) VALUES (?, ?, ?)"),
            {item, end, lastUpdate}, nullptr, lw::ado::adCmdText);
    }
    lw::ado::ConnectionPtr db;
    cWatchUpdate update;
};

// An auction is asked for when its last update is null or earlier than its end; one fetched at or
// after its end is left alone. Requests come in the order the rows were added, each keyed
// "GETWATCH" followed by the item.
TEST_F(WatchUpdate, AsksForEveryAuctionNeverFetchedOrLastFetchedBeforeItsEnd) {
    const QDateTime end = wallTime(2026, 3, 10, 12, 0, 0);
    const struct {
        const char* item;
        QVariant lastUpdate;
        bool asked;
    } cases[] = {
        {"11", QVariant(), true},
        {"12", end.addSecs(-1), true},
        {"13", end, false},
        {"14", end.addSecs(1), false},
    };
    QStringList expected;
    for (const auto& c : cases) {
        addAuction(QLatin1String(c.item), end, c.lastUpdate);
        if (c.asked)
            expected << QStringLiteral("GETWATCH") + QLatin1String(c.item);
    }
    update.Execute();
    EXPECT_EQ(requested, expected);
    EXPECT_EQ(completed, QStringList({QStringLiteral("WATCHAUCTIONUPDATE")}));
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(LWDataManager::cDataRoutines::LWGetMetaVersion(cWatchUpdate::ViewName, db), 2);
}

TEST_F(WatchUpdate, SaysWhenNothingNeedsAnUpdateOrNoConnectionIsFoundAndStillCompletes) {
    update.Execute();
    // With an empty table the run says so and still reports its completion.
    EXPECT_EQ(statuses, QStringList({QStringLiteral("No Watch Auctions Needing an Update.")}));
    EXPECT_EQ(completed, QStringList({QStringLiteral("WATCHAUCTIONUPDATE")}));

    addAuction(QStringLiteral("11"), wallTime(2026, 3, 10, 12, 0, 0), QVariant());
    // With the connection no longer assumed or made automatically, and the connection test pointed
    // at a local address the test expects to fail, the refresh concludes there is no internet; the
    // test waits for its answer so that Execute sees that state.
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                QStringLiteral("False"));
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AutoConnect"),
                                QStringLiteral("False"));
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("ConnectionTestSites"),
                                QStringLiteral("http://127.0.0.1:1/"));
    bool tested = false;
    LWParseEngine::cNetManager().Refresh([&](bool) { tested = true; });
    ASSERT_TRUE(lw::test::waitFor([&] { return tested; }));
    statuses.clear();
    completed.clear();
    update.Execute();
    // The run stops before any request is made, yet still completes.
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Internet Not Detected.  Process Aborted.")}));
    EXPECT_TRUE(requested.isEmpty());
    EXPECT_EQ(completed, QStringList({QStringLiteral("WATCHAUCTIONUPDATE")}));

    // Cancelling the process asks the relay to cancel its downloads exactly once.
    update.Cancel();
    EXPECT_EQ(cancels, 1);
}

TEST_F(WatchUpdate, AFailureIsReportedAndStillFreesTheQueue) {
    // With the connection closed, the failure gives exactly one non-empty status, and completion
    // is still reported so the process does not hold the scheduler's queue.
    db->Close();
    update.Execute();
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_FALSE(statuses[0].isEmpty());
    EXPECT_EQ(completed, QStringList({QStringLiteral("WATCHAUCTIONUPDATE")}));
}

} // namespace
