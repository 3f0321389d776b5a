#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The database's structure as data: what the table builder makes and what the structure
// steps check against. Defaults and rules are Jet expressions exactly as the catalog stores
// them (texts in double quotes, rules without the column name).
namespace LWDataManager::schema {

enum class Type { Text, Memo, Long, AutoNumber, Integer, Single, Currency, DateTime, YesNo };

struct Column {
    const char* name;
    Type type;
    int size;                 // Text: its length; Memo: 500 for the one sized memo, else 0
    const char* defaultValue; // "" for none
    bool required;
    const char* rule; // "" for none
};

struct Table {
    const char* name;
    std::vector<Column> columns;
};

struct PrimaryKey {
    const char* table;
    QStringList columns; // in key order
};

struct Relationship {
    const char* name;
    const char* table;
    const char* column;
    const char* relatedTable;
    const char* relatedColumn;
    bool cascade; // update and delete carried to the referring rows; otherwise refused
};

struct RetiredKey {
    const char* name;
    const char* table;
};

// A row the database must always hold (added only where its key is missing).
struct CoreRow {
    const char* table;
    QStringList columns;
    QVariantList values;
};

// The 24 tables in build order, each with its columns in order.
const std::vector<Table>& tables();
// The primary keys ("PrimaryKey" indexes) in build order; MetaTable has none.
const std::vector<PrimaryKey>& primaryKeys();
// The current relationships in build order.
const std::vector<Relationship>& relationships();
// Every relationship name the schema has had, in the order they are dropped before the
// primary keys are rebuilt: the current ones and the retired AuctionsBidHistory.
const std::vector<RetiredKey>& relationshipsToDrop();
// The core rows in the order they are added.
const std::vector<CoreRow>& coreRows();

// The size the table builder is given for a column: Text its length, Yes/No 2, the one
// sized memo 500, everything else 0.
int builderSize(const Column& column);

// The version the structure update brings the schema to ("CoreTables").
inline constexpr short kCoreTablesVersion = 11;

} // namespace LWDataManager::schema
