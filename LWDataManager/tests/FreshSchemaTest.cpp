// A new database against the schema written down independently in ExpectedSchema.h.
#include "DataManagerFixture.h"
#include "ExpectedSchema.h"

#include <QSet>

#include <cmath>

using namespace LWDataManager::test;

namespace {

// Turns a column into the type label used in the expected schema. adInteger gives AutoNumber or
// Long Integer depending on autoIncrement. Any other type gives "type N", so a mismatch shows its
// number.
QString typeName(const lw::ado::Column& c) {
    switch (c.type) {
    case lw::ado::adVarWChar:
        return QStringLiteral("Text %1").arg(c.definedSize);
    case lw::ado::adLongVarWChar:
        return QStringLiteral("Memo");
    case lw::ado::adInteger:
        return c.autoIncrement ? QStringLiteral("AutoNumber") : QStringLiteral("Long Integer");
    case lw::ado::adSmallInt:
        return QStringLiteral("Integer");
    case lw::ado::adSingle:
        return QStringLiteral("Single");
    case lw::ado::adCurrency:
        return QStringLiteral("Currency");
    case lw::ado::adDate:
        return QStringLiteral("Date/Time");
    case lw::ado::adBoolean:
        return QStringLiteral("Yes/No");
    default:
        return QStringLiteral("type %1").arg(int(c.type));
    }
}

// True when the column is listed in the expected primary key of that table.
bool inPrimaryKey(const QString& table, const QString& column) {
    for (const auto& pk : expected::primaryKeys)
        if (table == QLatin1String(pk.table))
            for (const char* c : pk.columns)
                if (column == QLatin1String(c))
                    return true;
    return false;
}

class FreshSchema : public DataManagerFixture {
protected:
    void SetUp() override { connection = openFresh(); }
    LWTypeLibrary::ConnectionPtr connection;
};

TEST_F(FreshSchema, HasEveryTableAndColumnInOrderWithTypeDefaultRequiredAndRule) {
    // The expected tables are counted first, so an accidental edit to them fails here instead of
    // passing quietly.
    ASSERT_EQ(expected::columns.size(), 212u);
    lw::ado::Catalog catalog(*connection);
    QStringList tableOrder;
    // Tables are taken in the order they first appear in expected::columns; there are 24 of them.
    for (const auto& c : expected::columns)
        if (!tableOrder.contains(QLatin1String(c.table)))
            tableOrder << QLatin1String(c.table);
    ASSERT_EQ(tableOrder.size(), 24);

    for (const QString& tableName : tableOrder) {
        SCOPED_TRACE(tableName.toStdString());
        ASSERT_TRUE(catalog.tableExists(tableName));
        const lw::ado::Table table = catalog.table(tableName);
        EXPECT_EQ(table.name, tableName) << "the name keeps its letter case";
        std::vector<const expected::Column*> want;
        for (const auto& c : expected::columns)
            if (tableName == QLatin1String(c.table))
                want.push_back(&c);
        // The sizes must match before the index loop, so that got and want can be read side by
        // side.
        ASSERT_EQ(table.columns.size(), qsizetype(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            const lw::ado::Column& got = table.columns[qsizetype(i)];
            const expected::Column& w = *want[i];
            SCOPED_TRACE(w.name);
            EXPECT_EQ(got.name, QLatin1String(w.name));
            EXPECT_EQ(typeName(got), QLatin1String(w.type));
            EXPECT_EQ(got.defaultValue, QString::fromUtf8(w.defaultValue));
            // A column of the primary key takes no Null, whatever its own flag says.
            EXPECT_EQ(!got.nullable, w.required || inPrimaryKey(tableName, got.name));
            // Both rules are trimmed, since only surrounding spaces may differ.
            EXPECT_EQ(got.validationRule.trimmed(), QString::fromUtf8(w.rule).trimmed());
        }
    }
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FreshSchema, HasThePrimaryKeysAndRelationshipsAndNothingElse) {
    lw::ado::Catalog catalog(*connection);
    ASSERT_EQ(expected::primaryKeys.size(), 23u);
    QSet<QString> keyed;
    for (const auto& pk : expected::primaryKeys) {
        SCOPED_TRACE(pk.table);
        const lw::ado::Table table = catalog.table(QLatin1String(pk.table));
        const lw::ado::Index* index = table.primaryKey();
        ASSERT_NE(index, nullptr);
        EXPECT_EQ(index->name, QStringLiteral("PrimaryKey"));
        QStringList cols;
        for (const char* c : pk.columns)
            cols << QLatin1String(c);
        EXPECT_EQ(index->columns, cols);
        // Exactly one index per keyed table, so no other index can slip in.
        EXPECT_EQ(table.indexes.size(), 1) << "no index beside the primary key";
        keyed.insert(QLatin1String(pk.table));
    }
    EXPECT_EQ(catalog.table(QStringLiteral("MetaTable")).primaryKey(), nullptr);
    EXPECT_TRUE(catalog.table(QStringLiteral("MetaTable")).indexes.isEmpty());

    ASSERT_EQ(expected::relationships.size(), 28u);
    int foreignKeys = 0;
    // MetaTable is added to the set, so any foreign key it holds is counted too. As a set, a table
    // is never counted twice.
    for (const QString& name : keyed + QSet<QString>{QStringLiteral("MetaTable")})
        for (const lw::ado::Key& k : catalog.table(name).keys)
            foreignKeys += k.type == lw::ado::adKeyForeign;
    // The count must equal the 28 expected relationships, so an extra foreign key fails here.
    EXPECT_EQ(foreignKeys, 28);
    for (const auto& r : expected::relationships) {
        SCOPED_TRACE(r.name);
        const lw::ado::Table table = catalog.table(QLatin1String(r.table));
        const lw::ado::Key* key = table.key(QLatin1String(r.name));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->name, QLatin1String(r.name)) << "exact name, dropped by it at the next update";
        EXPECT_EQ(key->type, lw::ado::adKeyForeign);
        EXPECT_EQ(key->columns, QStringList{QLatin1String(r.column)});
        // Only the related table's name is compared without letter case.
        EXPECT_EQ(key->relatedTable.toLower(), QString::fromLatin1(r.relatedTable).toLower());
        EXPECT_EQ(key->relatedColumns, QStringList{QLatin1String(r.relatedColumn)});
        // A cascading relationship cascades both updates and deletes; any other has neither.
        const auto rule = r.cascade ? lw::ado::adRICascade : lw::ado::adRINone;
        EXPECT_EQ(key->updateRule, rule);
        EXPECT_EQ(key->deleteRule, rule);
    }
}

TEST_F(FreshSchema, InterfaceViewsHaveTheirFieldsInOrder) {
    lw::ado::Catalog catalog(*connection);
    // Equal counts mean no view exists beyond the expected ones.
    EXPECT_EQ(catalog.views().size(), qsizetype(expected::interfaceViews.size()));
    for (const auto& v : expected::interfaceViews) {
        SCOPED_TRACE(v.name);
        ASSERT_TRUE(catalog.view(QLatin1String(v.name)).has_value());
        // SELECT * returns the view's fields in its own order, which is then compared with the
        // expected list.
        auto rs = connection->Execute(QStringLiteral("SELECT * FROM ") + QLatin1String(v.name), {}, nullptr,
                                      lw::ado::adCmdText);
        QStringList got, want;
        for (int i = 0; i < rs->Fields().Count(); ++i)
            got << rs->Fields().Item(i).Name();
        for (const char* f : v.fields)
            want << QLatin1String(f);
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(
        value(connection, QStringLiteral("SELECT MT_Version FROM MetaTable WHERE MT_Object = 'Interfaces'")).toInt(),
        6);
    EXPECT_EQ(
        value(connection, QStringLiteral("SELECT MT_Version FROM MetaTable WHERE MT_Object = 'CoreTables'")).toInt(),
        11);
    EXPECT_EQ(value(connection, QStringLiteral("SELECT count(*) FROM MetaTable")).toInt(), 2);
}

TEST_F(FreshSchema, HoldsTheCoreRows) {
    const QStringList rates =
        rows(connection, QStringLiteral("SELECT TxR_State, TxR_SalesTax FROM TaxRates ORDER BY TxR_State"));
    // 53 state rows, ordered by state so that they line up with expected::taxRates.
    ASSERT_EQ(rates.size(), 53);
    ASSERT_EQ(expected::taxRates.size(), 53u);
    for (size_t i = 0; i < expected::taxRates.size(); ++i) {
        const QStringList row = rates[qsizetype(i)].split(QLatin1Char('|'));
        EXPECT_EQ(row[0], QLatin1String(expected::taxRates[i].first));
        // The tax rate is compared with a tolerance of 1e-5, because the stored value may not
        // equal the expected number exactly.
        EXPECT_NEAR(row[1].toDouble(), expected::taxRates[i].second, 1e-5) << row[0].toStdString();
    }
    const struct {
        const char* sql;
        const char* row;
    } defaults[] = {
        {"SELECT Cat_Index, Cat_Name, Cat_SellerCategory, Cat_BidderCategory, Cat_WatchCategory FROM Categories",
         "0|DEFAULT|true|true|true"},
        {"SELECT Bas_Index, Bas_Name, Bas_MaxItems, Bas_MaxExpense FROM Baskets", "0|DEFAULT|9999999|9999999"},
        {"SELECT Inv_Index, Inv_Description, Inv_Quantity, Inv_OnHold FROM Inventory", "0|DEFAULT|9999999|0"},
        {"SELECT LisC_Index, LisC_Name FROM ListingCategories", "0|DEFAULT"},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(rows(connection, QLatin1String(d.sql)), QStringList{QLatin1String(d.row)}) << d.sql;
}

TEST_F(FreshSchema, DefaultsAndRulesHoldForNewRows) {
    // The parent rows go in first: the refused Snipes inserts below show that Sni_Auction must
    // match a WatchAuctions row and Sni_Bidder a Users row.
    run(connection, QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES ('100')"));
    run(connection, QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
    run(connection, QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('100', 'bob')"));
    run(connection, QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('1')"));
    run(connection, QStringLiteral("INSERT INTO eBayUsers (Bid_UserName) VALUES ('b')"));
    // The columns left out take their defaults, for example Auc_Bidder "NO BIDS" and Auc_Quantity
    // 1.
    EXPECT_EQ(
        rows(connection, QStringLiteral("SELECT Auc_Bidder, Auc_Category, Auc_Price, Auc_Quantity FROM Auctions")),
        QStringList{QStringLiteral("NO BIDS|0|0|1")});
    EXPECT_EQ(rows(connection, QStringLiteral("SELECT Bid_eMailAddress, Bid_State, Bid_FeedBackRating FROM eBayUsers")),
              QStringList{QStringLiteral("UNKNOWN|UNKNOWN|0")});
    EXPECT_EQ(
        rows(connection, QStringLiteral("SELECT Sni_Status, Sni_SnipeTime, Sni_Quantity, Sni_Basket FROM Snipes")),
        QStringList{QStringLiteral("WATCHING|30|1|0")});
    EXPECT_EQ(value(connection, QStringLiteral("SELECT Usr_State FROM Users")).toString(), QStringLiteral("UNKNOWN"));

    // Each row below breaks one rule only: its parents exist.
    const struct {
        const char* sql;
    } refused[] = {
        {"UPDATE Snipes SET Sni_Status = 'SENT'"},
        {"INSERT INTO Users (Usr_UserName) VALUES ('nopass')"},
        {"INSERT INTO Cancellations (BidC_Auction, BidC_Bidder, BidC_Purpose, BidC_Status) VALUES ('1','b','p','Ready "
         "to Execute')"},
        {"INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText, FBk_FeedBackType) VALUES "
         "('1','b','bob','t','GOOD')"},
        {"INSERT INTO Relistings (Rel_Auction, Rel_Status) VALUES ('1', 'Ready to Send')"},
        {"INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_Basket) VALUES ('1', 'bob', 0)"},
        {"INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_Basket) VALUES ('100', 'nobody', 0)"},
        {"UPDATE Snipes SET Sni_Basket = 5"},
    };
    // failureOf returns the error number, so any nonzero result means the database refused the
    // row.
    for (const auto& r : refused)
        EXPECT_NE(failureOf([&] { run(connection, QLatin1String(r.sql)); }), 0) << r.sql;
    // The same rows with an allowed value go in.
    const char* accepted[] = {
        "INSERT INTO Cancellations (BidC_Auction, BidC_Bidder, BidC_Purpose, BidC_Status) VALUES ('1','b','p','Ready "
        "to Send')",
        "INSERT INTO FeedBacks (FBk_Auction, FBk_Recipient, FBk_Sender, FBk_FeedBackText, FBk_FeedBackType) VALUES "
        "('1','b','bob','t','NEUTRAL')",
        "INSERT INTO Relistings (Rel_Auction, Rel_Status) VALUES ('1', 'Ready to Execute')",
    };
    // The same tables accept an allowed status or feedback type, which shows that the refusals
    // above come from the rule on that value.
    for (const char* sql : accepted)
        EXPECT_EQ(failureOf([&] { run(connection, QLatin1String(sql)); }), 0) << sql;
}

// The database numbers only AutoNumber columns; Inv_Index is a Long.
TEST_F(FreshSchema, InventoryRowNeedsItsIndexFromTheCaller) {
    // Leaving Inv_Index out must fail, because the column is required and the database fills in no
    // value for it.
    EXPECT_NE(
        failureOf([&] { run(connection, QStringLiteral("INSERT INTO Inventory (Inv_Description) VALUES ('x')")); }), 0);
}

} // namespace
