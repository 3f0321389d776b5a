/*
 * Tests for the watch-auction getter and the basket update, run against the fixture's fake site
 * and test database. WatchAuctionTest puts one fake auction on the site in SetUp. Its fetch()
 * passes a getter for that auction to the linker and waits for a status line. The tests then read
 * the WatchAuctions table back through rows(). BasketsTest writes baskets and snipes straight into
 * the tables, runs cUpdateBaskets, and checks each snipe's status and comment and the executed and
 * completed command lists. BasketFaults adds a FullDisk and OtherProgram so writes can fail for a
 * while or for good, and checks how SendingMarks holds and later writes outcomes.
 */
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cUpdateBaskets.h"
#include "LWParseEngine/cWatchAuctionGetter.h"
#include "LWParseEngine/tests/EngineFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OtherProgram.h"

#include <QFile>
#include <QRandomGenerator>
#include <functional>

using lw::wallTime;
using LWParseEngine::cUpdateBaskets;
using LWParseEngine::cWatchAuctionGetter;

namespace {

// Field a is the baseline auction. Tests change the page through site.auction(a.item) or through
// copies of a, so a itself stays as SetUp made it.
class WatchAuctionTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        a.item = QStringLiteral("2001");
        a.title = QStringLiteral("Brass lamp");
        a.price = 1234.5;
        a.bids = 7;
        a.seller = QStringLiteral("sam");
        a.highBidder = QStringLiteral("alice");
        a.start = wallTime(2026, 1, 10, 9, 0, 0);
        a.end = wallTime(2026, 1, 17, 9, 0, 0);
        site.addAuction(a);
    }
    // The status list is cleared before the request, so the wait stops on this fetch's first
    // status line and not on one left from an earlier fetch. ASSERT_TRUE inside a helper only
    // leaves the helper, so a timeout records a failure and the test goes on.
    void fetch() {
        auto g = std::make_shared<cWatchAuctionGetter>();
        g->SetAuction(a.item);
        statuses.clear();
        linker.DownloadRequested(g);
        ASSERT_TRUE(lw::test::waitFor([&] { return !statuses.isEmpty(); }));
    }
    // The column order is fixed because tests index into it: 1 is the description, 4 the bids, 7
    // the high bidder and 9 the last update.
    QList<QVariantList> watched() {
        return rows(QStringLiteral("SELECT WAuc_Item, WAuc_Description, WAuc_Price, WAuc_Quantity, WAuc_Bids, "
                                   "WAuc_StartDate, WAuc_EndTime, WAuc_HighBidder, WAuc_Seller, WAuc_LastUpdate "
                                   "FROM WatchAuctions"));
    }
    lw::test::FakeAuction a;
};

TEST_F(WatchAuctionTest, AnItemPageFillsTheRowAndASecondParseUpdatesIt) {
    fetch();
    EXPECT_EQ(statuses.value(0), QStringLiteral("Auction 2001 updated."));
    // Quantity 1 is never set on a, so it comes from the parse. The last update, 2026-01-15 12:00,
    // is the fixture clock's time and not a date of the auction, as the later one-minute step to
    // 12:01 shows.
    const QVariantList expected{QStringLiteral("2001"),
                                QStringLiteral("Brass lamp"),
                                1234.5,
                                1,
                                7,
                                wallTime(2026, 1, 10, 9, 0, 0),
                                wallTime(2026, 1, 17, 9, 0, 0),
                                QStringLiteral("alice"),
                                QStringLiteral("sam"),
                                wallTime(2026, 1, 15, 12, 0, 0)};
    ASSERT_EQ(watched().size(), 1);
    EXPECT_EQ(watched()[0], expected);
    // The request for an item carries only the ViewItem query with the item number.
    EXPECT_EQ(site.requests()[0].rawQuery, QStringLiteral("ViewItem&item=2001"));

    // The user-owned comment and category columns are set between the two fetches. The second
    // parse must update the row in place and leave them as they are.
    run(QStringLiteral("INSERT INTO Categories (Cat_Index, Cat_Name) VALUES (3, 'Lamps')"));
    run(QStringLiteral("UPDATE WatchAuctions SET WAuc_Comments = 'mine', WAuc_Category = 3"));
    // A 60-character title is stored cut to 50 characters (checked below). A seller longer than 50
    // is not cut; it is refused, as the next test shows.
    site.auction(a.item)->title = QString(60, u'x');
    site.auction(a.item)->bids = 8;
    site.auction(a.item)->highBidder = QStringLiteral("bert");
    // The clock moves 60 * 1000 ms, one minute, so the last update moves from 12:00 to 12:01.
    clock.clock.advance(60 * 1000);
    fetch();
    const auto after = watched();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][1], QString(50, u'x'));
    EXPECT_EQ(after[0][4], 8);
    EXPECT_EQ(after[0][7], QStringLiteral("bert"));
    EXPECT_EQ(after[0][9], wallTime(2026, 1, 15, 12, 1, 0));
    EXPECT_EQ(rows(QStringLiteral("SELECT WAuc_Comments, WAuc_Category FROM WatchAuctions"))[0],
              (QVariantList{QStringLiteral("mine"), 3})); // the user's columns are kept
}

// Each case breaks the fetch in a different way. None of them may leave a row, and only the
// unparsable end time writes the error file.
TEST_F(WatchAuctionTest, APageThatDoesNotParseWholeStoresNothing) {
    const struct {
        const char* name;
        std::function<void(lw::test::FakeSite&, lw::test::FakeAuction&)> arrange;
        // When set, the third CRLF-separated line of the error file must equal this step name.
        const char* reportedStep; // nullptr: not reported
    } cases[] = {
        {"unknown item", [](lw::test::FakeSite& s, lw::test::FakeAuction& x) { s.removeAuction(x.item); }, nullptr},
        {"end is no date",
         [](lw::test::FakeSite& s, lw::test::FakeAuction&) {
             // The item page is served with its end date replaced by a word, so the end time
             // cannot be read.
             s.setPage(QStringLiteral("ViewItem"),
                       s.itemPage(*s.auction(QStringLiteral("2001")))
                           .replace(QStringLiteral("Jan-17-26 09:00:00"), QStringLiteral("soon")));
         },
         "Get Watch Auction: Auction End Time"},
        {"download fails",
         [](lw::test::FakeSite& s, lw::test::FakeAuction&) {
             lw::test::FakeFault f;
             f.kind = lw::test::FakeFault::HttpError;
             // An HTTP-error fault makes the download itself fail before any parsing.
             s.setFault(QString(), f);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        // The error file, faults and pages are reset on each pass, and the auction is added again,
        // because the "unknown item" case removed it from the site.
        QFile::remove(LWParseEngine::cErrHandler::ErrorFile());
        site.clearFaults();
        site.clearPages();
        site.addAuction(a);
        c.arrange(site, a);
        fetch();
        EXPECT_TRUE(watched().isEmpty()) << c.name;
        QFile f(LWParseEngine::cErrHandler::ErrorFile());
        if (c.reportedStep) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
            // value(2) gives an empty string when the file has fewer than three lines, so a short
            // file fails the comparison and does not crash.
            EXPECT_EQ(QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")).value(2),
                      QLatin1String(c.reportedStep));
        } else {
            EXPECT_FALSE(f.exists()) << c.name;
        }
        // Either message is accepted: a parse failure and a download failure report in different
        // words.
        EXPECT_TRUE(sawStatus(QStringLiteral("Auction not found or error updating auction 2001.")) ||
                    sawStatus(QStringLiteral("Error downloading auction 2001.")))
            << c.name;
    }
}

// A seller or high bidder whose name does not read (an empty link, a blank, a name longer
// than the column) leaves the stored name as it was and is said; the rest of the row is
// brought up to date.
TEST_F(WatchAuctionTest, ANameThatDoesNotReadKeepsTheStoredOneAndIsSaid) {
    const struct {
        const char* name;
        QString seller;     // on the page
        bool emptyHighBid;  // the high bidder's link is empty
        const char* unread; // the status line
    } cases[] = {
        {"empty seller link", QString(), false, "the seller is empty"},
        {"blank seller", QStringLiteral("&nbsp;"), false, "the seller is empty"},
        {"seller too long", QString(51, u's'), false,
         "the seller \"ssssssssssssssssssss...\" is longer than 50 characters"},
        {"empty high bidder", QStringLiteral("sam"), true, "the high bidder is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM WatchAuctions"));
        site.clearPages();
        site.addAuction(a);
        // The first fetch stores sam and alice as the names the later parse must keep.
        fetch(); // sam and alice stored
        ASSERT_EQ(statuses, QStringList{QStringLiteral("Auction 2001 updated.")});

        site.auction(a.item)->seller = c.seller;
        // The bids change to 9, so the final row proves the rest of the row was updated while the
        // unread name was kept.
        site.auction(a.item)->bids = 9;
        // Only the high bidder's link text is emptied; the link itself stays on the page.
        if (c.emptyHighBid)
            site.setPage(
                QStringLiteral("ViewItem"),
                site.itemPage(*site.auction(a.item)).replace(QStringLiteral(">alice</a>"), QStringLiteral("></a>")));
        fetch();
        // The not-read notice comes before the update line, and both come from one fetch.
        EXPECT_EQ(statuses,
                  (QStringList{
                      QStringLiteral("Auction 2001: not read, the stored value kept: %1.").arg(QLatin1String(c.unread)),
                      QStringLiteral("Auction 2001 updated.")}));
        EXPECT_EQ(rows(QStringLiteral("SELECT WAuc_Seller, WAuc_HighBidder, WAuc_Bids FROM WatchAuctions")),
                  (QList<QVariantList>{{QStringLiteral("sam"), QStringLiteral("alice"), 9}}));
    }
    // A new row has no stored name to keep: it stays without one.
    run(QStringLiteral("DELETE FROM WatchAuctions"));
    site.clearPages();
    // The row was deleted just above, so this parse has no stored seller to fall back on.
    site.auction(a.item)->seller.clear();
    fetch();
    EXPECT_TRUE(sawStatus(QStringLiteral("Auction 2001: not read, the stored value kept: the seller is empty.")));
    const QVariant seller = rows(QStringLiteral("SELECT WAuc_Seller FROM WatchAuctions")).value(0).value(0);
    // Either a null or an empty seller is accepted for the new row.
    EXPECT_TRUE(seller.isNull() || seller.toString().isEmpty()) << seller.toString().toStdString();
    // An unread name is reported only in the status line and never in the error file.
    EXPECT_FALSE(QFile::exists(LWParseEngine::cErrHandler::ErrorFile()));
}

// The title, the seller and the high bidder are stored as the page shows them; an "Ends" in
// the head is not the item's end, and neither sets it nor stops the update.
TEST_F(WatchAuctionTest, TheRowHoldsWhatThePageShowsOfItsItem) {
    const struct {
        const char* name;
        std::function<void(lw::test::FakeAuction&)> arrange;
        QString title, seller, highBidder;
    } cases[] = {
        {"entities",
         [](lw::test::FakeAuction& x) {
             // Named and numeric entities are each decoded once, in the title and in both names.
             x.titleHtml = QStringLiteral("Tom &amp; Jerry &eacute;t&eacute; &#8364;5");
             x.seller = QStringLiteral("sam&amp;co");
             x.highBidder = QStringLiteral("&#233;lise");
         },
         QStringLiteral("Tom & Jerry \u00e9t\u00e9 \u20ac5"), QStringLiteral("sam&co"), QStringLiteral("\u00e9lise")},
        {"a stray byte in a UTF-8 page",
         [](lw::test::FakeAuction& x) {
             x.title = QStringLiteral("Caf\u00e9 lamp");
             // An invalid byte in a UTF-8 page must not break the decoding of the text around it.
             x.strayByte = true;
         },
         QStringLiteral("Caf\u00e9 lamp"), QStringLiteral("sam"), QStringLiteral("alice")},
        {"Ends in the head", [](lw::test::FakeAuction& x) { x.headEnds = true; }, QStringLiteral("Brass lamp"),
         QStringLiteral("sam"), QStringLiteral("alice")},
        // Each entity decoded once, as a browser shows it.
        {"an entity written as an entity",
         [](lw::test::FakeAuction& x) {
             // &#38; is '&', so decoding once leaves the literal text "&amp;", "&nbsp;" and
             // "&#105;" in the stored values.
             x.titleHtml = QStringLiteral("A &#38;amp; B &#38;nbsp;");
             x.seller = QStringLiteral("&#38;lt;b&#38;gt;");
             x.highBidder = QStringLiteral("al&#38;#105;ce");
         },
         QStringLiteral("A &amp; B &nbsp;"), QStringLiteral("&lt;b&gt;"), QStringLiteral("al&#105;ce")},
        // A character the user cannot read is dropped, entity or byte; tab, line feed and
        // carriage return stay.
        {"controls",
         [](lw::test::FakeAuction& x) {
             // Control characters are dropped whether they come as numeric entities or as raw
             // characters.
             x.titleHtml = QStringLiteral("Brass&#1;&#x0B; lamp&#9;") + QChar(0) + QChar(0x1F);
             x.seller = QStringLiteral("s") + QChar(0) + QStringLiteral("a&#0001;m");
             x.highBidder = QStringLiteral("al&#x1b;ice") + QChar(0x7);
         },
         QStringLiteral("Brass lamp"), QStringLiteral("sam"), QStringLiteral("alice")},
        {"the numbers of the C1 controls",
         [](lw::test::FakeAuction& x) { x.titleHtml = QStringLiteral("&#128;5 &#150; lamp &#x93;q&#x94;"); },
         QStringLiteral("\u20ac5 \u2013 lamp \u201cq\u201d"), QStringLiteral("sam"), QStringLiteral("alice")},
        {"a windows-1252 page",
         [](lw::test::FakeAuction& x) {
             // In a page labelled windows-1252, code points 0x80, 0x93 and 0x94 are read as that
             // code page's euro sign and curly quotes.
             x.titleHtml = QString::fromUtf16(u"\u00805 \u0093lamp\u0094 caf\u00e9");
             x.charset = QStringLiteral("windows-1252");
         },
         QStringLiteral("\u20ac5 \u201clamp\u201d caf\u00e9"), QStringLiteral("sam"), QStringLiteral("alice")},
        {"an ISO-8859-1 page",
         [](lw::test::FakeAuction& x) {
             // A page labelled ISO-8859-1 is decoded like windows-1252, as browsers do, so 0x80
             // and 0x96 become the euro sign and the en dash.
             x.titleHtml = QString::fromUtf16(u"\u0080 \u0096");
             x.charset = QStringLiteral("ISO-8859-1");
         },
         QStringLiteral("\u20ac \u2013"), QStringLiteral("sam"), QStringLiteral("alice")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run(QStringLiteral("DELETE FROM WatchAuctions"));
        // The case changes a copy, so a stays the baseline for the cases after it.
        lw::test::FakeAuction x = a;
        c.arrange(x);
        site.addAuction(x);
        fetch();
        EXPECT_EQ(statuses, QStringList{QStringLiteral("Auction 2001 updated.")});
        // The end time stays 2026-01-17 09:00 in every case, including the one with an "Ends" in
        // the head.
        EXPECT_EQ(rows(QStringLiteral(
                      "SELECT WAuc_Description, WAuc_Seller, WAuc_HighBidder, WAuc_EndTime FROM WatchAuctions")),
                  (QList<QVariantList>{{c.title, c.seller, c.highBidder, wallTime(2026, 1, 17, 9, 0, 0)}}));
    }
}

// The page the user adds from the browser is stored only under the item it is the page of.
TEST_F(WatchAuctionTest, ThePageOfAnotherItemIsNotStoredUnderTheAskedOne) {
    // The getter parses the text given to it directly, with no download. ParseWatchAuction takes a
    // modifiable string, so it is given a named variable.
    cWatchAuctionGetter g;
    g.SetAuction(a.item);
    QString own = site.itemPage(a);
    // Storing the item's own page first gives a baseline row; the other item's page must leave
    // that row as it is.
    ASSERT_TRUE(g.ParseWatchAuction(own));
    const auto before = watched();

    lw::test::FakeAuction other = a;
    other.item = QStringLiteral("2002");
    other.price = 9.99;
    // Price and end differ from the stored row, so any write from the other page would show in
    // watched().
    other.end = a.end.addDays(7);
    QString page = site.itemPage(other);
    statuses.clear();
    EXPECT_FALSE(g.ParseWatchAuction(page));
    EXPECT_EQ(watched(), before);
    EXPECT_EQ(statuses, QStringList{QStringLiteral(
                            "The site answered item 2001 with the page of item 2002; 2001 was not updated.")});
}

// Item numbers too large for any number type are compared by their digits, leading zeros aside.
TEST_F(WatchAuctionTest, ItemNumbersOfAnyLengthAreComparedByTheirDigits) {
    const struct {
        const char* asked;
        const char* page;
        bool stored;
    } cases[] = {
        {"12345678901234567890", "12345678901234567891", false}, // 20 digits
        {"9223372036854775808", "9223372036854775809", false},   // 2^63
        {"12345678901234567890", "12345678901234567890", true},
        {"0012345678901234567890", "12345678901234567890", true},
    };
    for (const auto& c : cases) {
        run(QStringLiteral("DELETE FROM WatchAuctions"));
        cWatchAuctionGetter g;
        // Each case uses a new getter, so no item from an earlier case is carried over.
        g.SetAuction(QLatin1String(c.asked));
        lw::test::FakeAuction page = a;
        page.item = QLatin1String(c.page);
        QString text = site.itemPage(page);
        statuses.clear();
        EXPECT_EQ(g.ParseWatchAuction(text), c.stored) << c.asked << " " << c.page;
        EXPECT_EQ(watched().size(), c.stored ? 1 : 0) << c.asked << " " << c.page;
        const QString other = QStringLiteral("The site answered item %1 with the page of item %2; %1 was not updated.")
                                  .arg(QLatin1String(c.asked), QLatin1String(c.page));
        EXPECT_EQ(statuses, c.stored ? QStringList() : QStringList{other});
    }
}

TEST_F(WatchAuctionTest, MalformedPagesStoreNothing) {
    // A fixed seed of 7 makes the random pages the same on every run.
    QRandomGenerator rng(7);
    const QString whole = site.itemPage(a);
    // The inputs are an empty page, half a real page, 10 Mi '<' characters, and a short prefix
    // followed by 10 Mi digits.
    QStringList pages{QString(), whole.left(whole.size() / 2), QString(10 * 1024 * 1024, u'<'),
                      QStringLiteral(") - x<") + QString(10 * 1024 * 1024, u'9')};
    for (int i = 0; i < 20; ++i) {
        // Each random page is up to 4999 bytes. It is turned into text through PageTextFromBytes,
        // as downloaded bytes are.
        QByteArray bytes(int(rng.bounded(5000)), '\0');
        for (char& b : bytes)
            b = char(rng.bounded(256));
        pages << LWParseEngine::mMain::PageTextFromBytes(bytes);
    }
    cWatchAuctionGetter g;
    g.SetAuction(a.item);
    // Each page is a copy because ParseWatchAuction may rewrite its argument.
    for (QString page : pages)
        EXPECT_FALSE(g.ParseWatchAuction(page)) << page.left(30).toStdString();
    EXPECT_TRUE(watched().isEmpty());

    // The parse works on a copy, so whole stays as generated.
    QString good = whole;
    EXPECT_TRUE(g.ParseWatchAuction(good));
    EXPECT_FALSE(good.contains(u'\n')); // the caller's text is the cleaned text now
}

class BasketsTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
    }
    // Inserts only the index and the two limits, leaving the basket's other columns at their
    // defaults.
    void basket(int index, int maxItems, double maxExpense) {
        run(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_MaxItems, Bas_MaxExpense) VALUES (?, ?, ?)"),
            {index, maxItems, maxExpense});
    }
    // The auction and the account bob are added first, so the snipe refers to rows that exist. The
    // maximum bid defaults to 10 and the quantity to 1.
    void snipe(const QString& item, int basket, const QString& status, double maxBid = 10, int quantity = 1) {
        addAuctionAndAccount(item, QStringLiteral("bob"));
        run(QStringLiteral(
                "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_Basket, Sni_Status, Sni_MaximumBid, Sni_Quantity) "
                "VALUES (?, 'bob', ?, ?, ?, ?)"),
            {item, basket, status, maxBid, quantity});
    }
    // Status and comment of a snipe.
    QVariantList of(const QString& item) {
        // value(0) returns an empty list when no snipe has that auction.
        return rows(QStringLiteral("SELECT Sni_Status, Sni_SystemComments FROM Snipes WHERE Sni_Auction = ?"), {item})
            .value(0);
    }
};

TEST_F(BasketsTest, ABasketAtItsItemLimitHasItsWaitingSnipesCancelled) {
    // Basket 1 has two successes, which reach its limit of 2. Its waiting snipe a3 must be
    // cancelled, while the failed a4 keeps its status.
    basket(1, 2, 1000);
    snipe(QStringLiteral("a1"), 1, QStringLiteral("SUCCESSFULLY SENT"));
    snipe(QStringLiteral("a2"), 1, QStringLiteral("SUCCESSFULLY SENT"));
    snipe(QStringLiteral("a3"), 1, QStringLiteral("WATCHING"));
    snipe(QStringLiteral("a4"), 1, QStringLiteral("ERROR SENDING"));
    basket(2, 2, 1000); // one success only: untouched
    snipe(QStringLiteral("b1"), 2, QStringLiteral("SUCCESSFULLY SENT"));
    snipe(QStringLiteral("b2"), 2, QStringLiteral("ERROR SENDING")); // counts toward no limit
    snipe(QStringLiteral("b3"), 2, QStringLiteral("WATCHING"));
    snipe(QStringLiteral("d1"), 0, QStringLiteral("WATCHING")); // the default basket's limits are far off

    // The update runs once over all baskets, the default basket 0 included.
    cUpdateBaskets().Execute();
    EXPECT_EQ(of(QStringLiteral("a3")),
              (QVariantList{QStringLiteral("CANCELLED"),
                            QStringLiteral("Maximum number of allowed Snipes has been reached.")}));
    EXPECT_EQ(of(QStringLiteral("a4")).value(0), QStringLiteral("ERROR SENDING"));
    EXPECT_EQ(of(QStringLiteral("a1")).value(0), QStringLiteral("SUCCESSFULLY SENT"));
    EXPECT_EQ(of(QStringLiteral("b3")).value(0), QStringLiteral("WATCHING"));
    EXPECT_EQ(of(QStringLiteral("d1")).value(0), QStringLiteral("WATCHING"));
    // Any cancellation asks for exactly one snipe refresh.
    EXPECT_EQ(executed, QStringList{QStringLiteral("REFRESHSNIPES")});
}

// The successes' maximum bids add up to 100 in decimal, so basket 1's money limit of 100 is
// reached. The check must tolerate the floating-point sum falling just short.
TEST_F(BasketsTest, MaximumBidsThatMakeTheMoneyLimitExactlyCancelToo) {
    basket(1, 100, 100);
    // Added up in floating point these make 99.99999999999999.
    snipe(QStringLiteral("a1"), 1, QStringLiteral("SUCCESSFULLY SENT"), 51.8);
    snipe(QStringLiteral("a2"), 1, QStringLiteral("SUCCESSFULLY SENT"), 24.15);
    snipe(QStringLiteral("a3"), 1, QStringLiteral("SUCCESSFULLY SENT"), 24.05);
    snipe(QStringLiteral("a4"), 1, QStringLiteral("WATCHING"));
    // Zero limits with no success yet are not treated as reached.
    basket(3, 0, 0); // no success yet: a zero limit is not reached
    snipe(QStringLiteral("c1"), 3, QStringLiteral("WATCHING"));
    cUpdateBaskets().Execute();
    EXPECT_EQ(of(QStringLiteral("a4")),
              (QVariantList{QStringLiteral("CANCELLED"),
                            QStringLiteral("Maximum value of Successful Snipes has been reached.")}));
    EXPECT_EQ(of(QStringLiteral("c1")).value(0), QStringLiteral("WATCHING"));
}

// Each run, also a failed one, reports its completion, so the scheduler's queue moves on.
TEST_F(BasketsTest, NothingCancelledAsksForNoRefreshAndAnUnreadableTableIsAnError) {
    // The name each run reports on completion, whether it succeeds or fails.
    const QString key = QStringLiteral("SNIPEBASKETUPDATE");
    basket(1, 1, 1000);
    // At its limit with nothing waiting, the update cancels nothing, so no refresh is asked for.
    snipe(QStringLiteral("a1"), 1, QStringLiteral("SUCCESSFULLY SENT")); // at its limit, nothing waiting
    cUpdateBaskets().Execute();
    EXPECT_TRUE(executed.isEmpty());
    EXPECT_EQ(completed, QStringList{key});

    // With the database closed, and then with no connection at all, Execute throws lw::Error but
    // still reports completion.
    db->Close();
    EXPECT_THROW(cUpdateBaskets().Execute(), lw::Error);
    LWParseEngine::mMain::Context().SetConnection(nullptr);
    EXPECT_THROW(cUpdateBaskets().Execute(), lw::Error);
    // One completion for each of the three runs.
    EXPECT_EQ(completed, QStringList({key, key, key}));
}

// A one-item basket whose first success the database refused for good (a rule of its own
// refuses that row): the bid went out all the same, so it counts for the basket, whichever
// check asks (the basket update, or the check before the next snipe's bid).
TEST_F(BasketsTest, ASuccessTheDatabaseRefusedForGoodStillCountsForItsBasket) {
    for (const bool beforeTheBid : {false, true}) {
        SCOPED_TRACE(beforeTheBid ? "the check before the next bid" : "the basket update");
        // Each pass uses its own basket and item names, because the first pass's rows stay in the
        // tables.
        const int n = beforeTheBid ? 2 : 1;
        const QString first = QStringLiteral("a%1").arg(n), next = QStringLiteral("b%1").arg(n);
        basket(n, 1, 1000);
        snipe(first, n, QStringLiteral("WATCHING"));
        snipe(next, n, QStringLiteral("WATCHING"));
        // This temporary trigger aborts every update of the first snipe's row, so its success can
        // never reach the table.
        run(QStringLiteral("CREATE TEMP TRIGGER Refuse BEFORE UPDATE ON Snipes WHEN OLD.Sni_Auction = '%1' "
                           "BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END")
                .arg(first));
        // A non-empty lost list shows the database refused the outcome for good.
        EXPECT_FALSE(
            LWParseEngine::SendingMarks::KeepOutcome(
                db, {first, QStringLiteral("bob"), QStringLiteral("SUCCESSFULLY SENT"), clock.clock.now(), QString()})
                .lost.isEmpty());
        // The first pass checks through the basket update and the second through the check made
        // before the next bid.
        if (beforeTheBid)
            EXPECT_TRUE(
                cUpdateBaskets::CancelIfLimitReached(LWParseEngine::mMain::Context(), next, QStringLiteral("bob")));
        else
            cUpdateBaskets().Execute();
        EXPECT_EQ(of(next).value(0).toString(), QStringLiteral("CANCELLED"));
        // The first snipe's row still says WATCHING, so the success must have been counted from
        // somewhere other than its row.
        EXPECT_EQ(of(first).value(0).toString(), QStringLiteral("WATCHING"));
        run(QStringLiteral("DROP TRIGGER Refuse"));
    }
}

} // namespace

namespace {

// Baskets while the database cannot take what the basket update decides: outcomes that wait
// to be saved, cancellations that meet a busy database, a full disk or a rule.
class BasketFaults : public BasketsTest {
protected:
    void SetUp() override {
        // The FullDisk is made over the home directory before the base SetUp opens the database.
        disk = std::make_unique<lw::test::FullDisk>(home.path()); // before the database opens
        BasketsTest::SetUp();
    }
    std::unique_ptr<lw::test::FullDisk> disk;
};

// A one-item basket whose first snipe's outcome waits to be saved: only a success counts
// toward the limit; a failure or a cancellation waiting does not stop the basket's next snipe.
TEST_F(BasketFaults, AnOutcomeWaitingToBeSavedCountsOnlyAsTheSuccessItIs) {
    const struct {
        const char* waiting;
        const char* next; // the basket's second snipe afterwards
    } cases[] = {{"SUCCESSFULLY SENT", "CANCELLED"}, {"ERROR SENDING", "WATCHING"}, {"CANCELLED", "WATCHING"}};
    // n gives each case its own basket and item names, because rows from earlier cases stay in the
    // tables.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting);
        ++n;
        const QString first = QStringLiteral("a%1").arg(n), next = QStringLiteral("b%1").arg(n);
        basket(n, 1, 1000);
        snipe(first, n, QStringLiteral("WATCHING"));
        snipe(next, n, QStringLiteral("WATCHING"));
        {
            // While the other program writes the same data source, the outcome cannot be saved and
            // waits. Its write ends when the block closes.
            lw::test::OtherProgram other(db->DataSource());
            ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
            // written is false because the outcome was held back and not stored.
            EXPECT_FALSE(LWParseEngine::SendingMarks::KeepOutcome(
                             db, {first, QStringLiteral("bob"), QLatin1String(c.waiting), clock.clock.now(), QString()})
                             .written);
        }
        cUpdateBaskets().Execute();
        // Only a waiting success cancels the basket's second snipe.
        EXPECT_EQ(of(next).value(0), QLatin1String(c.next));
        EXPECT_EQ(of(first).value(0), QStringLiteral("WATCHING")); // its outcome still waits
    }
}

// A basket at its limit while its cancellation cannot be written: a fault that passes (another
// program writing, a full disk) keeps the cancellation waiting, which holds the snipe back and
// reaches its row once the database takes it; a refusal for good is left to the next run.
TEST_F(BasketFaults, ACancellationTheDatabaseCannotTakeWaitsForAFaultThatPasses) {
    // Declared before the cases so the lambdas that capture it by reference still see it in every
    // case.
    std::unique_ptr<lw::test::OtherProgram> other;
    const struct {
        const char* name;
        std::function<void()> fault;
        std::function<void()> mend;
        bool waits;
    } cases[] = {
        {"another program writes the database",
         [&] {
             other = std::make_unique<lw::test::OtherProgram>(db->DataSource());
             ASSERT_TRUE(other->run(lw::test::OtherProgram::Writes));
         },
         [&] { other.reset(); }, true},
        {"the disk is full", [&] { disk->fill(); }, [&] { disk->makeRoom(); }, true},
        {"a rule of the database refuses it",
         [&] {
             // Unlike the trigger in the test above, this one refuses every update of Snipes.
             run(QStringLiteral("CREATE TEMP TRIGGER Refuse BEFORE UPDATE ON Snipes "
                                "BEGIN SELECT RAISE(ABORT, 'refused by a rule'); END"));
         },
         [&] { run(QStringLiteral("DROP TRIGGER Refuse")); }, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString next = QStringLiteral("b%1").arg(n);
        basket(n, 1, 1000);
        snipe(QStringLiteral("a%1").arg(n), n, QStringLiteral("SUCCESSFULLY SENT"));
        snipe(next, n, QStringLiteral("WATCHING"));
        // The fault is started before the update, so the update's cancellation meets it.
        c.fault();
        cUpdateBaskets().Execute();
        // A fault that passes leaves the cancellation marked and waiting; a refusal for good
        // leaves no mark.
        EXPECT_EQ(LWParseEngine::SendingMarks::IsMarked(db, next, QStringLiteral("bob")), c.waits);
        c.mend();
        // Once the fault is mended, writing what waits brings a held cancellation to the row.
        LWParseEngine::SendingMarks::WriteWaiting(db);
        EXPECT_EQ(of(next).value(0), c.waits ? QStringLiteral("CANCELLED") : QStringLiteral("WATCHING"));
        // In each case nothing is left waiting afterwards.
        EXPECT_FALSE(LWParseEngine::SendingMarks::AnyWaiting());
    }
}

} // namespace
