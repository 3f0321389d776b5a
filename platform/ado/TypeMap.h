#pragma once

// How field types and values map onto SQLite, in one place for the recordset, the command and
// the catalog.
//
// Column declarations (the catalog writes them, the recordset reads them back through
// sqlite3_column_decltype): Text n "TEXT(n)", Memo "LONGTEXT", fixed text "CHAR(n)",
// Long "INT", Integer "SMALLINT", Byte "TINYINT", Single "REAL", Double "DOUBLE",
// Currency "CURRENCY REAL", Yes/No "BOOLEAN", Date/Time "DATETIME", binary "BLOB". Each keeps
// the SQLite affinity the type needs (Currency must be REAL so that arithmetic in views is not
// integer arithmetic). Long is not "INTEGER": a one-column primary key declared exactly so
// becomes SQLite's rowid, which numbers a row inserted without it; only an AutoNumber
// ("INTEGER PRIMARY KEY AUTOINCREMENT", written by the catalog) may be numbered that way.
//
// Stored values: dates are ISO text 'YYYY-MM-DD HH:MM:SS' read back as QDateTime holding the
// wall-clock fields in Qt::UTC spec (see platform/Clock.h); Yes/No is 0/1 read back as bool;
// Currency is rounded to 4 decimals; text longer than its size is refused.

#include "platform/ado/Types.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace lw::ado {

struct ColumnType {
    DataTypeEnum type = adEmpty; // adEmpty: no declared type (an expression)
    long size = 0;               // characters for text types, else 0
};

// The declaration the catalog writes for a column of `type` (size for text).
QString declTypeFor(DataTypeEnum type, long size = 0);
// The type of a declared column; adEmpty for an empty declaration.
ColumnType parseDeclType(const QString& decl);
// A type named as in a Jet PARAMETERS clause or DDL ("Text", "Long", "DateTime", "Currency",
// "YesNo", ...); adEmpty when unknown.
DataTypeEnum dataTypeFromName(const QString& name);

bool isTextType(DataTypeEnum type);
bool isIntegerType(DataTypeEnum type);
bool isNumericType(DataTypeEnum type); // integers, reals, currency
// The range of whole numbers a column of integer `type` keeps.
struct WholeRange {
    double lowest;
    double highest;
};
WholeRange wholeRange(DataTypeEnum type);

// The length of a text as a text column's size counts it: in characters (Unicode code
// points), as SQLite's length() does, so an emoji is one character, never two.
qsizetype characterCount(const QString& text);

// 'YYYY-MM-DD HH:MM:SS' for a wall-clock time (milliseconds dropped).
QString dateText(const QDateTime& t);
// Jet's dates as numbers, to the second: days since 30 December 1899, the part of a day the time.
QDateTime dateFromSerial(double days);
double serialFromDate(const QDateTime& t);
// Reads ISO date texts (with 'T' or blank, date alone) and US texts (M/D/YYYY [h:mm[:ss]
// [AM|PM]]); an invalid QDateTime when it is neither.
QDateTime parseDateText(const QString& text);

// The value to store for `value` written into a field of `type` and `size`: coerced, checked
// and in SQLite's storage form (null, qlonglong, double, QString or QByteArray). Throws
// lw::Error (kIntegrityViolation for text too long, kDataConversion for a value of the wrong
// kind or out of range) naming `fieldName`.
QVariant toStorage(const QVariant& value, DataTypeEnum type, long size, const QString& fieldName);
// A parameter or untyped value in storage form: dates as ISO text, booleans as 0/1.
QVariant toStorage(const QVariant& value);
// The field value for the stored `raw` value of a field of `type`.
QVariant fromStorage(const QVariant& raw, DataTypeEnum type);

} // namespace lw::ado
