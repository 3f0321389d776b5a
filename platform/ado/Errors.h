#pragma once

// Error numbers of the data layer, and the mapping of SQLite failures onto them.
//
// Numbers are those ADO and its provider give, so that callers can test for them as the design
// does: a refused delete of a row that another row refers to is kIntegrityViolation
// (&H80040E21), a duplicate key kProviderError (&H80004005), a missing record kNoCurrentRecord.
// Every failure is thrown as lw::Error with number, description and source.

#include "platform/Error.h"

#include <QString>
#include <cstdint>

struct sqlite3;

namespace lw::ado {

// An HRESULT as the signed 32-bit number a caller compares against.
constexpr long hresult(std::uint32_t h) { return static_cast<long>(static_cast<std::int32_t>(h)); }

namespace err {
// Provider (database) failures.
constexpr long kProviderError = hresult(0x80004005);      // duplicate key, rule, Null in key, lock
constexpr long kIntegrityViolation = hresult(0x80040E21); // related records; value does not fit
constexpr long kCommandError = hresult(0x80040E14);       // SQL the database cannot run
constexpr long kParameterMissing = hresult(0x80040E10);   // unknown name or unbound parameter
constexpr long kNoSuchTable = hresult(0x80040E37);        // table or query not found
constexpr long kRowNotFound = hresult(0x80040E38);        // row changed or gone since read
constexpr long kDeletedRow = hresult(0x80040E23);         // the current row was deleted
constexpr long kBadBookmark = hresult(0x80040E0E);
constexpr long kFileNotFound = hresult(0x80030002);
constexpr long kFileExists = hresult(0x80030050);
constexpr long kDatabaseExists = hresult(0x80040E17);
constexpr long kNoTransaction = hresult(0x8004D00E);
// The access layer's own failures.
constexpr long kInvalidArgument = 3001;
constexpr long kNoCurrentRecord = 3021;  // BOF or EOF, or no record
constexpr long kIllegalOperation = 3219; // not allowed in this state
constexpr long kNotUpdatable = 3251;     // read-only recordset or field
constexpr long kItemNotFound = 3265;     // no field or item of that name or position
constexpr long kAlreadyInCollection = 3367;
constexpr long kDataConversion = 3421;
constexpr long kObjectClosed = 3704;
constexpr long kObjectOpen = 3705;
constexpr long kNoConnection = 3709;
} // namespace err

// Builds the error for the failed SQLite call `rc` (an extended code) on `db`; constraint
// failures become the numbers above.
lw::Error sqliteError(sqlite3* db, int rc, const QString& source);

// What a statement that met another program's lock on the database says (number
// err::kProviderError): the user's input stays, and the work can be done again later.
QString busyDescription();
// Whether `e` is that failure.
bool isBusy(const lw::Error& e);
// Whether `e` is a fault of the machine that may pass: another program's lock (isBusy), a
// full disk, an I/O error, a file made read-only or one that cannot be opened. Work that met
// it can be done again later; a refused value or a statement the database cannot run cannot.
bool mayPass(const lw::Error& e);

// err::kObjectClosed for the operation `what` on a closed object.
lw::Error objectClosed(const char* what, const QString& source);

// Throws sqliteError when rc is not SQLITE_OK, SQLITE_ROW or SQLITE_DONE.
void checkSqlite(sqlite3* db, int rc, const QString& source);

} // namespace lw::ado
