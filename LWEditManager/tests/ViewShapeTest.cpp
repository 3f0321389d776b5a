// How a view's Jet SELECT stands to the records of a kind: where each row is one record of it
// and its key can be read through the query; where a row may show two, stand for several or
// come from another table.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewShape.h"
#include "LWEditManager/tests/EditFixture.h"
#include "LWEditManager/tests/ReadsAtOnce.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

// A database of tables only, which SQLite is not asked about.
struct TablesOnly : ViewSchema {
    std::optional<Fields> FieldsOf(const QString&) const override { return std::nullopt; }
    QString ViewSql(const QString&) const override { return QString(); }
};

TEST(ViewShape, KeyedWhereTheKindsTableStandsOnceAndNoRowStandsForSeveral) {
    const EditorKind snipe = *FindEditorKind(QStringLiteral("Snipe"));
    struct Case {
        const char* sql;
        ViewShape::Form form;
        const char* keyed; // the SQL read, for Keyed
    };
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ViewShape shape = ShapeOfView(QString::fromLatin1(c.sql), snipe, TablesOnly());
        EXPECT_EQ(shape.form, c.form);
        EXPECT_EQ(shape.keyedSql, QString::fromLatin1(c.keyed));
        EXPECT_EQ(shape.keyFields, c.form == ViewShape::Keyed ? 2 : 0);
    }
}

// Sources that SQLite says give fields of the kind's table stand for it: the program's own view
// of snipes, a user's, a subquery. Where one of them stands once, the key is read through it;
// where the table stands twice that way, or the view or subquery merges rows, none is.
class ViewShapeOfSources : public lw::test::EditFixture {};

TEST_F(ViewShapeOfSources, AViewOrSubqueryWhoseFieldsComeFromTheKindsTableStandsForIt) {
    exec(QStringLiteral("CREATE VIEW MyAll AS SELECT * FROM Snipes"));
    exec(QStringLiteral(
        "CREATE VIEW PerBidder AS SELECT Sni_Bidder, max(Sni_MaximumBid) AS Highest FROM Snipes GROUP BY "
        "Sni_Bidder"));
    exec(QStringLiteral("CREATE VIEW Pairs AS SELECT a.Sni_Auction, a.Sni_Bidder, b.Sni_MaximumBid FROM Snipes a "
                        "JOIN Snipes b ON a.Sni_Auction = b.Sni_Auction"));
    exec(QStringLiteral("CREATE VIEW Sniped AS SELECT W.* FROM WatchAuctions W JOIN Snipes S ON S.Sni_Auction = "
                        "W.WAuc_Item"));
    const EditorKind snipe = *FindEditorKind(QStringLiteral("Snipe"));
    const char* const key = ", [%1].[Sni_Auction] AS [LW_RecordKey1], [%1].[Sni_Bidder] AS [LW_RecordKey2]";
    struct Case {
        const char* sql;
        ViewShape::Form form;
        QString keyed;
    };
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
        {"SELECT S.Sni_Status FROM Snipes S INNER JOIN Sniped ON Sniped.WAuc_Item = S.Sni_Auction", ViewShape::Keyed,
         "SELECT S.Sni_Status" + QString::fromLatin1(key).arg(QLatin1String("S")) +
             " FROM Snipes S INNER JOIN Sniped ON Sniped.WAuc_Item = S.Sni_Auction"},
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
    lw::test::ReadsAtOnce reads(conn->DataSource());
    const SchemaReads schema(reads.reads());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ViewShape shape = ShapeOfView(QString::fromLatin1(c.sql), snipe, schema);
        EXPECT_EQ(shape.form, c.form);
        EXPECT_EQ(shape.keyedSql, c.keyed);
    }
}

} // namespace
