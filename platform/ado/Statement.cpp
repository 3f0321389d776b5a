/*
 * Wraps one prepared SQLite statement for the ADO layer. The constructor prepares it and refuses
 * any second statement. bindAll and bind convert values through toStorage and bind each one by its
 * SQLite type. step drives execution and turns failures into lw::Error through sqliteError, and
 * column reads the current row back into storage types. Callers bind, step until false, and may
 * reset to run again with fresh bindings; the destructor finalizes the handle.
 */
#include "platform/ado/Statement.h"

#include "platform/ado/Errors.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

namespace lw::ado {

QString quoteIdentifier(const QString& name) {
    // For example, a"b becomes "a""b", so a quote inside the name cannot end the identifier early.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

Statement::Statement(sqlite3* db, const QString& sql, const QString& source, bool persistent)
    : m_db(db), m_source(source) {
    if (!db)
        throw lw::Error(err::kNoConnection,
                        QStringLiteral("The connection cannot be used to perform this operation. "
                                       "It is either closed or invalid in this context."),
                        source);
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // Passing the byte length lets SQLite stop at the end of the buffer, and tail then points at
    // whatever text follows the first statement.
    const int rc = sqlite3_prepare_v3(db, text.constData(), int(text.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throw sqliteError(db, rc, source);
    // SQLite returns SQLITE_OK with a null handle when the text holds only blanks or comments.
    if (!m_stmt)
        throw lw::Error(err::kCommandError, QStringLiteral("Invalid SQL statement; the command text is empty."),
                        source);
    // Whatever follows must prepare to nothing (blanks, ';' and comments only).
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        // Each following piece is prepared only to see whether it holds a statement. A non-null
        // next means real SQL follows. The first statement is finalized before the throw, because
        // the destructor does not run when a constructor throws.
        const int rc2 = sqlite3_prepare_v2(db, tail, -1, &next, &after);
        if (next || rc2 != SQLITE_OK) {
            sqlite3_finalize(next);
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            throw lw::Error(err::kCommandError, QStringLiteral("Characters found after end of SQL statement."), source);
        }
        // A prepare that consumed nothing would loop forever, so the loop stops here.
        if (after == tail)
            break;
        tail = after;
    }
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bindAll(const QVariantList& values) {
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() > count)
        throw lw::Error(
            err::kInvalidArgument,
            QStringLiteral("%1 values given for a command with %2 parameters.").arg(values.size()).arg(count),
            m_source);
    if (values.size() < count)
        throw lw::Error(err::kParameterMissing,
                        QStringLiteral("No value given for one or more required parameters "
                                       "(%1 of %2 given).")
                            .arg(values.size())
                            .arg(count),
                        m_source);
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
}

void Statement::bind(int index, const QVariant& value) {
    // Anything that toStorage does not return as null, LongLong, Double or QByteArray is bound as
    // UTF-8 text.
    const QVariant v = toStorage(value);
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (v.typeId() == QMetaType::LongLong) {
        rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
    } else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b and s are locals
        // that end with their branch.
        rc = sqlite3_bind_blob64(m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray s = v.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        throw sqliteError(m_db, rc, m_source);
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

int Statement::parameterIndex(const QString& name) const {
    // Tries the name with each SQLite prefix in turn, so 'id' finds :id, @id or $id, whichever the
    // SQL used. sqlite3_bind_parameter_index gives 0 when the name is absent, and the loop then
    // moves to the next prefix.
    for (const char* prefix : {":", "@", "$"}) {
        const QByteArray n = QByteArray(prefix) + name.toUtf8();
        if (const int i = sqlite3_bind_parameter_index(m_stmt, n.constData()))
            return i;
    }
    return 0;
}

bool Statement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The extended code of a failed step is on the connection.
    const int ext = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    throw sqliteError(m_db, ext ? ext : rc, m_source);
}

void Statement::reset() {
    sqlite3_reset(m_stmt);
    // Clearing the bindings sets every parameter back to NULL, so values from the previous run do
    // not carry over.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

static QString fromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

QString Statement::columnName(int i) const { return fromUtf8(sqlite3_column_name(m_stmt, i)); }
QString Statement::declType(int i) const { return fromUtf8(sqlite3_column_decltype(m_stmt, i)); }
QString Statement::tableName(int i) const { return fromUtf8(sqlite3_column_table_name(m_stmt, i)); }
QString Statement::originName(int i) const { return fromUtf8(sqlite3_column_origin_name(m_stmt, i)); }

QVariant Statement::column(int i) const {
    // Each case reads with the accessor that matches the stored type, so SQLite does no
    // conversion. SQL NULL gives an invalid QVariant.
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, i);
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        // The length comes from sqlite3_column_bytes, called after the text pointer is fetched, so
        // text that contains NUL characters is kept whole.
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, i));
    }
    default:
        return QVariant();
    }
}

bool Statement::readOnly() const { return sqlite3_stmt_readonly(m_stmt) != 0; }

// Counts the rows changed by the connection's latest INSERT, UPDATE or DELETE, not only by this
// statement.
qlonglong Statement::changes() const { return sqlite3_changes64(m_db); }

} // namespace lw::ado
