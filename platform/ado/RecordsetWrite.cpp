// Editing a recordset, and writing its changes back to the tables its fields come from.

#include "platform/ado/Recordset.h"

#include "platform/ado/Errors.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <sqlite3.h>

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

// Thrown when an UPDATE or DELETE changes no row, meaning the values used to locate the row no
// longer match the table.
lw::Error rowNotFound() {
    return lw::Error(err::kRowNotFound,
                     QStringLiteral("Row cannot be located for updating. Some values may have been changed "
                                    "since it was last read."),
                     kSource);
}

// Writes to several tables succeed or fail together.
class WriteScope {
public:
    // With needed false the pointer stays null and the scope does nothing, so a single-table write
    // runs without a savepoint.
    WriteScope(sqlite3* db, bool needed) : m_db(needed ? db : nullptr) {
        if (m_db)
            checkSqlite(m_db, sqlite3_exec(m_db, "SAVEPOINT lw_recordset_write", nullptr, nullptr, nullptr), kSource);
    }
    // Runs on every exit, exceptions included: unless commit ran first, all writes since the
    // savepoint are rolled back, then the savepoint is released, since ROLLBACK TO alone leaves it
    // open.
    ~WriteScope() {
        if (m_db) {
            sqlite3_exec(m_db, "ROLLBACK TO lw_recordset_write", nullptr, nullptr, nullptr);
            sqlite3_exec(m_db, "RELEASE lw_recordset_write", nullptr, nullptr, nullptr);
        }
    }
    void commit() {
        if (m_db)
            checkSqlite(m_db, sqlite3_exec(m_db, "RELEASE lw_recordset_write", nullptr, nullptr, nullptr), kSource);
        m_db = nullptr;
    }

private:
    sqlite3* m_db;
};

// Resets on both the normal and the throwing path, so a cached statement is left ready for its
// next use.
void run(Statement& st, const QVariantList& binds) {
    st.bindAll(binds);
    try {
        st.step();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
}

} // namespace

void Recordset::requireUpdatable() const {
    if (m_lock == adLockReadOnly)
        throw lw::Error(err::kNotUpdatable,
                        QStringLiteral("Current Recordset does not support updating. This may be a "
                                       "limitation of the provider, or of the selected locktype."),
                        kSource);
}

QVariant Recordset::fieldValue(int index) const {
    requireOpen("Field.Value");
    // While an edit or add is pending, values come from the buffer, so assigned values show before
    // Update.
    if (m_edit != adEditNone)
        return m_buffer.values.at(index);
    return currentRow().values.at(index);
}

QVariant Recordset::originalValue(int index) const {
    requireOpen("Field.OriginalValue");
    // A row being added has no stored original; during an edit the stored row is untouched until
    // Update, so it still holds the value read.
    if (m_edit == adEditAdd)
        return QVariant();
    return currentRow().values.at(index);
}

void Recordset::setFieldValue(int index, const QVariant& value) {
    requireOpen("Field.Value");
    const FieldInfo& f = m_info.at(index);
    requireUpdatable();
    // When writes go through to the tables, a field without a base table has no column to write
    // to.
    if (m_writesThrough && f.baseTable.isEmpty())
        throw lw::Error(err::kNotUpdatable,
                        QStringLiteral("Field '%1' is based on an expression and cannot be edited.").arg(f.name),
                        kSource);
    // stored is what gets bound to SQL; for typed fields typed is read back from it, so Value
    // shows the converted value. Both conversions run before any edit starts, so a value that
    // fails to convert leaves the recordset as it was.
    QVariant stored, typed;
    if (f.type == adVariant || f.type == adEmpty) {
        stored = toStorage(value);
        typed = value.isNull() ? QVariant() : value;
    } else {
        stored = toStorage(value, f.type, f.definedSize, f.name);
        typed = fromStorage(stored, f.type);
    }
    if (m_edit == adEditNone) {
        // The first assignment starts the edit: the buffer copies the current row and no field
        // counts as assigned yet.
        m_buffer = currentRow();
        const int n = int(m_info.size());
        m_assigned = QVector<bool>(n, false);
        m_pending = QVector<QVariant>(n);
        m_edit = adEditInProgress;
    }
    m_buffer.values[index] = typed;
    m_pending[index] = stored;
    m_assigned[index] = true;
}

void Recordset::AddNew() {
    requireOpen("AddNew");
    requireUpdatable();
    finishPendingEdit();
    const int n = int(m_info.size());
    // Kept so that CancelUpdate can return to the row that was current before the add.
    m_posBeforeAdd = m_pos;
    m_buffer = Row{QVector<QVariant>(n), {}, false};
    m_assigned = QVector<bool>(n, false);
    m_pending = QVector<QVariant>(n);
    m_edit = adEditAdd;
}

void Recordset::Update() {
    requireOpen("Update");
    if (m_edit == adEditNone)
        return;
    if (m_edit == adEditAdd) {
        Row row = m_buffer;
        // insertRow gets the storage values and may replace values with what the database filled
        // in, before the row is appended and made current.
        if (m_writesThrough) {
            row.raw = m_pending;
            insertRow(row, m_assigned);
        }
        m_rows.push_back(std::move(row));
        m_view.push_back(int(m_rows.size()) - 1);
        m_viewPos.push_back(qsizetype(m_view.size()) - 1);
        m_pos = qsizetype(m_view.size()) - 1;
        m_onDeleted = false;
    } else {
        Row& current = m_rows[size_t(m_view[size_t(m_pos)])];
        if (m_writesThrough) {
            // If updateRow throws, the row and buffer stay unchanged and the edit stays pending.
            updateRow(current, m_assigned);
            // Example: if fields 1 and 4 both come from orders.qty and only field 1 was assigned,
            // field 4 takes field 1's storage and buffer values, so the row never shows two values
            // for one column.
            for (int i = 0; i < m_assigned.size(); ++i) {
                if (!m_assigned[i])
                    continue;
                // Every field showing the same column now holds what was written.
                for (int j = 0; j < m_info.size(); ++j)
                    if (j == i || (!m_info[j].baseTable.isEmpty() &&
                                   m_info[j].baseTable.compare(m_info[i].baseTable, Qt::CaseInsensitive) == 0 &&
                                   m_info[j].baseColumn.compare(m_info[i].baseColumn, Qt::CaseInsensitive) == 0)) {
                        current.raw[j] = m_pending[i];
                        m_buffer.values[j] = m_buffer.values[i];
                    }
            }
        }
        current.values = m_buffer.values;
    }
    m_edit = adEditNone;
    m_buffer = Row();
    m_assigned.clear();
    m_pending.clear();
}

void Recordset::CancelUpdate() {
    requireOpen("CancelUpdate");
    // Cancelling an add returns to the row current before AddNew; an edit needs no restoring
    // because only the buffer was touched.
    if (m_edit == adEditAdd)
        m_pos = m_posBeforeAdd;
    m_edit = adEditNone;
    m_buffer = Row();
    m_assigned.clear();
    m_pending.clear();
}

void Recordset::Delete() {
    requireOpen("Delete");
    requireUpdatable();
    // A row being added exists nowhere yet, so deleting it only discards the buffer.
    if (m_edit == adEditAdd) {
        CancelUpdate();
        return;
    }
    if (m_edit == adEditInProgress)
        CancelUpdate();
    const Row& row = currentRow();
    // The table row is deleted first, so a failing delete leaves the recordset unchanged.
    if (m_writesThrough)
        deleteRow(row);
    const int r = m_view[size_t(m_pos)];
    // The row stays in m_rows marked deleted so the row indices held in m_view stay valid; only
    // the view loses it, and indexView is rerun on the shortened view.
    m_rows[size_t(r)].deleted = true;
    m_view.erase(m_view.begin() + m_pos);
    indexView();
    m_onDeleted = true;
}

QString Recordset::locateClause(const BaseTable& table, const Row& row, QVariantList& binds) const {
    QStringList parts;
    // Key fields locate the row if the table has any, else every field from that table; IS lets a
    // Null read match a stored Null. Binds follow whatever the caller already appended, in
    // placeholder order.
    const QVector<int>& fields = table.keyFields.isEmpty() ? table.fields : table.keyFields;
    for (int f : fields) {
        parts << quoteIdentifier(m_info[f].baseColumn) + QStringLiteral(" IS ?");
        binds << row.raw[f];
    }
    if (!table.keyFields.isEmpty())
        return parts.join(QStringLiteral(" AND "));
    // Without a key the row is the first one that still holds every value read.
    return QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 LIMIT 1)")
        .arg(quoteIdentifier(table.name), parts.join(QStringLiteral(" AND ")));
}

void Recordset::updateRow(const Row& row, const QVector<bool>& assigned) {
    // Only tables with an assigned field are written, under a savepoint only when there are two or
    // more.
    QVector<int> touched;
    for (int t = 0; t < m_tables.size(); ++t)
        for (int f : m_tables[t].fields)
            if (assigned[f]) {
                touched.append(t);
                break;
            }
    if (touched.isEmpty())
        return;
    WriteScope scope(m_conn->handle(), touched.size() > 1);
    for (int t : touched) {
        const BaseTable& table = m_tables[t];
        QStringList sets;
        QVariantList binds;
        for (int f : table.fields)
            if (assigned[f]) {
                sets << quoteIdentifier(m_info[f].baseColumn) + QStringLiteral(" = ?");
                binds << m_pending[f];
            }
        // Bind order matches placeholders: for UPDATE t SET a = ? WHERE k IS ? AND a IS ?, the
        // binds are the new a, the key read, then the old a.
        QString where = locateClause(table, row, binds);
        // Optimistic locking: the changed columns must still hold what was read.
        if (!table.keyFields.isEmpty())
            for (int f : table.fields)
                if (assigned[f] && !table.keyFields.contains(f)) {
                    where += QStringLiteral(" AND ") + quoteIdentifier(m_info[f].baseColumn) + QStringLiteral(" IS ?");
                    binds << row.raw[f];
                }
        Statement& st = m_conn->cached(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                           .arg(quoteIdentifier(table.name), sets.join(QStringLiteral(", ")), where));
        run(st, binds);
        // No changed row means it was changed or removed since being read; the throw unwinds
        // scope, undoing tables already updated.
        if (sqlite3_changes(m_conn->handle()) == 0)
            throw rowNotFound();
    }
    scope.commit();
}

void Recordset::deleteRow(const Row& row) {
    if (m_uniqueTable < 0)
        throw lw::Error(err::kNotUpdatable,
                        QStringLiteral("No field of the recordset comes from a table; nothing can be deleted."),
                        kSource);
    const BaseTable& table = m_tables[m_uniqueTable];
    QVariantList binds;
    const QString where = locateClause(table, row, binds);
    Statement& st = m_conn->cached(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(table.name), where));
    run(st, binds);
    if (sqlite3_changes(m_conn->handle()) == 0)
        throw rowNotFound();
}

void Recordset::insertRow(Row& row, const QVector<bool>& assigned) {
    // Targets are the tables with an assigned field; with none, one row of defaults goes into
    // m_uniqueTable.
    QVector<int> targets;
    for (int t = 0; t < m_tables.size(); ++t)
        for (int f : m_tables[t].fields)
            if (assigned[f]) {
                targets.append(t);
                break;
            }
    if (targets.isEmpty()) {
        if (m_uniqueTable < 0)
            throw lw::Error(err::kNotUpdatable,
                            QStringLiteral("No field of the recordset comes from a table; nothing can be added."),
                            kSource);
        targets.append(m_uniqueTable);
    }
    // A table that another target refers to is written first, so that the reference holds.
    QVector<int> ordered;
    // Each round takes the first remaining target that refers to no other remaining one: with
    // orders referencing customers, customers is inserted first. If every target refers to
    // another, pick stays 0 and the first is taken.
    while (!targets.isEmpty()) {
        qsizetype pick = 0;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            bool refersToRemaining = false;
            for (int other : targets)
                if (other != targets[i] &&
                    m_tables[targets[i]].referenced.contains(m_tables[other].name, Qt::CaseInsensitive))
                    refersToRemaining = true;
            if (!refersToRemaining) {
                pick = i;
                break;
            }
        }
        ordered.append(targets.takeAt(pick));
    }
    WriteScope scope(m_conn->handle(), ordered.size() > 1);
    for (int t : ordered) {
        const BaseTable& table = m_tables[t];
        QStringList cols, marks;
        QVariantList binds;
        for (int f : table.fields)
            if (assigned[f]) {
                cols << quoteIdentifier(m_info[f].baseColumn);
                marks << QStringLiteral("?");
                binds << m_pending[f];
            }
        // A target with no assigned column gets a row of its column defaults.
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table.name))
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(quoteIdentifier(table.name), cols.join(QStringLiteral(", ")),
                                           marks.join(QStringLiteral(", ")));
        run(m_conn->cached(sql), binds);
        // Read straight after this table's insert, so each reread uses that table's new rowid.
        rereadInserted(t, sqlite3_last_insert_rowid(m_conn->handle()), row);
    }
    scope.commit();
}

// Every field of table t is reselected by rowid, replacing both raw and converted values; if no
// row comes back, the assigned values stay.
void Recordset::rereadInserted(int t, qlonglong rowid, Row& row) {
    // Defaults and AutoNumber values the database filled in become visible at once.
    const BaseTable& table = m_tables[t];
    QStringList cols;
    for (int f : table.fields)
        cols << quoteIdentifier(m_info[f].baseColumn);
    try {
        Statement& st = m_conn->cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                           .arg(cols.join(QStringLiteral(", ")), quoteIdentifier(table.name)));
        st.bindAll({rowid});
        if (st.step()) {
            for (qsizetype i = 0; i < table.fields.size(); ++i) {
                const int f = table.fields[i];
                row.raw[f] = st.column(int(i));
                row.values[f] = fromStorage(row.raw[f], m_info[f].type);
            }
        }
        st.reset();
    } catch (const lw::Error&) {
        // A table without rowid keeps the values as assigned.
    }
}

} // namespace lw::ado
