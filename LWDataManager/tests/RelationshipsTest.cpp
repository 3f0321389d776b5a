// What the relationships do to rows, and how the update treats rows that break one.
#include "DataManagerFixture.h"

#include "platform/ado/Errors.h"

using namespace LWDataManager::test;

namespace {

class Relationships : public DataManagerFixture {
protected:
    void SetUp() override {
        c = openFresh();
        for (const char* sql : {
                 "INSERT INTO Auctions (Auc_Item) VALUES ('A1')",
                 "INSERT INTO SellerAuctions (SAuc_Item) VALUES ('A1')",
                 "INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'p')",
                 "INSERT INTO WatchAuctions (WAuc_Item) VALUES ('W1')",
                 "INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('W1', 'bob')",
             })
            run(c, QLatin1String(sql));
    }
    LWTypeLibrary::ConnectionPtr c;
};

// Renaming auction A1 is carried into its SellerAuctions row, and deleting the auction then
// removes that row, so the link cascades both updates and deletes.
TEST_F(Relationships, SellerAuctionFollowsItsAuction) {
    run(c, QStringLiteral("UPDATE Auctions SET Auc_Item = 'A2' WHERE Auc_Item = 'A1'"));
    EXPECT_EQ(rows(c, QStringLiteral("SELECT SAuc_Item FROM SellerAuctions")), QStringList{QStringLiteral("A2")});
    run(c, QStringLiteral("DELETE FROM Auctions WHERE Auc_Item = 'A2'"));
    EXPECT_EQ(value(c, QStringLiteral("SELECT count(*) FROM SellerAuctions")).toInt(), 0);
}

// Each statement in the list must fail with kIntegrityViolation, because some other row still
// points at the row it would delete or rename.
TEST_F(Relationships, ReferencedRowsRefuseDeletionWithTheIntegrityError) {
    run(c, QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('eve')"));
    // The bidder transaction makes A1 referenced from a table besides SellerAuctions. The first
    // test shows SellerAuctions alone lets the delete cascade, so this row is what makes the A1
    // delete refused.
    run(c, QStringLiteral("INSERT INTO BidderTransactions (BTrn_Auction, BTrn_Bidder) VALUES ('A1', 'bob')"));
    // The Baskets, TaxRates and Categories rows are not inserted by this fixture. They are rows
    // the freshly made database is expected to hold already.
    const char* refused[] = {
        "DELETE FROM WatchAuctions WHERE WAuc_Item = 'W1'",
        "DELETE FROM Baskets WHERE Bas_Index = 0",
        "DELETE FROM Users WHERE Usr_UserName = 'bob'",
        "DELETE FROM Auctions WHERE Auc_Item = 'A1'",
        "DELETE FROM TaxRates WHERE TxR_State = 'UNKNOWN'",
        "DELETE FROM Categories WHERE Cat_Index = 0",
        "UPDATE WatchAuctions SET WAuc_Item = 'W9' WHERE WAuc_Item = 'W1'",
    };
    // failureOf yields the error code the statement raised. Streaming `sql` names the statement
    // that did not fail as expected.
    for (const char* sql : refused)
        EXPECT_EQ(failureOf([&] { run(c, QLatin1String(sql)); }), lw::ado::err::kIntegrityViolation) << sql;
    // Neither the refused delete nor the refused rename touched W1, so exactly the one seeded
    // watch auction remains.
    EXPECT_EQ(value(c, QStringLiteral("SELECT count(*) FROM WatchAuctions")).toInt(), 1);
}

// Without the BasketsSnipes key the snipe can point at basket 77, which no Baskets row has.
// Setting the CoreTables version to 10 makes the next opening run the update that adds the keys
// again.
TEST_F(Relationships, RowsBreakingOneLeaveOutOnlyThatOneWithOneMessageAndAreTriedAgain) {
    // A snipe in a basket that is gone, as an older file may hold.
    lw::ado::Catalog(*c).dropKey(QStringLiteral("Snipes"), QStringLiteral("BasketsSnipes"));
    run(c, QStringLiteral("UPDATE Snipes SET Sni_Basket = 77"));
    run(c, QStringLiteral("UPDATE MetaTable SET MT_Version = 10 WHERE MT_Object = 'CoreTables'"));
    c.reset();

    // Re-adding the key fails for the bad row and yields exactly one report, in the "Error n
    // (cause) in procedure AddKey of Class Module cDBTable" form. The other keys, on Snipes and on
    // Listings, are still added.
    c = open();
    ASSERT_EQ(reports.size(), 1) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral(") in procedure AddKey of Class Module cDBTable")));
    lw::ado::Catalog catalog(*c);
    EXPECT_EQ(catalog.table(QStringLiteral("Snipes")).key(QStringLiteral("BasketsSnipes")), nullptr);
    EXPECT_NE(catalog.table(QStringLiteral("Snipes")).key(QStringLiteral("UsersSnipes")), nullptr);
    EXPECT_NE(catalog.table(QStringLiteral("Snipes")).key(QStringLiteral("WatchAuctionsSnipes")), nullptr);
    EXPECT_NE(catalog.table(QStringLiteral("Listings")).key(QStringLiteral("SellerListings")), nullptr);
    // Not recorded as done: the next opening tries again, and succeeds once the row is mended.
    EXPECT_EQ(value(c, QStringLiteral("SELECT MT_Version FROM MetaTable WHERE MT_Object = 'CoreTables'")).toInt(), 10);
    // With Sni_Basket set to 0 the row matches a basket, so the second opening can add the key
    // without any report and moves the version from 10 to 11.
    run(c, QStringLiteral("UPDATE Snipes SET Sni_Basket = 0"));
    c.reset();
    reports.clear();

    c = open();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_NE(lw::ado::Catalog(*c).table(QStringLiteral("Snipes")).key(QStringLiteral("BasketsSnipes")), nullptr);
    EXPECT_EQ(value(c, QStringLiteral("SELECT MT_Version FROM MetaTable WHERE MT_Object = 'CoreTables'")).toInt(), 11);
}

// A foreign key from BidHistory to Auctions with no cascading on update or delete is added by
// hand. The update from version 10 must remove it, while the eBayUsersBidHistory key stays.
TEST_F(Relationships, RetiredRelationshipIsDroppedByTheUpdate) {
    lw::ado::Catalog catalog(*c);
    lw::ado::Key retired{QStringLiteral("AuctionsBidHistory"),
                         lw::ado::adKeyForeign,
                         {QStringLiteral("ABid_Auction")},
                         QStringLiteral("Auctions"),
                         {QStringLiteral("Auc_Item")},
                         lw::ado::adRINone,
                         lw::ado::adRINone};
    catalog.appendKey(QStringLiteral("BidHistory"), retired);
    run(c, QStringLiteral("UPDATE MetaTable SET MT_Version = 10 WHERE MT_Object = 'CoreTables'"));
    c.reset();

    c = open();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    const lw::ado::Table history = lw::ado::Catalog(*c).table(QStringLiteral("BidHistory"));
    EXPECT_EQ(history.key(QStringLiteral("AuctionsBidHistory")), nullptr);
    EXPECT_NE(history.key(QStringLiteral("eBayUsersBidHistory")), nullptr);
}

} // namespace
