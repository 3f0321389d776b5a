// The seller listings and won items readers against the fake site.
#include "LWParseEngine/cBidderAuctionGetter.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cSellerAuctionGetter.h"
#include "LWParseEngine/tests/EngineFixture.h"

#include <QLocale>

using lw::wallTime;
using namespace LWParseEngine;

namespace {

class SalesTest : public lw::test::EngineFixture {
protected:
    // The base fixture's setup runs first, and only then is the database opened with the traders'
    // tables these tests write to.
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabaseWithTraders();
    }
    // Returns the error report split on CRLF. A missing or unreadable file gives an empty list,
    // which the tests read as "no report yet"; line index 2 holds the name of the failing source.
    QStringList report() const {
        QFile f(cErrHandler::ErrorFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))
                                           : QStringList();
    }
    // Snapshots five tables in one list. Sorting by the first two columns makes two snapshots
    // equal exactly when no row was added, removed or changed, whatever order the reader wrote
    // them in.
    QList<QVariantList> everything() {
        QList<QVariantList> all;
        for (const char* table :
             {"Auctions", "eBayUsers", "SellerAuctions", "SellerTransactions", "BidderTransactions"})
            all += rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table)));
        return all;
    }
    // Builds an auction sold by sam. Its high bidder is "bidder" plus the item's last digit, so
    // "1002" gives "bidder2" and "4294967297" gives "bidder7". It ends daysToEnd days after 15 Jan
    // 09:00: -1 gives 14 Jan (ended), and 2 gives 17 Jan (still running).
    lw::test::FakeAuction auction(const char* item, int bids, int daysToEnd) {
        lw::test::FakeAuction a;
        a.item = QLatin1String(item);
        a.seller = QStringLiteral("sam");
        a.bids = bids;
        a.highBidder = QStringLiteral("bidder") + a.item.right(1);
        a.start = wallTime(2026, 1, 10, 9, 0, 0);
        a.end = wallTime(2026, 1, 15, 9, 0, 0).addDays(daysToEnd);
        return a;
    }
};

// Gives each test sam's listings of the last seven days; the since=7 in the request at the first
// assertion comes from SetDaysSince.
class SellerListingsTest : public SalesTest {
protected:
    std::shared_ptr<cSellerAuctionGetter> getter() {
        auto g = std::make_shared<cSellerAuctionGetter>();
        g->SetSeller(QStringLiteral("sam"));
        g->SetDaysSince(7);
        return g;
    }
};

// Of the four listings, only the ended, non-Dutch one with bids becomes a sale at once. The Dutch
// one is sent on to have its winners read.
TEST_F(SellerListingsTest, ListedItemsAndSalesAreBookedOnceAndDutchWinnersAreAskedFor) {
    auto sold = auction("4294967297", 3, -1); // beyond 32 bits
    // The ampersand must survive parsing; the stored description is upper-cased to "SALT &
    // PEPPER".
    sold.title = QStringLiteral("Salt & pepper");
    sold.price = 1234.5;
    // Only this bidder's rating is set; the expected eBayUsers rows show BIDDER2 coming back with
    // 5.
    sold.highBidderRating = 12;
    // This auction is still running on the test's clock, so it must not turn into a sale.
    auto open = auction("1002", 1, 2);
    // With no bids, this auction is stored with the bidder "NO BIDS" and produces no sale.
    auto unsold = auction("1003", 0, -1);
    auto dutch = auction("1004", 4, -1);
    // With quantity above one, the listing stores "DUTCH BID" as its bidder, and the sale comes
    // from the winners page: carol, rating 7, quantity 2.
    dutch.quantity = 5;
    dutch.dutchWinners = {{QStringLiteral("carol"), 7, 15, 2, wallTime(2026, 1, 14, 8, 0, 0)}};
    for (const auto& a : {sold, open, unsold, dutch})
        site.addAuction(a);
    // A known item keeps its seller, start and category.
    run(QStringLiteral("INSERT INTO Categories (Cat_Index, Cat_Name) VALUES (4, 'Pots')"));
    // The pre-existing row keeps category 4 and a null start date, while the new rows get the
    // listing's start date and category 0.
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Seller, Auc_Category) VALUES ('1002', 'sam', 4)"));
    // The default locale is restored right after the fetch, so later tests parse in the C locale
    // again.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // prices read the same in any locale

    const QString dutchDone = QStringLiteral("DUTCH Bidders for 1004 Updated.");
    // Waiting for the Dutch status means the listing has been stored and the winners read before
    // any table is checked.
    fetch(getter(), dutchDone);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(site.requests().at(0).rawQuery, QStringLiteral("ViewListedItems&userid=sam&sort=2&page=&rows=&since=7"));
    // There is one internal sale, for 4294967297. Item 1002 is running, 1003 has no bids, and 1004
    // goes to the download manager.
    EXPECT_EQ(statuses.mid(0, 6),
              (QStringList{QStringLiteral("Parsing Auctions for Sale by sam..."),
                           QStringLiteral("4 Auctions for Sale by sam Updated."),
                           QStringLiteral("1 Sale Transactions for sam Internally Generated."),
                           QStringLiteral("Downloading DUTCH Bidders: 1004"),
                           QStringLiteral("1 Dutch Auctions Sent to Download Manager for Transaction Information."),
                           dutchDone}));
    // Every stored auction carries this instant as its last update, which is the fake clock's time
    // during the fetch.
    const QDateTime now = wallTime(2026, 1, 15, 12, 0, 0);
    // Listing pages upper-case descriptions and bidders. The item number beyond 32 bits is kept
    // exactly as text.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT Auc_Item, Auc_Description, Auc_Seller, Auc_Bidder, Auc_StartDate, "
                            "Auc_EndTime, Auc_LastUpdate, Auc_Price, Auc_Category FROM Auctions ORDER BY 1")),
        (QList<QVariantList>{
            {QStringLiteral("1002"), QStringLiteral("TEST ITEM"), QStringLiteral("sam"), QStringLiteral("BIDDER2"),
             QVariant(), wallTime(2026, 1, 17, 9, 0, 0), now, 10.0, 4},
            {QStringLiteral("1003"), QStringLiteral("TEST ITEM"), QStringLiteral("sam"), QStringLiteral("NO BIDS"),
             wallTime(2026, 1, 10, 9, 0, 0), wallTime(2026, 1, 14, 9, 0, 0), now, 10.0, 0},
            {QStringLiteral("1004"), QStringLiteral("TEST ITEM"), QStringLiteral("sam"), QStringLiteral("DUTCH BID"),
             wallTime(2026, 1, 10, 9, 0, 0), wallTime(2026, 1, 14, 9, 0, 0), now, 10.0, 0},
            {QStringLiteral("4294967297"), QStringLiteral("SALT & PEPPER"), QStringLiteral("sam"),
             QStringLiteral("BIDDER7"), wallTime(2026, 1, 10, 9, 0, 0), wallTime(2026, 1, 14, 9, 0, 0), now, 1234.5,
             0}}));
    // Carol comes from the winners page and keeps her case, while bidders read from the listing
    // are upper-cased.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_UserName, Bid_FeedBackRating FROM eBayUsers ORDER BY 1")),
              (QList<QVariantList>{
                  {QStringLiteral("BIDDER2"), 5}, {QStringLiteral("BIDDER7"), 12}, {QStringLiteral("carol"), 7}}));
    // One SellerAuctions row is kept per listed item, four in all.
    EXPECT_EQ(rows(QStringLiteral("SELECT SAuc_Item FROM SellerAuctions ORDER BY 1")).size(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT STrn_Auction, STrn_HighBidder, STrn_Quantity FROM SellerTransactions "
                                  "ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("1004"), QStringLiteral("carol"), 2},
                                   {QStringLiteral("4294967297"), QStringLiteral("BIDDER7"), 1}}));

    // The same page again: nothing changes, no sale is made twice, no winners asked for again.
    const auto before = everything();
    // This time no Dutch auction is sent on, because 1004 already has its transaction.
    fetch(getter(), QStringLiteral("0 Dutch Auctions Sent to Download Manager for Transaction Information."));
    EXPECT_TRUE(sawStatus(QStringLiteral("0 Sale Transactions for sam Internally Generated.")));
    // The comparison covers all five tables, so a duplicated sale, user or listing row would show
    // up here.
    EXPECT_EQ(everything(), before);
}

// Each failure here must leave its trace in the statuses or the error report and write no sale.
TEST_F(SellerListingsTest, FailuresAreReportedAndBookNothing) {
    site.addAuction(auction("1001", 1, -1));
    // A sign-in page in place of the listing stops the reader after its first status line.
    site.setPage(QStringLiteral("ViewListedItems"), QStringLiteral("<html><p>Sign in first</p></html>"));
    fetch(getter(), QStringLiteral("Parsing Auctions for Sale by sam..."));
    // The error report is only checked once the file has content.
    ASSERT_TRUE(lw::test::waitFor([&] { return !report().isEmpty(); }));
    EXPECT_EQ(report().value(2), QStringLiteral("Parsing Auctions for Sale"));
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Auctions")).isEmpty());

    // A category setting that is no number stops the page before anything is stored.
    site.clearPages();
    setSetting(QStringLiteral("DefaultSellCat"), QStringLiteral("pots"), QStringLiteral("EditManager"));
    // Removing the report keeps the first failure's report from being read as this one's.
    QFile::remove(cErrHandler::ErrorFile());
    fetch(getter(), QStringLiteral("Type mismatch"));
    // Item 1001 ended with a bid and would otherwise become a sale.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM SellerTransactions")).isEmpty());

    lw::test::FakeFault f;
    f.kind = lw::test::FakeFault::HttpError;
    // An HTTP error for the download itself gives the reader's download-error status instead of a
    // parse error.
    site.setFault(QString(), f);
    fetch(getter(), QStringLiteral("Error Downloading Auctions sold by sam."));
}

// --- won items --------------------------------------------------------------------------

class WonItemsTest : public SalesTest {
protected:
    // Gives each test a reader of bob's purchases over 30 days. Every complete callback is
    // counted, so each fetch can be checked to end with exactly one, on success or failure.
    std::shared_ptr<cBidderAuctionGetter> getter() {
        auto g = std::make_shared<cBidderAuctionGetter>();
        g->SetBidder(QStringLiteral("bob"));
        g->SetEncPassword(QStringLiteral("se&cret"));
        g->SetDaysSince(30);
        g->SetCompleteHandler([this] { ++completions; });
        return g;
    }
    int completions = 0;
};

// Only items won by bob are stored. A row already in the table keeps its seller, start date and
// category, and reading again adds nothing.
TEST_F(WonItemsTest, WonItemsArePurchasesOnceAndAKnownItemKeepsItsSeller) {
    auto won = auction("5000000001", 3, -1);
    won.seller = QStringLiteral("tom");
    // Unlike descriptions on the seller's listings, a won item's title keeps its case.
    won.title = QStringLiteral("Lamp shade X"); // the last character is kept
    won.price = 12.5;
    won.wonBy = QStringLiteral("bob");
    won.wonQuantity = 2;
    // The site names ann as the seller, but the row inserted below says sam, and sam is what must
    // stay. The end date is 13 Jan, two days before 15 Jan.
    auto mine = auction("5000000002", 1, -2); // known already, as one of the user's own sales
    mine.seller = QStringLiteral("ann");
    mine.wonBy = QStringLiteral("bob");
    // This item is won by zoe, so it appears on bob's page but is not stored anywhere.
    auto other = auction("5000000003", 1, -1); // won by someone else
    other.wonBy = QStringLiteral("zoe");
    for (const auto& a : {won, mine, other})
        site.addAuction(a);
    run(QStringLiteral("INSERT INTO Categories (Cat_Index, Cat_Name) VALUES (4, 'Pots')"));
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Seller, Auc_Category, Auc_StartDate) "
                       "VALUES ('5000000002', 'sam', 4, '2026-01-01 00:00:00')"));
    // Although this category setting is not a number, the purchase fetch still succeeds, and the
    // new item gets category 0.
    setSetting(QStringLiteral("DefaultBidCat"), QStringLiteral("pots"), QStringLiteral("EditManager"));
    // The fake site answers only for these credentials, which match the reader's.
    site.setAccount(QStringLiteral("bob"), QStringLiteral("se&cret"));

    // The purchase count prefixes this text: 2 on the first read and 0 on the repeat.
    const QString purchases = QStringLiteral(" Purchases by bob Added to Database.");
    fetch(getter(), QStringLiteral("2") + purchases);
    EXPECT_EQ(completions, 1);
    // The ampersand in the password reaches the query percent-encoded as %26, so it cannot split
    // the parameter.
    EXPECT_EQ(site.requests().at(0).rawQuery,
              QStringLiteral("MyeBayItemsBiddingOn&userid=bob&pass=se%26cret&first=default&sellerSort=3&"
                             "bidderSort=3&watchSort=3&dayssince=30"));
    EXPECT_EQ(site.requests().at(0).path, QStringLiteral("/aw-cgi/ebayISAPI.dll"));
    EXPECT_TRUE(sawStatus(QStringLiteral("2 Auctions bob Bidding on Updated.")));
    const QDateTime now = wallTime(2026, 1, 15, 12, 0, 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Auc_Item, Auc_Description, Auc_Seller, Auc_Bidder, Auc_StartDate, "
                                  "Auc_EndTime, Auc_Category, Auc_LastUpdate, Auc_Price FROM Auctions ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("5000000001"), QStringLiteral("Lamp shade X"), QStringLiteral("tom"),
                                    QStringLiteral("bob"), QVariant(), wallTime(2026, 1, 14, 9, 0, 0), 0, now, 12.5},
                                   {QStringLiteral("5000000002"), QStringLiteral("Test item"), QStringLiteral("sam"),
                                    QStringLiteral("bob"), wallTime(2026, 1, 1, 0, 0, 0),
                                    wallTime(2026, 1, 13, 9, 0, 0), 4, now, 10.0}}));
    // Both bob's wins are recorded: the quantity of 2 set on the first, and 1 on the second.
    EXPECT_EQ(rows(QStringLiteral("SELECT BTrn_Auction, BTrn_Bidder, BTrn_Quantity FROM BidderTransactions "
                                  "ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("5000000001"), QStringLiteral("bob"), 2},
                                   {QStringLiteral("5000000002"), QStringLiteral("bob"), 1}}));
    // Sellers of the won items are added as users, ann included even though her auction's row
    // keeps sam. The buyer and zoe are not added.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_UserName FROM eBayUsers ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("ann")}, {QStringLiteral("tom")}}));

    const auto before = everything();
    // A second read still sees both auctions but adds 0 purchases, leaves every table as it was
    // and completes once more.
    fetch(getter(), QStringLiteral("0") + purchases);
    EXPECT_TRUE(sawStatus(QStringLiteral("2 Auctions bob Bidding on Updated.")));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(completions, 2);
}

// Every failure must raise the complete handler exactly once and keep the password out of the
// error report.
TEST_F(WonItemsTest, FailuresRaiseCompleteOnceAndNeverReportThePassword) {
    const QString failed = QStringLiteral("Error Updating Auctions bob Won.");
    // A page that echoes the password and then breaks off inside the won items.
    site.setPage(QStringLiteral("MyeBayItemsBiddingOn"),
                 QStringLiteral("<form><input name=pass value=se&amp;cret><input value=se&cret></form>"
                                "<a name=won></a><table><tr><td><a href=x?item=123>T</a></td></table>"
                                "<a name=delete></a>"));
    // The broken won-items table yields the failure status and a report from "Get Bidder
    // Auctions".
    fetch(getter(), failed);
    EXPECT_EQ(completions, 1);
    const QStringList r = report();
    ASSERT_EQ(r.value(2), QStringLiteral("Get Bidder Auctions"));
    // Checking for the tail "cret" catches both the raw and the &amp;-escaped echo of the
    // password.
    EXPECT_FALSE(r.join(u'\n').contains(QStringLiteral("cret"))) << r.join(u'\n').toStdString();

    // A page with no won-items section fails the same way and raises completion once more.
    site.setPage(QStringLiteral("MyeBayItemsBiddingOn"), QStringLiteral("<html>Welcome</html>"));
    fetch(getter(), failed);
    EXPECT_EQ(completions, 2);

    lw::test::FakeFault f;
    f.kind = lw::test::FakeFault::Drop;
    site.setFault(QString(), f);
    // A dropped connection produces the download-error status, and after all three failures no
    // auction is stored.
    fetch(getter(), QStringLiteral("Error Downloading Auctionsbob has won."));
    EXPECT_EQ(completions, 3);
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM Auctions")).isEmpty());
}

} // namespace
