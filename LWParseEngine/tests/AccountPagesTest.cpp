// Sign-in, feedback and blocked bidders against the fake site.
#include "LWParseEngine/cBidderAuctionGetter.h"
#include "LWParseEngine/cBlockBidderUpdate.h"
#include "LWParseEngine/cEBAyLogin.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cFeedBackSender.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "platform/Secrets.h"
#include "platform/ado/Errors.h"
#include "tests/support/OtherProgram.h"

using lw::wallTime;
using namespace LWParseEngine;

namespace {

// Each test starts with an open database, no earlier error report and the fake site's account
// "bob".
class AccountPagesTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        // Removing the file makes report() return only what this test caused.
        QFile::remove(cErrHandler::ErrorFile());
        site.setAccount(QStringLiteral("bob"), password);
    }
    // Clears the status lines, hands the reader to the linker and waits until `last` appears; on a
    // timeout the failure message lists every status line that was seen.
    void fetch(const LWTypeLibrary::IDownloadablePtr& reader, const QString& last) {
        statuses.clear();
        linker.DownloadRequested(reader);
        ASSERT_TRUE(lw::test::waitFor([&] { return sawStatus(last); })) << statuses.join(u'\n').toStdString();
    }
    QString report() const {
        QFile f(cErrHandler::ErrorFile());
        // Gives an empty string when no report was written.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void httpError() {
        lw::test::FakeFault f;
        f.kind = lw::test::FakeFault::HttpError;
        f.times = 1;
        // The fault is set with no command named and fails one request.
        site.setFault(QString(), f);
    }
    // Bob's feedback on auction 2001.
    static std::shared_ptr<cFeedBackSender> feedbackSender(const QString& recipient, int type, const QString& pass) {
        auto s = std::make_shared<cFeedBackSender>();
        s->SetAuction(QStringLiteral("2001"));
        s->SetUserName(QStringLiteral("bob"));
        s->SetRecipient(recipient);
        s->SetEncPassword(pass);
        s->SetFeedBackType(type);
        s->SetComment(QStringLiteral("Great & fast, 100% 'A+'"));
        return s;
    }

    // The '&' and the space must be percent-encoded in every request, as "pw%261%20x".
    const QString password = QStringLiteral("pw&1 x");
};

// --- sign-in ----------------------------------------------------------------------------

TEST_F(AccountPagesTest, SignInReadsTheEncodedPasswordThatOtherPagesTake) {
    auto login = std::make_shared<cEBAyLogin>();
    login->SetUserName(QStringLiteral("bob"));
    // Here the password is given through lw::protectSecret, while the failure cases give it as
    // plain text.
    login->SetPassword(lw::protectSecret(password));
    QList<bool> outcomes;
    login->SetLoggedInHandler([&](bool ok) { outcomes << ok; });
    fetch(login, QStringLiteral("User bob logged in to eBay."));
    EXPECT_EQ(outcomes, QList<bool>{true});
    EXPECT_EQ(login->EncPassword(), lw::test::FakeSite::encodedPassword(password));
    ASSERT_EQ(site.requests().size(), 2);
    EXPECT_EQ(site.requests()[0].rawQuery, QStringLiteral("SignIn"));
    // The password goes out once, in the welcome request, with '&' and the space encoded; the
    // first request carries only the command.
    EXPECT_EQ(site.requests()[1].rawQuery,
              QStringLiteral("MfcISAPICommand=SignInWelcome&siteid=0&co_partnerId=2&UsingSSL=0&i1=-1&pageType=-1&"
                             "userid=bob&pass=pw%261%20x&keepMeSignInOption=1"));
    EXPECT_EQ(statuses.value(0), QStringLiteral("Logging in User bob..."));

    // The encoded password is what the won items page takes.
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
    auto won = std::make_shared<cBidderAuctionGetter>();
    won->SetBidder(QStringLiteral("bob"));
    won->SetEncPassword(login->EncPassword());
    // Reaching this status shows that the getter finished its run with the encoded password taken
    // from sign-in.
    fetch(won, QStringLiteral("0 Purchases by bob Added to Database."));
}

TEST_F(AccountPagesTest, SignInFailsWithoutTheWelcomeOrItsValueAndReportsNoPassword) {
    // `reported` says whether the failure must leave an error report. The wrong password gets the
    // site's own answer and no report, while the two invented welcome pages do get one.
    const struct {
        const char* name;
        const char* page; // the welcome command's answer; nullptr: the site's own
        const char* password;
        bool reported;
    } cases[] = {
        {"wrong password", nullptr, "nope", false},
        {"welcome without the value", "<h2>Welcome to eBay!</h2><p>You typed pw&amp;1 x, pw&1 x</p>", "pw&1 x", true},
        {"value without an end", "<h2>Welcome to eBay!</h2><a href=/x?pass=abc>x</a>", "pw&1 x", true},
    };
    for (const auto& c : cases) {
        site.clearPages();
        QFile::remove(cErrHandler::ErrorFile());
        if (c.page)
            site.setPage(QStringLiteral("SignInWelcome"), QLatin1String(c.page));
        auto login = std::make_shared<cEBAyLogin>();
        login->SetUserName(QStringLiteral("bob"));
        login->SetPassword(QLatin1String(c.password));
        // A value set in advance shows that a failed sign-in leaves the earlier encoded password
        // in place.
        login->SetEncPassword(QStringLiteral("earlier"));
        QList<bool> outcomes;
        login->SetLoggedInHandler([&](bool ok) { outcomes << ok; });
        fetch(login, QStringLiteral("Error verifying login for user bob."));
        EXPECT_EQ(outcomes, QList<bool>{false}) << c.name;
        EXPECT_EQ(login->EncPassword(), QStringLiteral("earlier")) << c.name;
        const QString r = report();
        EXPECT_EQ(!r.isEmpty(), c.reported) << c.name;
        // Whatever was reported, the plain password must not appear in it.
        EXPECT_FALSE(r.contains(QStringLiteral("pw&"))) << r.toStdString();
        EXPECT_TRUE(!c.reported || r.contains(QStringLiteral("eBay User Login"))) << c.name;
    }
    // A fresh login without a user name: a download failure also gives the handler false.
    auto login = std::make_shared<cEBAyLogin>();
    QList<bool> outcomes;
    login->SetLoggedInHandler([&](bool ok) { outcomes << ok; });
    httpError();
    fetch(login, QStringLiteral("Error Downloading Data."));
    EXPECT_EQ(outcomes, QList<bool>{false});
}

// --- feedback ---------------------------------------------------------------------------

TEST_F(AccountPagesTest, FeedbackIsSentEncodedAndItsOutcomeRecorded) {
    // Feedback can only be recorded once the user, the auction, both recipients and their
    // FeedBacks rows all exist.
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('2001')"));
    run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('tom'), ('zed')"));
    run(QStringLiteral("INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText) "
                       "VALUES ('2001', 'tom', 'bob', 'x'), ('2001', 'zed', 'bob', 'x')"));
    auto sender = [&](const QString& recipient, int type, const QString& pass) {
        return feedbackSender(recipient, type, pass);
    };
    auto row = [&](const char* recipient) {
        return rows(QStringLiteral("SELECT FBk_Status, FBk_DateSent FROM FeedBacks WHERE FBk_Recipient = ?"),
                    {QLatin1String(recipient)})
            .value(0);
    };
    const struct {
        int type;
        const char* word;
    } types[] = {{0, "positive"}, {1, "neutral"}, {2, "negative"}, {7, "positive"}};
    for (const auto& t : types) {
        auto s = sender(QStringLiteral("tom"), t.type, lw::test::FakeSite::encodedPassword(password));
        // Feedback must not be served from the cache: each sender makes a new request.
        EXPECT_FALSE(s->ItemData().UseCache);
        fetch(s, QStringLiteral("Feedback Message to tom sent."));
        ASSERT_FALSE(site.feedbacks().isEmpty());
        const QUrlQuery& q = site.feedbacks().last();
        EXPECT_EQ(q.queryItemValue(QStringLiteral("which")), QLatin1String(t.word));
        // The decoded comment arrives wrapped in single quotes, with '&' and '%' unchanged.
        EXPECT_EQ(q.queryItemValue(QStringLiteral("comment"), QUrl::FullyDecoded),
                  QStringLiteral("'Great & fast, 100% 'A+''"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("itemno")), QStringLiteral("2001"));
        EXPECT_EQ(q.queryItemValue(QStringLiteral("otheruserid")), QStringLiteral("tom"));
    }
    // After four sends to tom, his row holds the success text and the clock's current time.
    EXPECT_EQ(row("tom"), (QVariantList{QStringLiteral("Successfully Sent"), lw::Clock::instance().now()}));
    // The item key joins the auction and the recipient: "2001" and "tom" give
    // "SENDFEEDBACK:2001tom".
    EXPECT_EQ(sender(QStringLiteral("tom"), 0, {})->ItemData().Key, QStringLiteral("SENDFEEDBACK:2001tom"));

    // Moving the clock on 60 s gives zed's row a time that tom's earlier time could not match.
    clock.clock.advance(60 * 1000);
    fetch(sender(QStringLiteral("zed"), 0, QStringLiteral("wrong")),
          QStringLiteral("Error Sending Feedback Message to zed."));
    EXPECT_EQ(row("zed"), (QVariantList{QStringLiteral("Error Sending"), lw::Clock::instance().now()}));

    const QVariantList before = row("tom");
    // A download failure must leave tom's row, both status and date, exactly as it was.
    httpError();
    fetch(sender(QStringLiteral("tom"), 0, {}), QStringLiteral("Error Downloading FeedBack Response to tom."));
    EXPECT_EQ(row("tom"), before);
}

// The site answers while another program writes the database: the row cannot take the
// outcome, and the status line says plainly that the site took the feedback all the same.
TEST_F(AccountPagesTest, FeedbackTheSiteTookButItsRowCouldNotRecordIsSaidPlainly) {
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('2001')"));
    run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('tom')"));
    run(QStringLiteral("INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText) "
                       "VALUES ('2001', 'tom', 'bob', 'x')"));
    auto s = feedbackSender(QStringLiteral("tom"), 0, lw::test::FakeSite::encodedPassword(password));
    // While the other program writes, the engine cannot update the FeedBacks row.
    lw::test::OtherProgram other(db->DataSource());
    ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));

    // The expected status is NotRecordedText for tom, built with the database's busy description.
    fetch(s, cFeedBackSender::NotRecordedText(QStringLiteral("tom"), true, lw::ado::busyDescription()));
    EXPECT_EQ(site.feedbacks().size(), 1);
    EXPECT_TRUE(sawStatus(QStringLiteral("Feedback Message to tom sent.")));
    other.end();
    // After the other program stops, the row still holds its inserted status, because the outcome
    // was never written.
    EXPECT_EQ(rows(QStringLiteral("SELECT FBk_Status FROM FeedBacks")).value(0).value(0).toString(),
              QStringLiteral("Waiting Confirmation"));
}

// --- blocked bidders --------------------------------------------------------------------

TEST(BlockedBidderList, NamesAreRemovedWholeAndOnlySeparatorsDropped) {
    // Names match whole and case-sensitively. "bob,bobby," less "bob" gives "bobby", and "Bob"
    // less "bob" stays "Bob". With replace set, the current list is ignored: "a,b" plus c and d
    // gives "c,d".
    const struct {
        const char* current;
        QStringList add, remove;
        bool replace;
        const char* expected;
    } cases[] = {
        {"a,b,", {"c"}, {"b"}, false, "a,c"},       {"bob,bobby,", {}, {"bob"}, false, "bobby"},
        {"bobby,bob", {}, {"bob"}, false, "bobby"}, {"al,alan,xal", {"bo"}, {"al", "xal"}, false, "alan,bo"},
        {"a,b", {"c", "d"}, {"a"}, true, "c,d"},    {"a,b", {}, {}, true, ""},
        {"Bob", {}, {"bob"}, false, "Bob"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewBlockedBidderList(QLatin1String(c.current), c.add, c.remove, c.replace), QLatin1String(c.expected))
            << c.current;
}

TEST_F(AccountPagesTest, BlockedBiddersRoundTripWithNamesThatContainEachOther) {
    // The starting names contain one another, so removing "al" must not touch "alan" or "sal".
    site.setBlockedBidders(QStringLiteral("bob"),
                           {QStringLiteral("al"), QStringLiteral("alan"), QStringLiteral("sal")});
    auto update = [&](bool replace, const QStringList& add, const QStringList& remove) {
        auto u = std::make_shared<cBlockBidderUpdate>();
        u->SetUserName(QStringLiteral("bob"));
        u->SetPassword(lw::protectSecret(password));
        u->SetReplaceExisting(replace);
        for (const QString& n : add)
            u->AddBidder(n);
        for (const QString& n : remove)
            u->RemoveBidder(n);
        return u;
    };
    const QString done = QStringLiteral("Blocked Bidders for bob successfully updated.");
    // The names already there keep their order and added names go at the end: al, alan, sal less
    // "al" plus "a" gives alan, sal, a.
    fetch(update(false, {QStringLiteral("a")}, {QStringLiteral("al")}), done);
    EXPECT_EQ(statuses.value(0), QStringLiteral("Current Blocked Bidders Retreived.  Uploading Changes..."));
    EXPECT_EQ(site.blockedBidders(QStringLiteral("bob")),
              (QStringList{QStringLiteral("alan"), QStringLiteral("sal"), QStringLiteral("a")}));
    const auto sent = site.requests(QStringLiteral("BidderBlockResult"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].rawQuery,
              QStringLiteral("MfcISAPICommand=BidderBlockResult&userid=bob&pass=pw%261%20x&bidderlist=alan%2Csal%2Ca"));
    EXPECT_EQ(site.requests(QStringLiteral("bidderblocklogin"))[0].rawQuery,
              QStringLiteral("bidderblocklogin&userid=bob&pass=pw%261%20x"));

    fetch(update(true, {QStringLiteral("sal"), QStringLiteral("salvo")}, {}), done);
    EXPECT_EQ(site.blockedBidders(QStringLiteral("bob")),
              (QStringList{QStringLiteral("sal"), QStringLiteral("salvo")}));

    // Nothing left to send: nothing is sent.
    const QString cancelled = QStringLiteral("Could not get current Blocked Bidders.  Update Cancelled.");
    // Replacing with an empty list leaves nothing to send, so the update is cancelled before any
    // upload.
    fetch(update(true, {}, {}), cancelled);
    // A login page with no list on it also cancels the update.
    site.setPage(QStringLiteral("bidderblocklogin"), QStringLiteral("<p>Sign in first</p>"));
    fetch(update(false, {QStringLiteral("x")}, {}), cancelled);
    site.clearPages();
    site.setPage(QStringLiteral("BidderBlockResult"), QStringLiteral("<p>Try again later</p>"));
    fetch(update(false, {QStringLiteral("x")}, {}), QStringLiteral("Error Updating Current Blocked Bidders."));
    // Only the updates at the first, second and last fetch reached the result command; the two
    // cancelled ones sent nothing.
    EXPECT_EQ(site.requests(QStringLiteral("BidderBlockResult")).size(), 3);
    EXPECT_EQ(site.blockedBidders(QStringLiteral("bob")),
              (QStringList{QStringLiteral("sal"), QStringLiteral("salvo")}));
    // Reports written for these failures must not carry the plain password.
    EXPECT_FALSE(report().contains(QStringLiteral("pw&")));
    // With a download failure, the status names the account whose update failed.
    httpError();
    fetch(update(false, {}, {}), QStringLiteral("Error Updating Blocked Bidders: bob"));
}

} // namespace
