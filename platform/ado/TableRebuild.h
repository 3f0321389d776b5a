#pragma once

// Gives an existing table a new definition by SQLite's documented way of changing what
// ALTER TABLE cannot: create the new table, copy the rows, drop the old one, rename the new
// one, then put back its indexes and triggers and check its relationships, all inside one
// transaction with foreign-key enforcement off (so the drop deletes nothing elsewhere).

#include "platform/ado/CatalogTypes.h"

struct sqlite3;

namespace lw::ado::detail {

// Rows of `oldTable` are copied into `newTable`'s columns of the same name. A relationship of
// either table that the copied rows break rolls everything back and throws lw::Error.
void rebuildTable(sqlite3* db, const Table& oldTable, const Table& newTable);

} // namespace lw::ado::detail
