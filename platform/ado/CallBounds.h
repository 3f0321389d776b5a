#pragma once

// One call of a function runs to its end: SQLite looks at a time limit or a stop only between
// the steps of a statement. Most calls cost as much as the values they read, which a reader's
// length limit bounds (Connection::LimitValueLength). A few cost the product of two lengths:
// LIKE and GLOB (the text times the longest run of the pattern between its wildcards), replace
// and Jet's InStr (the text times what is sought). Their work is bounded too, by as many
// comparisons as kCallWorkPerByte times the longest value the connection takes: a few
// milliseconds where that is a megabyte (the window's quick reads), tens where it is ten. A
// call past it fails with SQLITE_TOOBIG (as a value past the length limit does), in words
// that say what it would have compared.

#include <QString>

struct sqlite3;
struct sqlite3_context;

namespace lw::ado {

inline constexpr qint64 kCallWorkPerByte = 20;

// Registers LIKE, GLOB and replace over SQLite's own on `db` (registerJetFunctions does it on
// every connection): the same results within the bound. SQLite's planner searches an index only
// for its own Like and Glob: the translator of user SQL (JetSql.h) writes the range beside them.
void registerBoundedCalls(sqlite3* db);

// Whether Like and Glob may match a blob: SQLite's own never do where it is built with
// SQLITE_LIKE_DOESNT_MATCH_BLOBS (as Debian builds it), and ours do as the library does.
bool patternsMatchBlobs();

// Whether a call that compares `work` times may run on the connection of `ctx`.
bool withinCallBound(sqlite3_context* ctx, qint64 work);
// Fails the call of `ctx` for that, saying what it would have done (`what`: "compares a Like
// pattern of 40000 characters with a text of 2000000 characters").
void refuseLongCall(sqlite3_context* ctx, const QString& what);

} // namespace lw::ado
