// The readers' page parsers on pages of the fake site and on small hand-made pages.
#include "LWParseEngine/PageText.h"
#include "LWParseEngine/ReaderParsers.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"

#include <QLocale>
#include <algorithm>
#include <gtest/gtest.h>

using namespace LWParseEngine;
using lw::wallTime;

namespace {

QString clean(QString t) {
    mMain::CleanHtml(t);
    return t;
}

TEST(ReaderParsersTest, ItemNumbersAreDigitsOf64Bits) {
    const struct {
        const char* text;
        const char* number;
    } cases[] = {{"1234", "1234"},
                 {" 4294967297 ", "4294967297"},
                 {"9223372036854775807", "9223372036854775807"},
                 {"9223372036854775808", ""},
                 {"12a", ""},
                 {"", ""},
                 {"0", ""},
                 {"-5", ""},
                 {"1 2", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ItemNumberText(QLatin1String(c.text)), QLatin1String(c.number)) << c.text;
}

// One listing row in the site's layout; `bidder` is the high-bidder cell's inside.
QString listingRow(const QString& item, const QString& price, const QString& title, const QString& bidder) {
    return QStringLiteral("<tr><td><a href=/x?ViewItem&item=%1>%1</a></td><td>Jan-10-26 09:00:00</td>"
                          "<td>Jan-17-26 09:00:00 PST</td><td>US $%2</td><td><font size=2>%3</font></td>"
                          "<td>%4</td></tr>")
        .arg(item, price, title, bidder);
}
QString listingPage(const QString& rows) {
    return clean(QStringLiteral("<h2>Items for sale</h2><table><tr><th>Item</th></tr>") + rows + "</table>");
}

TEST(ReaderParsersTest, ListingRowsReadAmpersandsPricesRatingsAndMarks) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ListingPageResult r = ParseSellerListingsPage(listingPage(
        listingRow("1001", "1,234.50", "Salt &amp; pepper &amp", "<a href=/f?ViewFeedback&userid=bob>bob</a> (12)") +
        listingRow("1002", "3.00", "Pan", "<b>ann(*)</b>") + listingRow("1003", "1", "Pot", "No bids") +
        listingRow("1004", "2", "Jug", "zed (*)")));
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(r.ok) << r.failure.step.toStdString();
    ASSERT_EQ(r.rows.size(), 4);
    EXPECT_EQ(r.rows[0].title, QStringLiteral("SALT & PEPPER &AMP"));
    EXPECT_EQ(r.rows[0].price, 1234.5f);
    EXPECT_EQ(r.rows[0].highBidder, QStringLiteral("BOB"));
    EXPECT_TRUE(r.rows[0].hasRating);
    EXPECT_EQ(r.rows[0].rating, 12);
    // No feedback link: no rating, not the previous row's.
    EXPECT_EQ(r.rows[1].highBidder, QStringLiteral("ANN"));
    EXPECT_FALSE(r.rows[1].hasRating);
    EXPECT_TRUE(IsHighBidderWord(r.rows[2].highBidder));
    EXPECT_EQ(r.rows[3].highBidder, QStringLiteral("ZED ")); // a blank before the mark stays
    EXPECT_EQ(r.rows[0].end, wallTime(2026, 1, 17, 9, 0, 0));
    EXPECT_EQ(r.rows[0].start, wallTime(2026, 1, 10, 9, 0, 0));
}

TEST(ReaderParsersTest, ListingPagesThatDoNotReadWhole) {
    const struct {
        const char* name;
        QString page;
        int rows;
        bool ok;
    } cases[] = {
        {"price no number", listingPage(listingRow("1", "1", "a", "x") + listingRow("2", "n/a", "b", "x")), 1, false},
        {"item no number", listingPage(listingRow("12x", "1", "a", "x")), 0, false},
        {"empty link text ends the rows", listingPage(listingRow("1", "1", "a", "x") + listingRow("", "1", "b", "x")),
         1, true},
        {"no items table", clean(QStringLiteral("<p>Sign in</p>")), 0, false},
    };
    for (const auto& c : cases) {
        const ListingPageResult r = ParseSellerListingsPage(c.page);
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.rows.size(), c.rows) << c.name;
        EXPECT_EQ(r.failure.step.isEmpty(), c.ok) << c.name;
    }
}

QString wonRow(const QString& item, const QString& title, const QString& end, const QString& quantity) {
    return QStringLiteral("<tr><td><a href=/x?ViewItem&item=%1>%2</a></td><td>1</td><td>2</td><td><font size=2>%3"
                          "</font></td><td><font size=2>US $1,012.50</font></td><td><b>%4</b></td><td>-</td>"
                          "<td><a href=/f?ViewFeedback&userid=tom>tom</a></td></tr>")
        .arg(item, title, end, quantity);
}
QString wonPage(const QString& rows, bool withNextSection = true) {
    return clean(QStringLiteral("<a name=won></a><table>") + rows + "</table>" +
                 (withNextSection ? QStringLiteral("<a name=delete></a>") : QString()));
}

TEST(ReaderParsersTest, WonItemsKeepTheirTitlesAndReadZonedEndDates) {
    const WonItemsResult r =
        ParseWonItemsPage(wonPage(wonRow("1", "Lamp X ", "Jan-17-26 09:00:00 PST", "2") +
                                  wonRow("2", "Z", "01/18/2026 10:00:00", "1") + wonRow("3", "Q", "soon", "1")));
    ASSERT_TRUE(r.ok) << r.failure.step.toStdString();
    ASSERT_EQ(r.items.size(), 3);
    EXPECT_EQ(r.items[0].title, QStringLiteral("Lamp X"));
    EXPECT_EQ(r.items[1].title, QStringLiteral("Z"));
    EXPECT_EQ(r.items[0].end, wallTime(2026, 1, 17, 9, 0, 0));
    EXPECT_EQ(r.items[1].end, wallTime(2026, 1, 18, 10, 0, 0));
    EXPECT_FALSE(r.items[2].end.isValid()); // no date, not the zero date
    EXPECT_EQ(r.items[0].price, 1012.5f);
    EXPECT_EQ(r.items[0].quantity, 2);
    EXPECT_EQ(r.items[0].seller, QStringLiteral("tom"));

    EXPECT_TRUE(ParseWonItemsPage(wonPage(wonRow("1", "a", "x", "1"), false)).items.isEmpty());
    EXPECT_FALSE(ParseWonItemsPage(wonPage(wonRow("1", "a", "x", "40000"))).ok);
    EXPECT_FALSE(ParseWonItemsPage(clean(QStringLiteral("<p>Welcome</p>"))).ok);
}

QString bidsPage(const QString& head, const QString& rows, const QString& after) {
    return clean(QStringLiteral("<a name=bids></a><table><tr>") + head + "</tr></table>" + rows + after);
}
QString bidRow(const QString& cells) {
    return QStringLiteral("<table><tr><td><a href=/f?ViewFeedback&userid= amy >amy</a> (-3)</td>%1</tr></table>")
        .arg(cells);
}

TEST(ReaderParsersTest, BidTablesWithAndWithoutQuantityAndDutchSection) {
    const QString three = QStringLiteral("<td>a</td><td>b</td><td>c</td>");
    const QString four = three + QStringLiteral("<td>d</td>");
    const QString footer = QStringLiteral("<table><tr><td>help</td></tr></table>");
    const QString dutch = QStringLiteral("<table><tr><td><a name=dutch></a>Winners</td></tr></table>");

    BidTableResult r = ParseBidHistoryPage(
        bidsPage(three, bidRow("<td>US $5.00</td><td>Jan-15-26 10:00:00 PST</td>").repeated(2), footer));
    ASSERT_TRUE(r.ok) << r.failure.step.toStdString(); // no Dutch section: no error
    ASSERT_EQ(r.bids.size(), 2);
    EXPECT_EQ(r.bids[0].bidder, QStringLiteral("amy"));
    EXPECT_EQ(r.bids[0].rating, -3);
    EXPECT_EQ(r.bids[0].amount, 5.0f);
    EXPECT_EQ(r.bids[0].quantity, 1);
    EXPECT_EQ(r.bids[0].bidTime, wallTime(2026, 1, 15, 10, 0, 0));

    r = ParseBidHistoryPage(bidsPage(four, bidRow("<td>$5</td><td>3</td><td>PST</td>"), dutch));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.bids.size(), 1);
    EXPECT_EQ(r.bids[0].quantity, 3);
    EXPECT_FALSE(r.bids[0].bidTime.isValid());
    EXPECT_FALSE(ParseBidHistoryPage(bidsPage(three, bidRow("<td>$5</td><td>PS</td>"), dutch)).ok);
    EXPECT_TRUE(ParseBidHistoryPage(clean(QStringLiteral("<h2>Unknown item</h2>"))).unknownItem);

    // Winners end at "Lowest successful bid"; without it there are none.
    const QString winner = bidRow("<td>$5</td><td>2</td><td>Jan-15-26 10:00:00 PST</td>");
    r = ParseDutchWinnersPage(bidsPage(four, winner + winner, QStringLiteral("<p>Lowest successful bid: $5</p>")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bids.size(), 2);
    r = ParseDutchWinnersPage(bidsPage(four, winner, footer));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.bids.isEmpty());
}

TEST(ReaderParsersTest, EmailPages) {
    const struct {
        const char* page;
        EmailPageResult::Outcome outcome;
        const char* address;
    } cases[] = {
        {"<p>The Email address for this member is: <b> a@b.org </b></p>", EmailPageResult::Found, "a@b.org"},
        {"<p>The email address for this member is: <b></b> (it is not visible)</p>", EmailPageResult::NotVisible, ""},
        {"<p>The email address for this member is: <b></b></p>", EmailPageResult::Unexpected, ""},
        {"<p>The address is not visible to you</p>", EmailPageResult::NotVisible, ""},
        {"<p>Sign in</p>", EmailPageResult::Unexpected, ""},
    };
    for (const auto& c : cases) {
        const EmailPageResult r = ParseEmailPage(clean(QLatin1String(c.page)));
        EXPECT_EQ(r.outcome, c.outcome) << c.page;
        EXPECT_EQ(r.address, QLatin1String(c.address)) << c.page;
    }
}

// A page cut anywhere reads either a failure or the rows before the cut, never a row made
// of a cut value.
TEST(ReaderParsersTest, PagesCutShortReadOnlyWholeRows) {
    lw::test::ScopedFakeClock clock{wallTime(2026, 1, 15, 12, 0, 0)};
    lw::test::FakeSite site;
    QList<lw::test::FakeAuction> auctions;
    for (int i = 1; i <= 3; ++i) {
        lw::test::FakeAuction a;
        a.item = QString::number(7000000000LL + i);
        a.title = QStringLiteral("Item & thing %1").arg(i);
        a.bids = i;
        a.quantity = i == 3 ? 4 : 1;
        a.highBidder = QStringLiteral("hb%1").arg(i);
        a.wonBy = QStringLiteral("bob");
        a.end = wallTime(2026, 1, 14, 9, 0, 0);
        for (int b = 0; b < 3; ++b)
            a.bidHistory.append({QStringLiteral("u%1").arg(b), b, 10.0 + b, 1, wallTime(2026, 1, 13, 9, b, 0)});
        a.dutchWinners = a.bidHistory;
        site.addAuction(a);
        auctions << a;
    }
    const QString history = site.bidHistoryPage(auctions[0]);
    const QString winners = site.dutchWinnersPage(auctions[2]);
    const QString listings = site.sellerListingsPage(QStringLiteral("seller1"));
    const QString won = site.wonItemsPage(QStringLiteral("bob"));
    ASSERT_EQ(ParseBidHistoryPage(clean(history)).bids.size(), 3);
    ASSERT_EQ(ParseDutchWinnersPage(clean(winners)).bids.size(), 3);
    ASSERT_EQ(ParseSellerListingsPage(clean(listings)).rows.size(), 3);
    ASSERT_EQ(ParseWonItemsPage(clean(won)).items.size(), 3);
    auto prefixOf = [](const auto& part, const auto& whole, auto same) {
        if (part.size() > whole.size())
            return false;
        for (qsizetype i = 0; i < part.size(); ++i)
            if (!same(part[i], whole[i]))
                return false;
        return true;
    };
    auto sameBid = [](const ParsedBid& a, const ParsedBid& b) {
        return a.bidder == b.bidder && a.amount == b.amount && a.bidTime == b.bidTime && a.rating == b.rating;
    };
    const auto allBids = ParseBidHistoryPage(clean(history)).bids;
    const auto allWinners = ParseDutchWinnersPage(clean(winners)).bids;
    const auto allRows = ParseSellerListingsPage(clean(listings)).rows;
    const auto allWon = ParseWonItemsPage(clean(won)).items;
    const qsizetype longest = std::max({history.size(), winners.size(), listings.size(), won.size()});
    for (qsizetype cut = 0; cut < longest; cut += 7) {
        EXPECT_TRUE(prefixOf(ParseBidHistoryPage(clean(history.left(cut))).bids, allBids, sameBid)) << cut;
        EXPECT_TRUE(prefixOf(ParseDutchWinnersPage(clean(winners.left(cut))).bids, allWinners, sameBid)) << cut;
        EXPECT_TRUE(prefixOf(ParseSellerListingsPage(clean(listings.left(cut))).rows, allRows,
                             [](const ParsedListing& a, const ParsedListing& b) {
                                 return a.item == b.item && a.title == b.title && a.highBidder == b.highBidder &&
                                        a.price == b.price && a.end == b.end;
                             }))
            << cut;
        EXPECT_TRUE(prefixOf(ParseWonItemsPage(clean(won.left(cut))).items, allWon,
                             [](const ParsedWonItem& a, const ParsedWonItem& b) {
                                 return a.item == b.item && a.title == b.title && a.seller == b.seller &&
                                        a.quantity == b.quantity && a.end == b.end;
                             }))
            << cut;
    }
}

} // namespace
