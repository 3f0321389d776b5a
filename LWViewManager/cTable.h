#pragma once

#include "LWTypeLibrary/Collection.h"

#include <QString>
#include <memory>

namespace LWViewManager {

// One column of a view table.
class cColumn {
public:
    QString Name;      // the query field it shows, "REPLACE_" removed: a money column sorts on its raw twin
    long Position = 0; // 1-based: the field's 0-based index in the view's query plus 1
    QString Heading;
    long Width = 2000; // twips; 0 hides the column
    long DefaultWidth = 2000;
};
using cColumnPtr = std::shared_ptr<cColumn>;

// How one record kind is shown: its stored query, its columns with headings and widths, its
// sort, and which columns play the roles of end time, time left, status and so on. Read from
// the view lists "VIEWTABLELIST" and "VIEWCOLLIST"; the user's sort and widths are written
// back to them.
class cTable {
public:
    QString Name; // the record kind
    QString InterfaceQuery;
    QString Heading;
    bool SortAsc = true;
    long DisplayCol = 0, EndTimeCol = 0, TimeLeftCol = 0, StartTimeCol = 0, BidsCol = 0, AuctionCol = 0, StatusCol = 0;
    LWTypeLibrary::Collection<cColumn> Columns; // in list order, keyed by Position as text

    // Loads the view table `Interface` (exact case) and its columns; the field names come from
    // the stored query on the component's connection. Error 122 when the list has no such
    // kind; a sort column that matches no column is an error too.
    void LoadData(const QString& Interface);
    // Writes the sort and the widths back to the lists.
    void SaveData();

    cColumnPtr SortColumn() const { return m_sortColumn; }
    // Choosing the current sort column again inverts the direction.
    void SetSortColumn(const cColumnPtr& column);
    // The query field the view sorts on: the sort column's, except that the time-left column,
    // which the query leaves empty (it is counted as shown), sorts on the end time.
    QString SortField() const;
    // The position whose field a sort on the column at `position` reads: the end time's for the
    // time-left column (when the table has one), else `position` itself.
    long SortPosition(long position) const;
    // The column at a grid position, or null.
    cColumnPtr ColumnAt(long position) const { return Columns.Item(QString::number(position)); }
    // The largest Position of any column (0 when there are none).
    long LastPosition() const;

private:
    cColumnPtr m_sortColumn;
};
using cTablePtr = std::shared_ptr<cTable>;

// A money field that a query shows formatted ("9.50") is named "REPLACE_" followed by the name
// of its raw amount, which the same rows carry. The name of that raw twin; empty for any other
// field.
QString RawTwinOf(const QString& fieldName);

} // namespace LWViewManager
