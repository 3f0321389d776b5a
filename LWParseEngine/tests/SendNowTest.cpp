// "Send now" refuses a snipe the snipe engine would not send and sends every one it would:
// the engine selects a snipe by its stored status compared as the database compares text.
#include "LWParseEngine/SendNow.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/cSnipeSender.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "LWTypeLibrary/cComponentContext.h"
#include "platform/Error.h"
#include "platform/Secrets.h"

#include <limits>

using LWParseEngine::SendNow::Result;

namespace {

// A relay of its own that only counts what is handed to it: nothing reaches the site.
class SendNowTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        addAuctionAndAccount(QStringLiteral("1001"), QStringLiteral("bob"));
        context.SetLinker(&relay);
        context.SetConnection(db);
        QObject::connect(relay.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                         [this](const LWTypeLibrary::IDownloadablePtr&) { ++handed; });
    }
    void TearDown() override {
        LWParseEngine::cSendGuard::ResetForTesting();
        EngineFixture::TearDown();
    }

    LWTypeLibrary::cLinker relay;
    LWTypeLibrary::cComponentContext context;
    int handed = 0;
};

TEST_F(SendNowTest, SendsExactlyTheStatusesTheSchedulerAccepts) {
    const struct {
        const char* status;
        bool sent;
    } cases[] = {
        {"WATCHING", true},   {"watching", true},       {"Watching", true},
        {"CANCELLED", false}, {"ERROR SENDING", false}, {"SUCCESSFULLY SENT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LWParseEngine::cSendGuard::ResetForTesting();
        run(QStringLiteral("DELETE FROM Snipes"));
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                           "VALUES ('1001', 'bob', 12.5, ?)"),
            {QString::fromLatin1(c.status)});
        // The snipe engine's own selection of a snipe to send.
        const bool selected =
            !rows(QStringLiteral("SELECT 1 FROM Snipes WHERE Sni_Status = 'WATCHING'")).isEmpty();
        ASSERT_EQ(selected, c.sent);

        LWParseEngine::SendNow::SnipeBid bid;
        bid.auction = QStringLiteral("1001");
        bid.bidder = QStringLiteral("bob");
        bid.maxBid = 12.5;
        bid.status = rows(QStringLiteral("SELECT Sni_Status FROM Snipes")).value(0).value(0).toString();
        bid.password = lw::protectSecret(QStringLiteral("pw"));
        handed = 0;
        EXPECT_EQ(LWParseEngine::SendNow::Send(bid, context), c.sent ? Result::HandedOver : Result::NotWatching);
        EXPECT_EQ(handed, c.sent ? 1 : 0);
    }
    LWParseEngine::cSendGuard::ResetForTesting();
}

// What was shown may be old: an editor left open while the scheduled send went out, a
// snipe deleted meanwhile. The stored row decides, by auction and account.
TEST_F(SendNowTest, TheStoredRowDecidesNotWhatTheCallerShows) {
    addAuctionAndAccount(QStringLiteral("1001"), QStringLiteral("alice"));
    const struct {
        const char* what;
        const char* shown;  // the status the caller read earlier
        const char* stored; // bob's row now; null: there is none (alice's is "WATCHING")
        Result result;
        const char* told; // in the refusal
    } cases[] = {
        {"sent by its schedule meanwhile", "WATCHING", "SUCCESSFULLY SENT", Result::NotWatching,
         "It is SUCCESSFULLY SENT."},
        {"cancelled meanwhile", "WATCHING", "CANCELLED", Result::NotWatching, "It is CANCELLED."},
        {"deleted meanwhile", "WATCHING", nullptr, Result::Gone, "no longer exists"},
        {"set watching again meanwhile", "ERROR SENDING", "WATCHING", Result::HandedOver, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LWParseEngine::cSendGuard::ResetForTesting();
        run(QStringLiteral("DELETE FROM Snipes"));
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                           "VALUES ('1001', 'alice', 9, 'WATCHING')"));
        if (c.stored)
            run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                               "VALUES ('1001', 'bob', 12.5, ?)"),
                {QString::fromLatin1(c.stored)});
        LWParseEngine::SendNow::SnipeBid bid;
        bid.auction = QStringLiteral("1001");
        bid.bidder = QStringLiteral("bob");
        bid.maxBid = 12.5;
        bid.status = QString::fromLatin1(c.shown);
        bid.password = lw::protectSecret(QStringLiteral("pw"));
        handed = 0;
        const Result result = LWParseEngine::SendNow::Send(bid, context);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(handed, c.result == Result::HandedOver ? 1 : 0);
        EXPECT_TRUE(LWParseEngine::SendNow::Refusal(result, bid).contains(QLatin1String(c.told)))
            << LWParseEngine::SendNow::Refusal(result, bid).toStdString();
    }
    LWParseEngine::cSendGuard::ResetForTesting();
}

// The guard is the last line: whichever path asks, a bid for fewer than 1 item or one that
// comes to 0.00 in the whole cents the sender writes is not handed over, and nothing of it
// is claimed.
TEST_F(SendNowTest, NoBidThatComesToNothingIsHandedOverWhicheverPathAsks) {
    run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                       "VALUES ('1001', 'bob', 12.5, 'WATCHING')"));
    const struct {
        double maxBid;
        int quantity;
        bool sent;
    } cases[] = {
        {12.5, 0, false},
        {12.5, -1, false},
        {0.001, 1, false},
        {0.004, 1, false},
        {0, 1, false},
        {-5, 1, false},
        {std::numeric_limits<double>::quiet_NaN(), 1, false},
        {1e300, 1, false},
        {0.005, 1, true},
        {0.01, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxBid << " for " << c.quantity);
        for (const bool sendNow : {true, false}) {
            SCOPED_TRACE(sendNow ? "send now" : "a sender handed to the guard");
            LWParseEngine::cSendGuard::ResetForTesting();
            handed = 0;
            bool handedOver = false;
            long refusedWith = 0;
            std::shared_ptr<LWParseEngine::cSnipeSender> sender; // kept, so its claim stays
            try {
                if (sendNow) {
                    LWParseEngine::SendNow::SnipeBid bid;
                    bid.auction = QStringLiteral("1001");
                    bid.bidder = QStringLiteral("bob");
                    bid.maxBid = c.maxBid;
                    bid.quantity = c.quantity;
                    bid.password = lw::protectSecret(QStringLiteral("pw"));
                    handedOver = LWParseEngine::SendNow::Send(bid, context) == Result::HandedOver;
                } else {
                    sender = std::make_shared<LWParseEngine::cSnipeSender>(context);
                    sender->SetAuction(QStringLiteral("1001"));
                    sender->SetBidder(QStringLiteral("bob"));
                    sender->SetMaxBid(c.maxBid);
                    sender->SetQuantity(c.quantity);
                    sender->SetPassword(lw::protectSecret(QStringLiteral("pw")));
                    handedOver = LWParseEngine::cSendGuard::HandOver(sender, relay);
                }
            } catch (const lw::Error& e) {
                refusedWith = e.number();
            }
            EXPECT_EQ(handedOver, c.sent);
            EXPECT_EQ(refusedWith, c.sent ? 0 : LWParseEngine::cSendGuard::UnsendableBid);
            EXPECT_EQ(handed, c.sent ? 1 : 0);
            if (!sendNow) { // a refused bid claims nothing
                EXPECT_EQ(LWParseEngine::cSendGuard::InFlight(QStringLiteral("1001"), QStringLiteral("bob")), c.sent);
            }
        }
    }
    LWParseEngine::cSendGuard::ResetForTesting();
}

// A basket that has won what it may win sends none of its snipes, also not on request: the
// snipe is cancelled with the reason, as the basket update would have, and nothing is sent.
TEST_F(SendNowTest, ASnipeOfABasketAtItsLimitIsCancelledNotSent) {
    addAuctionAndAccount(QStringLiteral("1001"), QStringLiteral("alice"));
    run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_MaxItems, Bas_MaxExpense) VALUES (3, 1, 1000)"));
    run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status, Sni_Basket) VALUES "
                       "('1001', 'alice', 9, 'SUCCESSFULLY SENT', 3), ('1001', 'bob', 12.5, 'WATCHING', 3)"));
    LWParseEngine::SendNow::SnipeBid bid;
    bid.auction = QStringLiteral("1001");
    bid.bidder = QStringLiteral("bob");
    bid.maxBid = 12.5;
    bid.status = QStringLiteral("WATCHING");
    bid.password = lw::protectSecret(QStringLiteral("pw"));

    const Result result = LWParseEngine::SendNow::Send(bid, context);

    EXPECT_EQ(result, Result::NotWatching);
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(LWParseEngine::SendNow::Refusal(result, bid).contains(QLatin1String("It is CANCELLED.")));
    EXPECT_EQ(rows(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Bidder = 'bob'")),
              (QList<QVariantList>{{QStringLiteral("CANCELLED"),
                                    QStringLiteral("Maximum number of allowed Snipes has been reached.")}}));
}

} // namespace
