// The machine's clock is set by an hour (a daylight-saving change, or by hand) while the
// site's time goes on: the bid still goes out at its moment by the site.
#include "SnipeFixture.h"

using namespace LWProcesses;
using namespace LWProcesses::test;

namespace {

class ClockJump : public SnipeFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ClockJump, TheBidStillGoesOutAtItsSiteMomentAfterOneResynchronisation) {
    const qint64 jump = GetParam();
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    const QDateTime due = end.addSecs(-30);
    addAccount(QStringLiteral("alice"));
    addAuction(QStringLiteral("1001"), end);
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));

    runUntilSite(due.addSecs(-100));  // inside the monitoring window, measured once
    ASSERT_EQ(count(QStringLiteral("TimeShow")), 1);
    ASSERT_EQ(count(QStringLiteral("MakeBid")), 0);

    clock.clock.setNow(now().addSecs(jump));
    site.setClockOffset(site.clockOffset() - jump);  // the site's time is unchanged
    runUntilSite(due.addSecs(60));

    EXPECT_EQ(count(QStringLiteral("TimeShow")), 2);
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset - jump);
    ASSERT_EQ(count(QStringLiteral("MakeBid")), 1);
    ASSERT_EQ(count(QStringLiteral("AcceptBid")), 1);
    // Arrival times are kept to the second: the tick was within 2.5 s after the moment.
    const QDateTime at = site.requests(QStringLiteral("AcceptBid"))[0].siteTime;
    EXPECT_GE(at, due);
    EXPECT_LE(at, due.addMSecs(2500));
    EXPECT_GT(site.requests(QStringLiteral("MakeBid"))[0].monotonicMs,
              site.requests(QStringLiteral("TimeShow"))[1].monotonicMs);
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
}

std::string direction(const ::testing::TestParamInfo<int>& jump) { return jump.param > 0 ? "Forward" : "Back"; }

INSTANTIATE_TEST_SUITE_P(OneHour, ClockJump, ::testing::Values(3600, -3600), direction);

} // namespace

namespace {

TEST_P(ClockJump, WhenTheClockCannotBeMeasuredAgainTheBidIsTimedPastTheChange) {
    const qint64 jump = GetParam();
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    const QDateTime due = end.addSecs(-30);
    addAccount(QStringLiteral("alice"));
    addAuction(QStringLiteral("1001"), end);
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    runUntilSite(due.addSecs(-100));
    ASSERT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);

    lw::test::FakeFault down;
    down.kind = lw::test::FakeFault::HttpError;
    down.status = 503;
    site.setFault(QStringLiteral("TimeShow"), down);
    clock.clock.setNow(now().addSecs(jump));
    site.setClockOffset(site.clockOffset() - jump);
    runUntilSite(due.addSecs(60));

    EXPECT_EQ(count(QStringLiteral("TimeShow")), 2);  // asked once more, not again and again
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), SiteOffset);  // still the old offset
    ASSERT_EQ(count(QStringLiteral("AcceptBid")), 1);
    const QDateTime at = site.requests(QStringLiteral("AcceptBid"))[0].siteTime;
    EXPECT_GE(at, due);
    EXPECT_LE(at, due.addMSecs(2500));
    EXPECT_EQ(status(QStringLiteral("1001"), QStringLiteral("alice")), QStringLiteral("SUCCESSFULLY SENT"));
}

} // namespace
