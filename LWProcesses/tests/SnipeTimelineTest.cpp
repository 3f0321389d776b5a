// The snipe engine over time: the scheduler ticks every 2.5 s on the fake clock, bids go
// through the real download manager to the fake site.
#include "MomentFixture.h"

#include "LWProcesses/SnipeSummary.h"

#include <optional>

using namespace LWProcesses;
using namespace LWProcesses::test;

namespace {

// kAnnounce is expected when a snipe's monitoring window opens and kEnd once no snipe is due soon;
// monitoringTexts and firstStatusAt match them only as whole texts.
const QString kAnnounce =
    QStringLiteral("At least one Snipe is about to execute.  Monitoring internet and program status...");
const QString kEnd = QStringLiteral("No Snipes due to be executed soon.  Continuing normal operation.");

// Every test starts with alice as an account with password a-pass, which the bids sent for her
// must carry.
class SnipeTimeline : public MomentFixture {
protected:
    void SetUp() override {
        MomentFixture::SetUp();
        addAccount(QStringLiteral("alice"), QStringLiteral("a-pass"));
    }
    // Keeps only the window's opening and closing lines and the connection lines, in order, so a
    // test can compare their sequence without the other statuses posted around a send.
    QStringList monitoringTexts() const {
        QStringList out;
        for (const QString& s : statusTexts())
            if (s == kAnnounce || s == kEnd || s.startsWith(QLatin1String("No connection")) ||
                s.startsWith(QLatin1String("Connection ")))
                out << s;
        return out;
    }
    // Returns a null QDateTime when no such status was posted, which then fails the caller's time
    // comparisons.
    QDateTime firstStatusAt(const QString& text) const {
        for (const Event& e : statuses)
            if (e.text == text)
                return e.at;
        return {};
    }
    // A missing list or a missing entry reads as not in flight.
    bool inFlight(const QString& item, const QString& bidder) const {
        const SnipeListPtr list = mMain::PendingSnipes();
        const auto entry = list ? list->Item(cSnipe::KeyOf(item, bidder)) : nullptr;
        return entry && entry->InFlight;
    }
};

// The scheduler ticks every 2.5 s, so the first tick strictly after the moment comes at most 2500
// ms after it; the bid must arrive in that span and carry alice's name, password and the maximum
// written with two decimals.
TEST_F(SnipeTimeline, ADueSnipeIsHandedOverOnceOnTheFirstTickPastItsMomentAndItsRowReadsSent) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"), 30, 25.0);
    // Five seconds before the moment nothing has been sent yet.
    runUntilSite(due.addSecs(-5));
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 0);

    runUntilSite(due.addSecs(60));
    ASSERT_EQ(bids().size(), 1);
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);
    const QDateTime at = arrival(bids()[0]);
    EXPECT_GT(at, due);
    EXPECT_LE(at, due.addMSecs(2500)); // the tick before was not yet past the moment
    EXPECT_EQ(bids()[0].value(QStringLiteral("userid")), QStringLiteral("alice"));
    EXPECT_EQ(bids()[0].value(QStringLiteral("pass")), QStringLiteral("a-pass"));
    EXPECT_EQ(bids()[0].value(QStringLiteral("maxbid")), QStringLiteral("25.00"));
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));

    // Watching began when the three minutes before the moment began, and ended with the send.
    EXPECT_EQ(monitoringTexts(), QStringList({kAnnounce, kEnd}));
    const QDateTime announced = firstStatusAt(kAnnounce);
    // Status times are local while due is site time, so the lower bound takes the site offset off
    // the three-minute mark; the upper bound allows one tick after that mark.
    EXPECT_GT(announced, due.addSecs(-180 - SiteOffset));
    EXPECT_LE(announced, due.addSecs(-180).addMSecs(2500));
    // The clock was measured once, when the window began, and the bid was timed by it.
    EXPECT_EQ(count(QStringLiteral("TimeShow")), 1);
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);
}

// A 300 ms delay on the bid keeps its answer pending across a refresh, which must neither drop the
// entry's in-flight mark nor let the next checks send the bid again.
TEST_F(SnipeTimeline, ARefreshWhileTheBidIsOnItsWayDoesNotSendItAgain) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    lw::test::FakeFault slow;
    slow.kind = lw::test::FakeFault::Slow;
    slow.delayMs = 300;
    site.setFault(QStringLiteral("MakeBid"), slow);
    runUntilSite(due.addSecs(-3));
    // The tick that hands the bid over; its answer is still on the way.
    while (downloads.RunningCount() == 0 && siteNow() < end)
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
    ASSERT_EQ(downloads.RunningCount(), 1);
    ASSERT_TRUE(inFlight(QStringLiteral("1001"), QStringLiteral("alice")));

    // Runs the refresh directly, in the middle of the send.
    linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
    EXPECT_TRUE(inFlight(QStringLiteral("1001"), QStringLiteral("alice"))); // still known as on its way
    clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
    clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
    settle();
    // Two more ticks, then settling and ten ticks, give the checks every chance to send a second
    // time.
    tick(10);

    EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);
    EXPECT_EQ(bids().size(), 1);
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
    ASSERT_TRUE(mMain::PendingSnipes());
    // Once the row reads sent, the refresh run after the send drops the entry.
    EXPECT_EQ(mMain::PendingSnipes()->Count(), 0); // the sender's refresh let it go
}

// Each case edits the row after the refresh has listed it, and the send must follow the row as
// edited: no bid when it is cancelled, deleted or moved, the new maximum when raised, and a moment
// 20 s later when the seconds drop from 30 to 10.
TEST_F(SnipeTimeline, TheSendReadsTheRowAsItStandsAfterTheRefresh) {
    const struct {
        const char* what;
        const char* change;
        int bidsExpected;
        const char* maxBid;
        int secondsLate; // the moment the bid is due, from the original one
    } cases[] = {
        {"cancelled", "UPDATE Snipes SET Sni_Status = 'CANCELLED'", 0, "", 0},
        {"deleted", "DELETE FROM Snipes", 0, "", 0},
        {"moved to another account", "UPDATE Snipes SET Sni_Bidder = 'bob'", 0, "", 0},
        {"maximum raised", "UPDATE Snipes SET Sni_MaximumBid = 40", 1, "40.00", 0},
        {"fewer seconds before the end", "UPDATE Snipes SET Sni_SnipeTime = 10", 1, "25.00", 20},
    };
    // bob is an account, so the moved case expects no bid even though its new bidder exists.
    addAccount(QStringLiteral("bob"));
    QDateTime start = wallTime(2026, 3, 10, 12, 0, 0);
    int item = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString auction = QString::number(++item);
        // Each case has its own auction, ending 20 minutes after the previous one.
        start = start.addSecs(1200);
        // Ending 30 s after start, each case's original moment is start itself, since the snipe is
        // due 30 s before the end.
        const QDateTime caseEnd = start.addSecs(30);
        // Removing every snipe first keeps the previous case's row out of this one.
        run(QStringLiteral("DELETE FROM Snipes"));
        addAuction(auction, caseEnd);
        addSnipe(auction, QStringLiteral("alice"), 30, 25.0);
        // Clearing the site's log makes counts and bids belong to this case alone.
        site.clearRequests();
        linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        ASSERT_TRUE(mMain::PendingSnipes());
        ASSERT_TRUE(mMain::PendingSnipes()->Contains(cSnipe::KeyOf(auction, QStringLiteral("alice"))));

        run(QLatin1String(c.change) + QStringLiteral(" WHERE Sni_Auction = ?"), {auction});
        // For the last case: end − 30 + 20 = end − 10, matching Sni_SnipeTime = 10.
        const QDateTime caseDue = caseEnd.addSecs(-30 + c.secondsLate);
        runUntilSite(caseDue.addSecs(-1));
        EXPECT_EQ(count(QStringLiteral("MakeBid")), 0);
        runUntilSite(caseEnd.addSecs(5));
        ASSERT_EQ(bids().size(), c.bidsExpected);
        if (c.bidsExpected) {
            EXPECT_EQ(bids()[0].value(QStringLiteral("maxbid")), QLatin1String(c.maxBid));
            EXPECT_GT(arrival(bids()[0]), caseDue);
            EXPECT_LE(arrival(bids()[0]), caseDue.addMSecs(2500));
        }
    }
}

// bob bids 20 s before the end against alice's 30, so his moment is 10 s after hers, and each bid
// must arrive within one tick of its own moment.
TEST_F(SnipeTimeline, TwoAccountsOnOneAuctionAreBothSentEachAtItsMoment) {
    addAccount(QStringLiteral("bob"), QStringLiteral("b-pass"));
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"), 30, 25.0);
    addSnipe(QStringLiteral("1001"), QStringLiteral("bob"), 20, 31.0);
    runUntilSite(end.addSecs(30));

    ASSERT_EQ(bids().size(), 2);
    EXPECT_EQ(bids()[0].value(QStringLiteral("userid")), QStringLiteral("alice"));
    EXPECT_EQ(bids()[1].value(QStringLiteral("userid")), QStringLiteral("bob"));
    EXPECT_EQ(bids()[1].value(QStringLiteral("maxbid")), QStringLiteral("31.00"));
    EXPECT_EQ(bids()[1].value(QStringLiteral("pass")), QStringLiteral("b-pass"));
    EXPECT_GT(arrival(bids()[0]), due);
    EXPECT_LE(arrival(bids()[0]), due.addMSecs(2500));
    EXPECT_GT(arrival(bids()[1]), due.addSecs(10));
    EXPECT_LE(arrival(bids()[1]), due.addSecs(10).addMSecs(2500));
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 2);
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("bob")), QStringLiteral("SUCCESSFULLY SENT"));
}

// A successful bid asks for the basket limits; the processes asked for after it (the
// refresh the snipe editor asks for on saving, the clock measurement of the next window)
// must still run, or the next snipe never reaches the pending list.
TEST_F(SnipeTimeline, AfterASuccessfulBidTheNextSnipeSavedIsStillSentAtItsMoment) {
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    runUntilSite(due.addSecs(10));
    ASSERT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
    // The successful bid set off the basket update exactly once.
    ASSERT_EQ(executedCount(QStringLiteral("SNIPEBASKETUPDATE")), 1);

    // The next auction ends 20 minutes later, far enough that its window is a new one.
    const QDateTime nextEnd = due.addSecs(20 * 60);
    addAuction(QStringLiteral("1002"), nextEnd);
    addSnipe(QStringLiteral("1002"), QStringLiteral("alice"));
    // This refresh stands in for the one the snipe editor asks for after saving.
    linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
    runUntilSite(nextEnd.addSecs(10));

    ASSERT_EQ(bids().size(), 2);
    EXPECT_EQ(bids()[1].value(QStringLiteral("item")), QStringLiteral("1002"));
    // Due 30 s before its end, plus at most one tick.
    EXPECT_LE(arrival(bids()[1]), nextEnd.addSecs(-30).addMSecs(2500));
    EXPECT_EQ(count(QStringLiteral("TimeShow")), 2); // one measurement for each window
    EXPECT_EQ(status(QStringLiteral("1002"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
    // No process is left running at the end, so none holds the queue.
    EXPECT_EQ(scheduler.CurrentProcess(), nullptr);
}

// After one clock measurement, each setting of SnipeMinutesWarning moves the window's opening:
// with 3 minutes it opens 180 s before the moment, within one tick after that, and the send still
// closes it.
TEST_F(SnipeTimeline, TheMonitoringWindowFollowsTheMinutesSet) {
    // Measuring the clock first makes SiteOffset known before any window is timed.
    linker.ExecuteProcess(QStringLiteral("SYNCHCLOCK"));
    settle();
    ASSERT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);
    for (int minutes : {1, 3, 10}) {
        SCOPED_TRACE(minutes);
        setSetting(QStringLiteral("GenProcesses"), QStringLiteral("SnipeMinutesWarning"), QString::number(minutes));
        const QString auction = QStringLiteral("3%1").arg(minutes);
        // moment is in site time, 15 minutes ahead, so it lies beyond each window tried, up to 10
        // minutes.
        const QDateTime moment = now().addSecs(SiteOffset + 15 * 60);
        addAuction(auction, moment.addSecs(30));
        addSnipe(auction, QStringLiteral("alice"));
        linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        // Clearing statuses here lets firstStatusAt find this round's announcement, not an earlier
        // one.
        statuses.clear();
        runUntilSite(moment.addSecs(10));
        const QDateTime announced = firstStatusAt(kAnnounce);
        // The local time of the window's opening: the moment less the minutes, less the site
        // offset.
        const QDateTime windowLocal = moment.addSecs(-60 * minutes - SiteOffset);
        EXPECT_GT(announced, windowLocal);
        EXPECT_LE(announced, windowLocal.addMSecs(2500));
        EXPECT_EQ(monitoringTexts(), QStringList({kAnnounce, kEnd}));
        ASSERT_FALSE(bids().isEmpty());
        EXPECT_LE(arrival(bids().last()), moment.addMSecs(2500));
    }
}

// Windows open 180 s before each moment: 1001's at due − 180, 1002's and 1003's at due + 120 and
// due + 121; the first opening measures the clock, and the next two, opening after that
// measurement, are expected to share a single new one.
TEST_F(SnipeTimeline, TheClockIsSynchronisedOnceForEachWindowThatBeginsAfterItsLastMeasurement) {
    addAuction(QStringLiteral("1002"), end.addSecs(300));
    addAuction(QStringLiteral("1003"), end.addSecs(301));
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    addSnipe(QStringLiteral("1002"), QStringLiteral("alice"));
    addSnipe(QStringLiteral("1003"), QStringLiteral("alice"));
    runUntilSite(end.addSecs(400));

    // One measurement as the first window begins; one as the next two begin in one tick.
    const auto syncs = site.requests(QStringLiteral("TimeShow"));
    ASSERT_EQ(syncs.size(), 2);
    // The first measurement's arrival is local time, so its bound adds the site offset to one
    // tick.
    EXPECT_LE(arrival(syncs[0]), due.addSecs(-180).addMSecs(2500 + 1000 * SiteOffset));
    EXPECT_GT(arrival(syncs[1]), due.addSecs(300 - 180));
    EXPECT_LE(arrival(syncs[1]), due.addSecs(300 - 180).addMSecs(2500));
    // One SYNCHCLOCK run per measurement.
    EXPECT_EQ(executedCount(QStringLiteral("SYNCHCLOCK")), 2);
    EXPECT_EQ(bids().size(), 3);
}

// While the row cannot be read, each check says so and finishes without sending; once the
// connection is back, the next tick sends only if the auction still runs.
TEST_F(SnipeTimeline, ASendThatFailedBeforeTheHandOverIsTriedAgainWhileTheAuctionRuns) {
    const struct {
        const char* what;
        int snipeSeconds;
        int bidsExpected;
    } cases[] = {
        {"auction still running", 30, 1},
        {"auction ended meanwhile", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run(QStringLiteral("DELETE FROM Snipes"));
        const QString auction = QStringLiteral("4%1").arg(c.snipeSeconds);
        const QDateTime caseEnd = siteNow().addSecs(600);
        const QDateTime caseDue = caseEnd.addSecs(-c.snipeSeconds);
        addAuction(auction, caseEnd);
        addSnipe(auction, QStringLiteral("alice"), c.snipeSeconds);
        linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        site.clearRequests();
        completed.clear();
        // The checks run up to one second before the moment, so the failing reads begin at it.
        runUntilSite(caseDue.addSecs(-1));

        // A null connection makes every read of the row in the next checks fail.
        mMain::Context().SetConnection(nullptr); // the row cannot be read
        // Four seconds past the moment: with 2 s before the end the auction has ended by then,
        // with 30 s there are 26 s left.
        runUntilSite(caseDue.addSecs(4));
        EXPECT_TRUE(
            statusTexts().contains(QStringLiteral("No database connection to read snipe %1 from.").arg(auction)));
        EXPECT_TRUE(completed.contains(QStringLiteral("CHECKSNIPESTOSEND")));
        EXPECT_EQ(count(QStringLiteral("MakeBid")), 0);

        mMain::Context().SetConnection(db);
        // One tick with the connection back: the 30 s case sends, the 2 s case does not.
        tick();
        EXPECT_EQ(count(QStringLiteral("MakeBid")), c.bidsExpected);
        // Further ticks bring no second bid.
        tick(4);
        EXPECT_EQ(bids().size(), c.bidsExpected);
    }
}

TEST_F(SnipeTimeline, AHandOverThatFailsIsNeverHandedOverAgain) {
    // Something in the relay fails once, after or before the download manager took the bid:
    // the check cannot tell which, so the bid may be on its way and is never handed over a
    // second time. (Before, the sender is let go at once, and the send guard no longer
    // holds its auction.)
    using E = LWTypeLibrary::cLinkerEvents;
    // forms counts the bid forms the site receives: one when the throw comes after the download
    // manager took the request, none when it comes before.
    const struct {
        const char* name;
        bool beforeTheDownloader;
        int forms;
        const char* status; // nullptr: not looked at
    } cases[] = {
        {"after the download manager took it", false, 1, "SUCCESSFULLY SENT"},
        {"before the download manager took it", true, 0, nullptr},
    };
    // The first case uses the fixture's auction 1001; each later case adds its own auction ending
    // 20 minutes after the previous one.
    QDateTime caseEnd = end;
    int item = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString auction = QString::number(++item);
        if (item > 1001) {
            caseEnd = caseEnd.addSecs(1200);
            addAuction(auction, caseEnd);
        }
        addSnipe(auction, QStringLiteral("alice"));
        site.clearRequests();
        int handed = 0;
        bool failed = false;
        // Counts each snipe request handed to the relay and throws only on the first, so any
        // second hand-over would lift handed above one.
        const auto failOnce = [&](const LWTypeLibrary::IDownloadablePtr& d) {
            if (!d->ItemData().Key.startsWith(QLatin1String("SNIPEREQUEST:")))
                return;
            ++handed;
            if (!failed) {
                failed = true;
                throw lw::Error(5, QStringLiteral("The relay failed."), QStringLiteral("test"));
            }
        };
        // Qt calls the slots of one signal in the order they were connected, so unplugging the
        // download manager here and connecting it again after failOnce puts the throw ahead of it.
        if (c.beforeTheDownloader)
            QObject::disconnect(linker.events(), &E::DownloadRequested, &downloads, nullptr);
        const QMetaObject::Connection failing = QObject::connect(linker.events(), &E::DownloadRequested, failOnce);
        if (c.beforeTheDownloader)
            QObject::connect(linker.events(), &E::DownloadRequested, &downloads,
                             [this](const LWTypeLibrary::IDownloadablePtr& d) { downloads.Download(d); });
        linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        runUntilSite(caseEnd); // half a minute of checks past its moment
        // Unplugging failOnce keeps it out of the next case.
        QObject::disconnect(failing);
        ASSERT_TRUE(failed);
        // Exactly one hand-over in both cases.
        EXPECT_EQ(handed, 1);
        EXPECT_EQ(count(QStringLiteral("MakeBid")), c.forms);
        EXPECT_EQ(bids().size(), c.forms);
        if (c.status) {
            EXPECT_EQ(status(auction, QStringLiteral("alice")), QLatin1String(c.status));
        }
    }
}

// With no test site answering, each run in the window posts its no-connection lines: one line when
// automatic connection is off, an attempt and its failure when it is on.
TEST_F(SnipeTimeline, WithoutAConnectionEveryRunInTheWindowSaysSo) {
    const struct {
        const char* autoConnect;
        QStringList lines;
    } cases[] = {
        {"FALSE", {QStringLiteral("No connection detected.  Please resolve as soon as possible!")}},
        {"True",
         {QStringLiteral("No connection detected.  Attempting to connect now..."),
          QStringLiteral("Connection not established.  Will attempt again in a few seconds.")}},
    };
    // Nothing answers where the connection is tested.
    setSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"), QStringLiteral("False"));
    setSetting(QStringLiteral("ProcessManager"), QStringLiteral("AutoConnect"), QStringLiteral("False"));
    setSetting(QStringLiteral("ProcessManager"), QStringLiteral("ConnectionTestSites"),
               QStringLiteral("http://127.0.0.1:1/"));
    int item = 5000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoConnect);
        // Per case, this AutoConnect setting decides which lines each run posts.
        setSetting(QStringLiteral("GenProcesses"), QStringLiteral("AutoConnect"), QLatin1String(c.autoConnect));
        const QString auction = QString::number(++item);
        const QDateTime caseEnd = siteNow().addSecs(300);
        addAuction(auction, caseEnd);
        addSnipe(auction, QStringLiteral("alice"));
        linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        statuses.clear();
        // Until the window's first runs have found the connection missing.
        runUntilSite(caseEnd.addSecs(-30 - 150));
        std::optional<bool> tested;
        // Waits for the net manager's own test to report, and requires that it found no connection
        // before any line is counted.
        LWParseEngine::cNetManager().WhenTested([&](bool connected) { tested = connected; });
        ASSERT_TRUE(lw::test::waitFor([&] { return tested.has_value(); }));
        ASSERT_FALSE(*tested);
        // Clearing again leaves the next four ticks as the only runs counted.
        statuses.clear();
        tick(4);
        const QStringList texts = monitoringTexts();
        // Four ticks each post one run's lines, so 4 or 8 texts, repeating in table order.
        ASSERT_EQ(texts.size(), 4 * c.lines.size());
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], c.lines[i % c.lines.size()]);
        // Running past the end closes this case's window before the next case begins.
        runUntilSite(caseEnd.addSecs(5));
    }
}

} // namespace
