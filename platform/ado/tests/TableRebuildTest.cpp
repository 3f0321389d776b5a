/*
 * Checks that changing a column's default or validation rule, or adding a relationship, through
 * Catalog keeps a table's rows, keys, indexes, relationships and dependent view intact. SetUp
 * builds Baskets, Snipes referring to Baskets and Notes referring to Snipes, adds the view ISnipes
 * and a few rows. Each test makes its change, removes any rows it added, then calls
 * expectEverythingKept, which checks the data and exercises every constraint. The last test shows
 * that setting a value already in place leaves the schema untouched and that a change is refused
 * inside a transaction.
 */
#include "platform/ado/tests/CatalogFixture.h"

#include "platform/ado/Errors.h"

namespace lw::ado::test {
namespace {

// Baskets (AutoNumber key) <- Snipes (two-column key, an index) <- Notes, with rows, and a view
// over Snipes: everything a rebuild of Snipes must carry over.
class TableRebuildTest : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        Catalog c(*conn);
        Table baskets;
        baskets.name = QStringLiteral("Baskets");
        baskets.columns = {column(QStringLiteral("Bas_Index"), adInteger, 0, {}, true, true),
                           column(QStringLiteral("Bas_Name"), adVarWChar, 50)};
        c.appendTable(baskets);

        Table snipes;
        snipes.name = QStringLiteral("Snipes");
        snipes.columns = {
            column(QStringLiteral("Sni_Auction"), adVarWChar, 50, {}, true),
            column(QStringLiteral("Sni_Bidder"), adVarWChar, 50, {}, true),
            column(QStringLiteral("Sni_SnipeTime"), adInteger, 0, QStringLiteral("30"), true),
            column(QStringLiteral("Sni_Status"), adVarWChar, 50, QStringLiteral("\"WATCHING\""), true, false,
                   QStringLiteral("\"WATCHING\" Or \"CANCELLED\"")),
            column(QStringLiteral("Sni_Basket"), adInteger, 0, QStringLiteral("0"), true),
        };
        // Snipes has a two-column primary key, so the Notes relationship below must name both
        // columns.
        snipes.indexes = {primaryKey({QStringLiteral("Sni_Auction"), QStringLiteral("Sni_Bidder")}),
                          Index{QStringLiteral("ByStatus"), {QStringLiteral("Sni_Status")}}};
        snipes.keys = {relationship(QStringLiteral("BasketsSnipes"), QStringLiteral("Sni_Basket"),
                                    QStringLiteral("Baskets"), QStringLiteral("Bas_Index"))};
        c.appendTable(snipes);

        Table notes;
        notes.name = QStringLiteral("Notes");
        notes.columns = {column(QStringLiteral("Not_Auction"), adVarWChar, 50, {}, true),
                         column(QStringLiteral("Not_Bidder"), adVarWChar, 50, {}, true)};
        // Both rule fields are adRICascade; expectEverythingKept relies on a change to a Snipes
        // key cascading into Notes.
        notes.keys = {Key{QStringLiteral("SnipesNotes"),
                          adKeyForeign,
                          {QStringLiteral("Not_Auction"), QStringLiteral("Not_Bidder")},
                          QStringLiteral("Snipes"),
                          {QStringLiteral("Sni_Auction"), QStringLiteral("Sni_Bidder")},
                          adRICascade,
                          adRICascade}};
        c.appendTable(notes);
        c.appendView(QStringLiteral("ISnipes"), QStringLiteral("SELECT Sni_Auction, Sni_SnipeTime FROM Snipes"));

        exec(QStringLiteral("INSERT INTO Baskets (Bas_Index, Bas_Name) VALUES (0, 'DEFAULT'), (1, 'A'), (2, 'B')"));
        exec(QStringLiteral("DELETE FROM Baskets WHERE Bas_Index = 2")); // the counter stays at 2
        // Sni_SnipeTime and Sni_Status are left to their defaults.
        exec(QStringLiteral(
            "INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_Basket) VALUES ('1', 'bob', 1), ('2', 'ann', 0)"));
        exec(QStringLiteral("INSERT INTO Notes VALUES ('1', 'bob')"));
    }

    // This helper changes data as it checks, turning bidder 'bob' into 'carl', and its first check
    // expects exactly the rows '1bob1,2ann0'. Each test therefore calls it once, after removing
    // its own extra rows.
    void expectEverythingKept() {
        // Joining auction, bidder and basket for each row in key order, so that '1', 'bob' and 1
        // give 1bob1, checks all rows in one value.
        EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Sni_Auction || Sni_Bidder || Sni_Basket, ',') FROM "
                                       "(SELECT * FROM Snipes ORDER BY Sni_Auction)")),
                  QStringLiteral("1bob1,2ann0"));
        const Table t = Catalog(*conn).table(QStringLiteral("Snipes"));
        ASSERT_NE(t.primaryKey(), nullptr);
        EXPECT_EQ(t.primaryKey()->columns.size(), 2);
        EXPECT_NE(t.index(QStringLiteral("ByStatus")), nullptr);
        EXPECT_NE(t.key(QStringLiteral("BasketsSnipes")), nullptr);
        // The relationships still hold, both ways.
        EXPECT_EQ(failure(QStringLiteral("DELETE FROM Baskets WHERE Bas_Index = 1")), err::kIntegrityViolation);
        EXPECT_EQ(
            failure(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_Basket) VALUES ('3', 'x', 9)")),
            err::kIntegrityViolation);
        EXPECT_EQ(failure(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('1', 'BOB')")),
                  err::kProviderError); // the key, without regard to case
        // Changing part of the Snipes key must cascade through SnipesNotes to the matching Notes
        // row.
        exec(QStringLiteral("UPDATE Snipes SET Sni_Bidder = 'carl' WHERE Sni_Auction = '1'"));
        EXPECT_EQ(value(QStringLiteral("SELECT Not_Bidder FROM Notes")), QStringLiteral("carl")); // cascade
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ISnipes")), QStringLiteral("2"));    // the view reads
    }
};

TEST_F(TableRebuildTest, DefaultChangeRebuildsKeepingRowsKeysIndexesAndRelationships) {
    Catalog(*conn).setColumnDefault(QStringLiteral("Snipes"), QStringLiteral("Sni_SnipeTime"), QStringLiteral("45"));
    // The new default is read back from the catalog and then used by an insert that omits the
    // column.
    EXPECT_EQ(Catalog(*conn).table(QStringLiteral("Snipes")).column(QStringLiteral("Sni_SnipeTime"))->defaultValue,
              QStringLiteral("45"));
    exec(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('9', 'zed')"));
    EXPECT_EQ(value(QStringLiteral("SELECT Sni_SnipeTime FROM Snipes WHERE Sni_Auction = '9'")), QStringLiteral("45"));
    // The extra row goes because expectEverythingKept expects only the two original rows.
    exec(QStringLiteral("DELETE FROM Snipes WHERE Sni_Auction = '9'"));
    expectEverythingKept();
}

TEST_F(TableRebuildTest, ReferencedTableRebuildKeepsItsAutoNumberAndTheRelationshipsToIt) {
    Catalog(*conn).setColumnDefault(QStringLiteral("Baskets"), QStringLiteral("Bas_Name"), QStringLiteral("\"NEW\""));
    // The rebuilt Baskets must keep its AutoNumber counter, which stood at 2 after row 2 was
    // deleted, so the new row gets 3 and the new default NEW. Because of max(), SQLite takes
    // Bas_Name from that same row, which gives 3NEW.
    exec(QStringLiteral("INSERT INTO Baskets DEFAULT VALUES"));
    // An AutoNumber never hands out a number again, not even that of a deleted row.
    EXPECT_EQ(value(QStringLiteral("SELECT max(Bas_Index) || Bas_Name FROM Baskets")), QStringLiteral("3NEW"));
    expectEverythingKept();
}

TEST_F(TableRebuildTest, NewRuleKeepsExistingRowsAndBindsNewOnes) {
    Catalog(*conn).setColumnValidationRule(QStringLiteral("Snipes"), QStringLiteral("Sni_Auction"),
                                           QStringLiteral("Like \"1%\""));
    // The rule is not checked against rows already present: '2' does not match Like "1%" yet
    // stays.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Snipes")), QStringLiteral("2")); // '2' is kept
    EXPECT_EQ(failure(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('3', 'x')")),
              err::kProviderError);
    // The refused insert's message, kept in lastError, includes the rule text.
    EXPECT_TRUE(lastError.contains(QStringLiteral("Like \"1%\"")));
    // failure returns 0 when the statement succeeds; '10' starts with 1.
    EXPECT_EQ(failure(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('10', 'x')")), 0);
    // The empty rule removes it.
    Catalog(*conn).setColumnValidationRule(QStringLiteral("Snipes"), QStringLiteral("Sni_Auction"), QString());
    EXPECT_EQ(failure(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder) VALUES ('3', 'x')")), 0);
    // Both added rows are deleted so that expectEverythingKept sees the original two.
    exec(QStringLiteral("DELETE FROM Snipes WHERE Sni_Auction IN ('3', '10')"));
    expectEverythingKept();
}

TEST_F(TableRebuildTest, RelationshipAddedToATableWithRows) {
    Catalog c(*conn);
    Table users;
    users.name = QStringLiteral("Users");
    users.columns = {column(QStringLiteral("Usr_UserName"), adVarWChar, 50, {}, true)};
    users.indexes = {primaryKey({QStringLiteral("Usr_UserName")})};
    c.appendTable(users);
    const Key usersSnipes = relationship(QStringLiteral("UsersSnipes"), QStringLiteral("Sni_Bidder"),
                                         QStringLiteral("Users"), QStringLiteral("Usr_UserName"));

    // Rows that the relationship would break: refused, and nothing changes.
    EXPECT_EQ(failureOf([&] { c.appendKey(QStringLiteral("Snipes"), usersSnipes); }), err::kProviderError);
    EXPECT_EQ(c.table(QStringLiteral("Snipes")).key(QStringLiteral("UsersSnipes")), nullptr);
    expectEverythingKept();

    // By this point the helper has renamed 'bob' to 'carl', so these two users cover both bidders;
    // for appendKey to succeed, 'CARL' must match 'carl'.
    exec(QStringLiteral("INSERT INTO Users VALUES ('CARL'), ('ann')"));
    c.appendKey(QStringLiteral("Snipes"), usersSnipes);
    // 'ann' is now referenced by Snipes row '2', so deleting that user would break the new
    // relationship.
    EXPECT_EQ(failure(QStringLiteral("DELETE FROM Users WHERE Usr_UserName = 'ann'")), err::kIntegrityViolation);
    EXPECT_NE(c.table(QStringLiteral("Snipes")).key(QStringLiteral("UsersSnipes")), nullptr);
}

TEST_F(TableRebuildTest, UnchangedColumnIsNotRebuiltAndOpenTransactionIsRefused) {
    Catalog c(*conn);
    // SQLite changes schema_version whenever the schema changes, so an unchanged value shows that
    // setting the values already in place rebuilt nothing.
    const QString before = value(QStringLiteral("PRAGMA schema_version"));
    c.setColumnDefault(QStringLiteral("Snipes"), QStringLiteral("Sni_Status"), QStringLiteral("\"WATCHING\""));
    c.setColumnValidationRule(QStringLiteral("Snipes"), QStringLiteral("Sni_Status"),
                              QStringLiteral("\"WATCHING\" Or \"CANCELLED\""));
    EXPECT_EQ(value(QStringLiteral("PRAGMA schema_version")), before);

    // Inside a transaction SQLite keeps enforcing relationships, and dropping the old table
    // would cascade into Notes: the rebuild refuses instead.
    conn->BeginTrans();
    EXPECT_EQ(failureOf([&] {
                  c.setColumnDefault(QStringLiteral("Snipes"), QStringLiteral("Sni_SnipeTime"), QStringLiteral("60"));
              }),
              err::kProviderError);
    conn->RollbackTrans();
    expectEverythingKept();
}

} // namespace
} // namespace lw::ado::test
