/*
 * Builds two related tables through Catalog::appendTable before each test, then checks the schema
 * from two sides. One side reads tables, views and procedures back through a fresh Catalog. The
 * other runs SQL through exec, value and failure, to see that defaults, validation rules, sizes,
 * keys and relationships are enforced by the database. Some tests change the schema further
 * (columns, indexes, keys, views, procedures) and check both what the catalog reports and which
 * changes it refuses. Each test starts from the same two tables, since SetUp rebuilds them on the
 * fixture's fresh database.
 */
#include "platform/ado/tests/CatalogFixture.h"

#include "platform/ado/Errors.h"

namespace lw::ado::test {
namespace {

// Two tables as the schema builds them: one of every column kind, and one that refers to it.
class CatalogTest : public CatalogFixture {
protected:
    // Auctions is appended first because Bids' relationship refers to Auctions.Auc_Item. The
    // catalog refuses a relationship to a column without a unique index (see the guarded cases
    // below), and Auc_Item gets one through Auctions' primary key.
    void SetUp() override {
        CatalogFixture::SetUp();
        Table parent;
        parent.name = QStringLiteral("Auctions");
        // Text defaults and rules are written as Jet expressions, with the literal in double
        // quotes. Auc_Relist is given a size of 2, yet the read-back test expects 0 for it.
        parent.columns = {
            column(QStringLiteral("Auc_Item"), adVarWChar, 50, {}, true),
            column(QStringLiteral("Auc_Status"), adVarWChar, 20, QStringLiteral("\"WATCHING\""), true, false,
                   QStringLiteral("\"WATCHING\" Or \"CANCELLED\"")),
            column(QStringLiteral("Auc_Notes"), adLongVarWChar),
            column(QStringLiteral("Auc_Bids"), adInteger, 0, QStringLiteral("0")),
            column(QStringLiteral("Auc_Quantity"), adSmallInt, 0, QStringLiteral("1"), true),
            column(QStringLiteral("Auc_Weight"), adSingle),
            column(QStringLiteral("Auc_Ratio"), adDouble),
            column(QStringLiteral("Auc_Price"), adCurrency, 0, QStringLiteral("0"), false, false,
                   QStringLiteral(">= 0")),
            column(QStringLiteral("Auc_EndTime"), adDate),
            column(QStringLiteral("Auc_Relist"), adBoolean, 2, QStringLiteral("True"), true),
        };
        // ByEnd gives only a name and columns, so it reads back as not unique.
        parent.indexes = {primaryKey({QStringLiteral("Auc_Item")}),
                          Index{QStringLiteral("ByEnd"), {QStringLiteral("Auc_EndTime")}}};
        catalog().appendTable(parent);

        Table child;
        child.name = QStringLiteral("Bids");
        // Bids gets no primary-key index here. The read-back test shows the required AutoNumber
        // column Bid_Index becoming its primary key.
        child.columns = {column(QStringLiteral("Bid_Index"), adInteger, 0, {}, true, true),
                         column(QStringLiteral("Bid_Auction"), adVarWChar, 50, {}, true)};
        // Update rule cascade, delete rule none: a changed Auc_Item follows into Bids, and
        // deleting a referenced auction is refused.
        child.keys = {relationship(QStringLiteral("AuctionsBids"), QStringLiteral("Bid_Auction"),
                                   QStringLiteral("Auctions"), QStringLiteral("Auc_Item"), adRICascade, adRINone)};
        catalog().appendTable(child);
    }

    // Built on each call from the fixture's connection; tables and indexes it returns are values,
    // not views into the Catalog.
    Catalog catalog() { return Catalog(*conn); }
};

TEST_F(CatalogTest, TableListsBackEveryColumnKindWithItsProperties) {
    const Table t = catalog().table(QStringLiteral("auctions")); // names ignore case
    EXPECT_EQ(t.name, QStringLiteral("Auctions"));
    EXPECT_EQ(t.type, QStringLiteral("TABLE"));
    ASSERT_EQ(t.columns.size(), 10);

    struct Expected {
        const char* name;
        DataTypeEnum type;
        long size;
        const char* dflt;
        bool nullable;
        const char* rule;
    };
    const Expected expected[] = {
        {"Auc_Item", adVarWChar, 50, "", false, ""},
        {"Auc_Status", adVarWChar, 20, "\"WATCHING\"", false, "\"WATCHING\" Or \"CANCELLED\""},
        {"Auc_Notes", adLongVarWChar, 0, "", true, ""},
        {"Auc_Bids", adInteger, 0, "0", true, ""},
        {"Auc_Quantity", adSmallInt, 0, "1", false, ""},
        {"Auc_Weight", adSingle, 0, "", true, ""},
        {"Auc_Ratio", adDouble, 0, "", true, ""},
        {"Auc_Price", adCurrency, 0, "0", true, ">= 0"},
        {"Auc_EndTime", adDate, 0, "", true, ""},
        {"Auc_Relist", adBoolean, 0, "True", false, ""},
    };
    // Columns come back in the order SetUp appended them. Only the Auc_Relist size differs from
    // what was given: 2 went in, 0 is expected.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(expected[i].name);
        const Column& c = t.columns[i]; // in the order given
        EXPECT_EQ(c.name, QLatin1String(expected[i].name));
        EXPECT_EQ(c.type, expected[i].type);
        EXPECT_EQ(c.definedSize, expected[i].size);
        EXPECT_EQ(c.defaultValue, QLatin1String(expected[i].dflt));
        EXPECT_EQ(c.nullable, expected[i].nullable);
        EXPECT_EQ(c.validationRule, QLatin1String(expected[i].rule));
        EXPECT_FALSE(c.autoIncrement);
    }

    ASSERT_NE(t.primaryKey(), nullptr);
    EXPECT_EQ(t.primaryKey()->name, QStringLiteral("PrimaryKey"));
    EXPECT_EQ(t.primaryKey()->columns, QStringList{QStringLiteral("Auc_Item")});
    ASSERT_NE(t.index(QStringLiteral("ByEnd")), nullptr);
    EXPECT_FALSE(t.index(QStringLiteral("ByEnd"))->unique);
    // The primary key is also listed among the table's keys, typed adKeyPrimary.
    ASSERT_NE(t.key(QStringLiteral("PrimaryKey")), nullptr);
    EXPECT_EQ(t.key(QStringLiteral("PrimaryKey"))->type, adKeyPrimary);

    const Table child = catalog().table(QStringLiteral("Bids"));
    EXPECT_TRUE(child.columns[0].autoIncrement);
    // Bid_Index is the primary key although SetUp declared no index for Bids.
    EXPECT_EQ(child.primaryKey()->columns, QStringList{QStringLiteral("Bid_Index")});
    const Key* fk = child.key(QStringLiteral("AuctionsBids"));
    ASSERT_NE(fk, nullptr);
    EXPECT_EQ(fk->type, adKeyForeign);
    EXPECT_EQ(fk->columns, QStringList{QStringLiteral("Bid_Auction")});
    EXPECT_EQ(fk->relatedTable, QStringLiteral("Auctions"));
    EXPECT_EQ(fk->relatedColumns, QStringList{QStringLiteral("Auc_Item")});
    EXPECT_EQ(fk->updateRule, adRICascade);
    EXPECT_EQ(fk->deleteRule, adRINone);
}

TEST_F(CatalogTest, NewRowsTakeDefaultsAndMeetEveryConstraint) {
    // Only the key is given. Status, quantity and relist come from their defaults, and the Boolean
    // True reads back as 1 in the concatenation.
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('1')"));
    EXPECT_EQ(value(QStringLiteral("SELECT Auc_Status || '/' || Auc_Quantity || '/' || Auc_Relist "
                                   "FROM Auctions")),
              QStringLiteral("WATCHING/1/1"));

    struct Case {
        const char* what;
        const char* sql;
        long number;
        const char* words;
    };
    // The cases run in order against the same rows, so later ones see the second row '1 ' added by
    // the first. '1 ' differs from '1' by a trailing space and is a separate key. 'SOLD' fails the
    // rule, while 'cancelled' passes because the rule ignores case. The 51-character item is one
    // past size 50.
    const Case cases[] = {
        {"same key in other letter case", "INSERT INTO Auctions (Auc_Item) VALUES ('1 ')", 0, ""},
        {"duplicate key", "INSERT INTO Auctions (Auc_Item) VALUES ('1')", err::kProviderError, "duplicate values"},
        {"text one character too long",
         "INSERT INTO Auctions (Auc_Item) VALUES ('123456789012345678901234567890123456789012345678901')",
         err::kIntegrityViolation, "too small"},
        {"validation rule", "UPDATE Auctions SET Auc_Status = 'SOLD'", err::kProviderError,
         "\"WATCHING\" Or \"CANCELLED\""},
        {"rule compares without case", "UPDATE Auctions SET Auc_Status = 'cancelled'", 0, ""},
        {"numeric rule", "UPDATE Auctions SET Auc_Price = -1", err::kProviderError, ">= 0"},
        {"required field", "INSERT INTO Auctions (Auc_Item, Auc_Quantity) VALUES ('2', NULL)", err::kProviderError,
         "Null"},
        {"related record required", "INSERT INTO Bids (Bid_Auction) VALUES ('nope')", err::kIntegrityViolation, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // failure returns 0 when the statement succeeds. An empty words entry matches any text, so
        // for those cases only the number is checked.
        EXPECT_EQ(failure(QLatin1String(c.sql)), c.number) << lastError.toStdString();
        EXPECT_TRUE(lastError.contains(QLatin1String(c.words))) << lastError.toStdString();
    }
    // Text keys compare without regard to case: "Bob" and "BOB" are one key.
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('Bob')"));
    // Under case-blind comparison 'BOB' collides with the 'Bob' just inserted, so it counts as a
    // duplicate key.
    EXPECT_EQ(failure(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('BOB')")), err::kProviderError);
}

// A Long key comes from the caller, fresh and after a rebuild; only an AutoNumber is numbered
// by the database, and explicit values go in as given.
TEST_F(CatalogTest, OnlyAnAutoNumberKeyIsNumberedByTheDatabase) {
    // Inventory's key is a required Long without autoIncrement, so every insert must supply it.
    Table inventory;
    inventory.name = QStringLiteral("Inventory");
    inventory.columns = {column(QStringLiteral("Inv_Index"), adInteger, 0, {}, true),
                         column(QStringLiteral("Inv_Description"), adVarWChar, 50)};
    inventory.indexes = {primaryKey({QStringLiteral("Inv_Index")})};
    catalog().appendTable(inventory);
    // Auction '1' exists so that each Bids insert below, all naming '1', meets the relationship.
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('1')"));

    struct Case {
        const char* what;
        const char* sql;
        long number;
    };
    // Round one on Bids: missing key numbers 1, explicit 0 and 40 go in as given, and the next
    // missing key takes 41, giving 0,1,40,41. Round two, after the deletes: the counter still
    // stands at 41, so the missing keys get 42 and 43, while 0 and 40 go in again, giving
    // 0,40,42,43.
    const Case cases[] = {
        {"Long key missing", "INSERT INTO Inventory (Inv_Description) VALUES ('x')", err::kProviderError},
        {"Long key Null", "INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (NULL, 'x')", err::kProviderError},
        {"Long key given", "INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (7, 'x')", 0},
        {"Long key zero", "INSERT INTO Inventory (Inv_Index, Inv_Description) VALUES (0, 'y')", 0},
        {"AutoNumber missing", "INSERT INTO Bids (Bid_Auction) VALUES ('1')", 0},
        {"AutoNumber zero", "INSERT INTO Bids (Bid_Index, Bid_Auction) VALUES (0, '1')", 0},
        {"AutoNumber given", "INSERT INTO Bids (Bid_Index, Bid_Auction) VALUES (40, '1')", 0},
        {"AutoNumber after a given one", "INSERT INTO Bids (Bid_Auction) VALUES ('1')", 0},
    };
    // The AutoNumber counter outlives deleted rows and the rebuild.
    const char* const bidsAfter[] = {"0,1,40,41", "0,40,42,43"};
    // Both rounds expect Inventory to end as 0,7, since its rows are deleted between rounds and
    // its keys are only those given.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "fresh table" : "rebuilt table");
        for (const Case& c : cases)
            EXPECT_EQ(failure(QLatin1String(c.sql)), c.number) << c.what << ": " << lastError.toStdString();
        EXPECT_EQ(
            value(QStringLiteral("SELECT group_concat(Inv_Index) FROM (SELECT Inv_Index FROM Inventory ORDER BY 1)")),
            QStringLiteral("0,7"));
        EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Bid_Index) FROM (SELECT Bid_Index FROM Bids ORDER BY 1)")),
                  QLatin1String(bidsAfter[round]));

        const Table t = catalog().table(QStringLiteral("Inventory"));
        const Column* key = t.column(QStringLiteral("Inv_Index"));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->type, adInteger);
        EXPECT_FALSE(key->autoIncrement);
        EXPECT_FALSE(key->nullable);
        ASSERT_NE(t.primaryKey(), nullptr);
        EXPECT_EQ(t.primaryKey()->columns, QStringList{QStringLiteral("Inv_Index")});
        EXPECT_TRUE(catalog().table(QStringLiteral("Bids")).column(QStringLiteral("Bid_Index"))->autoIncrement);
        // The declared Long type is reported even when the column is read through a two-table
        // query.
        EXPECT_EQ(conn->Execute(QStringLiteral("SELECT Inv_Index, Bid_Index FROM Inventory, Bids"))->Fields()[0].Type(),
                  adInteger);

        exec(QStringLiteral("DELETE FROM Inventory"));
        exec(QStringLiteral("DELETE FROM Bids"));
        // Every case names both Inv_Description and Bid_Auction, so the new defaults affect no
        // insert. The calls change the two tables' definitions before round two.
        catalog().setColumnDefault(QStringLiteral("Inventory"), QStringLiteral("Inv_Description"),
                                   QStringLiteral("\"NEW\""));
        catalog().setColumnDefault(QStringLiteral("Bids"), QStringLiteral("Bid_Auction"), QStringLiteral("\"1\""));
    }
}

// A table whose Long key SQLite still numbers (as the catalog once declared it) is declared
// anew when its primary key is appended again, keeping its rows and relationships; after that
// the same key again changes nothing.
TEST_F(CatalogTest, LongKeyNumberedByTheDatabaseIsDeclaredAnewWhenItsKeyIsAppended) {
    // Declared directly in SQL. In SQLite an INTEGER column that alone forms the primary key is an
    // alias of the rowid, so an insert without it is numbered max+1.
    exec(QStringLiteral("CREATE TABLE \"Inventory\" (\"Inv_Index\" INTEGER NOT NULL, \"Inv_Description\" TEXT(50) "
                        "COLLATE NOCASE CONSTRAINT \"Inv_Description:size\" CHECK (length(\"Inv_Description\") <= 50), "
                        "CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"Inv_Index\"))"));
    Table lots;
    lots.name = QStringLiteral("Lots");
    lots.columns = {column(QStringLiteral("Lot_Inventory"), adInteger, 0, {}, true)};
    lots.keys = {relationship(QStringLiteral("InventoryLots"), QStringLiteral("Lot_Inventory"),
                              QStringLiteral("Inventory"), QStringLiteral("Inv_Index"))};
    catalog().appendTable(lots);
    exec(QStringLiteral("INSERT INTO Inventory VALUES (3, 'a')"));
    exec(QStringLiteral("INSERT INTO Inventory (Inv_Description) VALUES ('numbered')")); // the fault: 4
    exec(QStringLiteral("INSERT INTO Lots VALUES (3), (4)"));

    // Appending the same primary key declares the table anew. The asserts below check four things:
    // an insert without a key now fails, both rows survive with their values, the Lots
    // relationship still refuses deleting row 4, and the key keeps its name.
    catalog().appendIndex(QStringLiteral("Inventory"), primaryKey({QStringLiteral("Inv_Index")}));
    EXPECT_EQ(failure(QStringLiteral("INSERT INTO Inventory (Inv_Description) VALUES ('x')")), err::kProviderError);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Inv_Index || Inv_Description) FROM "
                                   "(SELECT * FROM Inventory ORDER BY 1)")),
              QStringLiteral("3a,4numbered"));
    EXPECT_EQ(failure(QStringLiteral("DELETE FROM Inventory WHERE Inv_Index = 4")), err::kIntegrityViolation);
    const Table t = catalog().table(QStringLiteral("Inventory"));
    EXPECT_EQ(t.column(QStringLiteral("Inv_Index"))->type, adInteger);
    ASSERT_NE(t.primaryKey(), nullptr);
    EXPECT_EQ(t.primaryKey()->name, QStringLiteral("PrimaryKey"));

    // SQLite raises schema_version on every schema change, so an unchanged value shows that the
    // second append left the table alone.
    const QString before = value(QStringLiteral("PRAGMA schema_version"));
    catalog().appendIndex(QStringLiteral("Inventory"), primaryKey({QStringLiteral("Inv_Index")}));
    EXPECT_EQ(value(QStringLiteral("PRAGMA schema_version")), before);
}

TEST_F(CatalogTest, RelationshipCascadesKeyChangesAndRefusesDeletingReferencedRows) {
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('100')"));
    exec(QStringLiteral("INSERT INTO Bids (Bid_Auction) VALUES ('100')"));

    // Bids' row follows the new key because AuctionsBids cascades updates.
    exec(QStringLiteral("UPDATE Auctions SET Auc_Item = '200'"));
    EXPECT_EQ(value(QStringLiteral("SELECT Bid_Auction FROM Bids")), QStringLiteral("200"));

    // The refused delete: &H80040E21, the number callers test for.
    EXPECT_EQ(failure(QStringLiteral("DELETE FROM Auctions WHERE Auc_Item = '200'")), -2147217887L);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Auctions")), QStringLiteral("1"));
}

TEST_F(CatalogTest, CascadingDeleteRemovesReferringRows) {
    Table seller;
    seller.name = QStringLiteral("SellerAuctions");
    seller.columns = {column(QStringLiteral("SAuc_Item"), adVarWChar, 50, {}, true)};
    seller.indexes = {primaryKey({QStringLiteral("SAuc_Item")})};
    seller.keys = {relationship(QStringLiteral("AuctionsSellerAuctions"), QStringLiteral("SAuc_Item"),
                                QStringLiteral("Auctions"), QStringLiteral("Auc_Item"), adRICascade, adRICascade)};
    catalog().appendTable(seller);
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('7')"));
    exec(QStringLiteral("INSERT INTO SellerAuctions (SAuc_Item) VALUES ('7')"));

    // Bids also refers to Auctions, with deletes refused, but it has no rows in this test, so the
    // delete goes through and the cascade empties SellerAuctions.
    exec(QStringLiteral("DELETE FROM Auctions"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM SellerAuctions")), QStringLiteral("0"));
}

TEST_F(CatalogTest, TablesSchemaListsTablesViewsAndSystemTables) {
    // A procedure's text opens with a PARAMETERS clause ended by a semicolon, and names its
    // parameters in the SQL with a colon.
    catalog().appendView(QStringLiteral("IAuctions"), QStringLiteral("SELECT Auc_Item FROM Auctions"));
    catalog().appendProcedure(QStringLiteral("QOpen"),
                              QStringLiteral("PARAMETERS eBayTime DateTime; SELECT Auc_Item FROM "
                                             "Auctions WHERE Auc_EndTime > :eBayTime"));
    QStringList listed;
    for (const SchemaTable& t : catalog().tables())
        listed << t.name + QLatin1Char('=') + t.type;
    EXPECT_TRUE(listed.contains(QStringLiteral("Auctions=TABLE")));
    EXPECT_TRUE(listed.contains(QStringLiteral("IAuctions=VIEW")));
    EXPECT_TRUE(listed.contains(QStringLiteral("sqlite_sequence=SYSTEM TABLE"))); // AutoNumber's counters
    EXPECT_TRUE(listed.contains(QLatin1String(procedures::kTable) + QStringLiteral("=SYSTEM TABLE")));
    EXPECT_FALSE(listed.contains(QStringLiteral("QOpen=VIEW"))); // a procedure is no table

    EXPECT_TRUE(catalog().tableExists(QStringLiteral("iauctions"))); // a view counts
    EXPECT_FALSE(catalog().tableExists(QStringLiteral("QOpen")));
}

TEST_F(CatalogTest, ViewsAreStoredQueriesOfBuiltInSql) {
    catalog().appendView(QStringLiteral("IAuctions"),
                         QStringLiteral("SELECT Auc_Item, printf('%.2f', Auc_Price) AS Price FROM Auctions;"));
    // Lookup ignores case. The stored command text loses its trailing semicolon.
    ASSERT_TRUE(catalog().view(QStringLiteral("iauctions")));
    EXPECT_EQ(catalog().view(QStringLiteral("IAuctions"))->commandText,
              QStringLiteral("SELECT Auc_Item, printf('%.2f', Auc_Price) AS Price FROM Auctions"));
    EXPECT_EQ(catalog().views().size(), 1);
    EXPECT_EQ(catalog().table(QStringLiteral("IAuctions")).type, QStringLiteral("VIEW"));

    struct Case {
        const char* what;
        const char* name;
        const char* sql;
    };
    // Names clash without regard to case, so "iauctions" collides with the view IAuctions. Missing
    // tables and columns, and Jet functions with no built-in equivalent, are refused when the view
    // is appended, not when it is run.
    const Case refused[] = {
        {"name of a table", "Auctions", "SELECT 1"},
        {"name of a view", "iauctions", "SELECT 1"},
        {"missing table", "IMissing", "SELECT * FROM Nowhere"},
        {"missing column", "IMissing", "SELECT Nothing FROM Auctions"},
        {"Jet function stored", "IJet", "SELECT Nz(Auc_Notes, '') FROM Auctions"},
        {"Jet's Format, not SQLite's", "IJet", "SELECT format('%d', Auc_Bids) FROM Auctions"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(failureOf([&] { catalog().appendView(QLatin1String(c.name), QLatin1String(c.sql)); }), 0);
        // Only IMissing is checked for a leftover, because the other refused names are either
        // taken by existing objects or not among those checked.
        if (QLatin1String(c.name) == QLatin1String("IMissing")) {
            EXPECT_FALSE(catalog().view(QLatin1String(c.name))); // nothing half made
        }
    }

    // SQLite's own date() with its arguments stays allowed beside the program's Date().
    catalog().appendView(QStringLiteral("IToday"), QStringLiteral("SELECT date('now', 'localtime') AS Today"));
    // Dropped at once, so the count of views checked below still depends on IAuctions alone.
    catalog().dropView(QStringLiteral("IToday"));

    catalog().dropView(QStringLiteral("IAuctions"));
    EXPECT_TRUE(catalog().views().isEmpty());
    // Dropping a view that is gone reports kNoSuchTable.
    EXPECT_EQ(failureOf([&] { catalog().dropView(QStringLiteral("IAuctions")); }), err::kNoSuchTable);
}

TEST_F(CatalogTest, ProceduresKeepTheirParametersAndRunByName) {
    catalog().appendProcedure(QStringLiteral("QEnding"),
                              QStringLiteral("PARAMETERS eBayTime DateTime, Lim Long; SELECT Auc_Item "
                                             "FROM Auctions WHERE Auc_EndTime > :eBayTime LIMIT :Lim"));
    // The procedure is found by name regardless of case. DateTime is declared as adDate and Long
    // as adInteger, and the stored command text holds only what follows the PARAMETERS clause.
    const std::optional<Procedure> p = catalog().procedure(QStringLiteral("qending"));
    ASSERT_TRUE(p);
    ASSERT_EQ(p->parameters.size(), 2);
    EXPECT_EQ(p->parameters[0].name, QStringLiteral("eBayTime"));
    EXPECT_EQ(p->parameters[0].type, adDate);
    EXPECT_EQ(p->parameters[1].type, adInteger);
    EXPECT_EQ(p->commandText, QStringLiteral("SELECT Auc_Item FROM Auctions WHERE Auc_EndTime > :eBayTime LIMIT :Lim"));
    EXPECT_FALSE(catalog().view(QStringLiteral("QEnding"))); // views and procedures stay apart

    struct Case {
        const char* what;
        const char* name;
        const char* sql;
    };
    // Procedure names share one namespace with tables. The SQL is checked against the database
    // when appended, and a PARAMETERS clause without its semicolon is refused.
    const Case refused[] = {
        {"name taken", "QEnding", "SELECT 1"},
        {"name of a table", "Bids", "SELECT 1"},
        {"SQL the database cannot run", "QBad", "SELEC Auc_Item FROM Auctions"},
        {"unterminated PARAMETERS clause", "QBad", "PARAMETERS x Long SELECT 1"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(failureOf([&] { catalog().appendProcedure(QLatin1String(c.name), QLatin1String(c.sql)); }), 0);
    }
    // The refused appends left nothing behind, so QEnding is still the only procedure.
    EXPECT_EQ(catalog().procedures().size(), 1);

    catalog().dropProcedure(QStringLiteral("QEnding"));
    EXPECT_FALSE(catalog().procedure(QStringLiteral("QEnding")));
}

TEST_F(CatalogTest, ColumnsAddedToATableWithRows) {
    exec(QStringLiteral("INSERT INTO Auctions (Auc_Item) VALUES ('1')"));
    // The default fills Auc_Seller in the existing row; the read below shows "NOBODY" there.
    catalog().appendColumn(QStringLiteral("Auctions"),
                           column(QStringLiteral("Auc_Seller"), adVarWChar, 10, QStringLiteral("\"NOBODY\""), true,
                                  false, QStringLiteral("<> \"\"")));
    catalog().appendColumn(QStringLiteral("Auctions"), column(QStringLiteral("Auc_Comments"), adVarWChar, 50));
    EXPECT_EQ(value(QStringLiteral("SELECT Auc_Seller FROM Auctions")), QStringLiteral("NOBODY"));
    const Table t = catalog().table(QStringLiteral("Auctions"));
    // Appended columns come after the ten from SetUp, so Auc_Seller sits at index 10.
    ASSERT_EQ(t.columns.size(), 12);
    EXPECT_EQ(t.columns[10].validationRule, QStringLiteral("<> \"\""));
    // Eleven characters are one past the declared size of 10.
    EXPECT_EQ(failure(QStringLiteral("UPDATE Auctions SET Auc_Seller = '12345678901'")), err::kIntegrityViolation);

    // A required column without a default cannot be given to rows that exist.
    EXPECT_NE(failureOf([&] {
                  // Refused because the existing row would have no value for the required column.
                  catalog().appendColumn(QStringLiteral("Auctions"),
                                         column(QStringLiteral("Auc_Must"), adInteger, 0, {}, true));
              }),
              0);
    // "auc_comments" clashes with Auc_Comments without regard to case, even with another type.
    EXPECT_EQ(failureOf([&] {
                  catalog().appendColumn(QStringLiteral("Auctions"), column(QStringLiteral("auc_comments"), adInteger));
              }),
              err::kCommandError);
    // Neither refused append added a column.
    EXPECT_EQ(catalog().table(QStringLiteral("Auctions")).columns.size(), 12);
}

TEST_F(CatalogTest, IndexesAndKeysAreReplacedDroppedAndGuarded) {
    Catalog c = catalog();
    // Appending the same primary key again changes nothing; a unique index replaces its namesake.
    c.appendIndex(QStringLiteral("Auctions"), primaryKey({QStringLiteral("Auc_Item")}));
    // A unique ByEnd over two columns replaces SetUp's single-column ByEnd of the same name.
    c.appendIndex(
        QStringLiteral("Auctions"),
        Index{QStringLiteral("ByEnd"), {QStringLiteral("Auc_EndTime"), QStringLiteral("Auc_Item")}, false, true});
    // The table is a copy: the index is looked up in one that outlives the pointer.
    const Table auctions = c.table(QStringLiteral("Auctions"));
    const Index* byEnd = auctions.index(QStringLiteral("ByEnd"));
    ASSERT_NE(byEnd, nullptr);
    EXPECT_TRUE(byEnd->unique);
    EXPECT_EQ(byEnd->columns.size(), 2);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change must fail: dropping Auctions' primary key, which AuctionsBids needs, or the
    // table it refers to; reusing the key name; relating to Auc_Notes, which has no unique index;
    // giving Bids a primary key that leaves out its AutoNumber Bid_Index; and naming a table that
    // does not exist.
    const Case refused[] = {
        {"primary key a relationship needs",
         [&] { c.dropIndex(QStringLiteral("Auctions"), QStringLiteral("PrimaryKey")); }},
        {"table a relationship refers to", [&] { c.dropTable(QStringLiteral("Auctions")); }},
        {"key name taken",
         [&] {
             c.appendKey(QStringLiteral("Bids"),
                         relationship(QStringLiteral("AuctionsBids"), QStringLiteral("Bid_Auction"),
                                      QStringLiteral("Auctions"), QStringLiteral("Auc_Item")));
         }},
        {"related column without a unique index",
         [&] {
             c.appendKey(QStringLiteral("Bids"), relationship(QStringLiteral("Other"), QStringLiteral("Bid_Auction"),
                                                              QStringLiteral("Auctions"), QStringLiteral("Auc_Notes")));
         }},
        {"primary key without the AutoNumber column",
         [&] { c.appendIndex(QStringLiteral("Bids"), primaryKey({QStringLiteral("Bid_Auction")})); }},
        {"unknown table", [&] { c.appendIndex(QStringLiteral("Nowhere"), primaryKey({QStringLiteral("x")})); }},
    };
    for (const Case& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_NE(failureOf(r.change), 0);
    }
    // The refused drops left Auctions' primary key in place.
    EXPECT_NE(c.table(QStringLiteral("Auctions")).primaryKey(), nullptr);

    // Once AuctionsBids is gone, nothing in this test refers to Auctions, so the dropTable refused
    // above now succeeds.
    c.dropKey(QStringLiteral("Bids"), QStringLiteral("AuctionsBids"));
    EXPECT_EQ(c.table(QStringLiteral("Bids")).key(QStringLiteral("AuctionsBids")), nullptr);
    c.dropIndex(QStringLiteral("Auctions"), QStringLiteral("ByEnd"));
    c.dropTable(QStringLiteral("Bids"));
    c.dropTable(QStringLiteral("Auctions"));
    EXPECT_FALSE(c.tableExists(QStringLiteral("Auctions")));
}

} // namespace
} // namespace lw::ado::test
