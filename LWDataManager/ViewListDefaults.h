#pragma once

#include <span>

// The rows that the view-table, view-column and record-view lists are rebuilt from at
// every opening of the database. Kept as plain data so that the lists, the tests and
// anything that needs to know the shipped layout read the same rows.
namespace LWDataManager::defaults {

struct ViewTable {
    const char* name; // the record kind, compared exactly
    const char* description;
    const char* interfaceQuery; // stored query whose fields the kind's views show
    int sortColumn;             // 1-based among the kind's view columns
    bool sortAscending;
};

// Role flags of a view column; a row stores true for each flag it carries and leaves the
// others empty.
enum ColumnFlag : unsigned {
    DisplayCol = 1u << 0,
    AuctionCol = 1u << 1,
    DescriptionCol = 1u << 2,
    EndTimeCol = 1u << 3,
    TimeLeftCol = 1u << 4,
    StartTimeCol = 1u << 5,
    BidsCol = 1u << 6,
    PrimaryKeyCol = 1u << 7,
    StatusCol = 1u << 8,
};

struct FlagName {
    ColumnFlag flag;
    const char* field;
};
// In the order of the list's fields.
inline constexpr FlagName kColumnFlags[] = {
    {DisplayCol, "DisplayCol"}, {AuctionCol, "AuctionCol"},       {DescriptionCol, "DescriptionCol"},
    {EndTimeCol, "EndTimeCol"}, {TimeLeftCol, "TimeLeftCol"},     {StartTimeCol, "StartTimeCol"},
    {BidsCol, "BidsCol"},       {PrimaryKeyCol, "PrimaryKeyCol"}, {StatusCol, "StatusCol"},
};

struct ViewColumn {
    const char* kind; // the view table's name
    int column;       // 0-based position in the interface query's fields
    int defaultWidth; // twips
    int width;        // twips
    const char* heading;
    unsigned flags;    // ColumnFlag bits
    const char* field; // the interface query's field at `column`; not stored in the list
};

// A node of the record-view tree: a folder, a view or the auctions-window entry.
struct RecordNode {
    const char* parent;
    const char* key;
    const char* heading;
    const char* image;
    const char* tag;
};

// One grid (tab) of a view node. Its tag is "QUERY:" + sql + ":" + kind, so the SQL holds no
// colon; the site time goes in through the *EBAYTIME* placeholder after the tag is split.
struct RecordGrid {
    const char* parent;
    const char* heading;
    const char* sql;
    const char* kind;
};

std::span<const ViewTable> viewTables();   // 19, in the order added
std::span<const ViewColumn> viewColumns(); // 155, in the order added
std::span<const RecordNode> recordNodes(); // 30, added before every grid
std::span<const RecordGrid> recordGrids(); // 47, added after the nodes

} // namespace LWDataManager::defaults
