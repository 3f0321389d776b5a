// The machine's clock is set by an hour (a daylight-saving change, or by hand) while the
// site's time goes on: the bid still goes out at its moment by the site.
#include "SnipeFixture.h"

using namespace LWProcesses;
using namespace LWProcesses::test;

namespace {

class ClockJump : public SnipeFixture, public ::testing::WithParamInterface<int> {
protected:
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    const QDateTime due = end.addSecs(-30);

    void addTheSnipe() {
        addAccount(QStringLiteral("alice"));
        addAuction(QStringLiteral("1001"), end);
        addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    }
    // The local clock is set by the parameter while the site's time is unchanged.
    void setTheLocalClock() {
        clock.clock.setNow(now().addSecs(GetParam()));
        site.setClockOffset(site.clockOffset() - GetParam());
    }
    // A snipe inside its monitoring window, the offset measured once; then the clock is set.
    void jumpInsideTheWindow() {
        addTheSnipe();
        runUntilSite(due.addSecs(-100));
        ASSERT_EQ(count(QStringLiteral("TimeShow")), 1);
        ASSERT_EQ(count(QStringLiteral("MakeBid")), 0);
        ASSERT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);
        setTheLocalClock();
    }
    // One bid, sent on the tick after its moment (arrival times are kept to the second).
    void expectOneBidAtItsMoment() {
        ASSERT_EQ(count(QStringLiteral("MakeBid")), 1);
        ASSERT_EQ(count(QStringLiteral("AcceptBid")), 1);
        const QDateTime at = site.requests(QStringLiteral("AcceptBid"))[0].siteTime;
        EXPECT_GE(at, due);
        EXPECT_LE(at, due.addMSecs(2500));
        EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
    }
};

TEST_P(ClockJump, TheBidStillGoesOutAtItsSiteMomentAfterOneResynchronisation) {
    ASSERT_NO_FATAL_FAILURE(jumpInsideTheWindow());
    runUntilSite(due.addSecs(60));

    ASSERT_EQ(count(QStringLiteral("TimeShow")), 2);
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset - GetParam());
    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_GT(site.requests(QStringLiteral("MakeBid"))[0].monotonicMs,
              site.requests(QStringLiteral("TimeShow"))[1].monotonicMs);
}

TEST_P(ClockJump, WhenTheClockCannotBeMeasuredAgainTheBidIsTimedPastTheChange) {
    lw::test::FakeFault down;
    down.kind = lw::test::FakeFault::HttpError;
    down.status = 503;
    ASSERT_NO_FATAL_FAILURE(jumpInsideTheWindow());
    site.setFault(QStringLiteral("TimeShow"), down);
    runUntilSite(due.addSecs(60));

    // Asked again while the snipe waits, at the short interval and no faster, and no more
    // once it is sent.
    const auto asks = site.requests(QStringLiteral("TimeShow"));
    ASSERT_GE(asks.size(), 3);
    for (qsizetype i = 2; i < asks.size(); ++i)
        EXPECT_GE(asks[i].monotonicMs - asks[i - 1].monotonicMs, LWProcesses::cSnipeCheck::UnmeasuredRetryMs) << i;
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset); // still the old offset
    ASSERT_NO_FATAL_FAILURE(expectOneBidAtItsMoment());
    EXPECT_LE(asks.last().monotonicMs, site.requests(QStringLiteral("AcceptBid"))[0].monotonicMs);
}

// The pending list is refreshed every half hour of the local clock. Set back by an hour,
// and with no measurement to show it, the next refresh must not wait for the local clock
// to catch up again: a snipe that enters the hour meanwhile would miss its auction.
TEST_P(ClockJump, ASnipeEnteringTheHourAfterTheClockWasSetIsStillSent) {
    linker.ExecuteProcess(QStringLiteral("SYNCHCLOCK"));
    settle();
    ASSERT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);
    lw::test::FakeFault down;
    down.kind = lw::test::FakeFault::HttpError;
    down.status = 503;
    site.setFault(QStringLiteral("TimeShow"), down);
    const QDateTime laterEnd = end.addSecs(70 * 60); // its moment is 80 minutes away
    addAccount(QStringLiteral("alice"));
    addAuction(QStringLiteral("1002"), laterEnd);
    addSnipe(QStringLiteral("1002"), QStringLiteral("alice"));
    runUntilSite(end.addSecs(-300));
    ASSERT_TRUE(mMain::PendingSnipes());
    ASSERT_EQ(mMain::PendingSnipes()->Count(), 0);
    setTheLocalClock();
    runUntilSite(laterEnd.addSecs(10));

    ASSERT_EQ(bids().size(), 1);
    const QDateTime at = bids()[0].siteTime;
    EXPECT_GE(at, laterEnd.addSecs(-30));
    EXPECT_LE(at, laterEnd.addSecs(-30).addMSecs(2500));
}

// The clock is set between the measurement and the check's next run: the check must
// not take the changed clock for the one the offset was measured against.
TEST_P(ClockJump, AClockSetRightAfterTheMeasurementIsSeenAsWell) {
    addTheSnipe();
    while (LWParseEngine::cEBayClock::MsSinceSynchronized() < 0 && now() < due)
        tick();
    ASSERT_EQ(count(QStringLiteral("TimeShow")), 1);
    ASSERT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);
    setTheLocalClock();
    runUntilSite(due.addSecs(60));

    EXPECT_EQ(count(QStringLiteral("TimeShow")), 2);
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset - GetParam());
    expectOneBidAtItsMoment();
}

std::string direction(const ::testing::TestParamInfo<int>& jump) { return jump.param > 0 ? "Forward" : "Back"; }

INSTANTIATE_TEST_SUITE_P(OneHour, ClockJump, ::testing::Values(3600, -3600), direction);

} // namespace
