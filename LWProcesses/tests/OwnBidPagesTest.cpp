// The snipe's own bid pages at its moment, naming other items beside their own words as real
// ones do: the bid the site took is the row's success, and counts for its basket.
#include "MomentFixture.h"

using namespace LWProcesses::test;

namespace {

class OwnBidPages : public MomentFixture {};

// A basket that may win one item, two of its snipes due a minute apart. The first one's own
// form and confirmation carry a similar-items strip, a tracking script and "Item 1 of 8",
// naming the second's item: the first is the row's success, and the basket's update takes
// the second out before its moment comes, so the user cannot win both.
TEST_F(OwnBidPages, AConfirmationNamingAnotherItemOfItsBasketStillFillsTheBasket) {
    const QDateTime laterEnd = oneItemBasketOfTwoSnipes();
    site.auction(QStringLiteral("1001"))->bidPagesMore = lw::test::OtherItemsMentions(QStringLiteral("1002"));

    runUntilSite(end.addSecs(5)); // the first snipe's moment, well before the second's
    expectOneBidAtItsMoment();
    EXPECT_EQ(bids()[0].value(QStringLiteral("item")), QStringLiteral("1001"));
    EXPECT_EQ(snipeRow(QStringLiteral("1001")),
              (QStringList{QStringLiteral("SUCCESSFULLY SENT"),
                           QStringLiteral("Snipe was sent perfectly.  No problems to report.")}));
    EXPECT_EQ(executedCount(QStringLiteral("SNIPEBASKETUPDATE")), 1);
    const QStringList cancelled{QStringLiteral("CANCELLED"),
                                QStringLiteral("Maximum number of allowed Snipes has been reached.")};
    EXPECT_EQ(snipeRow(QStringLiteral("1002")), cancelled);

    runUntilSite(laterEnd.addSecs(5));
    EXPECT_EQ(bids().size(), 1);
    EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);
    EXPECT_EQ(snipeRow(QStringLiteral("1002")), cancelled);
}

} // namespace
