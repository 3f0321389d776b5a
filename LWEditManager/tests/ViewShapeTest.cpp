// How a view's Jet SELECT stands to the records of a kind: where each row is one record of it
// and its key can be read through the query; where a row may show two, stand for several or
// come from another table.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/SelectParts.h"
#include "LWEditManager/ViewShape.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/tests/ReadsAtOnce.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// A database of tables only, which SQLite is not asked about.
struct TablesOnly : ViewSchema {
    // Every schema question gets no answer here: no field list, no view SQL and no tables read for
    // any name. ShapeOfView must therefore judge each case from the query text alone, and a name
    // such as Isnipes stays unresolved.
    std::optional<Fields> FieldsOf(const QString&) const override { return std::nullopt; }
    QString ViewSql(const QString&) const override { return QString(); }
    std::optional<QStringList> TablesOf(const QString&) const override { return std::nullopt; }
};

// Each case is shaped against the Snipe kind with no schema lookups. The test checks the form, the
// rewritten SQL, and that exactly two key fields are counted when the form is Keyed and none
// otherwise.
TEST(ViewShape, KeyedWhereTheKindsTableStandsOnceAndNoRowStandsForSeveral) {
    // The Snipe kind's key, as the expected SQL shows, is the pair Sni_Auction and Sni_Bidder. It
    // is appended as LW_RecordKey1 and LW_RecordKey2.
    const EditorKind snipe = *FindEditorKind(QStringLiteral("Snipe"));
    struct Case {
        const char* sql;
        ViewShape::Form form;
        // Empty for every form but Keyed. QString compares a null string equal to an empty one, so
        // fromLatin1("") matches an unset keyedSql.
        const char* keyed; // the SQL read, for Keyed
    };
    // In the expected texts the two key columns go right after the last selected field's text,
    // before FROM or a trailing comment. They are qualified by the table's alias, or by its bare
    // name when there is none. The string "FROM" in a WHERE literal and comments are not taken for
    // clauses. Aggregates with one argument, GROUP BY, DISTINCT, DISTINCTROW over two tables,
    // unknown functions and an aggregate in ORDER BY all give Merges. Min or Max with several
    // arguments, DISTINCTROW over one table, and an aggregate inside a WHERE subquery stay Keyed.
    const Case cases[] = {
        {"SELECT W.WAuc_Description, S.Sni_MaximumBid FROM WatchAuctions AS W LEFT JOIN Snipes AS S ON "
         "S.Sni_Auction = W.WAuc_Item ORDER BY 2",
         ViewShape::Keyed,
         "SELECT W.WAuc_Description, S.Sni_MaximumBid, [S].[Sni_Auction] AS [LW_RecordKey1], [S].[Sni_Bidder] AS "
         "[LW_RecordKey2] FROM WatchAuctions AS W LEFT JOIN Snipes AS S ON S.Sni_Auction = W.WAuc_Item ORDER BY 2"},
        {"select top 3 * from [Snipes] where Sni_Status = \"FROM\"", ViewShape::Keyed,
         "select top 3 *, [Snipes].[Sni_Auction] AS [LW_RecordKey1], [Snipes].[Sni_Bidder] AS [LW_RecordKey2] from "
         "[Snipes] where Sni_Status = \"FROM\""},
        {"SELECT x.Sni_Status FROM (WatchAuctions w INNER JOIN Snipes x ON x.Sni_Auction = w.WAuc_Item), Users u "
         "WHERE u.Usr_UserName = x.Sni_Bidder",
         ViewShape::Keyed,
         "SELECT x.Sni_Status, [x].[Sni_Auction] AS [LW_RecordKey1], [x].[Sni_Bidder] AS [LW_RecordKey2] FROM "
         "(WatchAuctions w INNER JOIN Snipes x ON x.Sni_Auction = w.WAuc_Item), Users u WHERE u.Usr_UserName = "
         "x.Sni_Bidder"},
        {"SELECT Left(WAuc_Description, 3) FROM WatchAuctions INNER JOIN Snipes ON (Sni_Auction = WAuc_Item AND "
         "Mid(Sni_Bidder, 1, 2) = 'al')",
         ViewShape::Keyed,
         "SELECT Left(WAuc_Description, 3), [Snipes].[Sni_Auction] AS [LW_RecordKey1], [Snipes].[Sni_Bidder] AS "
         "[LW_RecordKey2] FROM WatchAuctions INNER JOIN Snipes ON (Sni_Auction = WAuc_Item AND Mid(Sni_Bidder, 1, 2) "
         "= 'al')"},
        {"SELECT a.Sni_Status FROM Snipes a INNER JOIN Snipes b ON a.Sni_Auction = b.Sni_Auction",
         ViewShape::TableTwice, ""},
        {"SELECT Sni_Bidder, Count(*) FROM Snipes GROUP BY Sni_Bidder", ViewShape::Merges, ""},
        {"SELECT Max(Sni_MaximumBid) FROM Snipes", ViewShape::Merges, ""},
        {"SELECT DISTINCT Sni_Status FROM Snipes", ViewShape::Merges, ""},
        {"SELECT DISTINCTROW Sni_Status FROM Snipes", ViewShape::Keyed,
         "SELECT DISTINCTROW Sni_Status, [Snipes].[Sni_Auction] AS [LW_RecordKey1], [Snipes].[Sni_Bidder] AS "
         "[LW_RecordKey2] FROM Snipes"},
        {"SELECT DISTINCTROW Sni_Status FROM Snipes, Users", ViewShape::Merges, ""},
        {"SELECT Min(Sni_MaximumBid, 15), Max(1, 2, Sni_Quantity) FROM Snipes", ViewShape::Keyed,
         "SELECT Min(Sni_MaximumBid, 15), Max(1, 2, Sni_Quantity), [Snipes].[Sni_Auction] AS [LW_RecordKey1], "
         "[Snipes].[Sni_Bidder] AS [LW_RecordKey2] FROM Snipes"},
        {"SELECT json_group_array(Sni_Auction), Sni_Status FROM Snipes", ViewShape::Merges, ""},
        {"SELECT Sni_Status, group_concat(Sni_Bidder, ',') FROM Snipes", ViewShape::Merges, ""},
        {"SELECT Sni_Status FROM Snipes ORDER BY total(Sni_MaximumBid)", ViewShape::Merges, ""},
        {"SELECT Coalesce(IIf(Sni_MaximumBid > 5, Nz(Sni_Status), ''), 'none') FROM Snipes", ViewShape::Keyed,
         "SELECT Coalesce(IIf(Sni_MaximumBid > 5, Nz(Sni_Status), ''), 'none'), [Snipes].[Sni_Auction] AS "
         "[LW_RecordKey1], [Snipes].[Sni_Bidder] AS [LW_RecordKey2] FROM Snipes"},
        {"SELECT my_own_sum(Sni_MaximumBid) FROM Snipes", ViewShape::Merges, ""},
        {"SELECT /* bids */ Sni_MaximumBid -- and status\nFROM Snipes -- mine", ViewShape::Keyed,
         "SELECT /* bids */ Sni_MaximumBid, [Snipes].[Sni_Auction] AS [LW_RecordKey1], [Snipes].[Sni_Bidder] AS "
         "[LW_RecordKey2] -- and status\nFROM Snipes -- mine"},
        {"SELECT Sni_Status FROM Snipes UNION SELECT WAuc_Status FROM WatchAuctions", ViewShape::Unites, ""},
        {"SELECT Sni_Status FROM Snipes WHERE Sni_Auction IN (SELECT Max(WAuc_Item) FROM WatchAuctions)",
         ViewShape::Keyed,
         "SELECT Sni_Status, [Snipes].[Sni_Auction] AS [LW_RecordKey1], [Snipes].[Sni_Bidder] AS [LW_RecordKey2] "
         "FROM Snipes WHERE Sni_Auction IN (SELECT Max(WAuc_Item) FROM WatchAuctions)"},
        {"SELECT * FROM Isnipes", ViewShape::Other, ""},
        {"SELECT 1", ViewShape::Other, ""},
        {"SELECT 'unterminated FROM Snipes", ViewShape::Other, ""},
    };
    // SCOPED_TRACE labels any failure with the case's SQL, so one failing case does not hide which
    // of the many it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ViewShape shape = ShapeOfView(QString::fromLatin1(c.sql), snipe, TablesOnly());
        EXPECT_EQ(shape.form, c.form);
        EXPECT_EQ(shape.keyedSql, QString::fromLatin1(c.keyed));
        // For Keyed this is 2, the number of key columns added; for every other form nothing is
        // added, so it is 0.
        EXPECT_EQ(shape.keyFields, c.form == ViewShape::Keyed ? 2 : 0);
    }
}

// A SELECT's WITH clause and its fields' subqueries, as the shape reads them: each table's name,
// whether a list names its fields, its body; the subqueries that show what they read, not those
// that answer yes or no or filter.
TEST(SelectParts, ReadsTheWithClauseAndTheSubqueriesAmongTheFields) {
    // The text combines WITH RECURSIVE, a table with a field list, a bracketed name holding a
    // space, NOT MATERIALIZED, and fields holding subqueries in every role. The main query also
    // has a WHERE and an ORDER BY subquery that must not count as shown.
    const QString sql = QStringLiteral(
        "WITH RECURSIVE a(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM a), [b c] AS NOT MATERIALIZED (SELECT * FROM "
        "Snipes) SELECT (SELECT x FROM a), Coalesce((SELECT y FROM b), 0), z IN (SELECT n FROM a), EXISTS (SELECT 1 "
        "FROM a), NOT EXISTS (SELECT 2) FROM [b c] WHERE w = (SELECT 3) ORDER BY (SELECT 4)");
    // PartsOfSelect reports positions, not copies: each SqlSpan is an offset and a length into
    // sql, read back here with mid.
    const SelectParts parts = PartsOfSelect(sql, lw::ado::SqlDialect::Jet);
    ASSERT_TRUE(parts.select);
    EXPECT_TRUE(parts.recursive);
    ASSERT_EQ(parts.ctes.size(), 2u);
    EXPECT_EQ(parts.ctes[0].name, QStringLiteral("a"));
    // The a(n) list names the table's fields, so columns is set. For [b c], which has no list, it
    // stays false.
    EXPECT_TRUE(parts.ctes[0].columns);
    // The body is only the text inside the parentheses, without the name, AS or the brackets.
    EXPECT_EQ(sql.mid(parts.ctes[0].body.at, parts.ctes[0].body.length),
              QStringLiteral("SELECT 1 UNION ALL SELECT n + 1 FROM a"));
    EXPECT_EQ(parts.ctes[1].name, QStringLiteral("b c"));
    EXPECT_FALSE(parts.ctes[1].columns);
    // The definition runs from the name, brackets included, through the closing parenthesis, so it
    // takes in AS NOT MATERIALIZED.
    EXPECT_EQ(sql.mid(parts.ctes[1].definition.at, parts.ctes[1].definition.length),
              QStringLiteral("[b c] AS NOT MATERIALIZED (SELECT * FROM Snipes)"));
    QStringList shown;
    // Only two subqueries count as showing what they read: the one that is a whole field, and the
    // one inside Coalesce. The IN, EXISTS and NOT EXISTS fields, and the WHERE and ORDER BY
    // subqueries, are left out.
    for (const SqlSpan& s : parts.shownSubqueries)
        shown << sql.mid(s.at, s.length);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("SELECT x FROM a"), QStringLiteral("SELECT y FROM b")}));
    // The one source is the FROM table, its name given without brackets. The WITH tables are not
    // counted as sources.
    ASSERT_EQ(parts.sources.size(), 1u);
    EXPECT_EQ(parts.sources[0].table, QStringLiteral("b c"));
    EXPECT_FALSE(parts.unites);

    const SelectParts united =
        PartsOfSelect(QStringLiteral("SELECT a FROM t UNION ALL SELECT b FROM u"), lw::ado::SqlDialect::Jet);
    EXPECT_TRUE(united.unites);
    // 26 is where the second SELECT begins: "SELECT a FROM t " takes 16 characters and "UNION ALL
    // " another 10.
    EXPECT_EQ(united.unitedAt, 26);
    // A WITH table whose body is not in parentheses makes the text unreadable as a SELECT, so
    // select is false.
    EXPECT_FALSE(PartsOfSelect(QStringLiteral("WITH a AS SELECT 1 SELECT 2"), lw::ado::SqlDialect::Jet).select);
}

// The kind's table counts wherever the query reads it so that a row may show its fields: through
// the program's own view of snipes, a user's (where SQLite says it reads the table, whatever its
// fields), a subquery, a common table expression, a field's subquery. Where it is read once, in
// the FROM clause, the key is read through it; where twice, or merged, none is.
class ViewShapeOfSources : public lw::test::EditFixture {};

// Unlike TablesOnly, these cases run against the fixture's database, so the views created below
// exist and can be read through.
TEST_F(ViewShapeOfSources, AViewOrSubqueryWhoseFieldsComeFromTheKindsTableStandsForIt) {
    // MyAll shows every field of Snipes. Joined with Isnipes, the table is read twice.
    exec(QStringLiteral("CREATE VIEW MyAll AS SELECT * FROM Snipes"));
    exec(QStringLiteral(
        "CREATE VIEW PerBidder AS SELECT Sni_Bidder, max(Sni_MaximumBid) AS Highest FROM Snipes GROUP BY "
        "Sni_Bidder"));
    // Pairs reads Snipes twice in its own FROM clause, so a query over it alone is already
    // TableTwice.
    exec(QStringLiteral("CREATE VIEW Pairs AS SELECT a.Sni_Auction, a.Sni_Bidder, b.Sni_MaximumBid FROM Snipes a "
                        "JOIN Snipes b ON a.Sni_Auction = b.Sni_Auction"));
    // Sniped shows only WatchAuctions fields but joins Snipes in its FROM clause. That read
    // counts, so joining it with Snipes again gives TableTwice.
    exec(QStringLiteral("CREATE VIEW Sniped AS SELECT W.* FROM WatchAuctions W JOIN Snipes S ON S.Sni_Auction = "
                        "W.WAuc_Item"));
    // Watched reads Snipes only in a WHERE filter. That read does not count, so a join with Snipes
    // stays Keyed.
    exec(QStringLiteral("CREATE VIEW Watched AS SELECT W.* FROM WatchAuctions W WHERE W.WAuc_Item IN (SELECT "
                        "Sni_Auction FROM Snipes)"));
    // MyCalc's fields are all computed from Snipes. Alone it gives Other; joined with Snipes it
    // gives TableTwice, because the view still reads the table.
    exec(QStringLiteral("CREATE VIEW MyCalc AS SELECT Sni_Auction || '' AS A, Sni_Bidder || '' AS B, Sni_MaximumBid "
                        "+ 0 AS Bid, Sni_Status || '' AS St FROM Snipes"));
    // Rivals reads Snipes both in its FROM clause and in a field's subquery, so a query over it is
    // TableTwice.
    exec(QStringLiteral("CREATE VIEW Rivals AS SELECT S.Sni_Auction, (SELECT O.Sni_MaximumBid FROM Snipes AS O WHERE "
                        "O.Sni_Auction = S.Sni_Auction AND O.Sni_Bidder <> S.Sni_Bidder) AS Sni_MaximumBid FROM "
                        "Snipes AS S"));
    const EditorKind snipe = *FindEditorKind(QStringLiteral("Snipe"));
    // %1 becomes whatever the key is read through: a table alias (I, S, x), a bare name (Isnipes)
    // or a WITH table's name (a, b).
    const char* const key = ", [%1].[Sni_Auction] AS [LW_RecordKey1], [%1].[Sni_Bidder] AS [LW_RecordKey2]";
    struct Case {
        const char* sql;
        ViewShape::Form form;
        QString keyed;
    };
    // When the key must come from inside a derived table or WITH table, it is added inside that
    // body. The outer query then takes it out as [name].[LW_RecordKey1] and
    // [name].[LW_RecordKey2]. This is skipped when the outer query selects s.*, which already
    // carries the added columns. When a WITH table selects * from Snipes, the key is read straight
    // through its name, because the key fields pass through unchanged. A WITH table with a field
    // list, or one named Snipes over another table, gives Other.
    const Case cases[] = {
        {"SELECT WAuc_Description, Sni_MaximumBid FROM [Isnipes] -- all", ViewShape::Keyed,
         "SELECT WAuc_Description, Sni_MaximumBid" + QString::fromLatin1(key).arg(QLatin1String("Isnipes")) +
             " FROM [Isnipes] -- all"},
        {"SELECT I.Sni_Status FROM WatchAuctions W INNER JOIN Isnipes AS I ON I.Sni_Auction = W.WAuc_Item",
         ViewShape::Keyed,
         "SELECT I.Sni_Status" + QString::fromLatin1(key).arg(QLatin1String("I")) +
             " FROM WatchAuctions W INNER JOIN Isnipes AS I ON I.Sni_Auction = W.WAuc_Item"},
        {"SELECT * FROM Isnipes", ViewShape::Other, ""}, // it shows the key: its rows are found by it
        {"SELECT I.Sni_Status FROM Snipes AS S INNER JOIN Isnipes AS I ON S.Sni_Auction = I.Sni_Auction",
         ViewShape::TableTwice, ""},
        {"SELECT a.Sni_Status FROM MyAll a, Isnipes b", ViewShape::TableTwice, ""},
        {"SELECT * FROM Pairs", ViewShape::TableTwice, ""},
        {"SELECT Highest FROM PerBidder", ViewShape::Merges, ""},
        // The view reads snipes in its own FROM clause: counted, whatever fields it shows.
        {"SELECT S.Sni_Status FROM Snipes S INNER JOIN Sniped ON Sniped.WAuc_Item = S.Sni_Auction",
         ViewShape::TableTwice, ""},
        {"SELECT S.Sni_Status FROM Snipes S INNER JOIN Watched ON Watched.WAuc_Item = S.Sni_Auction", ViewShape::Keyed,
         "SELECT S.Sni_Status" + QString::fromLatin1(key).arg(QLatin1String("S")) +
             " FROM Snipes S INNER JOIN Watched ON Watched.WAuc_Item = S.Sni_Auction"},
        // Fields all computed: no field keeps its origin in Snipes, yet the view reads it.
        {"SELECT C.Bid FROM Snipes AS S INNER JOIN MyCalc AS C ON S.Sni_Auction = C.A AND S.Sni_Bidder <> C.B",
         ViewShape::TableTwice, ""},
        {"SELECT C.Bid, C.St FROM MyCalc AS C", ViewShape::Other, ""},
        {"SELECT C.Bid FROM Snipes AS S INNER JOIN (SELECT Sni_Auction & '' AS A, Sni_MaximumBid + 0 AS Bid FROM "
         "Snipes) AS C ON S.Sni_Auction = C.A",
         ViewShape::TableTwice, ""},
        // A field's subquery shows what it reads; one that answers yes or no, or filters, does not.
        {"SELECT S.Sni_Auction, (SELECT O.Sni_Bidder FROM Snipes AS O WHERE O.Sni_Auction = S.Sni_Auction AND "
         "O.Sni_Bidder <> S.Sni_Bidder) AS Sni_Bidder FROM Snipes AS S",
         ViewShape::TableTwice, ""},
        {"SELECT Coalesce((SELECT O.Sni_Status FROM Snipes O WHERE O.Sni_Auction = S.Sni_Auction AND O.Sni_Bidder <> "
         "S.Sni_Bidder), '-') FROM Snipes AS S",
         ViewShape::TableTwice, ""},
        {"SELECT Sni_MaximumBid FROM Rivals", ViewShape::TableTwice, ""},
        {"SELECT W.WAuc_Description, (SELECT O.Sni_Bidder FROM Snipes AS O WHERE O.Sni_Auction = W.WAuc_Item LIMIT 1) "
         "AS B FROM WatchAuctions AS W",
         ViewShape::Other, ""},
        {"SELECT W.WAuc_Description, (SELECT Max(O.Sni_MaximumBid) FROM Snipes AS O WHERE O.Sni_Auction = "
         "W.WAuc_Item) AS Top FROM WatchAuctions AS W",
         ViewShape::Merges, ""},
        {"SELECT S.Sni_Status FROM Snipes AS S WHERE EXISTS (SELECT 1 FROM Snipes AS O WHERE O.Sni_Auction = "
         "S.Sni_Auction AND O.Sni_Bidder <> S.Sni_Bidder)",
         ViewShape::Keyed,
         "SELECT S.Sni_Status" + QString::fromLatin1(key).arg(QLatin1String("S")) +
             " FROM Snipes AS S WHERE EXISTS (SELECT 1 FROM Snipes AS O WHERE O.Sni_Auction = S.Sni_Auction AND "
             "O.Sni_Bidder <> S.Sni_Bidder)"},
        {"SELECT S.Sni_Status, S.Sni_Auction IN (SELECT O.Sni_Auction FROM Snipes O WHERE O.Sni_Bidder = 'bob') AS "
         "Bob FROM Snipes S",
         ViewShape::Keyed,
         "SELECT S.Sni_Status, S.Sni_Auction IN (SELECT O.Sni_Auction FROM Snipes O WHERE O.Sni_Bidder = 'bob') AS "
         "Bob" +
             QString::fromLatin1(key).arg(QLatin1String("S")) + " FROM Snipes S"},
        // Common table expressions are read through as subqueries are.
        {"WITH a AS (SELECT * FROM Isnipes) SELECT a.WAuc_Description, a.Sni_MaximumBid FROM a", ViewShape::Keyed,
         "WITH a AS (SELECT * FROM Isnipes) SELECT a.WAuc_Description, a.Sni_MaximumBid" +
             QString::fromLatin1(key).arg(QLatin1String("a")) + " FROM a"},
        {"WITH a AS (SELECT * FROM Snipes), b AS (SELECT * FROM a AS x) SELECT b.Sni_Status FROM b", ViewShape::Keyed,
         "WITH a AS (SELECT * FROM Snipes), b AS (SELECT * FROM a AS x) SELECT b.Sni_Status" +
             QString::fromLatin1(key).arg(QLatin1String("b")) + " FROM b"},
        {"WITH a AS (SELECT Sni_Status, Sni_Auction FROM Snipes) SELECT a.Sni_Status FROM a", ViewShape::Keyed,
         "WITH a AS (SELECT Sni_Status, Sni_Auction, [Snipes].[Sni_Auction] AS [LW_RecordKey1], "
         "[Snipes].[Sni_Bidder] AS [LW_RecordKey2] FROM Snipes) SELECT a.Sni_Status, [a].[LW_RecordKey1] AS "
         "[LW_RecordKey1], [a].[LW_RecordKey2] AS [LW_RecordKey2] FROM a"},
        {"WITH a AS (SELECT * FROM Snipes), b AS (SELECT x.Sni_Status FROM a AS x) SELECT b.Sni_Status FROM b",
         ViewShape::Keyed,
         "WITH a AS (SELECT * FROM Snipes), b AS (SELECT x.Sni_Status" +
             QString::fromLatin1(key).arg(QLatin1String("x")) +
             " FROM a AS x) SELECT b.Sni_Status, [b].[LW_RecordKey1] AS [LW_RecordKey1], [b].[LW_RecordKey2] AS "
             "[LW_RecordKey2] FROM b"},
        {"WITH a AS (SELECT * FROM Snipes) SELECT x.Sni_Status FROM a AS x, a AS y", ViewShape::TableTwice, ""},
        {"WITH a AS (SELECT * FROM Isnipes) SELECT a.Sni_Status FROM a INNER JOIN Snipes AS S ON S.Sni_Auction = "
         "a.Sni_Auction",
         ViewShape::TableTwice, ""},
        // The key is not carried out of a table whose fields a list names.
        {"WITH a(s) AS (SELECT Sni_Status FROM Snipes) SELECT s FROM a", ViewShape::Other, ""},
        {"WITH Snipes AS (SELECT * FROM WatchAuctions) SELECT WAuc_Description FROM Snipes", ViewShape::Other, ""},
        {"SELECT s.* FROM (SELECT S.Sni_Status FROM Snipes S) AS s", ViewShape::Keyed,
         "SELECT s.* FROM (SELECT S.Sni_Status" + QString::fromLatin1(key).arg(QLatin1String("S")) +
             " FROM Snipes S) AS s"},
        {"SELECT s.Sni_Status FROM (SELECT S.Sni_Status FROM Snipes S) AS s", ViewShape::Keyed,
         "SELECT s.Sni_Status, [s].[LW_RecordKey1] AS [LW_RecordKey1], [s].[LW_RecordKey2] AS [LW_RecordKey2] FROM "
         "(SELECT S.Sni_Status" +
             QString::fromLatin1(key).arg(QLatin1String("S")) + " FROM Snipes S) AS s"},
        {"SELECT s.Sni_Bidder FROM (SELECT Sni_Bidder, Count(*) AS N FROM Snipes GROUP BY Sni_Bidder) AS s",
         ViewShape::Merges, ""},
        {"SELECT s.Sni_Status FROM (SELECT Sni_Status FROM Snipes UNION SELECT WAuc_Description FROM "
         "WatchAuctions) AS s",
         ViewShape::Unites, ""},
    };
    // SchemaReads is built from the reads of the fixture's data source. It is passed where
    // TablesOnly was, so the views and Isnipes created or present in the database are looked up
    // this time.
    lw::test::ReadsAtOnce reads(conn->DataSource());
    const SchemaReads schema(reads.reads());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ViewShape shape = ShapeOfView(QString::fromLatin1(c.sql), snipe, schema);
        EXPECT_EQ(shape.form, c.form);
        // Only the form and rewritten SQL are checked here; the key count was covered by the test
        // without lookups.
        EXPECT_EQ(shape.keyedSql, c.keyed);
    }
}

} // namespace
