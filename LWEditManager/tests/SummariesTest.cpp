// The record summaries behind the editors' information labels, on the program's database.
#include "EditFixture.h"
#include "LWEditManager/Summaries.h"
#include "platform/Error.h"
#include "tests/support/QtPrinters.h"

using namespace LWEditManager;

namespace {

class Summaries : public lw::test::EditFixture {
protected:
    void addSale(const QString& item, const QString& bidder, double tax, const QVariant& paid = {}) {
        exec(QStringLiteral("INSERT INTO SellerTransactions (STrn_Auction, STrn_HighBidder, STrn_SalesTax, "
                            "STrn_OtherCost, STrn_DatePaid) VALUES (?,?,?,0,?)"),
             {item, bidder, tax, paid});
    }
};

TEST_F(Summaries, WatchAuctionReadsItsRowAndKeepsFieldsWithoutOne) {
    exec(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, WAuc_Quantity, WAuc_Bids, "
                        "WAuc_EndTime, WAuc_HighBidder, WAuc_Seller, WAuc_Category) "
                        "VALUES ('100', 'Lamp', 12.5, 2, 3, '2030-01-02 10:00:00', 'hb', 'sel', 0)"));
    cWatchAuction w;
    w.Load(QStringLiteral("100"));
    EXPECT_EQ(w.Auction, "100");
    EXPECT_EQ(w.Description, "Lamp");
    EXPECT_FLOAT_EQ(w.Price, 12.5f);
    EXPECT_EQ(w.Quantity, 2);
    EXPECT_EQ(w.Bids, 3);
    EXPECT_EQ(w.Bidder, "hb");
    EXPECT_EQ(w.Seller, "sel");
    EXPECT_EQ(w.EndTime, QDateTime(QDate(2030, 1, 2), QTime(10, 0), Qt::UTC));
    EXPECT_EQ(w.StartDate, ZeroDate()); // Null start date
    w.Load(QStringLiteral("999"));      // no row: only the number changes
    EXPECT_EQ(w.Auction, "999");
    EXPECT_EQ(w.Description, "Lamp");
    // An item number is bound, never spliced into the SQL.
    cWatchAuction quoted;
    EXPECT_NO_THROW(quoted.Load(QStringLiteral("1' OR '1'='1")));
    EXPECT_EQ(quoted.Description, "");
}

TEST_F(Summaries, AuctionReadsItsRow) {
    addAuction(QStringLiteral("200"), QStringLiteral("sally"), 7.25, 4);
    cAuction a;
    a.Load(QStringLiteral("200"));
    EXPECT_EQ(a.Seller, "sally");
    EXPECT_EQ(a.Bidder, "NO BIDS"); // the column default
    EXPECT_FLOAT_EQ(a.Price, 7.25f);
    EXPECT_EQ(a.Quantity, 4);
    EXPECT_EQ(a.Category, "0");
    cAuction none;
    none.Load(QStringLiteral("404"));
    EXPECT_EQ(none.Auction, "404");
    EXPECT_EQ(none.Price, 0);
    EXPECT_EQ(none.EndTime, ZeroDate());
}

TEST_F(Summaries, FeedbackKindByUpperCaseWord) {
    const struct {
        const char* type;
        bool pos, neu, neg, none;
    } cases[] = {
        {"POSITIVE", true, false, false, false},
        {"Neutral", false, true, false, false},
        {"negative", false, false, true, false},
        {"odd", false, false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString item = QString::number(++n);
        addFeedback(item, QString::fromLatin1(c.type));
        cFeedback f;
        f.Load(item, QStringLiteral("r"));
        EXPECT_EQ(f.IsPositive, c.pos) << c.type;
        EXPECT_EQ(f.IsNeutral, c.neu) << c.type;
        EXPECT_EQ(f.IsNegative, c.neg) << c.type;
        EXPECT_EQ(f.IsNone, c.none) << c.type;
    }
    cFeedback missing;
    missing.Load(QStringLiteral("1"), QStringLiteral("nobody"));
    EXPECT_TRUE(missing.IsNone);
}

TEST_F(Summaries, SiteUserCountsAndSums) {
    addEBayUser(QStringLiteral("U"));
    addAuction(QStringLiteral("a1"), QStringLiteral("me"));
    addAuction(QStringLiteral("a2"), QStringLiteral("me"));
    addSale(QStringLiteral("a1"), QStringLiteral("U"), 1.5);
    addSale(QStringLiteral("a2"), QStringLiteral("U"), 1.5);
    cEBayUser u;
    u.Load(QStringLiteral("U"));
    EXPECT_EQ(u.Name, "U");
    EXPECT_EQ(u.OpenAsBidder, 2);
    EXPECT_FLOAT_EQ(u.Debt, 23);
    EXPECT_EQ(u.ClosedAsBidder, 0);
    EXPECT_EQ(u.Paid, 0);

    exec(QStringLiteral("UPDATE SellerTransactions SET STrn_DatePaid = '2026-01-01 00:00:00'"));
    u.Load(QStringLiteral("U"));
    EXPECT_EQ(u.OpenAsBidder, 0);
    EXPECT_EQ(u.Debt, 0);
    EXPECT_EQ(u.ClosedAsBidder, 2);
    EXPECT_FLOAT_EQ(u.Paid, 23);

    cEBayUser nobody;
    nobody.Load(QStringLiteral("nobody"));
    EXPECT_EQ(nobody.OpenAsBidder + nobody.ClosedAsBidder + nobody.OpenAsSeller + nobody.ClosedAsSeller +
                  nobody.PositiveFeedBacks + nobody.NeutralFeedBacks + nobody.NegativeFeedBacks,
              0);
    EXPECT_EQ(nobody.Debt + nobody.Paid, 0);
}

TEST_F(Summaries, WithoutConnectionTheFailureReachesTheCaller) {
    LWEditManager::mMain::SetConnection(nullptr);
    cEBayUser u;
    EXPECT_THROW(u.Load(QStringLiteral("U")), lw::Error);
}

} // namespace
