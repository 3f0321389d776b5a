#pragma once

#include "platform/ado/Types.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <span>

// Library-private: how a view-definition list is laid out, and the few recordset operations
// the lists are built from. Everything that touches a recordset goes through here.
namespace LWDataManager::store {

using lw::ado::Recordset;
using lw::ado::RecordsetPtr;

struct FieldDef {
    const char* name;
    lw::ado::DataTypeEnum type;
    int size; // defined size of a text field; 0 otherwise
};

struct ListLayout {
    const char* key;
    const char* fileName;
    std::span<const FieldDef> fields;
    const char* sortField;
};

extern const ListLayout kViewTables;
extern const ListLayout kViewColumns;
extern const ListLayout kRecordViews;
extern const ListLayout kViewAlerts;

// The layout of the list named `key` (exact comparison), or null.
const ListLayout* layoutFor(const QString& key);
QString filePath(const ListLayout& layout);
// True when `path` is a regular file (a folder of that name is not a list file).
bool fileExists(const QString& path);

// A new, empty, open list with the layout's fields appended in order, all nullable.
RecordsetPtr newList(const ListLayout& layout);
// Adds one committed row; `names` and `values` run in step. Unnamed fields stay empty.
void addRow(Recordset& rst, std::span<const char* const> names, const QVariantList& values);
// The list held in `path`; throws lw::Error when it is not a readable saved recordset.
RecordsetPtr openFile(const QString& path);
// Sets the list's sort on its sort field and moves to the first row in that order.
void sortAndRewind(Recordset& rst, const ListLayout& layout);
// Writes every row of `rst` to the list's file, replacing it atomically; the recordset stays
// open and where it was.
void save(Recordset& rst, const ListLayout& layout);

// Builds the list from `addDefaults` and saves it, without sorting: the file keeps the rows
// in the order they were added.
RecordsetPtr buildAndSave(const ListLayout& layout, void (*addDefaults)(Recordset&));
// Makes the list's file hold exactly the rows of `addDefaults`, in the order added. A file
// that already holds them, field for field, is left as it is: a normal opening then writes
// nothing and waits for no disk. A file that cannot be read is set aside first.
void rebuild(const ListLayout& layout, void (*addDefaults)(Recordset&));
// Moves a list file that cannot be read aside under a dated name and tells the user
// (lw::postNotice); throws lw::Error when it cannot be moved.
void setAside(const QString& path);
// The read operation: the file when there is one, else the defaults built and saved; sorted.
RecordsetPtr readOrBuild(const ListLayout& layout, void (*addDefaults)(Recordset&));

} // namespace LWDataManager::store
