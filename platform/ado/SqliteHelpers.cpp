/*
 * Runs the catalog's own SQL through Statement, whose errors reach the caller tagged with the
 * catalog source, and returns results as rows of text. scalar is built on rows. Savepoint wraps a
 * named SQLite savepoint that its destructor rolls back and releases unless release() ran first.
 */
#include "platform/ado/SqliteHelpers.h"

#include "platform/Error.h"
#include "platform/ado/Statement.h"

#include <sqlite3.h>

namespace lw::ado::detail {

void exec(sqlite3* db, const QString& sql) {
    Statement s(db, sql, QLatin1String(CatalogSource));
    // The loop steps to the end so that the whole statement runs, and any rows it yields are
    // discarded.
    while (s.step()) {
    }
}

QList<QStringList> rows(sqlite3* db, const QString& sql, const QVariantList& params) {
    Statement s(db, sql, QLatin1String(CatalogSource));
    s.bindAll(params);
    QList<QStringList> out;
    while (s.step()) {
        QStringList row;
        for (int c = 0; c < s.columnCount(); ++c) {
            const QVariant v = s.column(c);
            row << (v.isNull() ? QString() : v.toString());
        }
        out << row;
    }
    return out;
}

QString scalar(sqlite3* db, const QString& sql, const QVariantList& params) {
    const QList<QStringList> r = rows(db, sql, params);
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

void fail(long number, const QString& description) {
    throw lw::Error(number, description, QLatin1String(CatalogSource));
}

Savepoint::Savepoint(sqlite3* db) : m_db(db) { exec(m_db, QStringLiteral("SAVEPOINT lw_catalog")); }

Savepoint::~Savepoint() {
    // Rolling back and then releasing ends the savepoint. sqlite3_exec is called directly so that
    // the destructor cannot throw, and its result is ignored.
    if (m_open)
        sqlite3_exec(m_db, "ROLLBACK TO lw_catalog; RELEASE lw_catalog", nullptr, nullptr, nullptr);
}

void Savepoint::release() {
    exec(m_db, QStringLiteral("RELEASE lw_catalog"));
    m_open = false;
}

} // namespace lw::ado::detail
