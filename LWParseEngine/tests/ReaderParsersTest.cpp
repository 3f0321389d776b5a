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

// Returns a cleaned copy, so each test hands the parsers a page passed through mMain::CleanHtml,
// as the page text they parse.
QString clean(QString t) {
    mMain::CleanHtml(t);
    return t;
}

// The number must be all digits, surrounding blanks aside, and fit a signed 64-bit value.
// 9223372036854775807 is that type's maximum and passes, while one more is rejected. Zero, a sign,
// an inner blank, a letter or empty text give an empty result.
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
    // The item fills both the link target and the link text. The cells run: item, start time, end
    // time with a zone, price after "US $", title in a font tag, then the high-bidder cell as
    // given.
    return QStringLiteral("<tr><td><a href=/x?ViewItem&item=%1>%1</a></td><td>Jan-10-26 09:00:00</td>"
                          "<td>Jan-17-26 09:00:00 PST</td><td>US $%2</td><td><font size=2>%3</font></td>"
                          "<td>%4</td></tr>")
        .arg(item, price, title, bidder);
}
// A heading and a header row of th cells come before the rows, so the parser must find the items
// table and pass its header.
QString listingPage(const QString& rows) {
    return clean(QStringLiteral("<h2>Items for sale</h2><table><tr><th>Item</th></tr>") + rows + "</table>");
}

TEST(ReaderParsersTest, ListingRowsReadAmpersandsPricesRatingsAndMarks) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ListingPageResult r = ParseSellerListingsPage(listingPage(
        listingRow("1001", "1,234.50", "Salt &amp; pepper &amp", "<a href=/f?ViewFeedback&userid=bob>bob</a> (12)") +
        listingRow("1002", "3.00", "Pan", "<b>ann(*)</b>") + listingRow("1003", "1", "Pot", "No bids") +
        listingRow("1004", "2", "Jug", "zed (*)")));
    // The locale is restored before any ASSERT, because a failed ASSERT returns early and would
    // leave German in force for later tests.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(r.ok) << r.failure.step.toStdString();
    ASSERT_EQ(r.rows.size(), 4);
    // Titles come back upper-cased; "&amp;" becomes "&", while the trailing "&amp" with no
    // semicolon stays as text.
    EXPECT_EQ(r.rows[0].title, QStringLiteral("SALT & PEPPER &AMP"));
    EXPECT_EQ(r.rows[0].price, 1234.5);
    // Only a bidder cell with a feedback link gives a rating, here the 12 in "(12)".
    EXPECT_EQ(r.rows[0].highBidder, QStringLiteral("BOB"));
    EXPECT_TRUE(r.rows[0].hasRating);
    EXPECT_EQ(r.rows[0].rating, 12);
    // No feedback link: no rating, not the previous row's.
    EXPECT_EQ(r.rows[1].highBidder, QStringLiteral("ANN"));
    EXPECT_FALSE(r.rows[1].hasRating);
    // "No bids" stands in the bidder cell and is recognised as a high-bidder word rather than a
    // name.
    EXPECT_TRUE(IsHighBidderWord(r.rows[2].highBidder));
    EXPECT_EQ(r.rows[3].highBidder, QStringLiteral("ZED ")); // a blank before the mark stays
    EXPECT_EQ(r.rows[0].end, wallTime(2026, 1, 17, 9, 0, 0));
    EXPECT_EQ(r.rows[0].start, wallTime(2026, 1, 10, 9, 0, 0));
}

// A failure keeps the rows read before it. An "n/a" price stops the page after one row with ok
// false, and an item "12x" stops it at once. An empty link text ends the rows without failing. A
// page with no items table fails with nothing read.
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
        // failure.step is empty exactly when the page reads whole.
        EXPECT_EQ(r.failure.step.isEmpty(), c.ok) << c.name;
    }
}

// The cells run: link (item, title), two filler cells, end date, price, quantity in bold, a dash,
// then the seller's feedback link "tom".
QString wonRow(const QString& item, const QString& title, const QString& end, const QString& quantity) {
    return QStringLiteral("<tr><td><a href=/x?ViewItem&item=%1>%2</a></td><td>1</td><td>2</td><td><font size=2>%3"
                          "</font></td><td><font size=2>US $1,012.50</font></td><td><b>%4</b></td><td>-</td>"
                          "<td><a href=/f?ViewFeedback&userid=tom>tom</a></td></tr>")
        .arg(item, title, end, quantity);
}
// The "won" anchor opens the section and "delete" marks where it ends. Leaving out the second
// shows what the parser does with a section that never closes.
QString wonPage(const QString& rows, bool withNextSection = true) {
    return clean(QStringLiteral("<a name=won></a><table>") + rows + "</table>" +
                 (withNextSection ? QStringLiteral("<a name=delete></a>") : QString()));
}

// Titles lose trailing blanks. Two end-date forms are read: "Jan-17-26 09:00:00 PST" and
// "01/18/2026 10:00:00". "soon" gives an invalid date instead of a failure.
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
    EXPECT_EQ(r.items[0].price, 1012.5);
    EXPECT_EQ(r.items[0].quantity, 2);
    EXPECT_EQ(r.items[0].seller, QStringLiteral("tom"));

    // With no next-section anchor, no won item is read.
    EXPECT_TRUE(ParseWonItemsPage(wonPage(wonRow("1", "a", "x", "1"), false)).items.isEmpty());
    // A quantity of 40000 fails the whole page.
    EXPECT_FALSE(ParseWonItemsPage(wonPage(wonRow("1", "a", "x", "40000"))).ok);
    // A page without the won anchor is not ok.
    EXPECT_FALSE(ParseWonItemsPage(clean(QStringLiteral("<p>Welcome</p>"))).ok);
}

// The head table after the "bids" anchor decides the column layout: three cells mean bids with no
// quantity column (quantity 1), four mean a quantity cell after the amount.
QString bidsPage(const QString& head, const QString& rows, const QString& after) {
    return clean(QStringLiteral("<a name=bids></a><table><tr>") + head + "</tr></table>" + rows + after);
}
// Each bid is a one-row table of its own. The feedback link's userid carries blanks, and "(-3)"
// gives a negative rating.
QString bidRow(const QString& cells) {
    return QStringLiteral("<table><tr><td><a href=/f?ViewFeedback&userid= amy >amy</a> (-3)</td>%1</tr></table>")
        .arg(cells);
}

TEST(ReaderParsersTest, BidTablesWithAndWithoutQuantityAndDutchSection) {
    const QString three = QStringLiteral("<td>a</td><td>b</td><td>c</td>");
    const QString four = three + QStringLiteral("<td>d</td>");
    const QString footer = QStringLiteral("<table><tr><td>help</td></tr></table>");
    const QString dutch = QStringLiteral("<table><tr><td><a name=dutch></a>Winners</td></tr></table>");

    // Two identical bids under a three-cell head, followed by a footer table.
    BidTableResult r = ParseBidHistoryPage(
        bidsPage(three, bidRow("<td>US $5.00</td><td>Jan-15-26 10:00:00 PST</td>").repeated(2), footer));
    ASSERT_TRUE(r.ok) << r.failure.step.toStdString(); // no Dutch section: no error
    ASSERT_EQ(r.bids.size(), 2);
    EXPECT_EQ(r.bids[0].bidder, QStringLiteral("amy"));
    EXPECT_EQ(r.bids[0].rating, -3);
    EXPECT_EQ(r.bids[0].amount, 5.0);
    EXPECT_EQ(r.bids[0].quantity, 1);
    EXPECT_EQ(r.bids[0].bidTime, wallTime(2026, 1, 15, 10, 0, 0));

    // A time cell of only "PST" keeps the row with an invalid bid time, and the quantity 3 comes
    // from the fourth column.
    r = ParseBidHistoryPage(bidsPage(four, bidRow("<td>$5</td><td>3</td><td>PST</td>"), dutch));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.bids.size(), 1);
    EXPECT_EQ(r.bids[0].quantity, 3);
    EXPECT_FALSE(r.bids[0].bidTime.isValid());
    // A time cell of "PS" fails the page.
    EXPECT_FALSE(ParseBidHistoryPage(bidsPage(three, bidRow("<td>$5</td><td>PS</td>"), dutch)).ok);
    // An "Unknown item" page is reported through unknownItem.
    EXPECT_TRUE(ParseBidHistoryPage(clean(QStringLiteral("<h2>Unknown item</h2>"))).unknownItem);

    // Winners end at "Lowest successful bid"; without it there are none.
    const QString winner = bidRow("<td>$5</td><td>2</td><td>Jan-15-26 10:00:00 PST</td>");
    // Two winners followed by "Lowest successful bid" are both read.
    r = ParseDutchWinnersPage(bidsPage(four, winner + winner, QStringLiteral("<p>Lowest successful bid: $5</p>")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.bids.size(), 2);
    // Without that text the page is still ok, but it yields no winners.
    r = ParseDutchWinnersPage(bidsPage(four, winner, footer));
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.bids.isEmpty());
}

// The names the readers store: the columns hold 50 characters, and a name is never blank
// and never a piece of a tag.
TEST(ReaderParsersTest, NamesAreStorableUpToFiftyCharactersAndNeverBlankOrMarkup) {
    // NameProblem returns an empty string for a storable name and a reason otherwise. A leading
    // blank plus 49 letters counts as 50 and passes; 51 fails. Empty, all-blank, a lone U+00A0 and
    // any '<' or '>' fail.
    const struct {
        QString name;
        bool storable;
    } cases[] = {
        {QStringLiteral("a"), true},    {QString(50, u'n'), true},    {QStringLiteral(" ") + QString(49, u'n'), true},
        {QString(51, u'n'), false},     {QString(), false},           {QStringLiteral("   "), false},
        {QString(QChar(0xA0)), false}, // what "&nbsp;" becomes
        {QStringLiteral("a<b"), false}, {QStringLiteral("b>"), false}};
    for (const auto& c : cases)
        EXPECT_EQ(NameProblem(QStringLiteral("bidder"), c.name).isEmpty(), c.storable)
            << '"' << c.name.toStdString() << '"';
}

// Each reader keeps a row whose name is 50 characters long and skips, with the reason, one
// whose name is longer, blank or markup.
TEST(ReaderParsersTest, EveryReaderKeepsFiftyCharacterNamesAndSkipsUnstorableOnes) {
    // Each name goes through all four parsers: as bidder in a bid history, as bidder among Dutch
    // winners, as a listing's high bidder, and as a won item's seller.
    const QString fifty = QString(50, u'n');
    const struct {
        QString name; // as the page writes it
        QString kept; // as read; empty when the row is skipped
    } names[] = {{fifty, fifty},
                 {QStringLiteral(" %1 ").arg(fifty), fifty},
                 {QString(51, u'n'), QString()},
                 {QStringLiteral("&nbsp; &nbsp;"), QString()}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.name.toStdString());
        // The name fills both the userid and the link text, so either place could carry it.
        const QString link = QStringLiteral("<a href=/f?ViewFeedback&userid=%1>%1</a>").arg(n.name);
        // A four-cell bid: link with rating, amount, quantity 2, time.
        const QString bid =
            QStringLiteral(
                "<table><tr><td>%1 (4)</td><td>$5</td><td>2</td><td>Jan-15-26 10:00:00 PST</td></tr></table>")
                .arg(link);
        const QString head = QStringLiteral("<td>a</td><td>b</td><td>c</td><td>d</td>");
        const BidTableResult history = ParseBidHistoryPage(bidsPage(head, bid, QString()));
        // The winners page needs "Lowest successful bid", or it yields no winners whatever the
        // name.
        const BidTableResult winners =
            ParseDutchWinnersPage(bidsPage(head, bid, QStringLiteral("<p>Lowest successful bid: $5</p>")));
        const ListingPageResult listing = ParseSellerListingsPage(listingPage(listingRow("1", "1", "a", n.name)));
        // replace swaps both occurrences of "tom", the userid and the link text.
        const WonItemsResult won = ParseWonItemsPage(wonPage(wonRow("1", "a", "x", "1").replace("tom", n.name)));
        // An unstorable name skips its row with one reason but leaves the page ok.
        for (const BidTableResult* r : {&history, &winners}) {
            ASSERT_TRUE(r->ok) << r->failure.description.toStdString();
            ASSERT_EQ(r->bids.size(), n.kept.isEmpty() ? 0 : 1);
            EXPECT_EQ(r->skipped.size(), n.kept.isEmpty() ? 1 : 0);
            if (!n.kept.isEmpty()) {
                EXPECT_EQ(r->bids[0].bidder, n.kept);
            }
        }
        ASSERT_TRUE(listing.ok);
        ASSERT_EQ(listing.rows.size(), n.kept.isEmpty() ? 0 : 1);
        EXPECT_EQ(listing.skipped.size(), n.kept.isEmpty() ? 1 : 0);
        if (!n.kept.isEmpty()) {
            // Listing high bidders are upper-cased, so the kept name is compared upper-cased.
            EXPECT_EQ(listing.rows[0].highBidder, n.kept.toUpper());
        }
        ASSERT_TRUE(won.ok);
        ASSERT_EQ(won.items.size(), n.kept.isEmpty() ? 0 : 1);
        EXPECT_EQ(won.skipped.size(), n.kept.isEmpty() ? 1 : 0);
        if (!n.kept.isEmpty()) {
            EXPECT_EQ(won.items[0].seller, n.kept);
        }
    }
    // Only the bid tables take a name up to a ">" rather than up to a tag.
    const BidTableResult markup = ParseBidHistoryPage(
        bidsPage(QStringLiteral("<td>a</td><td>b</td><td>c</td>"),
                 QStringLiteral("<table><tr><td><a href=/f?ViewFeedback&userid=x<i>x</a> (4)</td><td>$5</td>"
                                "<td>Jan-15-26 10:00:00 PST</td></tr></table>"),
                 QString()));
    // The bid table takes the name up to the '>' of "<i>", so the name "x<i" holds markup and the
    // row is skipped with that reason.
    EXPECT_TRUE(markup.bids.isEmpty());
    EXPECT_EQ(markup.skipped, QStringList{QStringLiteral("the bidder \"x<i\" holds markup")});
}

// The bid rows end where the tables stop having a bid's shape, whatever their count of
// cells: the seller's feedback table of three cells after the bids is no bid.
TEST(ReaderParsersTest, TheBidsEndAtATableThatIsNoBidWhateverItsCells) {
    // Two bids, then a table without a bid's shape, then a bid that must not be read: the count
    // stays 2 and nothing is skipped.
    const QString three = QStringLiteral("<td>a</td><td>b</td><td>c</td>");
    const QString bid = bidRow("<td>US $5.00</td><td>Jan-15-26 10:00:00 PST</td>");
    const QString sellerLink = QStringLiteral("<a href=/f?ViewFeedback&userid=sam>sam</a> (12)");
    const struct {
        const char* name;
        QString after;
    } cases[] = {
        {"seller's feedback, three cells",
         QStringLiteral("<table><tr><td>Seller: %1</td><td>Feedback profile</td><td>Member since Mar-12-99</td></tr>"
                        "</table>")
             .arg(sellerLink)},
        {"seller's feedback, one cell", QStringLiteral("<table><tr><td>Seller: %1</td></tr></table>").arg(sellerLink)},
        {"four cells after three", bidRow("<td>US $4.00</td><td>2</td><td>Jan-15-26 10:00:00 PST</td>")},
        {"a row without an amount", bidRow("<td>retracted</td><td>Jan-15-26 10:00:00 PST</td>")},
        {"no feedback link", QStringLiteral("<table><tr><td>sam (12)</td><td>$4</td><td>Jan-15-26 10:00:00 PST</td>"
                                            "</tr></table>")},
    };
    for (const auto& c : cases) {
        // Each case puts its non-bid table between the second bid and a third.
        const BidTableResult r = ParseBidHistoryPage(bidsPage(three, bid + bid + c.after + bid, QString()));
        ASSERT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.bids.size(), 2) << c.name;
        EXPECT_TRUE(r.skipped.isEmpty()) << c.name;
    }
}

// The marker sentence matches "Email" in either case, and blanks around the address are trimmed.
// An empty bold followed by "(it is not visible)" is NotVisible, while an empty bold alone is
// Unexpected. A "not visible" page is NotVisible, and any other page is Unexpected.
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

// A page cut anywhere gives exactly what the part before the cut holds whole, never a row
// made of a cut value: the bids whose last cell closed before the cut; the winners once the
// lowest successful bid is named; a failure and no listing until the items table closes;
// no won item until the next section begins (and a failure before the won section).
TEST(ReaderParsersTest, PagesCutShortReadOnlyWholeRows) {
    // The clock is fixed after every auction's end. The item numbers from 7000000001 exceed 32
    // bits, and the titles hold "&".
    lw::test::ScopedFakeClock clock{wallTime(2026, 1, 15, 12, 0, 0)};
    lw::test::FakeSite site;
    QList<lw::test::FakeAuction> auctions;
    for (int i = 1; i <= 3; ++i) {
        lw::test::FakeAuction a;
        a.item = QString::number(7000000000LL + i);
        a.title = QStringLiteral("Item & thing %1").arg(i);
        a.bids = i;
        // The third auction has quantity 4; its Dutch winners page is the one cut.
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
    // The uncut pages, cleaned and parsed, are the reference, and each must hold three entries.
    const auto allBids = ParseBidHistoryPage(clean(history)).bids;
    const auto allWinners = ParseDutchWinnersPage(clean(winners)).bids;
    const auto allRows = ParseSellerListingsPage(clean(listings)).rows;
    const auto allWon = ParseWonItemsPage(clean(won)).items;
    ASSERT_EQ(allBids.size(), 3);
    ASSERT_EQ(allWinners.size(), 3);
    ASSERT_EQ(allRows.size(), 3);
    ASSERT_EQ(allWon.size(), 3);

    // Where each part becomes whole in the page as served (before cleaning).
    QList<qsizetype> bidEnds; // the end of each bid's last cell; the head's table comes first
    // Each bid table closes with "</td></tr></table>". Adding 4 moves the end past "</td>", so a
    // bid whose closing starts at 500 is whole once cut is at least 504. The first match is the
    // head's table.
    for (qsizetype at =
             history.indexOf(QLatin1String("</td></tr></table>"), history.indexOf(QLatin1String("name=\"bids")));
         at >= 0; at = history.indexOf(QLatin1String("</td></tr></table>"), at + 1))
        bidEnds << at + 4;
    ASSERT_GE(bidEnds.size(), 4);
    // 21, 8, 11 and 12 are the lengths of the searched texts, so each position lies just past its
    // text.
    const qsizetype lowestBid = winners.indexOf(QLatin1String("Lowest successful bid")) + 21;
    const qsizetype itemsTableEnd = listings.indexOf(QLatin1String("</table>")) + 8;
    const qsizetype wonSection = won.indexOf(QLatin1String("name=\"won\">")) + 11;
    const qsizetype nextSection = won.indexOf(QLatin1String("name=\"delete")) + 12;
    // A missing text (indexOf of -1) would land at or below its length, so each must exceed its
    // length.
    ASSERT_TRUE(lowestBid > 21 && itemsTableEnd > 8 && wonSection > 11 && nextSection > wonSection);

    // The read bids must number exactly count and equal the first count of the whole list, field
    // by field.
    auto sameBids = [](const QList<ParsedBid>& read, const QList<ParsedBid>& whole, qsizetype count) {
        if (read.size() != count)
            return false;
        for (qsizetype i = 0; i < count; ++i)
            if (read[i].bidder != whole[i].bidder || read[i].amount != whole[i].amount ||
                read[i].bidTime != whole[i].bidTime || read[i].rating != whole[i].rating ||
                read[i].quantity != whole[i].quantity)
                return false;
        return true;
    };
    const qsizetype longest = std::max({history.size(), winners.size(), listings.size(), won.size()});
    // Cuts step by 7 characters past the longest page. left() on a shorter page returns it whole.
    for (qsizetype cut = 0; cut <= longest; cut += 7) {
        SCOPED_TRACE(cut);
        // Only the three bid tables count, skipping the head's table at index 0.
        const qsizetype wholeBids =
            std::count_if(bidEnds.begin() + 1, bidEnds.begin() + 4, [cut](qsizetype end) { return end <= cut; });
        EXPECT_TRUE(sameBids(ParseBidHistoryPage(clean(history.left(cut))).bids, allBids, wholeBids));
        EXPECT_TRUE(
            sameBids(ParseDutchWinnersPage(clean(winners.left(cut))).bids, allWinners, cut >= lowestBid ? 3 : 0));

        const ListingPageResult rows = ParseSellerListingsPage(clean(listings.left(cut)));
        // Listings fail and give no rows until the items table closes.
        EXPECT_EQ(rows.ok, cut >= itemsTableEnd);
        ASSERT_EQ(rows.rows.size(), cut >= itemsTableEnd ? 3 : 0);
        for (qsizetype i = 0; i < rows.rows.size(); ++i) {
            EXPECT_EQ(rows.rows[i].item, allRows[i].item);
            EXPECT_EQ(rows.rows[i].highBidder, allRows[i].highBidder);
            EXPECT_EQ(rows.rows[i].end, allRows[i].end);
        }

        const WonItemsResult items = ParseWonItemsPage(clean(won.left(cut)));
        // The won page is ok once the won anchor is whole, but gives items only after the next
        // section begins.
        EXPECT_EQ(items.ok, cut >= wonSection);
        ASSERT_EQ(items.items.size(), cut >= nextSection ? 3 : 0);
        for (qsizetype i = 0; i < items.items.size(); ++i) {
            EXPECT_EQ(items.items[i].item, allWon[i].item);
            EXPECT_EQ(items.items[i].seller, allWon[i].seller);
            EXPECT_EQ(items.items[i].quantity, allWon[i].quantity);
        }
    }
}

} // namespace
