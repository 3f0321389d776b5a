#pragma once

struct sqlite3;

namespace lw::ado {

// Registers on `db` the Jet functions that SQL from files and users may call. Every connection
// calls it when it opens; what is stored in the database itself uses none of them.
void registerJetFunctions(sqlite3* db);

} // namespace lw::ado
