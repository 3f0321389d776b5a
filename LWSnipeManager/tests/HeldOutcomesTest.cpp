// The close question while bids' answers are still to come: it names each bid, and speaks of
// one answer or of several as they are.
#include "ShellFixture.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWSnipeManager/HeldOutcomes.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"

using namespace LWSnipeManager;

namespace {

namespace Marks = LWParseEngine::SendingMarks;

class HeldOutcomesTest : public LWSnipeManager::test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        db = lw::test::openFreshDatabase(home.file(QStringLiteral("database.mdb")));
        ASSERT_TRUE(db);
        db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
        for (const char* item : {"1001", "1002"}) {
            db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES (?)"), {QLatin1String(item)});
            db->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES (?, "
                                       "'bob', 5)"),
                        {QLatin1String(item)});
        }
        Marks::ResolveInterrupted(db); // makes the marks file, as the start does
        Context().SetConnection(db);
    }
    void TearDown() override {
        Marks::ForgetForTesting();
        Context().SetConnection(nullptr);
        db.reset();
        ShellFixture::TearDown();
    }
    void leaves(const char* item) {
        EXPECT_TRUE(Marks::Mark(db, QLatin1String(item), QStringLiteral("bob"), clock.clock.now()).recorded);
    }

    lw::test::ScopedFakeClock clock;
    lw::ado::ConnectionPtr db;
};

TEST_F(HeldOutcomesTest, TheCloseQuestionSpeaksOfOneAnswerOrOfSeveralAsTheyAre) {
    leaves("1001");
    clock.clock.advance(3000);
    const QString one = HeldOutcomesQuestion();
    EXPECT_TRUE(one.contains(QStringLiteral("Lotwise is waiting for the site's answer to the bid of bob on auction "
                                            "1001, sent 3 seconds ago.\n\nIf Lotwise ends now, that answer is lost: "
                                            "the snipe is not sent again, and whether the site placed the bid can "
                                            "only be seen on the site.")))
        << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("Wait for the answer?  Yes keeps Lotwise running until the answer has "
                                            "come, in %1 seconds at the latest, and ends it once the answer is saved")
                                 .arg(AnswerWaitSeconds - 3)))
        << one.toStdString();

    leaves("1002");
    clock.clock.advance(2000);
    const QString two = HeldOutcomesQuestion();
    EXPECT_TRUE(two.contains(QStringLiteral("Lotwise is waiting for the site's answers to the bid of bob on auction "
                                            "1001, sent 5 seconds ago, the bid of bob on auction 1002, sent 2 seconds "
                                            "ago.\n\nIf Lotwise ends now, those answers are lost: the snipes are not "
                                            "sent again, and whether the site placed the bids can only be seen on "
                                            "the site.")))
        << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("Wait for the answers?  Yes keeps Lotwise running until the answers have "
                                            "come, in %1 seconds at the latest, and ends it once they are saved")
                                 .arg(AnswerWaitSeconds - 2)))
        << two.toStdString();
    for (const char* singular :
         {"that answer", "the answer has come", "answer is saved", "the snipe is", "the bid can"})
        EXPECT_FALSE(two.contains(QLatin1String(singular))) << singular;
}

} // namespace
