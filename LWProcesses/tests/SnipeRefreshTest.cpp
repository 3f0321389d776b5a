// Which snipes the refresh selects, and what it keeps of the list it replaces.
#include "SnipeFixture.h"

#include "LWDataManager/cDataRoutines.h"

using namespace LWProcesses;
using namespace LWProcesses::test;

namespace {

// Each test starts from the state the fixture builds; t0 is the moment every expected end and send
// time is counted from, and entry reads the list the refresh last published.
class SnipeRefresh : public SnipeFixture {
protected:
    // The site time the refresh reads: the local time, no offset measured yet.
    const QDateTime t0 = wallTime(2026, 3, 10, 12, 0, 0);

    // Returns null both when no list has been published yet and when the list holds no entry under
    // this item and bidder, so tests that must tell these apart check mMain::PendingSnipes first.
    std::shared_ptr<cSnipe> entry(const QString& item, const QString& bidder) const {
        const SnipeListPtr list = mMain::PendingSnipes();
        return list ? list->Item(cSnipe::KeyOf(item, bidder)) : nullptr;
    }
    // Rows no program version writes any more, but a database may still hold.
    void withoutRelationships(const std::function<void()>& f) {
        // With the checks off, the callback can insert a snipe whose auction row is missing or
        // whose bidder is no account; they are turned back on once f returns, so later statements
        // are checked again.
        run(QStringLiteral("PRAGMA foreign_keys = OFF"));
        f();
        run(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
};

// The send time is the end less the snipe's seconds; the first case ends 3629 s after t0 with 30
// s, so it is due at 3599 s and kept, while the second, due at exactly 3600 s, is not; a snipe
// whose send time has passed is still kept while its end lies after t0.
TEST_F(SnipeRefresh, SelectsWatchingSnipesOfOwnAccountsWhoseSendTimeIsUnderAnHourAwayOnRunningAuctions) {
    const struct {
        const char* what;
        qint64 endIn; // seconds from the site time
        // seconds: how long before the end the bid is due; watched: whether the auction row exists
        // at all; selected: what the refresh must do with the row.
        int seconds;
        const char* status;
        const char* bidder;
        bool watched;
        bool selected;
    } cases[] = {
        {"send time an hour less a second away", 3600 + 30 - 1, 30, "WATCHING", "alice", true, true},
        {"send time exactly an hour away", 3600 + 30, 30, "WATCHING", "alice", true, false},
        {"end equal to the site time", 0, 30, "WATCHING", "alice", true, false},
        {"ended a second ago", -1, 30, "WATCHING", "alice", true, false},
        {"send time passed, a second left", 1, 30, "WATCHING", "alice", true, true},
        {"no seconds before the end", 100, 0, "WATCHING", "alice", true, true},
        {"cancelled", 100, 30, "CANCELLED", "alice", true, false},
        {"already sent", 100, 30, "SUCCESSFULLY SENT", "alice", true, false},
        {"failed", 100, 30, "ERROR SENDING", "alice", true, false},
        {"bidder is no account", 100, 30, "WATCHING", "mallory", true, false},
        {"auction not watched", 100, 30, "WATCHING", "alice", false, false},
    };
    // Only alice is an account, so the case bidding as mallory shows that snipes of other bidders
    // are left out.
    addAccount(QStringLiteral("alice"));
    // Each case gets the next item number, 101 to 111 in table order; the check loop restarts from
    // 100 to find the same numbers again.
    int item = 100;
    QStringList expected;
    // Both the unwatched case and mallory's snipe can only be inserted with the relationship
    // checks off.
    withoutRelationships([&] {
        for (const auto& c : cases) {
            const QString auction = QString::number(++item);
            if (c.watched)
                addAuction(auction, t0.addSecs(c.endIn));
            addSnipe(auction, QLatin1String(c.bidder), c.seconds, 10.0, QLatin1String(c.status));
            if (c.selected)
                expected << auction;
        }
    });
    refresh->Execute();

    item = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto e = entry(QString::number(++item), QLatin1String(c.bidder));
        // The assertion stops at the first case wrongly selected or dropped, and the trace names
        // it.
        ASSERT_EQ(e != nullptr, c.selected);
        if (!e)
            continue;
        EXPECT_EQ(e->EndTime, t0.addSecs(c.endIn));
        // For the first case: t0 + (3629 − 30) = t0 + 3599.
        EXPECT_EQ(e->SendTime, t0.addSecs(c.endIn - c.seconds));
        // A newly selected entry starts free, not busy.
        EXPECT_FALSE(e->Busy);
    }
    ASSERT_TRUE(mMain::PendingSnipes());
    // The count must match exactly, so no unselected row slipped in beside the checked ones.
    EXPECT_EQ(mMain::PendingSnipes()->Count(), expected.size());
    // A snipe whose moment has passed while its auction runs goes out at the next check.
    const auto passed = entry(QStringLiteral("105"), QStringLiteral("alice"));
    ASSERT_TRUE(passed);
    EXPECT_TRUE(passed->Complete(t0));
}

// Even with no row to select, the refresh publishes a list, records its time, stores its procedure
// and reports completion.
TEST_F(SnipeRefresh, AnEmptySelectionStillReplacesTheListAndRecordsTheRefresh) {
    // Before any refresh there is no list at all, so a non-null empty list afterwards shows the
    // refresh replaced it.
    EXPECT_EQ(mMain::PendingSnipes(), nullptr);
    // Moving the fake clock 1.5 s shows the recorded refresh time is read from the clock when
    // Execute runs, not fixed at t0.
    clock.clock.advance(1500);
    refresh->Execute();
    ASSERT_NE(mMain::PendingSnipes(), nullptr);
    EXPECT_EQ(mMain::PendingSnipes()->Count(), 0);
    EXPECT_EQ(mMain::LastRefresh(), t0.addMSecs(1500));
    // The selection is kept in the database once, under its version.
    EXPECT_TRUE(LWDataManager::cDataRoutines::LWProcedureExists(cSnipeRefresh::ProcedureName, db));
    EXPECT_EQ(LWDataManager::cDataRoutines::LWGetMetaVersion(cSnipeRefresh::ProcedureName, db), 1);
    // It gives the queue free for the next process.
    EXPECT_EQ(completed, QStringList({QStringLiteral("REFRESHSNIPES")}));
}

// The list key combines item and bidder, so two bidders on auction 7 yield two entries, each timed
// by its own seconds: 600 − 30 = 570 for alice, 600 − 10 = 590 for bob.
TEST_F(SnipeRefresh, TwoAccountsOnOneAuctionKeepAnEntryEach) {
    addAccount(QStringLiteral("alice"));
    addAccount(QStringLiteral("bob"));
    addAuction(QStringLiteral("7"), t0.addSecs(600));
    addSnipe(QStringLiteral("7"), QStringLiteral("alice"), 30);
    addSnipe(QStringLiteral("7"), QStringLiteral("bob"), 10);
    refresh->Execute();
    ASSERT_TRUE(mMain::PendingSnipes());
    ASSERT_EQ(mMain::PendingSnipes()->Count(), 2);
    const auto alice = entry(QStringLiteral("7"), QStringLiteral("alice"));
    const auto bob = entry(QStringLiteral("7"), QStringLiteral("bob"));
    ASSERT_TRUE(alice && bob);
    EXPECT_EQ(alice->SendTime, t0.addSecs(570));
    EXPECT_EQ(bob->SendTime, t0.addSecs(590));
    // Two snipes on one auction raise no status message.
    EXPECT_TRUE(statusTexts().isEmpty());
}

// An entry marked busy is re-timed by the next refresh unless it is also in flight; one in flight
// is kept untouched until its row leaves the watching status.
TEST_F(SnipeRefresh, AnEntryOnItsWayIsKeptAsItIsAndOthersAreDueAgain) {
    addAccount(QStringLiteral("alice"));
    addAuction(QStringLiteral("7"), t0.addSecs(600));
    addAuction(QStringLiteral("8"), t0.addSecs(600));
    addSnipe(QStringLiteral("7"), QStringLiteral("alice"));
    addSnipe(QStringLiteral("8"), QStringLiteral("alice"));
    refresh->Execute();
    const auto sent = entry(QStringLiteral("7"), QStringLiteral("alice"));
    const auto skipped = entry(QStringLiteral("8"), QStringLiteral("alice"));
    ASSERT_TRUE(sent && skipped);
    // Entry 7 is marked as handed to the download manager, entry 8 only as busy.
    sent->Busy = sent->InFlight = true;
    skipped->Busy = true; // found not watching at its send, and watching again since
    // No WHERE: both auctions now end at t0 + 900, so a re-timed entry would be due at 870.
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_EndTime = ?"), {t0.addSecs(900)});

    refresh->Execute();
    // The same pointer: the in-flight entry is carried over as the same object, not rebuilt from
    // its row, and keeps its send time 570 although its end moved.
    EXPECT_EQ(entry(QStringLiteral("7"), QStringLiteral("alice")), sent);
    EXPECT_TRUE(sent->Busy && sent->InFlight);
    EXPECT_EQ(sent->SendTime, t0.addSecs(570));
    // The busy-only entry is let go and re-timed from the new end: 900 − 30 = 870.
    EXPECT_FALSE(skipped->Busy);
    EXPECT_EQ(skipped->SendTime, t0.addSecs(870));

    // Once its outcome is written, it leaves the list.
    run(QStringLiteral("UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT' WHERE Sni_Auction = '7'"));
    // In flight or not, a row no longer watching is no longer selected.
    refresh->Execute();
    EXPECT_EQ(entry(QStringLiteral("7"), QStringLiteral("alice")), nullptr);
}

// A refresh that cannot read the database posts one status saying why, still reports completion,
// and leaves both the published list and the last refresh time as they were.
TEST_F(SnipeRefresh, AFailedRefreshSaysWhyKeepsTheListAndItsTimeAndFreesTheQueue) {
    addAccount(QStringLiteral("alice"));
    addAuction(QStringLiteral("7"), t0.addSecs(600));
    addSnipe(QStringLiteral("7"), QStringLiteral("alice"));
    refresh->Execute();
    const SnipeListPtr before = mMain::PendingSnipes();
    const QDateTime refreshed = mMain::LastRefresh();
    // Clearing completed makes the later check count the failing run alone.
    completed.clear();

    clock.clock.advance(60000);
    // Closing the database makes the next refresh fail while reading.
    db->Close();
    refresh->Execute();
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_FALSE(statuses[0].text.isEmpty());
    EXPECT_EQ(completed, QStringList({QStringLiteral("REFRESHSNIPES")}));
    // The same list object and the refresh time from before the 60 s advance stay in place.
    EXPECT_EQ(mMain::PendingSnipes(), before);
    EXPECT_EQ(mMain::LastRefresh(), refreshed);
}

// Both rules are strict: Complete only once now is after the send time (0 ms before is not, 1 ms
// after is), and NearingCompletion only while fewer than window seconds remain, so exactly 300000
// ms before with a 300 s window is false and 299000 ms is true; once the time has passed it stays
// true.
TEST(SnipeMoments, NearingAndCompleteCompareStrictly) {
    cSnipe s;
    s.SendTime = wallTime(2026, 3, 10, 12, 0, 0);
    const struct {
        qint64 msBefore; // the current time, before the send time
        int window;
        bool nearing;
        bool complete;
    } cases[] = {
        {301000, 300, false, false}, {300000, 300, false, false}, {299000, 300, true, false},
        {1000, 300, true, false},    {0, 300, true, false},       {-1, 300, true, true},
        {-3600000, 300, true, true}, {60001, 60, false, false},   {59999, 60, true, false},
        {1, 0, false, false},        {-1, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.msBefore << " ms before, window " << c.window);
        // A negative msBefore puts now after the send time.
        const QDateTime now = s.SendTime.addMSecs(-c.msBefore);
        EXPECT_EQ(s.NearingCompletion(now, c.window), c.nearing);
        EXPECT_EQ(s.Complete(now), c.complete);
    }
    // Exactly five minutes before gives false, as with the explicit 300 s window.
    EXPECT_FALSE(s.NearingCompletion(s.SendTime.addSecs(-300))); // five minutes unless told
}

} // namespace
