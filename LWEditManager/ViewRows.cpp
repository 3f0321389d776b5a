/*
 * Helpers for matching a view's rows to records, a row reader over one SQLite statement, and
 * schema queries built on that reader. ReadStatementRows describes every result column, lets the
 * caller pick which to keep, then passes each stepped row's picked values to a callback.
 * ReadsThrough wraps that reader behind an OnReader, which is given the Jet SQL and calls back
 * with a database and SQL to run. ViewReadsScope lends a ViewReads through one file-level pointer
 * and restores the previous one on destruction, so scopes nest.
 */
#include "LWEditManager/ViewRows.h"

#include "platform/Error.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/SqlLexer.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <algorithm>

namespace LWEditManager::viewrows {

QStringList namesOf(const Fields& fields) {
    QStringList names;
    for (const RecordStore::Column& field : fields)
        names << field.name;
    return names;
}

// Where each of `wanted` is among `names` (without regard to case, the first of a name); -1 for
// one that is not.
QList<int> placesOf(const QStringList& names, const QStringList& wanted) {
    QList<int> at;
    for (const QString& name : wanted) {
        int found = -1;
        // The loop stops at the first match, so for a duplicated name the earlier place is
        // returned.
        for (int i = 0; i < names.size() && found < 0; ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        at << found;
    }
    return at;
}

// The table column a field is read from, as "table.column"; empty for an expression.
QString originOf(const RecordStore::Column& field) {
    // Lowercased so origins compare without regard to case: table "Auctions" and origin "Auc_Item"
    // give "auctions.auc_item".
    return field.table.isEmpty() || field.origin.isEmpty() ? QString() : (field.table + u'.' + field.origin).toLower();
}

// Stored values typed by their fields' declared types, as the view's records are.
QVariantList typed(const QVariantList& stored, const Fields& fields, int from) {
    // Values before `from` are skipped, and fields[0] types stored[from]: with from = 2, stored[2]
    // is typed by fields[0]. A field with type 0 keeps its stored value.
    QVariantList values;
    values.reserve(stored.size() - from);
    for (int i = from; i < stored.size(); ++i) {
        const RecordStore::Column& field = fields.at(i - from);
        values << (field.type ? lw::ado::fromStorage(stored[i], lw::ado::DataTypeEnum(field.type)) : stored[i]);
    }
    return values;
}

// False for an empty list.
bool anyNull(const QVariantList& values) {
    return std::any_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
}

// True for an empty list.
bool allNull(const QVariantList& values) {
    return std::all_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
}

} // namespace LWEditManager::viewrows

namespace LWEditManager {
namespace {

// The ViewReads lent by the innermost live ViewReadsScope; null outside every scope.
ViewReads* g_lent = nullptr;

} // namespace

void ReadStatementRows(sqlite3* db, const QString& sql, const PickFields& pick, const EachRow& row) {
    lw::ado::Statement st(db, sql, QStringLiteral("cViewMenu"));
    Fields all;
    // Every column is described before any row is stepped, so pick sees each field's declared
    // type, size, table and origin.
    for (int i = 0; i < st.columnCount(); ++i) {
        const lw::ado::ColumnType type = lw::ado::parseDeclType(st.declType(i));
        all.push_back({st.columnName(i), st.tableName(i), st.originName(i), type.type, type.size});
    }
    const QList<int> places = pick(all);
    // An empty pick steps no row; FieldsOf relies on this to read only the columns.
    if (places.isEmpty())
        return;
    // One list is reused for every row, so the row callback must copy whatever it keeps.
    QVariantList values;
    while (st.step()) {
        values.clear();
        for (int i : places)
            values << st.column(i);
        row(values);
    }
}

ReadRows ReadsThrough(OnReader onReader) {
    ReadRows reads;
    // The inner callback runs the statement with the pick and row of this call, so onReader must
    // call it before returning.
    reads.rows = [onReader](const QString& jetSql, const PickFields& pick, const EachRow& row) {
        onReader(jetSql, [&](sqlite3* db, const QString& sql) { ReadStatementRows(db, sql, pick, row); });
    };
    reads.tables = [onReader](const QString& jetSql) {
        QStringList tables;
        onReader(jetSql, [&](sqlite3* db, const QString& sql) { tables = lw::ado::tablesRead(db, sql); });
        return tables;
    };
    return reads;
}

ViewReadsScope::ViewReadsScope(ViewReads* reads) : m_before(g_lent) { g_lent = reads; }

ViewReadsScope::~ViewReadsScope() { g_lent = m_before; }

ViewReads* ViewReadsScope::Current() { return g_lent; }

// The pick copies the fields and returns no places, so the query's columns are described but no
// row is read.
std::optional<Fields> SchemaReads::FieldsOf(const QString& jetSql) const {
    std::optional<Fields> fields;
    try {
        m_read(
            jetSql,
            [&](const Fields& all) {
                fields = all;
                return QList<int>();
            },
            [](const QVariantList&) {});
    } catch (const lw::Error&) {
        return std::nullopt; // a query the view's reads do not take
    }
    return fields;
}

std::optional<QStringList> SchemaReads::TablesOf(const QString& jetSql) const {
    // A ReadRows built without a tables reader gives nothing rather than an empty list.
    if (!m_read.tables)
        return std::nullopt;
    try {
        return m_read.tables(jetSql);
    } catch (const lw::Error&) {
        return std::nullopt; // a query the view's reads do not take
    }
}

QString SchemaReads::ViewSql(const QString& name) const {
    QString made;
    try {
        // The name is quoted as an SQL string and compared lowercased, and only column 0 is
        // picked.
        m_read(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND lower(name) = lower(%1)")
                .arg(lw::ado::quoteSqlString(name)),
            [](const Fields&) { return QList<int>{0}; },
            [&](const QVariantList& values) { made = values.value(0).toString(); });
    } catch (const lw::Error&) {
        return QString();
    }
    // An unknown view leaves `made` empty and gives an empty string; otherwise lw::ado::viewBody
    // extracts the view's body from its CREATE text.
    return made.isEmpty() ? QString() : lw::ado::viewBody(made);
}

} // namespace LWEditManager
