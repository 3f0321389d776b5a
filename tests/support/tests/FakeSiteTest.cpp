/*
 * Exercises FakeSite, a local HTTP server that stands in for the auction site. It serves the time,
 * item, bid form and bid answer pages for the auctions added to it and logs each request with its
 * fake monotonic time and site time. It can also swap a command's answer for a fault. Tests fetch
 * pages through a real QNetworkAccessManager and block until each reply finishes. Page builders
 * such as itemPage and bidAnswerPage are also called directly to compare against what was served.
 */
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/WaitFor.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

using namespace lw::test;

namespace {

struct Fetched {
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Blocks until the reply is finished, then keeps its HTTP status, whole body and network error.
// The status is 0 when no HTTP answer came, as with a dropped connection.
Fetched fetch(const FakeSite& site, const QString& pathAndQuery) {
    // One manager per fetch: a static one outlives the application object, and the network
    // threads it leaves then show as leaks at exit.
    QNetworkAccessManager nam;
    QNetworkReply* reply =
        nam.get(QNetworkRequest(QUrl(QStringLiteral("http://") + site.hostAndPort() + pathAndQuery)));
    // A timed-out wait only records a failure; the reply is still read and deleted afterwards.
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
    Fetched f{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), reply->error()};
    delete reply;
    return f;
}

const QString kIsapi = QStringLiteral("/aw-cgi/eBayISAPI.dll?");

class FakeSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.listen());
        FakeAuction a;
        a.item = QStringLiteral("1001");
        a.title = QStringLiteral("Brass lamp");
        a.price = 1234.5;
        a.bids = 7;
        a.highBidder = QStringLiteral("alice");
        a.end = lw::wallTime(2026, 1, 15, 13, 0, 0);
        site.addAuction(a);
    }
    // Declared before site, so the fake clock exists while the site is built and outlives it.
    ScopedFakeClock clock{lw::wallTime(2026, 1, 15, 12, 0, 0)};
    FakeSite site;
};

TEST_F(FakeSiteTest, ServesThePagesAndLogsEachRequestWithItsArrival) {
    // The fake clock's 1.5 s plus this 3 s offset put the site's clock in its fifth second:
    // 12:00:04 PST on the time page and in the log.
    site.setClockOffset(3);
    clock.clock.advance(1500);

    const Fetched time = fetch(site, kIsapi + QStringLiteral("TimeShow"));
    EXPECT_EQ(time.status, 200);
    EXPECT_TRUE(time.body.contains("BE...")) << time.body.constData();
    EXPECT_TRUE(time.body.contains("Thursday, January 15, 2026 12:00:04 PST"));

    const Fetched item = fetch(site, kIsapi + QStringLiteral("ViewItem&item=1001"));
    for (const char* marker :
         {") - Brass lamp", "Currently", "US $1,234.50", "Quantity", "# of bids", "Started", "Ends",
          "Jan-15-26 13:00:00 PST", "Seller (Rating)", "ViewFeedback", "High bid", ">alice<"})
        EXPECT_TRUE(item.body.contains(marker)) << marker;

    const Fetched form = fetch(site, kIsapi + QStringLiteral("MakeBid&item=1001&maxbid=12.50"));
    EXPECT_TRUE(form.body.contains("name=\"key\" value=\"k3yAbC9\""));

    // The password is sent as a%26b so the "&" cannot split the query.
    const Fetched answer = fetch(
        site, kIsapi + QStringLiteral("AcceptBid&item=1001&key=k3yAbC9&maxbid=12.50&quant=1&userid=bob&pass=a%26b"));
    EXPECT_TRUE(answer.body.contains("is confirmed"));

    ASSERT_EQ(site.requests().size(), 4);
    const FakeRequest& r = site.requests()[3];
    EXPECT_EQ(r.command, QStringLiteral("AcceptBid"));
    // Logged values are decoded while rawQuery keeps the query as sent.
    EXPECT_EQ(r.value(QStringLiteral("pass")), QStringLiteral("a&b"));
    EXPECT_EQ(r.rawQuery, QStringLiteral("AcceptBid&item=1001&key=k3yAbC9&maxbid=12.50&quant=1&userid=bob&pass=a%26b"));
    EXPECT_EQ(r.host, site.hostAndPort());
    // The fake clock moves only through advance, so every request made after the single 1500 ms
    // step is logged at 1500.
    EXPECT_EQ(r.monotonicMs, 1500);
    EXPECT_EQ(r.siteTime, lw::wallTime(2026, 1, 15, 12, 0, 4));
    // The lower-case name still finds the one MakeBid request, so the command filter ignores case.
    EXPECT_EQ(site.requests(QStringLiteral("makebid")).size(), 1);
}

TEST_F(FakeSiteTest, BidConfirmationChecksTheKeyAndTheAccount) {
    site.setAccount(QStringLiteral("bob"), QStringLiteral("pw"));
    const QString base = kIsapi + QStringLiteral("AcceptBid&item=1001&maxbid=1.00&quant=1&userid=bob");
    // A wrong key is reported as expired even with the right password; the password is judged only
    // once the key matches.
    EXPECT_TRUE(fetch(site, base + QStringLiteral("&key=wrong&pass=pw")).body.contains("expired"));
    EXPECT_TRUE(fetch(site, base + QStringLiteral("&key=k3yAbC9&pass=nope")).body.contains("incorrect"));
    EXPECT_TRUE(fetch(site, base + QStringLiteral("&key=k3yAbC9&pass=pw")).body.contains("confirmed"));
    EXPECT_TRUE(fetch(site, kIsapi + QStringLiteral("ViewItem&item=999")).body.contains("invalid"));

    // With no bid key the form carries no key field at all.
    site.auction(QStringLiteral("1001"))->bidKey.clear();
    EXPECT_FALSE(fetch(site, kIsapi + QStringLiteral("MakeBid&item=1001")).body.contains("name=\"key\""));
}

TEST_F(FakeSiteTest, EachAnswerKindSaysWhatTheBidSenderLooksFor) {
    const struct {
        BidAnswer answer;
        const char* says;
    } cases[] = {
        {BidAnswer::Confirmed, "is confirmed"},      {BidAnswer::Congratulations, "Congratulations"},
        {BidAnswer::Outbid, "You have been outbid"}, {BidAnswer::ReserveNotMet, "reserve price"},
        {BidAnswer::NotConfirmed, "not confirmed"},  {BidAnswer::Unexpected, "temporarily unable"},
    };
    // Builds each answer page directly, without HTTP, and checks that it keeps the page footer.
    for (const auto& c : cases) {
        site.auction(QStringLiteral("1001"))->answer = c.answer;
        const QString page =
            site.bidAnswerPage(*site.auction(QStringLiteral("1001")), QStringLiteral("bob"), QStringLiteral("pw"));
        EXPECT_TRUE(page.contains(QLatin1String(c.says))) << c.says;
        EXPECT_TRUE(page.contains(QLatin1String("All Rights Reserved")));
    }
}

// Another item's bid pages that name no item beside their addresses: a test that refuses them
// must be refusing them by their address alone. The form of an "/itm/" address is its item's.
TEST_F(FakeSiteTest, BidPagesNameTheirItemOnlyWhereTheyAreToldTo) {
    // Empty bidWordsItem and formItemField keep the item number out of the page text and the form
    // fields.
    FakeAuction other;
    other.item = QStringLiteral("1002");
    other.bidWordsItem = QString();
    other.formItemField = QString();
    site.addAuction(other);
    const Fetched form = fetch(site, QStringLiteral("/itm/1002/bid"));
    // The "/itm/1002/bid" address is logged as a MakeBid request and served the bid form.
    EXPECT_EQ(site.requests().last().command, QStringLiteral("MakeBid"));
    EXPECT_TRUE(form.body.contains("name=\"key\" value=\"k3yAbC9\""));
    const QString answer = site.bidAnswerPage(other, QStringLiteral("bob"), QStringLiteral("pw"));
    // Both the served form and the directly built answer page must avoid "1002" and say "this
    // item" instead.
    for (const QString& page : {QString::fromLatin1(form.body), answer}) {
        EXPECT_FALSE(page.contains(QLatin1String("1002"))) << page.toStdString();
        EXPECT_TRUE(page.contains(QLatin1String("this item"))) << page.toStdString();
    }

    // The wording and the form field may name items other than the auction's own, and bidPagesMore
    // adds a mention of yet another item.
    other.bidWordsItem = QStringLiteral("1001");
    other.formItemField = QStringLiteral("1003");
    other.bidPagesMore = OtherItemsMentions(QStringLiteral("1004"));
    EXPECT_TRUE(site.bidFormPage(other).contains(QLatin1String("Review bid for item 1001")));
    EXPECT_TRUE(site.bidFormPage(other).contains(QLatin1String("name=\"item\" value=\"1003\"")));
    EXPECT_TRUE(site.bidAnswerPage(other, {}, {}).contains(QLatin1String("Your bid on item 1001 is confirmed.")));
    EXPECT_TRUE(site.bidAnswerPage(other, {}, {}).contains(QLatin1String("Brass lamp, item 1004")));

    FakeSite elsewhere; // another host
    // Port 0 lets the second site take any free port on its own address, and hostAndPort reports
    // that address.
    ASSERT_TRUE(elsewhere.listen(0, QStringLiteral("127.0.0.2")));
    EXPECT_TRUE(elsewhere.hostAndPort().startsWith(QLatin1String("127.0.0.2:")));
}

TEST_F(FakeSiteTest, FaultsReplaceTheAnswerForTheirCommandAndRunOut) {
    FakeFault error;
    error.kind = FakeFault::HttpError;
    error.status = 503;
    // With times at 1 the fault is spent after one request.
    error.times = 1;
    site.setFault(QStringLiteral("ViewItem"), error);
    const QString view = kIsapi + QStringLiteral("ViewItem&item=1001");
    EXPECT_EQ(fetch(site, view).status, 503);
    EXPECT_EQ(fetch(site, view).status, 200); // used up

    FakeFault drop;
    drop.kind = FakeFault::Drop;
    site.setFault(QStringLiteral("TimeShow"), drop);
    EXPECT_NE(fetch(site, kIsapi + QStringLiteral("TimeShow")).error, QNetworkReply::NoError);
    EXPECT_EQ(fetch(site, view).status, 200); // other commands unaffected

    FakeFault bad;
    bad.kind = FakeFault::Malformed;
    bad.body = "<html><b>Curr";
    // An empty command name applies the fault to every command, until clearFaults removes it.
    site.setFault(QString(), bad); // every command
    EXPECT_EQ(fetch(site, view).body, QByteArray("<html><b>Curr"));
    site.clearFaults();

    FakeFault cut;
    cut.kind = FakeFault::Truncated;
    site.setFault(QStringLiteral("ViewItem"), cut);
    const QByteArray whole = site.itemPage(*site.auction(QStringLiteral("1001"))).toLatin1();
    // A truncated answer is the first half of the normal page, so a 1000-byte page would arrive as
    // its first 500 bytes.
    EXPECT_EQ(fetch(site, view).body, whole.left(whole.size() / 2));
    EXPECT_EQ(site.requests().size(), 7); // every request is logged, faulty or not
}

TEST_F(FakeSiteTest, AHugeAnswerIsTheNormalPageWithFillerBeforeItsFooter) {
    FakeFault huge;
    huge.kind = FakeFault::Padded;
    // 3 << 20 is 3,145,728 bytes, the exact size of the body.
    huge.bytes = 3 << 20;
    site.setFault(QStringLiteral("MakeBid"), huge);
    const Fetched f = fetch(site, kIsapi + QStringLiteral("MakeBid&item=1001"));
    EXPECT_EQ(f.body.size(), huge.bytes);
    // The key lies within the first 1000 bytes, and the body still ends with the normal footer, so
    // the filler sits between the page's start and its footer.
    const qsizetype key = f.body.indexOf("k3yAbC9");
    EXPECT_GT(key, 0);
    EXPECT_LT(key, 1000);
    EXPECT_TRUE(f.body.endsWith("</body></html>\r\n"));
}

TEST_F(FakeSiteTest, ASlowAnswerComesAfterItsDelay) {
    FakeFault slow;
    slow.kind = FakeFault::Slow;
    slow.delayMs = 150;
    site.setFault(QStringLiteral("MakeBid"), slow);
    // The delay is measured in real time with QElapsedTimer, not on the fake clock.
    QElapsedTimer t;
    t.start();
    const Fetched f = fetch(site, kIsapi + QStringLiteral("MakeBid&item=1001"));
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_TRUE(f.body.contains("k3yAbC9"));
}

} // namespace
