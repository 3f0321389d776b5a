/*
 * Reads tables, views and query results through Recordset and checks the field descriptions, typed
 * values, cursor moves and refusals. SetUp creates two related tables, three item rows and a view
 * over their join, and each test reads them back through Open or Execute.
 */
#include "AdoFixture.h"

#include "platform/ado/TypeMap.h"

namespace lw::ado::test {
namespace {

class RecordsetRead : public AdoTest {
protected:
    void SetUp() override {
        AdoTest::SetUp();
        exec(QStringLiteral("CREATE TABLE Categories (Cat_Index INTEGER NOT NULL PRIMARY KEY, "
                            "Cat_Name TEXT(50) COLLATE NOCASE)"));
        exec(QStringLiteral("CREATE TABLE Items (Itm_Item TEXT(20) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                            "Itm_Price CURRENCY REAL, Itm_End DATETIME, Itm_Sold BOOLEAN, Itm_Bids SMALLINT, "
                            "Itm_Notes LONGTEXT, Itm_Category INTEGER REFERENCES Categories(Cat_Index))"));
        exec(QStringLiteral("INSERT INTO Categories VALUES (0, 'DEFAULT'), (1, 'Books')"));
        // Row '100' has a Null Itm_Notes and row '300' has empty notes, so Null and empty text can
        // be told apart.
        exec(QStringLiteral("INSERT INTO Items VALUES ('100', 12.5, '2002-12-10 15:33:03', 1, 3, NULL, 1), "
                            "('200', 0.5, NULL, 0, 0, 'note', 0), ('300', 7, '2003-01-01 00:00:00', 0, 1, '', 1)"));
        // The printf column is an expression with no base column; it is used to check fields that
        // come from no table.
        exec(QStringLiteral("CREATE VIEW IItems AS SELECT Items.Itm_Item, Categories.Cat_Name, "
                            "printf('%.2f', Itm_Price) AS REPLACE_Itm_Price FROM Items "
                            "INNER JOIN Categories ON Categories.Cat_Index = Items.Itm_Category"));
    }
};

TEST_F(RecordsetRead, FieldsCarryNameTypeSizeAndTypedValues) {
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("Items"), conn, adOpenKeyset, adLockOptimistic, adCmdTable);
    ASSERT_EQ(rs->Fields().Count(), 7);
    const struct {
        const char* name;
        DataTypeEnum type;
        long size;
    } expected[] = {{"Itm_Item", adVarWChar, 20},  {"Itm_Price", adCurrency, 0}, {"Itm_End", adDate, 0},
                    {"Itm_Sold", adBoolean, 0},    {"Itm_Bids", adSmallInt, 0},  {"Itm_Notes", adLongVarWChar, 0},
                    {"Itm_Category", adInteger, 0}};
    for (int i = 0; i < 7; ++i) {
        Field& f = rs->Fields()[i];
        EXPECT_EQ(f.Name(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(f.Type(), expected[i].type) << expected[i].name;
        EXPECT_EQ(f.DefinedSize(), expected[i].size) << expected[i].name;
        // Looking a field up by its upper-cased name returns the same Field object, so names match
        // regardless of case.
        EXPECT_EQ(&rs->Fields()[QString::fromUtf8(expected[i].name).toUpper()], &f);
    }
    EXPECT_TRUE(rs->Fields()[QStringLiteral("Itm_Item")].Attributes() & adFldKeyColumn);
    EXPECT_FALSE(rs->Fields()[QStringLiteral("Itm_Item")].Attributes() & adFldIsNullable);
    // Values arrive typed: DATETIME text as a date, BOOLEAN 1 as true and CURRENCY as a number.
    EXPECT_EQ(rs->Collect(QStringLiteral("Itm_End")), QVariant(lw::wallTime(2002, 12, 10, 15, 33, 3)));
    EXPECT_EQ(rs->Collect(QStringLiteral("Itm_Sold")), QVariant(true));
    EXPECT_EQ(rs->Collect(QStringLiteral("Itm_Price")).toDouble(), 12.5);
    EXPECT_TRUE(rs->Collect(QStringLiteral("Itm_Notes")).isNull());
    EXPECT_EQ(errorNumber([&] { rs->Fields()[QStringLiteral("Nope")]; }), err::kItemNotFound);
    // Index 7 is one past the last of the seven fields.
    EXPECT_EQ(errorNumber([&] { rs->Fields()[7]; }), err::kItemNotFound);
}

TEST_F(RecordsetRead, MovesReportBofEofAndRefuseToRunOff) {
    auto rs = conn->Execute(QStringLiteral("SELECT Itm_Item FROM Items ORDER BY Itm_Item"));
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->Bof());
    QStringList seen;
    for (; !rs->Eof(); rs->MoveNext())
        seen << rs->Collect(0).toString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300")}));
    // After the last row, both moving on and reading a field raise kNoCurrentRecord.
    EXPECT_EQ(errorNumber([&] { rs->MoveNext(); }), err::kNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs->Collect(0); }), err::kNoCurrentRecord);
    // From Eof, MovePrevious lands on the last row, '300'.
    rs->MovePrevious();
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("300"));
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(errorNumber([&] { rs->MovePrevious(); }), err::kNoCurrentRecord);
    rs->MoveLast();
    // AbsolutePosition counts from 1, so the last of three rows is 3, and Move(-2) goes back to
    // row 1, '100'.
    EXPECT_EQ(rs->AbsolutePosition(), 3);
    rs->Move(-2);
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("100"));

    auto empty = conn->Execute(QStringLiteral("SELECT * FROM Items WHERE Itm_Item = 'none'"));
    EXPECT_TRUE(empty->Bof());
    EXPECT_TRUE(empty->Eof());
    EXPECT_EQ(empty->RecordCount(), 0);
    // An empty result still describes all seven columns.
    EXPECT_EQ(empty->Fields().Count(), 7);
}

TEST_F(RecordsetRead, ViewsAndExpressionsHaveFieldsToo) {
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM [IItems] ORDER BY Itm_Item"), conn);
    ASSERT_EQ(rs->Fields().Count(), 3);
    // Field 0 reaches Items through the view, while the printf column reports no base table.
    EXPECT_EQ(rs->Fields()[0].BaseTable(), QStringLiteral("Items"));
    EXPECT_EQ(rs->Fields()[1].Type(), adVarWChar);
    EXPECT_EQ(rs->Fields()[1].DefinedSize(), 50);
    EXPECT_EQ(rs->Fields()[2].Name(), QStringLiteral("REPLACE_Itm_Price"));
    EXPECT_TRUE(rs->Fields()[2].BaseTable().isEmpty());
    // printf('%.2f', 12.5) gives the text 12.50.
    EXPECT_EQ(rs->Collect(2).toString(), QStringLiteral("12.50"));
    // The same name from two tables is told apart by table.
    auto both = conn->Execute(QStringLiteral("SELECT Items.Itm_Item, c.Cat_Index, i2.Cat_Index FROM Items "
                                             "JOIN Categories c ON c.Cat_Index = Items.Itm_Category "
                                             "JOIN Categories i2 ON i2.Cat_Index = 0"));
    // The duplicate is named after its base table, Categories, not after the alias c used in the
    // query.
    EXPECT_EQ(both->Fields()[1].Name(), QStringLiteral("Categories.Cat_Index"));
    // A read-only recordset refuses changes.
    EXPECT_EQ(errorNumber([&] { rs->Fields()[0].setValue(QStringLiteral("x")); }), err::kNotUpdatable);
    EXPECT_EQ(errorNumber([&] { rs->AddNew(); }), err::kNotUpdatable);
}

} // namespace
} // namespace lw::ado::test
