// How a view's Jet SELECT stands to the records of a kind: where each row is one record of it
// and its key can be read through the query; where a row may show two, stand for several or
// come from another table.
#include "LWEditManager/EditorKinds.h"
#include "LWEditManager/ViewShape.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace LWEditManager;

namespace {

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
        {"SELECT DISTINCTROW Sni_Status FROM Snipes", ViewShape::Merges, ""},
        {"SELECT Sni_Status FROM Snipes UNION SELECT WAuc_Status FROM WatchAuctions", ViewShape::Unites, ""},
        {"SELECT Sni_Status FROM Snipes WHERE Sni_Auction IN (SELECT WAuc_Item FROM WatchAuctions)", ViewShape::Other,
         ""},
        {"SELECT * FROM Isnipes", ViewShape::Other, ""},
        {"SELECT 1", ViewShape::Other, ""},
        {"SELECT 'unterminated FROM Snipes", ViewShape::Other, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ViewShape shape = ShapeOfView(QString::fromLatin1(c.sql), snipe);
        EXPECT_EQ(shape.form, c.form);
        EXPECT_EQ(shape.keyedSql, QString::fromLatin1(c.keyed));
        EXPECT_EQ(shape.keyFields, c.form == ViewShape::Keyed ? 2 : 0);
    }
}

} // namespace
