// What the readers take from the site is stored whole or not at all: a row whose name is
// empty or too long, or whose quantity is negative, is skipped and said; a value that does
// not read never replaces a stored one; the rows of a page stay whatever follows them.
#include "LWParseEngine/cBidHistoryGetter.h"
#include "LWParseEngine/cBidderAuctionGetter.h"
#include "LWParseEngine/cEMailGetter.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cSellerAuctionGetter.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "tests/support/FakeSiteHtml.h"

using lw::wallTime;
using namespace LWParseEngine;

namespace {

const QString kLongName = QString(51, u'n');

// Every test here starts from EngineFixture's own setup and then a database opened with its
// traders, so each case begins with the same stored rows.
class StoredWholeTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabaseWithTraders();
    }
    // Bob's won items, each of them a purchase new to the database.
    void readWonItems() {
        // Reads bob's won items for the last seven days and expects the closing status to count
        // exactly one purchase added, so each caller must leave exactly one storable won item on
        // the site.
        auto g = std::make_shared<cBidderAuctionGetter>();
        g->SetBidder(QStringLiteral("bob"));
        g->SetDaysSince(7);
        fetch(g, QStringLiteral("1 Purchases by bob Added to Database."));
    }
};

// --- bid history --------------------------------------------------------------------------

TEST_F(StoredWholeTest, BidHistoryEndsWithTheBidTableAndSkipsBidsItCannotStore) {
    // Four bids on one auction: the second has an empty bidder and the third has kLongName, so the
    // expected outcome is that alice at 15 and bert at 12 are stored and two are skipped.
    lw::test::FakeAuction single;
    single.item = QStringLiteral("1001");
    single.seller = QStringLiteral("sam"); // whose feedback link follows the bids
    const QDateTime when = wallTime(2026, 1, 14, 9, 0, 0);
    single.bidHistory = {{QStringLiteral("alice"), 12, 15, 1, when},
                         {QString(), 3, 14, 1, when}, // "userid=>"
                         {kLongName, 4, 13, 1, when},
                         {QStringLiteral("bert"), 1, 12, 1, when}};
    // The Dutch auction keeps single's seller and time but has quantity 5. Carol's bid of quantity
    // -2 is skipped, and only dave's bid of 3 at 14 is stored.
    lw::test::FakeAuction dutch = single;
    dutch.item = QStringLiteral("1002");
    dutch.quantity = 5;
    dutch.bidHistory = {{QStringLiteral("carol"), 7, 15, -2, when}, {QStringLiteral("dave"), 2, 14, 3, when}};
    site.addAuction(single);
    site.addAuction(dutch);

    // Each case holds the exact status line, which gives the counts and then every skip reason in
    // page order, and the rows expected once the bidders are sorted by name.
    const struct {
        const char* item;
        const char* status;
        QList<QVariantList> bids;
    } cases[] = {
        {"1001",
         "Bid History for Auction 1001: 2 rows stored, 2 skipped (the bidder is empty; the bidder "
         "\"nnnnnnnnnnnnnnnnnnnn...\" is longer than 50 characters).",
         {{QStringLiteral("alice"), 15.0, 1}, {QStringLiteral("bert"), 12.0, 1}}},
        {"1002",
         "Bid History for Auction 1002: 1 rows stored, 1 skipped (the bid of carol has a negative quantity (-2)).",
         {{QStringLiteral("dave"), 14.0, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // A fresh getter is made for each auction so that no state carries over from the previous
        // item.
        auto g = std::make_shared<cBidHistoryGetter>();
        g->SetAuction(QLatin1String(c.item));
        fetch(g, QStringLiteral("Bid History for Auction %1 Updated.").arg(QLatin1String(c.item)));
        // On failure this prints every status seen, so a wording or count mismatch can be read off
        // directly.
        EXPECT_TRUE(sawStatus(QLatin1String(c.status))) << statuses.join(u'\n').toStdString();
        EXPECT_EQ(rows(QStringLiteral("SELECT ABid_Bidder, ABid_Price, ABid_Quantity FROM BidHistory "
                                      "WHERE ABid_Auction = ? ORDER BY 1"),
                       {QLatin1String(c.item)}),
                  c.bids);
    }
    // Neither the seller nor the bidder of a skipped bid became a member.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_UserName FROM eBayUsers ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("alice")}, {QStringLiteral("bert")}, {QStringLiteral("dave")}}));
}

// --- seller listings ------------------------------------------------------------------------

QString listingRow(const char* item, const char* end, const char* bidderCell) {
    // Builds one row of a seller's listings table. The cells are the item link, a fixed start
    // time, the end cell, a fixed price, the title "Pot <item>" and the high-bidder cell; %1 (the
    // item) appears twice.
    return QStringLiteral("<tr><td><a href=\"http://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=%1\">%1</a></td>"
                          "<td>Jan-10-26 09:00:00</td><td>%2</td><td>US $10.00</td><td><font size=\"2\">Pot %1</font>"
                          "</td><td>%3</td></tr>\r\n")
        .arg(QLatin1String(item), QLatin1String(end), QLatin1String(bidderCell));
}

TEST_F(StoredWholeTest, SellerListingsKeepThePagesRowsAndTheStoredEndTime) {
    // 1003 is stored beforehand with this end time, so its unreadable "Ends soon" can be shown to
    // leave the stored value in place.
    const QDateTime storedEnd = wallTime(2026, 1, 13, 18, 0, 0);
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Seller, Auc_EndTime) VALUES ('1003', 'sam', ?)"),
        {storedEnd});
    // Three rows: 1001 is won by bob through a feedback link, 1002 has an empty high-bidder cell
    // and is skipped, and 1003 has "No bids" and an end that does not read.
    site.setPage(
        QStringLiteral("ViewListedItems"),
        lw::test::html::page(
            QStringLiteral("eBay items for sale by sam"),
            QStringLiteral("<h2>Items for sale by sam</h2>\r\n<table border=\"1\">\r\n<tr><th>Item</th></tr>") +
                listingRow("1001", "Jan-14-26 09:00:00",
                           "<a href=\"http://feedback.ebay.com/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=bob\">"
                           "bob</a> (5)") +
                listingRow("1002", "Jan-14-26 09:00:00", "") + // ended, high bidder cell empty
                listingRow("1003", "Ends soon", "No bids") + QStringLiteral("</table>")));
    auto g = std::make_shared<cSellerAuctionGetter>();
    g->SetSeller(QStringLiteral("sam"));
    g->SetDaysSince(7);
    // No item here is Dutch, so the final status counts zero auctions handed on.
    fetch(g, QStringLiteral("0 Dutch Auctions Sent to Download Manager for Transaction Information."));

    // The status and the stored bidders show the cell text in upper case ("ENDS SOON", "BOB", "NO
    // BIDS"). The skip and the kept value are both reported in a single line.
    EXPECT_TRUE(sawStatus(QStringLiteral("Auctions for Sale by sam: 2 rows stored, 1 skipped (item 1002: the high "
                                         "bidder is empty). Not read, the stored value kept: item 1003: the end time "
                                         "\"ENDS SOON\".")))
        << statuses.join(u'\n').toStdString();
    EXPECT_TRUE(sawStatus(QStringLiteral("2 Auctions for Sale by sam Updated.")));
    // Only 1001 yields a sale transaction: 1002 was skipped and 1003 has no bidder.
    EXPECT_TRUE(sawStatus(QStringLiteral("1 Sale Transactions for sam Internally Generated.")));
    EXPECT_EQ(rows(QStringLiteral("SELECT Auc_Item, Auc_Bidder, Auc_EndTime FROM Auctions ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("1001"), QStringLiteral("BOB"), wallTime(2026, 1, 14, 9, 0, 0)},
                                   {QStringLiteral("1003"), QStringLiteral("NO BIDS"), storedEnd}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT STrn_Auction, STrn_HighBidder FROM SellerTransactions")),
              (QList<QVariantList>{{QStringLiteral("1001"), QStringLiteral("BOB")}}));
    // Skipped rows and unread values go to the status line only; the error report stays empty.
    EXPECT_TRUE(errorReport().isEmpty());
}

// --- won items ------------------------------------------------------------------------------

TEST_F(StoredWholeTest, WonItemsWithoutASellerAreSkippedAndSaid) {
    // Two won items: 2001 sold by tom, and 2002 with no seller, which must be skipped and named.
    for (const char* item : {"2001", "2002"}) {
        lw::test::FakeAuction a;
        a.item = QLatin1String(item);
        a.wonBy = QStringLiteral("bob");
        a.seller = a.item == QLatin1String("2001") ? QStringLiteral("tom") : QString();
        site.addAuction(a);
    }
    readWonItems();
    EXPECT_TRUE(sawStatus(
        QStringLiteral("Auctions bob Bidding on: 1 rows stored, 1 skipped (item 2002: the seller is empty).")))
        << statuses.join(u'\n').toStdString();
    // Only 2001 is stored, and tom, its seller, is the only member recorded in eBayUsers.
    EXPECT_EQ(rows(QStringLiteral("SELECT Auc_Item, Auc_Seller FROM Auctions")),
              (QList<QVariantList>{{QStringLiteral("2001"), QStringLiteral("tom")}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_UserName FROM eBayUsers")),
              (QList<QVariantList>{{QStringLiteral("tom")}}));
}

TEST_F(StoredWholeTest, AWonItemsEndOrPriceThatDoesNotReadKeepsTheStoredOne) {
    // 2003 is stored beforehand with an end time and a price of 7.25, so the test can show both
    // surviving a page that does not read them.
    const QDateTime storedEnd = wallTime(2026, 1, 13, 18, 0, 0);
    run(QStringLiteral("INSERT INTO Auctions (Auc_Item, Auc_Seller, Auc_EndTime, Auc_Price) VALUES "
                       "('2003', 'tom', ?, 7.25)"),
        {storedEnd});
    // The status names "Ended" and "see description" as the unread end time and price, so those
    // two cells are where the reader takes them from, even though the row also shows US $7.25.
    site.setPage(
        QStringLiteral("MyeBayItemsBiddingOn"),
        lw::test::html::page(
            QStringLiteral("My eBay - bob"),
            QStringLiteral("<a name=\"won\"></a><h3>Items I have won</h3>\r\n<table border=\"1\">"
                           "<tr><td><a href=\"http://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=2003\">Pot</a>"
                           "</td><td>US $7.25</td><td>3</td><td><font size=\"2\">Ended</font></td>"
                           "<td><font size=\"2\">see description</font></td><td><b>1</b></td><td>Leave feedback</td>"
                           "<td><a href=\"http://feedback.ebay.com/aw-cgi/eBayISAPI.dll?ViewFeedback&userid=tom\">tom"
                           "</a></td></tr>\r\n</table>\r\n<a name=\"delete\"></a>")));
    readWonItems();
    EXPECT_TRUE(sawStatus(QStringLiteral("Auctions bob Bidding on: 1 rows stored, 0 skipped. Not read, the stored "
                                         "value kept: item 2003: the end time \"Ended\"; item 2003: the price "
                                         "\"see description\".")))
        << statuses.join(u'\n').toStdString();
    // The read still stores bob as the bidder, while the end time and price keep their earlier
    // values.
    EXPECT_EQ(rows(QStringLiteral("SELECT Auc_Item, Auc_Bidder, Auc_EndTime, Auc_Price FROM Auctions")),
              (QList<QVariantList>{{QStringLiteral("2003"), QStringLiteral("bob"), storedEnd, 7.25}}));
}

// --- e-mail ---------------------------------------------------------------------------------

TEST_F(StoredWholeTest, ACutEmailPageStoresNothingAndIsReported) {
    // bob exists beforehand, so the expected e-mail value "UNKNOWN" shows that a cut page stored
    // nothing over the row.
    run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('bob')"));
    // One page is cut in the middle of the address and one just before the address starts; both
    // must store nothing and be reported.
    for (const char* cut :
         {"<p>The email address for this member is: <b>bob@exam", "<p>The email address for this member is:"}) {
        SCOPED_TRACE(cut);
        // The error file is removed for each case so that errorReport shows only this case's
        // report.
        QFile::remove(cErrHandler::ErrorFile());
        site.setPage(QStringLiteral("ReturnUserEmail"), QStringLiteral("<html><body>") + QLatin1String(cut));
        auto g = std::make_shared<cEMailGetter>();
        g->SetUserName(QStringLiteral("bob"));
        g->SetAuction(QStringLiteral("2001"));
        // The expected status is the error line, spelled exactly as the program writes it.
        fetch(g, QStringLiteral("Error retreiving eMail Address for bob."));
        EXPECT_EQ(rows(QStringLiteral("SELECT Bid_eMailAddress FROM eBayUsers")),
                  (QList<QVariantList>{{QStringLiteral("UNKNOWN")}}));
        // The report carries both the reason the page could not be read and the name of the step
        // that failed.
        EXPECT_TRUE(errorReport().contains(QLatin1String("The page ends before the member's e-mail address does.")));
        EXPECT_TRUE(errorReport().contains(QLatin1String("Retreive eMail")));
    }
}

} // namespace
