// One bid per auction and account on its way, whichever path sends it: the scheduled send
// of the snipe check and a "send now" both go through the parse engine's send guard.
#include "SnipeFixture.h"

#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cSnipeSender.h"

using namespace LWProcesses;
using namespace LWProcesses::test;
using LWParseEngine::cSendGuard;

namespace {

class SendGuard : public SnipeFixture {
protected:
    const QDateTime end = wallTime(2026, 3, 10, 12, 10, 30);
    const QString bidder = QStringLiteral("alice");

    void SetUp() override {
        SnipeFixture::SetUp();
        addAccount(bidder, QStringLiteral("a-pass"));
        QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr& d) {
                             if (d->ItemData().Key.startsWith(QLatin1String("SNIPEREQUEST:")))
                                 ++senders;
                         });
    }
    // What a "send now" does: a sender filled from the snipe, handed over through the guard.
    void addDueSnipe(const QString& item) {
        addAuction(item, end);
        addSnipe(item, bidder, 30, 25.0);
    }
    bool sendNow(const QString& item) {
        auto sender = std::make_shared<LWParseEngine::cSnipeSender>(mMain::Context());
        sender->SetAuction(item);
        sender->SetBidder(bidder);
        sender->SetMaxBid(25.0);
        sender->SetPassword(lw::protectSecret(QStringLiteral("a-pass")));
        return cSendGuard::HandOver(sender, linker);
    }
    // What the snipe check does once the snipe is due.
    cSnipe::SendResult scheduledSend(cSnipe& entry) { return entry.SendSnipe(end.addSecs(-10)); }
    cSnipe entryOf(const QString& item) const {
        cSnipe entry;
        entry.Auction = item;
        entry.Bidder = bidder;
        return entry;
    }

    int senders = 0;
};

TEST_F(SendGuard, TheScheduledSendAndASendNowForOneAuctionAndBidderHandOverOneSender) {
    struct Case {
        const char* item;
        bool sendNowFirst;
    };
    for (const Case c : {Case{"1001", true}, Case{"1002", false}}) {
        SCOPED_TRACE(c.sendNowFirst ? "send now, then the scheduled send" : "the scheduled send, then send now");
        const QString item = QLatin1String(c.item);
        addDueSnipe(item);
        senders = 0;
        site.clearRequests();
        cSnipe entry = entryOf(item);

        // The second asks while the first's bid is on its way (nothing has been answered).
        if (c.sendNowFirst) {
            EXPECT_TRUE(sendNow(item));
            EXPECT_EQ(scheduledSend(entry), cSnipe::SendResult::SentElsewhere);
            EXPECT_TRUE(entry.InFlight); // and the check does not try it again
        } else {
            EXPECT_EQ(scheduledSend(entry), cSnipe::SendResult::HandedOver);
            EXPECT_FALSE(sendNow(item));
        }
        EXPECT_TRUE(cSendGuard::InFlight(item, bidder));
        settle();

        EXPECT_EQ(senders, 1);
        EXPECT_EQ(count(QStringLiteral("MakeBid")), 1);
        EXPECT_EQ(bids().size(), 1);
        EXPECT_EQ(status(item, bidder), QStringLiteral("SUCCESSFULLY SENT"));
        // The outcome is recorded: the pair is free for a later snipe.
        EXPECT_FALSE(cSendGuard::InFlight(item, bidder));
    }
}

TEST_F(SendGuard, ABidWhoseOutcomeCouldNotBeRecordedKeepsItsSnipeFromASecondBid) {
    const QString item = QStringLiteral("1001");
    addDueSnipe(item);
    // The row cannot be written once the bid has left; the mark that it is being sent can.
    db->Execute(QStringLiteral("CREATE TEMP TRIGGER NoOutcome BEFORE UPDATE ON Snipes "
                               "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    ASSERT_TRUE(sendNow(item));
    settle();
    db->Execute(QStringLiteral("DROP TRIGGER NoOutcome"));
    ASSERT_EQ(bids().size(), 1);
    EXPECT_EQ(status(item, bidder), QStringLiteral("WATCHING"));

    cSnipe entry = entryOf(item);
    EXPECT_NE(scheduledSend(entry), cSnipe::SendResult::HandedOver);
    EXPECT_FALSE(sendNow(item));
    settle();
    EXPECT_EQ(bids().size(), 1);
    EXPECT_EQ(senders, 1);
}

// A due snipe whose row the guard would refuse (stored by an older version or another
// program) is not handed over: nothing is on its way, the row says why while the auction
// runs, and once the user mends it the next check sends it.
TEST_F(SendGuard, ADueSnipeWhoseBidComesToNothingIsNotSentUntilItsRowIsMended) {
    const struct {
        const char* item;
        const char* set;
        const char* told;
    } cases[] = {
        {"1001", "Sni_Quantity = 0", "A bid for 0 items cannot go out"},
        {"1002", "Sni_MaximumBid = 0.004", "in whole cents it comes to 0.00"},
    };
    QDateTime caseEnd = end;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        const QString item = QLatin1String(c.item);
        caseEnd = caseEnd.addSecs(1200);
        addAuction(item, caseEnd);
        addSnipe(item, bidder, 30, 25.0);
        run(QStringLiteral("UPDATE Snipes SET %1 WHERE Sni_Auction = ?").arg(QLatin1String(c.set)), {item});
        linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
        site.clearRequests();
        runUntilSite(caseEnd.addSecs(-30 + 5)); // five seconds past its moment
        EXPECT_EQ(count(QStringLiteral("MakeBid")), 0);
        EXPECT_FALSE(cSendGuard::InFlight(item, bidder));
        EXPECT_EQ(status(item, bidder), QStringLiteral("WATCHING"));
        const QString comment =
            value(QStringLiteral("SELECT Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"), {item}).toString();
        EXPECT_TRUE(comment.startsWith(QLatin1String("The snipe was not sent: ")) &&
                    comment.contains(QLatin1String(c.told)))
            << comment.toStdString();

        run(QStringLiteral("UPDATE Snipes SET Sni_Quantity = 1, Sni_MaximumBid = 25 WHERE Sni_Auction = ?"), {item});
        tick(2);
        EXPECT_EQ(bids().size(), 1);
        EXPECT_EQ(status(item, bidder), QStringLiteral("SUCCESSFULLY SENT"));
        site.clearRequests();
    }
}

} // namespace
