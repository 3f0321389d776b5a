// The member, bid and listing readers against the fake site, through the real download
// manager, on the database the data manager builds.
#include "LWParseEngine/cBidHistoryGetter.h"
#include "LWParseEngine/cBidderAuctionGetter.h"
#include "LWParseEngine/cEMailGetter.h"
#include "LWParseEngine/cErrHandler.h"
#include "LWParseEngine/cSellerAuctionGetter.h"
#include "LWParseEngine/tests/EngineFixture.h"

#include <QLocale>

using lw::wallTime;
using namespace LWParseEngine;

namespace {

// A fixture for readers run through the real download manager. Removing the error file at setup
// means any report a test reads was written by that test.
class ReadersTest : public lw::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        openDatabase();
        QFile::remove(cErrHandler::ErrorFile());
    }
    // Hands the reader to the downloader and waits for the status line that ends its work.
    void fetch(const LWTypeLibrary::IDownloadablePtr& reader, const QString& last) {
        // Clearing the statuses means the wait matches only this download's lines. An identical
        // final line from an earlier fetch would otherwise end it at once.
        statuses.clear();
        // The reader goes through the linker's download request, which is the path the program
        // itself uses.
        linker.DownloadRequested(reader);
        // If the expected line never comes, the failure message lists every status seen.
        ASSERT_TRUE(lw::test::waitFor([&] { return sawStatus(last); })) << statuses.join(u'\n').toStdString();
    }
    // The report error.htm holds: its five lines, or none.
    QStringList report() const {
        QFile f(cErrHandler::ErrorFile());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))
                                           : QStringList();
    }
    // Every row of the tables a reader writes, to compare two runs.
    QList<QVariantList> everything() {
        // These seven tables are the ones the readers in this file write. Sorting by two columns
        // lets two snapshots be compared for equality.
        QList<QVariantList> all;
        for (const char* table : {"Auctions", "WatchAuctions", "BidHistory", "eBayUsers", "SellerAuctions",
                                  "SellerTransactions", "BidderTransactions"})
            all += rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(QLatin1String(table)));
        return all;
    }
    // Arms a fault of one kind for the given command, with times set to 1. Each faulted fetch
    // below arms its own.
    void fault(const QString& command, lw::test::FakeFault::Kind kind) {
        lw::test::FakeFault f;
        f.kind = kind;
        f.times = 1;
        site.setFault(command, f);
    }
};

// --- e-mail -----------------------------------------------------------------------------

TEST_F(ReadersTest, EmailAddressIsStoredAndAnUnexpectedPageKeepsAKnownOne) {
    // "a&b" tests escaping of the user name in the request, and "gone" is given no entry on the
    // site at all.
    run(QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('bob'), ('shy'), ('gone'), ('a&b')"));
    site.setMemberEmail(QStringLiteral("bob"), QStringLiteral("bob@example.com"));
    // Shy is registered on the site without an address. The expected stored value is "NOT
    // VISIBLE", where gone gets "ERROR".
    site.setMemberEmail(QStringLiteral("shy"), QString());
    site.setMemberEmail(QStringLiteral("a&b"), QStringLiteral("ab@example.com"));
    const struct {
        const char* user;
        const char* status;
        const char* stored;
    } cases[] = {
        {"bob", "eMail Address for bob retreived.", "bob@example.com"},
        {"a&b", "eMail Address for a&b retreived.", "ab@example.com"},
        {"shy", "Error retreiving eMail Address for shy.", "NOT VISIBLE"},
        {"gone", "Error retreiving eMail Address for gone.", "ERROR"},
    };
    for (const auto& c : cases) {
        // Each case gets a new reader tied to auction 2001, and waits for that case's own status
        // line.
        auto g = std::make_shared<cEMailGetter>();
        g->SetUserName(QLatin1String(c.user));
        g->SetAuction(QStringLiteral("2001"));
        fetch(g, QLatin1String(c.status));
        EXPECT_EQ(rows(QStringLiteral("SELECT Bid_eMailAddress FROM eBayUsers WHERE Bid_UserName = ?"),
                       {QLatin1String(c.user)})
                      .value(0)
                      .value(0),
                  QLatin1String(c.stored))
            << c.user;
    }
    // The second request is the "a&b" case: its name reaches the query with the ampersand encoded
    // as %26.
    EXPECT_EQ(site.requests().at(1).rawQuery, QStringLiteral("ReturnUserEmail&requested=a%26b&iid=2001&frm=284"));

    // The site now answers with another page: the address read before stays.
    site.setPage(QStringLiteral("ReturnUserEmail"), QStringLiteral("<html>Service unavailable</html>"));
    auto g = std::make_shared<cEMailGetter>();
    g->SetUserName(QStringLiteral("bob"));
    // This reader has no auction set and meets an unexpected page; it reports a retrieval error.
    fetch(g, QStringLiteral("Error retreiving eMail Address for bob."));
    fault(QString(), lw::test::FakeFault::HttpError);
    // An HTTP error gives a different status, "downloading" rather than "retreiving".
    fetch(g, QStringLiteral("Error downloading eMail Address for bob."));
    // Neither failure overwrites the address stored by the first successful read.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_eMailAddress FROM eBayUsers WHERE Bid_UserName = 'bob'")),
              QList<QVariantList>{{QStringLiteral("bob@example.com")}});
}

// --- bid history and Dutch winners --------------------------------------------------------

class BidHistoryTest : public ReadersTest {
protected:
    // The auction has two bids. Alice has rating 12 and bids 1234.5; bert has rating -1 and bids
    // 20. Rows in both Auctions and WatchAuctions let the stamp be checked in each table.
    void SetUp() override {
        ReadersTest::SetUp();
        a.item = QStringLiteral("3000000001");
        a.bids = 2;
        a.bidHistory = {{QStringLiteral("alice"), 12, 1234.5, 1, wallTime(2026, 1, 15, 10, 0, 0)},
                        {QStringLiteral("bert"), -1, 20, 1, wallTime(2026, 1, 14, 9, 30, 5)}};
        site.addAuction(a);
        run(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES (?)"), {a.item});
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES (?)"), {a.item});
    }
    std::shared_ptr<cBidHistoryGetter> getter() {
        auto g = std::make_shared<cBidHistoryGetter>();
        g->SetAuction(a.item);
        return g;
    }
    QString updated() const {
        return QStringLiteral("Bid History for Auction ") + a.item + QStringLiteral(" Updated.");
    }
    QString failed() const { return QStringLiteral("Error Updating Bid History: ") + a.item; }
    // UNION ALL gives exactly two rows, one stamp from each table, and both are null until a read
    // succeeds.
    QList<QVariantList> stamps() {
        return rows(QStringLiteral("SELECT Auc_LastHistoryUpdate FROM Auctions UNION ALL "
                                   "SELECT WAuc_LastHistoryUpdate FROM WatchAuctions"));
    }
    lw::test::FakeAuction a;
};

TEST_F(BidHistoryTest, BidsAndBiddersAreAddedOnceAndTheAuctionIsStamped) {
    fetch(getter(), updated());
    EXPECT_EQ(site.requests().at(0).rawQuery, QStringLiteral("ViewBids&item=3000000001"));
    // Ordering by price puts bert's 20 before alice's 1234.5, and bid times keep their seconds.
    EXPECT_EQ(rows(QStringLiteral("SELECT ABid_Auction, ABid_Bidder, ABid_Price, ABid_BidDate, ABid_Quantity "
                                  "FROM BidHistory ORDER BY ABid_Price")),
              (QList<QVariantList>{{a.item, QStringLiteral("bert"), 20.0, wallTime(2026, 1, 14, 9, 30, 5), 1},
                                   {a.item, QStringLiteral("alice"), 1234.5, wallTime(2026, 1, 15, 10, 0, 0), 1}}));
    // A negative rating is stored as it is.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bid_UserName, Bid_FeedBackRating FROM eBayUsers ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("alice"), 12}, {QStringLiteral("bert"), -1}}));
    const QDateTime now = wallTime(2026, 1, 15, 12, 0, 0);
    // A successful read stamps the auction in both tables with the clock's current time.
    EXPECT_EQ(stamps(), (QList<QVariantList>{{now}, {now}}));

    // Read again, with a changed rating: nothing changes.
    const auto before = everything();
    // The rating changes to 99, yet the snapshot must stay equal: no bid is added twice, and a
    // known bidder's rating is not rewritten.
    site.auction(a.item)->bidHistory[0].rating = 99;
    fetch(getter(), updated());
    EXPECT_EQ(everything(), before);
}

// Amounts keep their cents, and a bid under one dollar is a bid, whatever locale the
// desktop gave the program.
TEST_F(BidHistoryTest, AmountsKeepTheirCentsAndABidUnderADollarIsKept) {
    // 12.25 checks that the cents are kept, and 0.75 checks that an amount under one dollar still
    // counts as a bid.
    site.auction(a.item)->bidHistory[0].amount = 12.25;
    site.auction(a.item)->bidHistory[1].amount = 0.75;
    fetch(getter(), updated());
    EXPECT_EQ(rows(QStringLiteral("SELECT ABid_Bidder, ABid_Price FROM BidHistory ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("alice"), 12.25}, {QStringLiteral("bert"), 0.75}}));
}

TEST_F(BidHistoryTest, ADutchAuctionsBidsCarryTheirQuantity) {
    site.auction(a.item)->quantity = 5;
    // With quantity 5 the auction is Dutch, so bert's quantity of 3 is stored, while alice keeps
    // 1.
    site.auction(a.item)->bidHistory[1].quantity = 3;
    fetch(getter(), updated());
    EXPECT_EQ(rows(QStringLiteral("SELECT ABid_Bidder, ABid_Quantity, ABid_BidDate FROM BidHistory ORDER BY 1")),
              (QList<QVariantList>{{QStringLiteral("alice"), 1, wallTime(2026, 1, 15, 10, 0, 0)},
                                   {QStringLiteral("bert"), 3, wallTime(2026, 1, 14, 9, 30, 5)}}));
}

TEST_F(BidHistoryTest, FailuresStoreNothingStampNothingAndSayWhy) {
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* first; // the status line before the failure's own, or ""
        // A null source means no report is expected at all. value(2) of an empty report then gives
        // a null string.
        const char* reportSource;
    } cases[] = {
        {"unknown item", [this] { site.removeAuction(a.item); }, "eBay doesn't recognize auction: 3000000001", nullptr},
        {"no bids table",
         [this] {
             // The page has a table but no bids table, which is a parse failure reported under
             // "Parse Bid History".
             site.setPage(QStringLiteral("ViewBids"), QStringLiteral("<html><table><tr><td>x</td></tr></table>"));
         },
         "", "Parse Bid History"},
    };
    for (const auto& c : cases) {
        // Each case starts from the normal pages with the auction back in place and no report on
        // disk.
        site.clearPages();
        site.addAuction(a);
        QFile::remove(cErrHandler::ErrorFile());
        c.arrange();
        fetch(getter(), failed());
        // The first status line is checked only where the case names one.
        if (*c.first) {
            EXPECT_EQ(statuses.value(0), QLatin1String(c.first)) << c.name;
        }
        EXPECT_FALSE(sawStatus(updated())) << c.name;
        EXPECT_EQ(report().value(2), c.reportSource ? QLatin1String(c.reportSource) : QString()) << c.name;
        // A failure must leave both history stamps null.
        EXPECT_EQ(stamps(), (QList<QVariantList>{{QVariant()}, {QVariant()}})) << c.name;
    }
    // Neither failing case stored a single bid.
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM BidHistory")).isEmpty());
    fault(QString(), lw::test::FakeFault::HttpError);
    fetch(getter(), QStringLiteral("Error Downloading Bid History: 3000000001"));
}

TEST_F(BidHistoryTest, DutchWinnersBecomeSales) {
    // Each fetch gets a new winners reader for the auction.
    auto winners = [&] {
        auto g = std::make_shared<cDutchBiddersGetter>();
        g->SetAuction(a.item);
        return g;
    };
    const QString done = QStringLiteral("DUTCH Bidders for 3000000001 Updated.");
    fetch(winners(), done); // no winners listed: not an error, nothing written
    EXPECT_TRUE(rows(QStringLiteral("SELECT * FROM SellerTransactions")).isEmpty());
    // The winners page has its own command, distinct from the ViewBids page used for the bid
    // history.
    EXPECT_EQ(site.requests().at(0).rawQuery, QStringLiteral("ViewBidsDutchHighBidder&item=3000000001"));

    // Carol has rating 7, price 15 and quantity 2; dan has rating 0, price 14 and quantity 1. Each
    // becomes one sale carrying their quantity.
    site.auction(a.item)->dutchWinners = {{QStringLiteral("carol"), 7, 15, 2, wallTime(2026, 1, 15, 8, 0, 0)},
                                          {QStringLiteral("dan"), 0, 14, 1, wallTime(2026, 1, 15, 9, 0, 0)}};
    fetch(winners(), done);
    const QList<QVariantList> sales{{a.item, QStringLiteral("carol"), 2}, {a.item, QStringLiteral("dan"), 1}};
    EXPECT_EQ(rows(QStringLiteral("SELECT STrn_Auction, STrn_HighBidder, STrn_Quantity FROM SellerTransactions "
                                  "ORDER BY 2")),
              sales);
    const auto before = everything();
    // A repeat read finds the same winners and leaves all seven tables equal.
    fetch(winners(), done);
    EXPECT_EQ(everything(), before);

    // A malformed page gives the "Updating" error status, while an HTTP error gives the
    // "Downloading" one.
    fault(QStringLiteral("ViewBidsDutchHighBidder"), lw::test::FakeFault::Malformed);
    fetch(winners(), QStringLiteral("Error Updating DUTCH Bidders: 3000000001"));
    fault(QString(), lw::test::FakeFault::HttpError);
    fetch(winners(), QStringLiteral("Error Downloading DUTCH Bidders: 3000000001"));
}

} // namespace
