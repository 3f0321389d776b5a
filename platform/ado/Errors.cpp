/*
 * Turns SQLite failures into lw::Error values carrying the access layer's numbers and wording,
 * chosen by the extended result code and, for plain SQLITE_ERROR, by how the database's message
 * begins. A lock failure is made with the fixed busyDescription text, and isBusy and mayPass later
 * recognise failures only from their number and description text. checkSqlite is the throwing
 * wrapper for calls whose success may also be SQLITE_ROW or SQLITE_DONE.
 */
#include "platform/ado/Errors.h"

#include <sqlite3.h>

namespace lw::ado {

lw::Error sqliteError(sqlite3* db, int rc, const QString& source) {
    // With a connection the message is that connection's last error, which can name the column or
    // constraint; without one only the generic text for the code is available.
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // Returns the trimmed text after the first occurrence of prefix, or the whole detail when the
    // prefix is absent; for example "UNIQUE constraint failed: t.a" with "failed:" gives "t.a".
    auto after = [&](const char* prefix) {
        const qsizetype at = detail.indexOf(QLatin1String(prefix));
        return at < 0 ? detail : detail.mid(at + qsizetype(qstrlen(prefix))).trimmed();
    };
    switch (rc) {
    // The cases match extended codes exactly, so a constraint code not listed here reaches the
    // default and, not being SQLITE_ERROR in its low byte, ends as kProviderError with the
    // database's words.
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return lw::Error(err::kIntegrityViolation,
                         QStringLiteral("The record cannot be deleted or changed because related "
                                        "records refer to it, or a related record it needs is missing."),
                         source);
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return lw::Error(err::kProviderError,
                         QStringLiteral("The changes you requested to the table were not successful "
                                        "because they would create duplicate values in the index, "
                                        "primary key, or relationship (%1).")
                             .arg(after("failed:")),
                         source);
    case SQLITE_CONSTRAINT_NOTNULL:
        return lw::Error(err::kProviderError,
                         QStringLiteral("Field '%1' cannot contain a Null value.").arg(after("failed:")), source);
    case SQLITE_CONSTRAINT_CHECK: {
        // The catalog names its checks "<column>:size" and "<column>:rule:<Jet rule>".
        const QString name = after("failed:");
        // For "Qty:rule:>0" rule is 3, so the rule text is name.mid(9) = ">0" and the field is
        // "Qty"; a marker at position 0 has no field name and takes the generic message below.
        const qsizetype rule = name.indexOf(QLatin1String(":rule:"));
        // chopped(5) removes the ":size" suffix, leaving the column name.
        if (name.endsWith(QLatin1String(":size")))
            return lw::Error(err::kIntegrityViolation,
                             QStringLiteral("The field '%1' is too small to accept the amount of data "
                                            "you attempted to add.  Try inserting or pasting less data.")
                                 .arg(name.chopped(5)),
                             source);
        if (rule > 0)
            return lw::Error(err::kProviderError,
                             QStringLiteral("One or more values are prohibited by the validation rule "
                                            "'%1' set for '%2'. Enter a value that the expression for "
                                            "this field can accept.")
                                 .arg(name.mid(rule + 6), name.left(rule)),
                             source);
        return lw::Error(err::kProviderError,
                         QStringLiteral("One or more values are prohibited by the validation rule "
                                        "set for the field (%1).")
                             .arg(name),
                         source);
    }
    case SQLITE_CONSTRAINT_TRIGGER:
        return lw::Error(err::kProviderError, detail, source);
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_BUSY_TIMEOUT:
    case SQLITE_LOCKED:
    case SQLITE_LOCKED_SHAREDCACHE:
        // Every lock code yields exactly busyDescription(); isBusy depends on that text being
        // unchanged.
        return lw::Error(err::kProviderError, busyDescription(), source);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return lw::Error(err::kProviderError, QStringLiteral("Unrecognized database format (%1).").arg(detail), source);
    case SQLITE_TOOBIG: {
        // A call refused for the work it would do says so in words of its own (CallBounds.h).
        if (db && detail != QLatin1String(sqlite3_errstr(SQLITE_TOOBIG)))
            return lw::Error(err::kCommandError, detail, source);
        // Passing -1 reads the connection's current length limit without changing it.
        const int limit = db ? sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1) : 0;
        constexpr int kMegabyte = 1024 * 1024;
        // A limit of 104857600 reads "100 MB"; 1000000000 is not a whole number of megabytes and
        // reads "1000000000 bytes". Without a connection the limit shows as 0 bytes.
        const QString bound = limit > 0 && limit % kMegabyte == 0 ? QStringLiteral("%1 MB").arg(limit / kMegabyte)
                                                                  : QStringLiteral("%1 bytes").arg(limit);
        return lw::Error(err::kProviderError,
                         QStringLiteral("The query builds a value longer than %1, the most one value may hold "
                                        "here; it was stopped there.")
                             .arg(bound),
                         source);
    }
    case SQLITE_RANGE:
        return lw::Error(err::kInvalidArgument, detail, source);
    default:
        break;
    }
    // The low byte is the primary code, so SQLITE_ERROR and any of its extended variants are
    // handled here.
    if ((rc & 0xff) == SQLITE_ERROR) {
        // For "no such table: main.x", after(":") gives the name "main.x".
        if (detail.startsWith(QLatin1String("no such table")))
            return lw::Error(err::kNoSuchTable,
                             QStringLiteral("The database cannot find the input table or query '%1'.").arg(after(":")),
                             source);
        if (detail.startsWith(QLatin1String("no such column")))
            return lw::Error(err::kParameterMissing,
                             QStringLiteral("No value given for one or more required parameters (%1).").arg(detail),
                             source);
        return lw::Error(err::kCommandError, detail, source);
    }
    return lw::Error(err::kProviderError, detail, source);
}

QString busyDescription() { return QStringLiteral("The database is in use by another program"); }

// Both the number and the exact description must match, so a provider error with any other wording
// is not a lock.
bool isBusy(const lw::Error& e) { return e.number() == err::kProviderError && e.description() == busyDescription(); }

bool mayPass(const lw::Error& e) {
    if (isBusy(e))
        return true;
    if (e.number() != err::kProviderError)
        return false;
    // These failures keep the database's own words (sqliteError), also inside an opening's.
    for (const int rc : {SQLITE_FULL, SQLITE_IOERR, SQLITE_READONLY, SQLITE_CANTOPEN})
        if (e.description().contains(QLatin1String(sqlite3_errstr(rc))))
            return true;
    return false;
}

lw::Error objectClosed(const char* what, const QString& source) {
    return lw::Error(
        err::kObjectClosed,
        QStringLiteral("Operation is not allowed when the object is closed (%1).").arg(QLatin1String(what)), source);
}

void checkSqlite(sqlite3* db, int rc, const QString& source) {
    // SQLITE_ROW and SQLITE_DONE are the normal results of stepping a statement, not failures.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw sqliteError(db, rc, source);
}

} // namespace lw::ado
