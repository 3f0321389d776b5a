// Answers longer than what a bid keeps in memory, met by the engine at a snipe's moment: the
// bid form is not read again and again until the auction ends, and a success the site
// confirms at the start of a long answer is the row's, and counts for its basket.
#include "MomentFixture.h"

using namespace LWProcesses::test;
using lw::test::BidAnswer;
using lw::test::FakeFault;

namespace {

class LargeAnswers : public MomentFixture {
protected:
    void answerAtLength(const QString& command, qint64 bytes) {
        FakeFault f;
        f.kind = FakeFault::Padded;
        f.bytes = bytes;
        site.setFault(command, f);
    }
    const qint64 nineMiB = qint64(9) << 20;
};

TEST_F(LargeAnswers, ABidFormPastTheBoundIsReadAtMostTwiceAndItsRowNamesTheBound) {
    addAccount(QStringLiteral("alice"));
    addSnipe(QStringLiteral("1001"), QStringLiteral("alice"));
    answerAtLength(QStringLiteral("MakeBid"), nineMiB);
    runUntilSite(end.addSecs(5));

    EXPECT_EQ(count(QStringLiteral("MakeBid")), 2);
    EXPECT_TRUE(bids().isEmpty());
    EXPECT_EQ(snipeRow(), (QStringList{QStringLiteral("ERROR SENDING"),
                                       QStringLiteral("The site's answer was larger than 8 MB, so the bid form could "
                                                      "not be read; no bid was placed.")}));
}

// A basket that may win one item, two of its snipes due a minute apart: the first is
// confirmed at the start of a 9 MiB answer, so the second is cancelled and never bid.
TEST_F(LargeAnswers, ASuccessAtTheStartOfAnAnswerPastTheBoundIsTheRowsAndCountsForItsBasket) {
    const QDateTime laterEnd = oneItemBasketOfTwoSnipes();
    site.auction(QStringLiteral("1001"))->answer = BidAnswer::Congratulations;
    answerAtLength(QStringLiteral("AcceptBid"), nineMiB);
    runUntilSite(laterEnd.addSecs(5));

    expectOneBidAtItsMoment();
    EXPECT_EQ(snipeRow(QStringLiteral("1001")),
              (QStringList{QStringLiteral("SUCCESSFULLY SENT"),
                           QStringLiteral("Snipe was sent perfectly. The site's answer was larger than 8 MB; its "
                                          "start confirms the bid.")}));
    EXPECT_EQ(snipeRow(QStringLiteral("1002")),
              (QStringList{QStringLiteral("CANCELLED"),
                           QStringLiteral("Maximum number of allowed Snipes has been reached.")}));
}

} // namespace
