// The table builder on a small database of its own.
#include "LWDataManager/cDBTable.h"

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using LWDataManager::cDBTable;
using namespace lw::ado;

namespace {

// Each test gets its own database file, t.mdb, in a temporary home, a catalog over that file, and
// the texts the builder reported.
class DBTable : public ::testing::Test {
protected:
    // home is declared before connection, so it already exists when the constructor body asks it
    // for the file path.
    DBTable() : connection(Connection::create()) {
        connection->Create(home.file(QStringLiteral("t.mdb")));
        catalog = std::make_unique<Catalog>(*connection);
    }

    cDBTable builder() {
        // Only the first string of each report is kept, so the tests count reports and match them
        // by their text.
        return cDBTable([this](const QString& text, const QString&) { reports << text; });
    }
    // Items(Itm_Key Text 10 required, Itm_Note Text 20 default "n/a" rule "n/a" Or "ok").
    void makeItems() {
        // Builds the two-column Items table that the tests on an existing table start from.
        cDBTable b = builder();
        b.LoadTable(QStringLiteral("Items"), *catalog);
        b.AddColumn(QStringLiteral("Itm_Key"), adVarWChar, 10, QString(), true, false, QString());
        b.AddColumn(QStringLiteral("Itm_Note"), adVarWChar, 20, QStringLiteral("\"n/a\""), false, false,
                    QStringLiteral("\"n/a\" Or \"ok\""));
        b.Save();
    }
    // Returns a default Column when the name is missing, so the checks that follow fail on its
    // values instead of dereferencing null.
    Column column(const QString& table, const QString& name) {
        const Table t = catalog->table(table);
        const Column* c = t.column(name);
        return c ? *c : Column{};
    }

    lw::test::TempHome home;
    ConnectionPtr connection;
    std::unique_ptr<Catalog> catalog;
    QStringList reports;
};

TEST_F(DBTable, NewTableIsStoredAtSaveWithItsColumnsInOrder) {
    cDBTable b = builder();
    b.LoadTable(QStringLiteral("Items"), *catalog);
    b.AddColumn(QStringLiteral("Itm_Index"), adInteger, 0, QString(), true, true, QString());
    b.AddColumn(QStringLiteral("Itm_Flag"), adVarWChar, 1, QStringLiteral("\"n\""), true, false,
                QStringLiteral("\"y\" OR \"n\""));
    // The same name again only sets the rule and the default of the first.
    b.AddColumn(QStringLiteral("Itm_Flag"), adInteger, 0, QStringLiteral("\"y\""), false, false, QString());
    b.AddColumn(QStringLiteral("Itm_Price"), adCurrency, 0, QStringLiteral("0"), false, false, QStringLiteral(" > 0"));
    // For a new table nothing reaches the database before Save.
    EXPECT_FALSE(catalog->tableExists(QStringLiteral("Items")));
    b.Save();

    const Table t = catalog->table(QStringLiteral("Items"));
    // Four AddColumn calls give three columns, because the second Itm_Flag call merged into the
    // first one.
    ASSERT_EQ(t.columns.size(), 3);
    EXPECT_EQ(t.columns[0].name, QStringLiteral("Itm_Index"));
    EXPECT_TRUE(t.columns[0].autoIncrement);
    // Type adVarWChar and size 1 come from the first call. The default "y" comes from the second
    // call, and the rule is empty because the second call passed none.
    EXPECT_EQ(t.columns[1].type, adVarWChar);
    EXPECT_EQ(t.columns[1].definedSize, 1);
    EXPECT_FALSE(t.columns[1].nullable);
    EXPECT_EQ(t.columns[1].defaultValue, QStringLiteral("\"y\""));
    EXPECT_TRUE(t.columns[1].validationRule.isEmpty());
    // The rule was given as " > 0", so it is trimmed before comparing.
    EXPECT_EQ(t.columns[2].validationRule.trimmed(), QStringLiteral("> 0"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DBTable, ExistingTableGetsAMissingColumnAtOnceAndLast) {
    makeItems();
    cDBTable b = builder();
    b.LoadTable(QStringLiteral("Items"), *catalog);
    b.AddColumn(QStringLiteral("Itm_Extra"), adSmallInt, 0, QStringLiteral("7"), false, false, QString());
    const Table t = catalog->table(QStringLiteral("Items"));
    ASSERT_EQ(t.columns.size(), 3);
    EXPECT_EQ(t.columns.last().name, QStringLiteral("Itm_Extra"));
    EXPECT_EQ(t.columns.last().defaultValue, QStringLiteral("7"));
    b.Save();
    // Save adds no second copy of the column.
    EXPECT_EQ(catalog->table(QStringLiteral("Items")).columns.size(), 3);
}

TEST_F(DBTable, ExistingColumnKeepsItsTypeAndGetsOnlyRuleAndGivenDefault) {
    makeItems();
    connection->Execute(QStringLiteral("INSERT INTO Items (Itm_Key, Itm_Note) VALUES ('k', 'ok')"));
    const struct {
        const char* dflt;
        const char* rule;
        const char* wantDefault;
        const char* wantRule;
    } cases[] = {
        {"\"ok\"", "\"ok\" Or \"bad\"", "\"ok\"", "\"ok\" Or \"bad\""},
        {"", "", "\"ok\"", ""}, // an empty default keeps the current one; an empty rule removes it
    };
    // The cases run in order on the same table. The second case's empty default therefore keeps
    // the "ok" that the first case set, while its empty rule clears the first case's rule.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rule);
        cDBTable b = builder();
        b.LoadTable(QStringLiteral("Items"), *catalog);
        b.AddColumn(QStringLiteral("Itm_Note"), adInteger, 0, QLatin1String(k.dflt), true, false,
                    QLatin1String(k.rule));
        b.Save();
        const Column c = column(QStringLiteral("Items"), QStringLiteral("Itm_Note"));
        EXPECT_EQ(c.type, adVarWChar);
        EXPECT_EQ(c.definedSize, 20);
        EXPECT_TRUE(c.nullable);
        EXPECT_EQ(c.defaultValue, QLatin1String(k.wantDefault));
        EXPECT_EQ(c.validationRule, QLatin1String(k.wantRule));
    }
    auto rs = connection->Execute(QStringLiteral("SELECT Itm_Note FROM Items"));
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
}

TEST_F(DBTable, ColumnTheDatabaseRefusesIsReportedOnceByNameAndTheRestIsBuilt) {
    makeItems();
    // With this row already in the table, the new required column below has no value it could
    // hold.
    connection->Execute(QStringLiteral("INSERT INTO Items (Itm_Key) VALUES ('k')"));
    cDBTable b = builder();
    b.LoadTable(QStringLiteral("Items"), *catalog);
    // A required column without a default cannot be added beside rows that would hold Null.
    b.AddColumn(QStringLiteral("Itm_Number"), adInteger, 0, QString(), true, false, QString());
    b.AddColumn(QStringLiteral("Itm_After"), adVarWChar, 5, QString(), false, false, QString());
    b.Save();
    ASSERT_EQ(reports.size(), 1);
    // Reports are made as "Error N (text) in procedure P of Class Module cDBTable"; both ends of
    // the text are checked.
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Error 121 (There was an error adding the Column Itm_Number "
                                                     "to the database. ")))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral(") in procedure AddColumn of Class Module cDBTable")));
    const Table t = catalog->table(QStringLiteral("Items"));
    EXPECT_EQ(t.column(QStringLiteral("Itm_Number")), nullptr);
    EXPECT_NE(t.column(QStringLiteral("Itm_After")), nullptr);
}

TEST_F(DBTable, IndexesAndKeysByName) {
    makeItems();
    cDBTable parent = builder();
    // Kinds gets its own primary key on Knd_Note below, so that the foreign key from Items has a
    // key to refer to.
    parent.LoadTable(QStringLiteral("Kinds"), *catalog);
    parent.AddColumn(QStringLiteral("Knd_Note"), adVarWChar, 20, QString(), true, false, QString());
    parent.Save();

    cDBTable keys = builder();
    // Load rather than LoadTable is used, because every call below names its table itself.
    keys.Load(*catalog);
    const QStringList pk{QStringLiteral("Itm_Key")};
    EXPECT_TRUE(keys.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Items"), pk, true, true, false,
                              adIndexNullsDisallow));
    EXPECT_TRUE(keys.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Items"), pk, true, true, false,
                              adIndexNullsDisallow));
    EXPECT_TRUE(keys.AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Kinds"), {QStringLiteral("Knd_Note")}, true,
                              true, false, adIndexNullsDisallow));
    EXPECT_EQ(catalog->table(QStringLiteral("Items")).indexes.size(), 1);

    // adRINone for both rules; the refused second key asks for cascade.
    EXPECT_TRUE(keys.AddKey(QStringLiteral("KindsItems"), QStringLiteral("Items"), QStringLiteral("Itm_Note"),
                            QStringLiteral("Kinds"), QStringLiteral("Knd_Note"), adKeyForeign, adRINone, adRINone));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();
    // A second key of the same name is refused and the first stays.
    EXPECT_FALSE(keys.AddKey(QStringLiteral("KindsItems"), QStringLiteral("Items"), QStringLiteral("Itm_Key"),
                             QStringLiteral("Kinds"), QStringLiteral("Knd_Note"), adKeyForeign, adRICascade,
                             adRICascade));
    // Only the refused key is reported.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral(") in procedure AddKey of Class Module cDBTable")));
    // The table comes back as a copy: kept alive while its key is looked at.
    const auto items = catalog->table(QStringLiteral("Items"));
    const Key* kept = items.key(QStringLiteral("KindsItems"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->columns, QStringList{QStringLiteral("Itm_Note")});

    reports.clear();

    // Dropping what is not there says nothing.
    keys.DeleteKey(QStringLiteral("NoSuchKey"), QStringLiteral("Items"));
    // Missing keys and missing tables both pass quietly.
    keys.DeleteKey(QStringLiteral("KindsItems"), QStringLiteral("NoSuchTable"));
    EXPECT_TRUE(reports.isEmpty());
    // The real key is dropped, and the Items table read again no longer has it.
    keys.DeleteKey(QStringLiteral("KindsItems"), QStringLiteral("Items"));
    EXPECT_EQ(catalog->table(QStringLiteral("Items")).key(QStringLiteral("KindsItems")), nullptr);
}

} // namespace
