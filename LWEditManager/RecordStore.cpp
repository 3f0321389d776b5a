/*
 * Keeps an editor's records as a list of primary keys and reads, writes, inserts and deletes them
 * through SQL on the connection's handle. Open or OpenKeys first runs readColumns, which fills
 * m_columns and m_keyAt, and only then loads or takes the keys; every later method relies on both.
 * Current reads one record again by binding the kept key to an IS condition over the base query.
 * Update and Insert write each source table inside one transaction and send notices per table only
 * after the commit. The key list is then patched in place, so the position stays valid without
 * running the query again.
 */
#include "LWEditManager/RecordStore.h"

#include "LWTypeLibrary/RecordNotices.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

namespace LWEditManager {
namespace {

// Source name given to every statement and error raised here.
const QString kSource = QStringLiteral("cEditMaster");

// Quotes the table and column names pasted into SQL text; values go in as bound parameters
// instead.
QString ident(const QString& name) { return lw::ado::quoteIdentifier(name); }

// Raised by Update when one of its UPDATE statements changes any number of rows other than one.
lw::Error recordChanged() {
    return lw::Error(kRecordChanged,
                     QStringLiteral("Row cannot be located for updating. Some values may have been changed since it "
                                    "was last read."),
                     kSource);
}

// Runs `work` inside one transaction of `conn`: all of it or nothing.
template <class Work> void inTransaction(lw::ado::Connection& conn, Work&& work) {
    // Any exception rolls back and is rethrown, so callers see the first error and nothing partial
    // stays; a throw from CommitTrans itself also leads to the rollback.
    conn.BeginTrans();
    try {
        work();
        conn.CommitTrans();
    } catch (...) {
        conn.RollbackTrans();
        throw;
    }
}

} // namespace

// Scans in query order, so when two columns share a name (two tables' id columns in a join) the
// first one wins.
int RecordStore::ColumnIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Prepares the query only to learn its result shape: each column's name, source table, origin
// name, and declared type parsed into a type code and size. Each key column name is then resolved
// to its index, and a key the query does not select is an error; this guarantees that
// keyCondition, keyRow and Update index only valid columns.
void RecordStore::readColumns(const QString& sql) {
    lw::ado::Statement st(m_conn->handle(), sql, kSource);
    m_columns.clear();
    for (int i = 0; i < st.columnCount(); ++i) {
        // A type of 0 means untyped further on: storedForm and Current then pass values through
        // unconverted.
        const lw::ado::ColumnType type = lw::ado::parseDeclType(st.declType(i));
        m_columns.push_back({st.columnName(i), st.tableName(i), st.originName(i), type.type, type.size});
    }
    m_keyAt.clear();
    for (const QString& key : m_keyColumns) {
        const int at = ColumnIndex(key);
        if (at < 0)
            throw lw::Error(lw::ado::err::kItemNotFound,
                            QStringLiteral("The records do not hold their key column %1.").arg(key), kSource);
        m_keyAt << at;
    }
}

// Steps through every row and keeps only the key columns, in m_keyAt order, as each record's key,
// unconverted. Earlier keys are replaced and position 0 is set even when there are no rows; Bof
// and Eof then both report no record, because the keys are empty.
void RecordStore::loadKeys(const QString& sql) {
    lw::ado::Statement st(m_conn->handle(), sql, kSource);
    // The width is the number of key columns, so every appended key has the same size and the keys
    // never become Ragged here.
    m_keys = RecordKeys(int(m_keyAt.size()));
    while (st.step()) {
        QVariantList key;
        for (int at : m_keyAt)
            key << st.column(at);
        m_keys.Append(key);
    }
    m_pos = 0;
}

// Close runs first, so if readColumns or loadKeys throws, the store holds the new connection and
// text but no keys, at position -1.
void RecordStore::Open(LWTypeLibrary::ConnectionPtr connection, const QString& baseSql, const QString& whereSort,
                       const QStringList& keyColumns) {
    Close();
    m_conn = std::move(connection);
    m_baseSql = baseSql;
    m_whereSort = whereSort;
    m_keyColumns = keyColumns;
    m_keySelection = false;
    // The same text runs twice: once for the column shape, once for the keys.
    readColumns(baseSql + whereSort);
    loadKeys(baseSql + whereSort);
}

void RecordStore::OpenKeys(LWTypeLibrary::ConnectionPtr connection, const QString& baseSql,
                           const QStringList& keyColumns, StoredKeys keys) {
    Close();
    m_conn = std::move(connection);
    m_baseSql = baseSql;
    m_keyColumns = keyColumns;
    // A fixed key selection: Requery keeps these keys, and Contains searches the base query
    // without whereSort.
    m_keySelection = true;
    readColumns(baseSql);
    // The key columns' metadata as read from baseSql decides the form the keys must be in.
    const QVector<Column> keyed = keyColumnsRead();
    QStringList own;
    for (const Column& column : keyed)
        own << KeyForm(column);
    // Keys made elsewhere are taken as they are only when made for these very columns: of
    // their forms, and as many a record as there are key columns.
    const bool madeForThese = !keys.forms.isEmpty() && keys.forms == own && !keys.keys.Ragged() &&
                              (keys.keys.Empty() || keys.keys.Width() == own.size());
    // A column of type t and size s has the form "t(s)", so keys are moved in untouched only when
    // every key column's type and size agree in order. Otherwise each value is converted here:
    // StoreKeys throws on Ragged keys or a wrong width, and storedForm's own errors pass out of
    // OpenKeys as well.
    if (madeForThese)
        m_keys = std::move(keys.keys);
    else
        m_keys = StoreKeys(keys.keys, keyed).keys;
    m_pos = 0;
}

// The Column entries of the key columns, in key order.
QVector<RecordStore::Column> RecordStore::keyColumnsRead() const {
    QVector<Column> keyed;
    for (int at : m_keyAt)
        keyed << m_columns[at];
    return keyed;
}

// Does nothing when closed. For a key selection only the position resets; otherwise the keys are
// loaded again from the same text, while the columns are kept as first read.
void RecordStore::Requery() {
    if (!m_conn)
        return;
    if (!m_keySelection)
        loadKeys(m_baseSql + m_whereSort);
    m_pos = 0;
}

// The query texts and key names stay until the next Open or OpenKeys replaces them.
void RecordStore::Close() {
    m_conn.reset();
    m_keys = RecordKeys();
    m_columns.clear();
    m_keyAt.clear();
    m_pos = -1;
}

// One "IS ?" per key column, joined with AND in key order, so that currentKey binds in the same
// order. IS is used rather than = so that a Null key value matches a Null column; with keys Id and
// Seq the result is Id IS ? AND Seq IS ?, each name quoted.
QString RecordStore::keyCondition() const {
    QStringList parts;
    for (const QString& key : m_keyColumns)
        parts << ident(m_columns[ColumnIndex(key)].name) + QStringLiteral(" IS ?");
    return parts.join(QStringLiteral(" AND "));
}

// Callers check HasCurrent first, so m_pos lies in [0, Count()).
QVariantList RecordStore::currentKey() const { return m_keys.At(static_cast<size_t>(m_pos)); }

// Wraps the base query as a subquery filtered on the key, so each call sees other writers'
// changes. whereSort is left out, so a record that no longer meets the filter is still found.
std::optional<RecordStore::Record> RecordStore::Current() const {
    if (!HasCurrent() || !m_conn)
        return std::nullopt;
    lw::ado::Statement st(m_conn->handle(),
                          QStringLiteral("SELECT * FROM (%1) WHERE %2").arg(m_baseSql, keyCondition()), kSource);
    st.bindAll(currentKey());
    // No row means no record matches the kept key any more: another writer deleted it or changed
    // its key.
    if (!st.step())
        return std::nullopt;
    Record record;
    // Each value is kept twice: as stored, for Update's optimistic WHERE, and typed through
    // fromStorage for the fields; untyped columns keep the raw value in both.
    for (int i = 0; i < m_columns.size() && i < st.columnCount(); ++i) {
        const QVariant raw = st.column(i);
        record.stored << raw;
        record.values << (m_columns[i].type ? lw::ado::fromStorage(raw, lw::ado::DataTypeEnum(m_columns[i].type))
                                            : raw);
    }
    return record;
}

// Converts a typed value to what the database stores, using the column's type, size and name when
// it has a type, and the untyped conversion otherwise.
QVariant RecordStore::storedForm(const Column& column, const QVariant& value) {
    if (!column.type)
        return lw::ado::toStorage(value);
    return lw::ado::toStorage(value, lw::ado::DataTypeEnum(column.type), column.size, column.name);
}

// Groups the changes by source table, then writes one UPDATE per table inside a single
// transaction, and each must change exactly one row. Each WHERE holds every changed column's value
// as stored in `read`, plus the table's primary key columns from `read`. If another writer changed
// one of those columns or removed the row, nothing matches, and recordChanged undoes every table.
void RecordStore::Update(const Record& read, const QHash<QString, QVariant>& changes) {
    if (!HasCurrent() || !m_conn)
        throw lw::Error(lw::ado::err::kNoCurrentRecord, QStringLiteral("There is no current record."), kSource);
    // The changes by table, each column with its new and its read value.
    struct Change {
        int at;
        QVariant value;
    };
    QHash<QString, QVector<Change>> byTable;
    QStringList order;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const int at = ColumnIndex(it.key());
        // An unknown name or an expression column (no table) refuses the whole update before
        // anything is written.
        if (at < 0 || m_columns[at].table.isEmpty())
            throw lw::Error(lw::ado::err::kNotUpdatable,
                            QStringLiteral("The field %1 cannot be updated.").arg(it.key()), kSource);
        const QString& table = m_columns[at].table;
        // `order` lists each table once, in the order first seen; QHash iteration order is
        // arbitrary, hence the sort below.
        if (!byTable.contains(table))
            order << table;
        // Values are converted now, so a value that does not convert throws before the transaction
        // starts.
        byTable[table].push_back({at, storedForm(m_columns[at], it.value())});
    }
    // Orders the tables by their first column in the query, so the write order does not depend on
    // hash order. Example: columns a of T1, b of T2 and c of T1 give T1 index 0 and T2 index 1, so
    // T1 is written first.
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        auto first = [&](const QString& t) {
            for (int i = 0; i < m_columns.size(); ++i)
                if (m_columns[i].table == t)
                    return i;
            return int(m_columns.size());
        };
        return first(a) < first(b);
    });
    inTransaction(*m_conn, [&] {
        for (const QString& table : order) {
            // The table's declared primary key, which pins each UPDATE to a single row.
            const auto& info = m_conn->tableInfo(table);
            QStringList sets, where;
            QVariantList binds, whereBinds;
            for (const Change& c : byTable[table]) {
                sets << ident(m_columns[c.at].origin) + QStringLiteral(" = ?");
                binds << c.value;
                where << ident(m_columns[c.at].origin) + QStringLiteral(" IS ?");
                // The column's value as last read, so a change another writer made since then
                // makes the WHERE miss.
                whereBinds << read.stored.value(c.at);
            }
            // Each primary key column must be among the query's columns, matched by table and
            // origin name without regard to case; otherwise the row cannot be pinned and the
            // update is refused.
            for (const QString& pk : info.primaryKey) {
                int at = -1;
                for (int i = 0; i < m_columns.size() && at < 0; ++i)
                    if (m_columns[i].table.compare(table, Qt::CaseInsensitive) == 0 &&
                        m_columns[i].origin.compare(pk, Qt::CaseInsensitive) == 0)
                        at = i;
                if (at < 0)
                    throw lw::Error(lw::ado::err::kNotUpdatable,
                                    QStringLiteral("The records do not hold the key of table %1.").arg(table), kSource);
                where << ident(pk) + QStringLiteral(" IS ?");
                whereBinds << read.stored.value(at);
            }
            lw::ado::Statement st(
                m_conn->handle(),
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(ident(table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                kSource);
            st.bindAll(binds + whereBinds);
            st.step();
            // Any count other than one throws, and inTransaction rolls back every table already
            // written.
            if (st.changes() != 1)
                throw recordChanged();
        }
    });
    // Notices go out only after the commit, so listeners never hear of a change that was rolled
    // back. Then each changed key column's stored value replaces the kept key's value, so Current
    // finds the record by its new key.
    for (const QString& table : order)
        LWTypeLibrary::NotifyRecordsStored(table);
    // A changed key column changes the key the record is found by.
    for (int i = 0; i < m_keyAt.size(); ++i)
        for (const auto& list : std::as_const(byTable))
            for (const Change& c : list)
                if (c.at == m_keyAt[i])
                    m_keys.Set(static_cast<size_t>(m_pos), i, c.value);
}

// Inserts one row into each source table, in the order each table first appears among the columns,
// all in one transaction. The key columns of each new row are then read back by rowid, so the new
// record's key holds the values the database assigned.
void RecordStore::Insert(const QHash<QString, QVariant>& values, const QHash<QString, QString>& links) {
    if (!m_conn)
        throw lw::Error(lw::ado::err::kNoConnection, QStringLiteral("The records are not open."), kSource);
    QStringList tables;
    for (const Column& c : m_columns)
        if (!c.table.isEmpty() && !tables.contains(c.table, Qt::CaseInsensitive))
            tables << c.table;
    // Starts with one invalid value per key column; a key whose read-back finds no row stays
    // invalid.
    QVariantList newKey;
    for (int i = 0; i < m_keyAt.size(); ++i)
        newKey << QVariant();
    inTransaction(*m_conn, [&] {
        for (const QString& table : tables) {
            QStringList names;
            QVariantList binds;
            for (int i = 0; i < m_columns.size(); ++i) {
                const Column& c = m_columns[i];
                // A table column shown twice in the query is inserted once, from its first
                // appearance.
                if (c.table != table || names.contains(c.origin, Qt::CaseInsensitive))
                    continue;
                QString from = c.name;
                // A link is used only when the column has no value of its own. Example: with
                // values {A: 5} and links {B: "A"}, column B is inserted as 5.
                if (!values.contains(c.name) && links.contains(c.name))
                    from = links.value(c.name);
                // Columns without a value are left out, so the database applies its defaults.
                if (!values.contains(from))
                    continue;
                names << ident(c.origin);
                binds << storedForm(c, values.value(from));
            }
            // With no columns at all, DEFAULT VALUES still creates the row, so its key can be read
            // back.
            const QString sql =
                names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(ident(table))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(ident(table), names.join(QStringLiteral(", ")),
                                           QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
            lw::ado::Statement st(m_conn->handle(), sql, kSource);
            st.bindAll(binds);
            st.step();
            // The rowid of the row this connection just inserted, used to find it again.
            const qlonglong rowid = sqlite3_last_insert_rowid(m_conn->handle());
            // The key as the database completed it: defaults and numbering included.
            for (int i = 0; i < m_keyAt.size(); ++i) {
                const Column& k = m_columns[m_keyAt[i]];
                if (k.table != table)
                    continue;
                lw::ado::Statement back(
                    m_conn->handle(),
                    QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(ident(k.origin), ident(table)), kSource);
                back.bindAll({rowid});
                // If no row comes back, that key value stays invalid.
                if (back.step())
                    newKey[i] = back.column(0);
            }
        }
    });
    // Runs after the commit, so if anything threw, the keys and position are unchanged. The new
    // record goes last whatever the query's sort, and becomes current.
    m_keys.Append(newKey);
    m_pos = Count() - 1;
    for (const QString& table : tables)
        LWTypeLibrary::NotifyRecordsStored(table);
}

// The current record's row of the first key column's table: its condition and the values it binds.
RecordStore::KeyRow RecordStore::keyRow() const {
    KeyRow row;
    // Only the first key column's table is targeted, and key columns of other tables are skipped.
    // Each condition binds the kept key's value at the same index i, so the conditions and binds
    // line up.
    row.table = m_columns[m_keyAt.value(0)].table;
    QStringList where;
    const QVariantList key = currentKey();
    for (int i = 0; i < m_keyAt.size(); ++i) {
        const Column& k = m_columns[m_keyAt[i]];
        if (k.table.compare(row.table, Qt::CaseInsensitive) != 0)
            continue;
        where << ident(k.origin) + QStringLiteral(" IS ?");
        row.binds << key[i];
    }
    row.where = where.join(QStringLiteral(" AND "));
    return row;
}

// Queries the table directly rather than the base query, so a record the base query no longer
// selects is still found.
bool RecordStore::CurrentKeyInTable() const {
    if (!HasCurrent() || !m_conn)
        return false;
    const KeyRow row = keyRow();
    lw::ado::Statement st(m_conn->handle(),
                          QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(ident(row.table), row.where), kSource);
    st.bindAll(row.binds);
    return st.step();
}

// Deletes from the first key column's table only; the other tables of a join are not touched. The
// changed row count is not checked, so a row already gone is still dropped from the keys.
void RecordStore::Delete() {
    if (!HasCurrent() || !m_conn)
        throw lw::Error(lw::ado::err::kNoCurrentRecord, QStringLiteral("There is no current record."), kSource);
    const KeyRow row = keyRow();
    const QString& table = row.table;
    lw::ado::Statement st(m_conn->handle(), QStringLiteral("DELETE FROM %1 WHERE %2").arg(ident(table), row.where),
                          kSource);
    st.bindAll(row.binds);
    st.step();
    LWTypeLibrary::NotifyRecordsStored(table);
    // Erasing shifts the records that follow down by one, so the next record becomes current at
    // the same position. Erasing the last leaves m_pos equal to Count(), which is Eof.
    m_keys.Erase(static_cast<size_t>(m_pos));
    if (m_pos > Count())
        m_pos = Count();
}

void RecordStore::Forget() {
    if (!HasCurrent())
        return;
    m_keys.Erase(static_cast<size_t>(m_pos));
    // Unlike Delete, steps back onto the new last record. Example: Count 3 and m_pos 2 become
    // Count 2 and m_pos min(2, 1) = 1. With no records left m_pos is 0, and the empty keys make
    // Bof and Eof true.
    m_pos = std::min(m_pos, std::max(Count() - 1, 0));
}

// Searches the whole selection: the base query plus whereSort for an opened query, the base query
// alone for a key selection. The value is first converted to its stored form; = never matches Null
// in SQL, so a null value finds nothing.
bool RecordStore::Contains(const QString& column, const QVariant& value, bool exceptCurrent) const {
    const int at = ColumnIndex(column);
    if (at < 0 || !m_conn)
        return false;
    QString sql = QStringLiteral("SELECT 1 FROM (%1) WHERE %2 = ?")
                      .arg(m_keySelection ? m_baseSql : m_baseSql + m_whereSort, ident(m_columns[at].name));
    QVariantList binds{storedForm(m_columns[at], value)};
    // The current record is excluded through NOT over its key condition, binding its kept key
    // after the value.
    if (exceptCurrent && HasCurrent()) {
        sql += QStringLiteral(" AND NOT (%1)").arg(keyCondition());
        binds += currentKey();
    }
    lw::ado::Statement st(m_conn->handle(), sql + QStringLiteral(" LIMIT 1"), kSource);
    st.bindAll(binds);
    return st.step();
}

// Reads SQLite's schema for every table with a foreign key onto this column's table and origin
// whose ON UPDATE is not CASCADE. Each such table is then probed for a row holding the current
// stored value.
QStringList RecordStore::ReferencedBy(const QString& column) const {
    const int at = ColumnIndex(column);
    if (at < 0 || !m_conn || m_columns[at].table.isEmpty())
        return {};
    const auto record = Current();
    // The record is read again, so the value checked is what the database holds now; a Null value
    // cannot be referred to.
    if (!record || record->stored.value(at).isNull())
        return {};
    lw::ado::Statement relations(m_conn->handle(),
                                 QStringLiteral("SELECT m.name, f.\"from\" FROM sqlite_master m "
                                                "JOIN pragma_foreign_key_list(m.name) f "
                                                "WHERE m.type = 'table' AND f.\"table\" = ? COLLATE NOCASE "
                                                "AND f.\"to\" = ? COLLATE NOCASE AND f.on_update <> 'CASCADE'"),
                                 kSource);
    relations.bindAll({m_columns[at].table, m_columns[at].origin});
    QStringList tables;
    while (relations.step()) {
        const QString table = relations.column(0).toString();
        lw::ado::Statement rows(m_conn->handle(),
                                QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                    .arg(ident(table), ident(relations.column(1).toString())),
                                kSource);
        rows.bindAll({record->stored.value(at)});
        // A table with several such foreign keys is listed only once.
        if (rows.step() && !tables.contains(table, Qt::CaseInsensitive))
            tables << table;
    }
    return tables;
}

} // namespace LWEditManager
