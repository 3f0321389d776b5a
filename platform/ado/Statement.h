#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace lw::ado {

// One prepared SQLite statement. Values are bound and read in storage form (see TypeMap.h:
// null, qlonglong, double, QString, QByteArray; bound dates and booleans are converted).
// Failures throw lw::Error with the numbers of Errors.h and `source`.
// `name` as an SQL identifier in double quotes, inner quotes doubled.
QString quoteIdentifier(const QString& name);

class Statement {
public:
    // Prepares exactly one statement: text after it other than blanks, ';' and comments is
    // refused, so that one call never runs two statements.
    Statement(sqlite3* db, const QString& sql, const QString& source, bool persistent = false);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds values to the statement's parameters in order ('?', ':name', '@name' as SQLite
    // numbers them). The count must match: a forgotten value is an error, never a silent Null.
    void bindAll(const QVariantList& values);
    void bind(int index, const QVariant& value); // 1-based
    int parameterCount() const;
    int parameterIndex(const QString& name) const; // 0 when the statement has no such name

    // Runs to the next row; false when done.
    bool step();
    // Ready to run again, bindings cleared.
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QString declType(int i) const;   // the declared type of a table column, else empty
    QString tableName(int i) const;  // the table a column comes from, else empty
    QString originName(int i) const; // the table column it comes from, else empty
    QVariant column(int i) const;    // stored value of the current row
    bool readOnly() const;
    qlonglong changes() const;

    sqlite3_stmt* handle() const { return m_stmt; }
    sqlite3* db() const { return m_db; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_source;
};

} // namespace lw::ado
