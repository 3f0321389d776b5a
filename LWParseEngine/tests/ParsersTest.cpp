/*
 * Tests for the parsers that read the site's time page, bid form, bid answer and item page, each
 * fed text that has first been through CleanHtml. Pages come either as literal strings or from
 * FakeSite, which builds time, bid form, answer and item pages from a FakeAuction and a fake
 * clock. Most item tests take a generated page, edit one marker or head, and check the parsed
 * fields or which step fails. A result's failure step is empty when the page is not of the
 * expected kind, and it names the step when the page was recognised but a field could not be read.
 */
#include "LWParseEngine/PageParsers.h"
#include "LWParseEngine/PageText.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"

#include <gtest/gtest.h>

using namespace LWParseEngine;
using lw::test::FakeAuction;
using lw::test::FakeSite;

namespace {

// The parsers expect cleaned text, with no line breaks, quotes or comments, so every site page
// goes through this first.
QString clean(QString t) {
    mMain::CleanHtml(t);
    return t;
}

TEST(TimePage, ReadsTheSiteTimeAfterTheMarker) {
    const QString page =
        QStringLiteral("<p>The official eBay Time will be...</p>\r\n<b>Tuesday, December 10, 2002 15:33:03 PST</b>");
    // The time after the marker is read without its zone name.
    const TimePageResult r = ParseTimePage(clean(page));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.siteTime, lw::wallTime(2002, 12, 10, 15, 33, 3));

    // With the clock fixed and the site three seconds ahead, the fake time page shows 12:00:03.
    lw::test::ScopedFakeClock clock(lw::wallTime(2026, 1, 15, 12, 0, 0));
    FakeSite site;
    site.setClockOffset(3);
    EXPECT_EQ(ParseTimePage(clean(site.timePage())).siteTime, lw::wallTime(2026, 1, 15, 12, 0, 3));
}

TEST(TimePage, AnUnexpectedPageAndATextThatIsNoDateAreToldApart) {
    const TimePageResult none = ParseTimePage(QStringLiteral("<html>Sorry, try later</html>"));
    EXPECT_FALSE(none.ok);
    // A page without the time marker gets an empty step, which tells the caller there is nothing
    // to report.
    EXPECT_TRUE(none.failure.step.isEmpty()); // not the time page: no report

    // Each text carries the marker, matched here in capitals, but no readable date after it, so
    // each fails with a named step and no time.
    for (const char* text :
         {"BE...<b>Tuesday, Smarch 40, 2002 99:99:99 PST</b>", "BE...<b>Tuesday, PST</b>", "BE...<b>Tuesday, 1</b>"}) {
        const TimePageResult bad = ParseTimePage(QString::fromLatin1(text));
        EXPECT_FALSE(bad.ok) << text;
        EXPECT_FALSE(bad.failure.step.isEmpty()) << text; // refused explicitly, and reported
        EXPECT_FALSE(bad.siteTime.isValid());
    }
}

TEST(BidForm, TheKeyIsEverythingBetweenValueAndTheTagsEnd) {
    // Cleaning removes the quotes, so the key is the text from value= to the tag's ">", with +, /
    // and = kept.
    const BidKeyResult r =
        ExtractBidKey(clean(QStringLiteral("<input type=\"hidden\" NAME=\"key\" value=\"a1+b/c=\">")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.key, QStringLiteral("a1+b/c="));

    FakeAuction a;
    a.item = QStringLiteral("7");
    a.bidKey = QStringLiteral("zz9");
    EXPECT_EQ(ExtractBidKey(clean(FakeSite().bidFormPage(a))).key, QStringLiteral("zz9"));
}

TEST(BidForm, AFormWithoutAKeyFails) {
    const QString notFound = QStringLiteral("Connection fine, but could not find eBay's identifier for auction.  May "
                                            "be closed, nonexistant, locked, or other.");
    const struct {
        const char* page;
        const char* comment;
    } cases[] = {
        {"<p>Bidding is closed</p>", nullptr},
        {"<input name=key>", nullptr},
        {"<input name=key value=>", nullptr}, // an empty key is no key
        {"<input name=key value=abc", "Error parsing eBay's response to Snipe Request."},
    };
    for (const auto& c : cases) {
        const BidKeyResult r = ExtractBidKey(QString::fromLatin1(c.page));
        EXPECT_FALSE(r.ok) << c.page;
        EXPECT_EQ(r.comment, c.comment ? QString::fromLatin1(c.comment) : notFound) << c.page;
    }
}

TEST(BidAnswer, ClassifiesEachKindOfAnswer) {
    const QString perfect = QStringLiteral("Snipe was sent perfectly.  No problems to report.");
    const QString outbid = QStringLiteral("Snipe was sent, but another bidder had a higher bid in reserve.");
    const QString reserve = QStringLiteral("Snipe was sent, but the seller had a reserve price you did not meet.");
    const QString unexpected = QStringLiteral("Snipe was sent, but an unexpected response came back from eBay.");
    // The table fixes the order of the checks. A confirmation wins over a reserve remark, and "not
    // confirmed" or "unconfirmed" is no confirmation. "reserve" inside "reserved" or "preserve" is
    // not the reserve remark.
    const struct {
        const char* page;
        bool success;
        // References to the named strings above, which outlive the table.
        const QString& comment;
    } cases[] = {
        {"Your bid is CONFIRMED.", true, perfect},
        {"congratulations! you are the high bidder", true, perfect},
        {"Bid confirmed, though the reserve is not met", true, perfect},
        {"You have been outbid. The reserve is met.", false, outbid},
        {"The reserve price has not been met.", false, reserve},
        {"Your bid was not confirmed. All rights reserved.", false, unexpected},
        {"Bid unconfirmed", false, unexpected},
        {"Something else. Copyright eBay. All Rights Reserved.", false, unexpected},
        {"Please preserve this page", false, unexpected},
        {"", false, unexpected},
    };
    for (const auto& c : cases) {
        const BidAnswerResult r = ClassifyBidAnswer(QString::fromLatin1(c.page));
        EXPECT_EQ(r.success, c.success) << c.page;
        EXPECT_EQ(r.comment, c.comment) << c.page;
    }
}

TEST(BidAnswer, TheFakeSitesAnswersClassifyAsTheirKind) {
    FakeSite site;
    FakeAuction a;
    a.item = QStringLiteral("7");
    const struct {
        lw::test::BidAnswer answer;
        bool success;
        const char* starts;
    } cases[] = {
        {lw::test::BidAnswer::Confirmed, true, "Snipe was sent perfectly"},
        {lw::test::BidAnswer::Congratulations, true, "Snipe was sent perfectly"},
        {lw::test::BidAnswer::Outbid, false, "Snipe was sent, but another bidder"},
        {lw::test::BidAnswer::ReserveNotMet, false, "Snipe was sent, but the seller"},
        {lw::test::BidAnswer::NotConfirmed, false, "Snipe was sent, but an unexpected"},
        {lw::test::BidAnswer::Unexpected, false, "Snipe was sent, but an unexpected"},
    };
    for (const auto& c : cases) {
        // Each answer kind of the fake site, cleaned as in use, is matched only by the opening of
        // its comment.
        a.answer = c.answer;
        const BidAnswerResult r =
            ClassifyBidAnswer(clean(site.bidAnswerPage(a, QStringLiteral("u"), QStringLiteral("p"))));
        EXPECT_EQ(r.success, c.success) << c.starts;
        EXPECT_TRUE(r.comment.startsWith(QLatin1String(c.starts))) << r.comment.toStdString();
    }
}

class ItemPageTest : public ::testing::Test {
protected:
    // One item, 1001, with seven bids and a high bidder; the page's times carry the PDT zone name.
    ItemPageTest() {
        a.item = QStringLiteral("1001");
        a.title = QStringLiteral("Brass lamp");
        a.price = 1234.5;
        a.quantity = 1;
        a.bids = 7;
        a.seller = QStringLiteral("sam");
        a.highBidder = QStringLiteral("alice");
        a.start = lw::wallTime(2002, 10, 8, 18, 30, 0);
        a.end = lw::wallTime(2002, 10, 15, 18, 30, 0);
        site.setTimeZoneName(QStringLiteral("PDT"));
    }
    ItemPageResult parse() const { return ParseItemPage(clean(site.itemPage(a))); }
    ItemPageResult parseEdited(const QString& from, const QString& to) const {
        QString page = site.itemPage(a);
        // Checks that the edit applies, so a marker that has changed in the fake page fails here
        // instead of the test passing on an unedited page.
        EXPECT_TRUE(page.contains(from)) << from.toStdString();
        return ParseItemPage(clean(page.replace(from, to)));
    }
    FakeSite site;
    FakeAuction a;
};

TEST_F(ItemPageTest, ReadsEveryFieldOfAnItemPage) {
    const ItemPageResult r = parse();
    ASSERT_TRUE(r.ok) << r.failure.step.toStdString() << ": " << r.failure.description.toStdString();
    EXPECT_EQ(r.auction.Description, QStringLiteral("Brass lamp"));
    EXPECT_DOUBLE_EQ(r.auction.Price, 1234.5);
    EXPECT_EQ(r.auction.Quantity, 1);
    EXPECT_EQ(r.auction.Bids, 7);
    EXPECT_EQ(r.auction.StartDate, lw::wallTime(2002, 10, 8, 18, 30, 0));
    EXPECT_EQ(r.auction.EndTime, lw::wallTime(2002, 10, 15, 18, 30, 0)); // "Oct" has a small t
    EXPECT_EQ(r.auction.Seller, QStringLiteral("sam"));
    EXPECT_EQ(r.auction.HighBidder, QStringLiteral("alice"));
}

TEST_F(ItemPageTest, TheHighBidderWordFollowsTheBidsAndTheQuantity) {
    const struct {
        int quantity, bids;
        const char* highBidder; // empty: not shown
        const char* expected;
    } cases[] = {
        {1, 0, "", "NO BIDS"}, {3, 4, "alice", "DUTCH AUCTION"}, {3, 0, "", "NO BIDS"}, {1, 2, "", "UNKNOWN"},
        {1, 2, "bob", "bob"},
    };
    for (const auto& c : cases) {
        a.quantity = c.quantity;
        a.bids = c.bids;
        a.highBidder = QString::fromLatin1(c.highBidder);
        const ItemPageResult r = parse();
        ASSERT_TRUE(r.ok) << c.expected;
        EXPECT_EQ(r.auction.HighBidder, QString::fromLatin1(c.expected));
        EXPECT_EQ(r.auction.Bids, c.bids);
    }
}

TEST_F(ItemPageTest, AnErrorPageOfTheSiteIsNoItemPage) {
    const ItemPageResult r = ParseItemPage(clean(QStringLiteral("<html><title>eBay - invalid item</title>...")));
    EXPECT_FALSE(r.ok);
    // The site's invalid-item page is not an item page, so its step is empty; a text opening with
    // ") -" also fails.
    EXPECT_TRUE(r.failure.step.isEmpty());
    EXPECT_FALSE(ParseItemPage(QStringLiteral(") - at the very start")).ok);
}

TEST_F(ItemPageTest, AMissingMarkerOrAnEndThatIsNoDateFailsItsStep) {
    const struct {
        const char* from;
        const char* to;
        const char* step;
    } cases[] = {
        {"Currently", "Current", "Auction Price"},
        {"<td>Quantity", "<td>Amount", "Auction Quantity"},
        {"Started", "Begun", "Auction Start Date"},
        {"Oct-15-02 18:30:00 PDT", "sometime soon PDT", "Auction End Time"},
        {"Oct-15-02 18:30:00 PDT", "Dec-30-1899 00:00:00 PDT", "Auction End Time"},
        {"Seller (Rating)", "Vendor", "Auction Seller"},
    };
    for (const auto& c : cases) {
        QString page = site.itemPage(a);
        page.replace(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        const ItemPageResult r = ParseItemPage(clean(page));
        EXPECT_FALSE(r.ok) << c.from;
        EXPECT_EQ(r.failure.step, QString::fromLatin1(c.step)) << c.from;
        EXPECT_FALSE(r.failure.description.isEmpty());
    }
}

// An "Ends" in the head before the title (an offer in a description tag, the end of "sends"
// in a script) is the page's, not the item's: the title's "(Ends ...)" is read, and without
// it the marker in the body.
TEST_F(ItemPageTest, TheEndIsTheItemsOwnWhateverTheHeadSays) {
    const QString offer = QStringLiteral("<meta name=\"description\" content=\"Offer Ends Jan-02-26 10:00:00 PST\">");
    const QString script = QStringLiteral("<script>var f = function sends(a){return a}</script>");
    const struct {
        QString head;
        bool titleEnds;
    } cases[] = {{offer, true}, {script, true}, {script + offer, true}, {offer, false}, {script, false}};
    for (const auto& c : cases) {
        QString page = site.itemPage(a);
        page.replace(QStringLiteral("<head>"), QStringLiteral("<head>") + c.head);
        if (!c.titleEnds) { // the body's own marker, "Ends" and the date
            page.replace(QStringLiteral("(Ends Oct-15-02 18:30:00 PDT)"), QStringLiteral("(auction)"));
            // Puts the marker and the date in one cell.
            page.replace(QStringLiteral("<td>Ends</td>\r\n<td>"), QStringLiteral("<td>Ends "));
        }
        const ItemPageResult r = ParseItemPage(clean(page));
        ASSERT_TRUE(r.ok) << c.head.toStdString() << ": " << r.failure.description.toStdString();
        EXPECT_EQ(r.auction.EndTime, lw::wallTime(2002, 10, 15, 18, 30, 0)) << c.head.toStdString();
    }
    a.headEnds = true; // the fake site's own such page
    const ItemPageResult r = parse();
    ASSERT_TRUE(r.ok) << r.failure.description.toStdString();
    EXPECT_EQ(r.auction.EndTime, lw::wallTime(2002, 10, 15, 18, 30, 0));
}

// "Ends" is read only as a word of its own: not in "Endsleigh", in the title or before the
// body's marker; and a "<body" a head script writes does not end the head, so an offer in a
// description tag after it is still the head's.
TEST_F(ItemPageTest, EndsIsAWholeWordAndTheHeadEndsOnlyAtItsRealEnd) {
    const QString titleEnds = QStringLiteral("(Ends Oct-15-02 18:30:00 PDT) - ");
    const QString noTitleEnds = QStringLiteral("(auction) - ");
    const QString bodyEnds = QStringLiteral("<td>Ends</td>\r\n<td>");
    const QString bodyEndsWord = QStringLiteral("<td>Ends "); // the marker and the date in one text
    const struct {
        const char* name;
        QList<std::pair<QString, QString>> edits;
    } cases[] = {
        {"a title of Endsleigh without (Ends ...)",
         {{titleEnds, noTitleEnds + QStringLiteral("Endsleigh ")}, {bodyEnds, bodyEndsWord}}},
        {"Endsleigh in the body before its Ends",
         {{titleEnds, noTitleEnds},
          {QStringLiteral("<table"), QStringLiteral("<p>Endsleigh</p><table")},
          {bodyEnds, bodyEndsWord}}},
        {"a <body written by a head script, an offer after it",
         {{QStringLiteral("<head>"),
           QStringLiteral("<head><script>document.write(\"<body>\")</script>"
                          "<meta name=\"description\" content=\"Offer Ends Jan-02-26 10:00:00 PST\">")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString page = site.itemPage(a);
        // Each edit has to apply, or the case would test the unedited page.
        for (const auto& [from, to] : c.edits) {
            ASSERT_TRUE(page.contains(from)) << from.toStdString();
            page.replace(from, to);
        }
        const ItemPageResult r = ParseItemPage(clean(page));
        ASSERT_TRUE(r.ok) << r.failure.description.toStdString();
        EXPECT_EQ(r.auction.EndTime, lw::wallTime(2002, 10, 15, 18, 30, 0));
    }
}

// What the user reads is stored as the page shows it: every entity, named or numbered.
TEST_F(ItemPageTest, TheTitleAndTheNamesAreReadAsThePageShowsThem) {
    // Named, decimal and hexadecimal entities in the title and the names are all decoded.
    a.titleHtml = QStringLiteral("Tom &amp; Jerry &eacute;t&eacute; &#8364;5 &lt;mint&gt; &#x263A;");
    a.seller = QStringLiteral("sam&amp;co");
    a.highBidder = QStringLiteral("&#233;lise");
    const ItemPageResult r = parse();
    ASSERT_TRUE(r.ok) << r.failure.description.toStdString();
    EXPECT_EQ(r.auction.Description, QStringLiteral("Tom & Jerry \u00e9t\u00e9 \u20ac5 <mint> \u263a"));
    EXPECT_EQ(r.auction.Seller, QStringLiteral("sam&co"));
    EXPECT_EQ(r.auction.HighBidder, QStringLiteral("\u00e9lise"));

    a.titleHtml.clear();
    // The site escapes this plain title, and it comes back exactly as written.
    a.title = QStringLiteral("Plates \"A & B\" <set>"); // escaped by the site
    EXPECT_EQ(parse().auction.Description, QStringLiteral("Plates \"A & B\" <set>"));
}

// The item a page is of, as its title names it; none for a title that names no number.
TEST_F(ItemPageTest, TheTitleNamesTheItemThePageIsOf) {
    EXPECT_EQ(parse().namedItem, QStringLiteral("1001"));
    a.namesNoItem = true;
    EXPECT_EQ(parse().namedItem, QString());
    EXPECT_TRUE(parse().ok);
    a.namesNoItem = false;
    a.title = QStringLiteral("Lot of item 7 and item 8"); // the item's own name says nothing
    EXPECT_EQ(parse().namedItem, QStringLiteral("1001"));
    // "Item #" with a capital and leading zeros is accepted, and the zeros are dropped.
    EXPECT_EQ(parseEdited(QStringLiteral("eBay item 1001"), QStringLiteral("eBay Item #0001002")).namedItem,
              QStringLiteral("1002"));
    // The item's own name says nothing either where the site's part names no number.
    a.namesNoItem = true;
    a.title = QStringLiteral("Spare for item 7");
    EXPECT_EQ(parse().namedItem, QString());
    // A number too large for any number type is named by its digits.
    a.namesNoItem = false;
    a.item = QStringLiteral("012345678901234567890");
    // Twenty digits after the leading zero exceed 64 bits, so the item is named by its digits,
    // with the leading zero dropped.
    EXPECT_EQ(parse().namedItem, QStringLiteral("12345678901234567890"));
}

TEST_F(ItemPageTest, AStartThatIsNoDateIsStoredAsNone) {
    // Unlike the end, a start that is no date still lets the page parse and is stored as an
    // invalid date.
    const ItemPageResult r = parseEdited(QStringLiteral("Oct-08-02 18:30:00 PDT"), QStringLiteral("unknown PDT"));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.auction.StartDate.isValid());
}

} // namespace
