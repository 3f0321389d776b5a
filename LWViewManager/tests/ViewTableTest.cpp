/*
 * Tests how cTable reads a kind's columns, roles and stored sort, how cGrid turns a query and that
 * sort into the SQL it runs, and how RecordsetModel and the row colourer present the records. The
 * fixture's addThreeSnipes and run put rows into the database that conn queries. SaveData writes a
 * table's sort and widths, and a test that saves checks them through a second cTable loaded with
 * the same kind, so the values can only have come from storage.
 */
#include "LWDataManager/ViewLists.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cGrid.h"
#include "ViewFixture.h"
#include "platform/Error.h"
#include "platform/ado/Recordset.h"

using namespace LWViewManager;

class ViewTableTest : public lw::test::ViewFixture {};

// Column positions count from 1 here, so 13 columns end at position 13. A role the kind lacks
// reads 0, as BidsCol does.
TEST_F(ViewTableTest, SnipeTableReadsColumnsRolesAndRawFieldNames) {
    cTable table;
    table.LoadData(QStringLiteral("Snipe"));
    EXPECT_EQ(table.Heading, QStringLiteral("Snipes"));
    EXPECT_EQ(table.InterfaceQuery, QStringLiteral("ISnipes"));
    ASSERT_EQ(table.Columns.Count(), 13);
    EXPECT_EQ(table.LastPosition(), 13);
    EXPECT_EQ(table.AuctionCol, 1);
    EXPECT_EQ(table.EndTimeCol, 3);
    EXPECT_EQ(table.TimeLeftCol, 4);
    EXPECT_EQ(table.StatusCol, 12);
    EXPECT_EQ(table.BidsCol, 0);
    // Heading is the text the user reads; Name is the raw field that cGrid sorts on in the SQL.
    const cColumnPtr maxBid = table.ColumnAt(6);
    ASSERT_TRUE(maxBid);
    EXPECT_EQ(maxBid->Heading, QStringLiteral("Maximum Bid"));
    EXPECT_EQ(maxBid->Name, QStringLiteral("Sni_MaximumBid"));
    // The stored sort is column 1, descending; the next test starts from it.
    ASSERT_TRUE(table.SortColumn());
    EXPECT_EQ(table.SortColumn()->Position, 1);
    EXPECT_FALSE(table.SortAsc);
}

// Kind lookup is case-sensitive: "snipe" does not match "Snipe", so LoadData throws instead of
// loading.
TEST_F(ViewTableTest, KindsCompareExactly) {
    cTable table;
    try {
        table.LoadData(QStringLiteral("snipe"));
        FAIL() << "a kind in the wrong case was found";
    } catch (const lw::Error& e) {
        EXPECT_EQ(e.number(), 122);
        EXPECT_EQ(e.description(), QStringLiteral("Requested Interface does not exist!"));
    }
}

// Traced: the stored sort is column 1 descending, re-choosing column 1 gives ascending, and
// choosing column 6 keeps ascending. After SaveData a fresh table reads position 6 ascending and
// width 0, while DefaultWidth keeps its own value.
TEST_F(ViewTableTest, SortTogglesOnTheSameColumnAndSortAndWidthsAreStored) {
    cTable table;
    table.LoadData(QStringLiteral("Snipe"));
    table.SetSortColumn(table.ColumnAt(1)); // the current one: the direction turns
    EXPECT_TRUE(table.SortAsc);
    table.SetSortColumn(table.ColumnAt(6)); // another: the direction stays
    EXPECT_TRUE(table.SortAsc);
    table.ColumnAt(2)->Width = 0;
    table.SaveData();

    cTable again;
    again.LoadData(QStringLiteral("Snipe"));
    EXPECT_TRUE(again.SortAsc);
    EXPECT_EQ(again.SortColumn()->Position, 6);
    EXPECT_EQ(again.ColumnAt(2)->Width, 0);
    EXPECT_EQ(again.ColumnAt(2)->DefaultWidth, 3810);
    // Another kind's rows are untouched.
    cTable watch;
    watch.LoadData(QStringLiteral("WatchAuction"));
    EXPECT_FALSE(watch.SortAsc);
}

// Source drops the query's own lower-case "order by Sni_Auction" and appends an upper-case ORDER
// BY on the sort column's bracketed Name, not its Heading. Column 6 from the stored descending
// sort keeps DESC.
TEST_F(ViewTableTest, GridSourceSortsOnTheRawMoneyField) {
    cGrid grid;
    grid.LoadData(QStringLiteral("All"), QStringLiteral("SELECT * FROM [Isnipes] order by Sni_Auction"),
                  QStringLiteral("Snipe"));
    grid.Table()->SetSortColumn(grid.Table()->ColumnAt(6));
    EXPECT_EQ(grid.Source(), QStringLiteral("SELECT * FROM [Isnipes] ORDER BY [Sni_MaximumBid] DESC"));
}

// An alert's or a user's query of a kind need not hold the field the kind's views sort on (the
// snipes table alone has no end time; another table has no snipe item): it shows in its own
// order rather than failing, and a query that has the field is sorted on it.
TEST_F(ViewTableTest, AQueryWithoutTheSortFieldShowsInItsOwnOrder) {
    // Case one has no Snipe field and no sort chosen, so its text is unchanged. Case two reads
    // Snipes, which lacks WAuc_EndTime (column 3), so it keeps its own ORDER BY. Case three reads
    // [Isnipes], which has the field, so ORDER BY [WAuc_EndTime] DESC is appended. DESC comes from
    // the stored descending sort, kept because column 3 differs from column 1.
    addThreeSnipes();
    const struct {
        const char* sql;
        int sortPosition; // of the Snipe kind's columns; 0: its stored sort (the snipe item)
        const char* source;
        QStringList first; // the first field of each record
    } cases[] = {
        {"SELECT WAuc_Item, WAuc_Description FROM WatchAuctions ORDER BY WAuc_Price DESC",
         0,
         "SELECT WAuc_Item, WAuc_Description FROM WatchAuctions ORDER BY WAuc_Price DESC",
         {"1002", "1001", "1003"}},
        {"SELECT * FROM Snipes WHERE Sni_Status <> 'WATCHING' ORDER BY Sni_MaximumBid",
         3,
         "SELECT * FROM Snipes WHERE Sni_Status <> 'WATCHING' ORDER BY Sni_MaximumBid",
         {"1003", "1002"}},
        {"SELECT * FROM [Isnipes] WHERE Sni_Status <> 'WATCHING'",
         3,
         "SELECT * FROM [Isnipes] WHERE Sni_Status <> 'WATCHING' ORDER BY [WAuc_EndTime] DESC",
         {"1002", "1003"}},
    };
    // One grid loads every query in turn: what was found of the sort field of one query holds
    // nothing for the next (the last two sort on the same field).
    cGrid grid;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        grid.LoadData(QStringLiteral("Alert"), QString::fromLatin1(c.sql), QStringLiteral("Snipe"));
        // 0 leaves the kind's stored sort in place.
        if (c.sortPosition)
            grid.Table()->SetSortColumn(grid.Table()->ColumnAt(c.sortPosition));
        EXPECT_EQ(grid.Source(), QString::fromLatin1(c.source));
        QStringList first;
        // An error from opening or reading the records becomes a failure of this case only, and
        // the loop goes on to the next query.
        try {
            for (auto rst = OpenViewQuery(conn, grid.Source()); !rst->Eof(); rst->MoveNext())
                first << rst->Fields()[0].Value().toString();
        } catch (const lw::Error& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
        EXPECT_EQ(first, c.first);
    }
}

// Sorting column 6 ascending gives 9.5, 10, 100, a numeric order; text order would put 10 and 100
// before 9.5. Model columns count from 0 over the recordset's fields, so the maximum bid is model
// column 5 though it is table position 6.
TEST_F(ViewTableTest, ModelSortsMoneyAsNumbersAndCountsTimeLeftFromTheStoredDate) {
    addThreeSnipes();
    cGrid grid;
    grid.LoadData(QStringLiteral("All"), QStringLiteral("SELECT * FROM [Isnipes]"), QStringLiteral("Snipe"));
    grid.Table()->SetSortColumn(grid.Table()->ColumnAt(6));
    grid.Table()->SortAsc = true;
    RecordsetModel model;
    model.Load(*OpenViewQuery(conn, grid.Source()), grid.Table(), lw::wallTime(2026, 1, 15, 12, 0, 0));
    ASSERT_EQ(model.rowCount(), 3);
    const int maxBid = 5, item = 0, timeLeft = 3;
    EXPECT_EQ(model.Raw(0, maxBid).toDouble(), 9.5);
    EXPECT_EQ(model.Raw(1, maxBid).toDouble(), 10.0);
    EXPECT_EQ(model.Raw(2, maxBid).toDouble(), 100.0);
    EXPECT_EQ(model.KindOf(maxBid), RecordsetModel::ColumnKind::Money);
    EXPECT_EQ(model.KindOf(timeLeft), RecordsetModel::ColumnKind::TimeLeft);
    EXPECT_EQ(model.headerData(maxBid, Qt::Horizontal).toString(), QStringLiteral("Maximum Bid"));
    EXPECT_EQ(model.Text(0, item), QStringLiteral("1001"));
    EXPECT_EQ(model.Text(0, timeLeft), QStringLiteral("00:00:05:30"));
    EXPECT_EQ(model.Text(1, timeLeft), QStringLiteral("OVER"));
    EXPECT_EQ(model.Text(2, timeLeft), QStringLiteral("01:02:00:00"));
    // Moving the site time on five minutes turns 00:00:05:30 into 00:00:00:30. The countdown is
    // computed from the site time given to the model, and its third field counts minutes.
    model.SetSiteTime(lw::wallTime(2026, 1, 15, 12, 5, 0));
    EXPECT_EQ(model.Text(0, timeLeft), QStringLiteral("00:00:00:30"));
}

// Only auction 1002 remains, so colouring must work on a one-row model. The expected number is the
// back colour the Snipe colourer gives that row.
TEST_F(ViewTableTest, SnipeRowsAreColouredByStatusEvenASingleOne) {
    addThreeSnipes();
    run(QStringLiteral("DELETE FROM Snipes WHERE Sni_Auction <> '1002'"));
    cGrid grid;
    grid.LoadData(QStringLiteral("All"), QStringLiteral("SELECT * FROM [Isnipes]"), QStringLiteral("Snipe"));
    RecordsetModel model;
    model.Load(*OpenViewQuery(conn, grid.Source()), grid.Table(), lw::wallTime(2026, 1, 15, 12, 0, 0));
    cGridColorer colorer;
    colorer.Load(QStringLiteral("Snipe"));
    model.SetColorer(colorer);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0), RecordsetModel::BackColorRole).toUInt(), 0xC0FFC0u);
}
