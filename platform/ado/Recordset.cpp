/*
 * Implements an in-memory recordset. Open turns a source into a prepared statement, a file load or
 * a bare set of appended fields, and openFromStatement reads every row up front into m_rows,
 * deriving field types, attributes and the base tables that writes go back to. Navigation runs
 * over m_view, a list of row indexes that rebuildView recomputes after an open, a filter or a
 * sort, while m_viewPos maps each row back to its view position for bookmarks and Find. m_pos runs
 * from -1 (BOF) to m_view.size() (EOF), and m_onDeleted marks that the current row was deleted and
 * m_pos already names its successor. Most movers call finishPendingEdit first, so a pending edit
 * is passed to Update before the position changes.
 */
#include "platform/ado/Recordset.h"

#include "platform/ado/Command.h"
#include "platform/ado/Criteria.h"
#include "platform/ado/Errors.h"
#include "platform/ado/RecordsetPersist.h"
#include "platform/ado/Statement.h"
#include "platform/ado/TypeMap.h"

#include <algorithm>

namespace lw::ado {
namespace {

const QString kSource = QStringLiteral("ADODB.Recordset");

lw::Error noCurrentRecord() {
    return lw::Error(err::kNoCurrentRecord,
                     QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                    "Requested operation requires a current record."),
                     kSource);
}

// The type of an expression column, from the first value it holds.
FieldInfo inferType(FieldInfo f, const QVariant& raw) {
    // Integers that fit in 32 bits become adInteger and larger ones adBigInt: 5 gives adInteger,
    // 3000000000 gives adBigInt. Any value that is not a number or a blob falls back to 255-wide
    // text.
    switch (raw.typeId()) {
    case QMetaType::LongLong: {
        const qlonglong v = raw.toLongLong();
        f.type = (v >= INT32_MIN && v <= INT32_MAX) ? adInteger : adBigInt;
        break;
    }
    case QMetaType::Double:
        f.type = adDouble;
        break;
    case QMetaType::QByteArray:
        f.type = adLongVarBinary;
        break;
    default:
        f.type = adVarWChar;
        f.definedSize = 255;
        break;
    }
    return f;
}

} // namespace

Recordset::Recordset() : m_fields(this) {}

Recordset::~Recordset() = default;

void Recordset::requireOpen(const char* what) const {
    if (!m_open)
        throw objectClosed(what, kSource);
}

void Recordset::requireClosed(const char* what) const {
    if (m_open)
        throw lw::Error(
            err::kObjectOpen,
            QStringLiteral("Operation is not allowed when the object is open (%1).").arg(QLatin1String(what)), kSource);
}

void Recordset::setLockType(LockTypeEnum lock) {
    requireClosed("LockType");
    m_lock = lock;
}

// While the recordset is open, only a null connection is accepted. A pending edit is finished
// first, so it still reaches the database, and write-through is then turned off so that later
// edits stay local.
void Recordset::setActiveConnection(ConnectionPtr connection) {
    if (m_open) {
        if (connection)
            throw lw::Error(err::kIllegalOperation, QStringLiteral("An open recordset can only be disconnected."),
                            kSource);
        finishPendingEdit();
        m_writesThrough = false;
    }
    m_conn = std::move(connection);
}

// Clears the rows, the view, the position, the edit state, the write-back tables, the filter, the
// sort and the find, but not the field definitions or the lock; callers set those themselves.
void Recordset::resetState() {
    m_rows.clear();
    m_view.clear();
    m_viewPos.clear();
    m_pos = -1;
    m_onDeleted = false;
    m_edit = adEditNone;
    m_buffer = Row();
    m_assigned.clear();
    m_tables.clear();
    m_uniqueTable = -1;
    m_filterText.clear();
    m_filter.reset();
    m_sortText.clear();
    m_sortKeys.clear();
    m_find.reset();
    m_findText.clear();
}

void Recordset::Open(const QString& source, ConnectionPtr connection, CursorTypeEnum cursorType, LockTypeEnum lockType,
                     long options, const QVariantList& params) {
    requireClosed("Open");
    if (!connection)
        connection = m_conn;
    // Only a cursor type or lock that is actually specified replaces the stored one.
    if (cursorType != adOpenUnspecified)
        m_cursorType = cursorType;
    if (lockType != adLockUnspecified)
        m_lock = lockType;
    // With no connection, or with adCmdFile, the source is a file path. An empty source opens a
    // fabricated recordset from the appended fields instead.
    if (!connection || options == adCmdFile) {
        if (source.isEmpty()) {
            Open();
            return;
        }
        openFile(source);
        return;
    }
    const CommandSpec spec = connection->resolve(source, options, params);
    auto st = connection->prepare(spec, kSource);
    // A statement without result columns, such as an UPDATE, is stepped to completion so that it
    // runs. The connection is remembered, but the recordset stays closed.
    if (st->columnCount() == 0) {
        while (st->step()) {
        }
        m_conn = connection;
        return; // a statement without rows leaves the recordset closed, as ADO does
    }
    openFromStatement(*st, connection, m_lock == adLockUnspecified ? adLockReadOnly : m_lock, spec);
}

void Recordset::Open(Command& command, CursorTypeEnum cursorType, LockTypeEnum lockType) {
    // The command's text, type and bound values become Open's source, options and params.
    if (!command.ActiveConnection())
        throw lw::Error(err::kNoConnection, QStringLiteral("The command has no connection to run on."), kSource);
    Open(command.CommandText(), command.ActiveConnection(), cursorType, lockType, command.CommandType(),
         command.boundValues());
}

// A fabricated recordset needs its fields appended first. Its spec is cleared, so Source is empty,
// it defaults to an editable batch lock, and it never writes through.
void Recordset::Open() {
    requireClosed("Open");
    if (m_info.isEmpty())
        throw lw::Error(err::kIllegalOperation,
                        QStringLiteral("A recordset without a source needs fields appended before Open."), kSource);
    resetState();
    m_fabricated = true;
    m_writesThrough = false;
    if (m_lock == adLockUnspecified)
        m_lock = adLockBatchOptimistic;
    m_spec = CommandSpec();
    m_open = true;
    rebuildView();
}

void Recordset::openFile(const QString& path) { RecordsetPersist::load(*this, path); }

// Installs the given fields and rows as a disconnected recordset. m_names is keyed by lower-case
// name, so field lookups ignore case. Each row gets an empty raw copy, so nothing is written back.
void Recordset::openRows(QVector<FieldInfo> fields, std::vector<QVector<QVariant>> rows) {
    resetState();
    m_info = std::move(fields);
    m_names.clear();
    for (int i = 0; i < m_info.size(); ++i)
        m_names.insert(m_info[i].name.toLower(), i);
    m_fields.reset(int(m_info.size()));
    m_rows.reserve(rows.size());
    for (auto& values : rows)
        m_rows.push_back(Row{std::move(values), {}, false});
    m_fabricated = true;
    m_writesThrough = false;
    m_conn.reset();
    if (m_lock == adLockUnspecified)
        m_lock = adLockBatchOptimistic;
    m_open = true;
    rebuildView();
}

void Recordset::openFromStatement(Statement& st, ConnectionPtr connection, LockTypeEnum lock, const CommandSpec& spec) {
    requireClosed("Open");
    resetState();
    m_conn = std::move(connection);
    m_spec = spec;
    m_lock = lock == adLockUnspecified ? adLockReadOnly : lock;
    m_fabricated = false;
    // Rows are written to the database only when there is a connection and the lock allows edits.
    m_writesThrough = m_conn && m_lock != adLockReadOnly;

    const int n = st.columnCount();
    QVector<FieldInfo> info(n);
    QHash<QString, int> seen;
    // For each column, its declared SQL type is mapped to an ADO type and size, and its base table
    // and origin column are recorded for write-back.
    for (int i = 0; i < n; ++i) {
        FieldInfo& f = info[i];
        f.name = st.columnName(i);
        const ColumnType ct = parseDeclType(st.declType(i));
        f.type = ct.type;
        f.definedSize = ct.size;
        f.baseTable = st.tableName(i);
        f.baseColumn = st.originName(i);
        // Counts each lower-case name, so that duplicates can be qualified below. For example,
        // selecting ID from both Orders and Customers yields "Orders.ID" and "Customers.ID".
        seen[f.name.toLower()] += 1;
    }
    // Two fields of one name are told apart by their tables, as "Table.Field".
    for (auto& f : info)
        if (seen.value(f.name.toLower()) > 1 && !f.baseTable.isEmpty())
            f.name = f.baseTable + QLatin1Char('.') + f.name;

    // All rows are read before the field types are fixed, because untyped columns take their type
    // from the values.
    std::vector<QVector<QVariant>> raw;
    while (st.step()) {
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i)
            r[i] = st.column(i);
        raw.push_back(std::move(r));
    }
    // A column without a declared type, such as an expression, takes the type of its first
    // non-null value. A column that is null in every row stays 255-wide text.
    for (int i = 0; i < n; ++i) {
        FieldInfo& f = info[i];
        if (f.type != adEmpty && f.type != adVariant)
            continue;
        f.type = adVarWChar;
        f.definedSize = 255;
        for (const auto& r : raw)
            if (!r[i].isNull()) {
                f = inferType(f, r[i]);
                break;
            }
    }
    // Every field starts as nullable. Fields that are neither text nor binary are fixed-length,
    // and long text or binary is flagged long. The base table's schema then clears nullability for
    // NOT NULL columns and marks key columns.
    for (auto& f : info) {
        long attr = adFldMayBeNull | adFldIsNullable;
        if (!isTextType(f.type) && f.type != adLongVarBinary)
            attr |= adFldFixed;
        if (f.type == adLongVarWChar || f.type == adLongVarBinary)
            attr |= adFldLong;
        if (m_conn && !f.baseTable.isEmpty()) {
            if (const ColumnInfo* c = m_conn->tableInfo(f.baseTable).column(f.baseColumn)) {
                if (c->notNull)
                    attr &= ~long(adFldIsNullable | adFldMayBeNull);
                if (c->keyPosition > 0)
                    attr |= adFldKeyColumn;
            }
            // Only fields that come from a table are updatable, and only when writes go through.
            if (m_writesThrough)
                attr |= adFldUpdatable;
        }
        f.attributes = attr;
    }

    m_info = info;
    m_names.clear();
    for (int i = 0; i < n; ++i)
        m_names.insert(m_info[i].name.toLower(), i);
    m_fields.reset(n);
    m_rows.reserve(raw.size());
    // Values are converted from their stored form to the field type. The raw stored values are
    // kept only for write-through rows, because updates must find the database row by the values
    // as they were read.
    for (auto& r : raw) {
        Row row;
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = fromStorage(r[i], m_info[i].type);
        if (m_writesThrough)
            row.raw = std::move(r);
        m_rows.push_back(std::move(row));
    }
    // This must run after m_info is final, because it groups fields by their indexes in m_info.
    bindWriteBack();
    m_open = true;
    rebuildView();
}

// Groups field indexes by base table, in order of first appearance. For each table it records the
// tables its foreign keys point to, and its primary key as field indexes, but only when every key
// column is among the fields. For example, with Orders(ID key, Total) and Customers(Name)
// selected, where Customers' key is not selected, Orders gets keyFields {0} and Customers gets
// none. Delete's table defaults to the first group.
void Recordset::bindWriteBack() {
    m_tables.clear();
    m_uniqueTable = -1;
    if (!m_writesThrough)
        return;
    for (int i = 0; i < m_info.size(); ++i) {
        const FieldInfo& f = m_info[i];
        if (f.baseTable.isEmpty())
            continue;
        int t = tableIndexOf(f.baseTable);
        if (t < 0) {
            BaseTable b;
            b.name = f.baseTable;
            m_tables.append(b);
            t = int(m_tables.size()) - 1;
        }
        m_tables[t].fields.append(i);
    }
    for (auto& t : m_tables) {
        const TableInfo& info = m_conn->tableInfo(t.name);
        t.referenced = info.referencedTables;
        QVector<int> key;
        for (const QString& col : info.primaryKey) {
            for (int f : t.fields)
                if (m_info[f].baseColumn.compare(col, Qt::CaseInsensitive) == 0) {
                    key.append(f);
                    break;
                }
        }
        if (!info.primaryKey.isEmpty() && key.size() == info.primaryKey.size())
            t.keyFields = key;
    }
    if (!m_tables.isEmpty())
        m_uniqueTable = 0;
}

// Case-insensitive linear search; returns -1 when no field came from that table.
int Recordset::tableIndexOf(const QString& name) const {
    for (int i = 0; i < m_tables.size(); ++i)
        if (m_tables[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void Recordset::setUniqueTable(const QString& table) {
    // Only a table that some field came from can be chosen.
    requireOpen("UniqueTable");
    const int t = tableIndexOf(table);
    if (t < 0)
        throw lw::Error(err::kInvalidArgument,
                        QStringLiteral("No field of the recordset comes from table '%1'.").arg(table), kSource);
    m_uniqueTable = t;
}

QString Recordset::UniqueTable() const { return m_uniqueTable >= 0 ? m_tables[m_uniqueTable].name : QString(); }

// Closing an already closed recordset does nothing. resetState also drops any pending edit. A
// fabricated recordset keeps its field definitions so that Open() can reuse them; a query result
// drops them, because the next open reads new columns.
void Recordset::Close() {
    if (!m_open)
        return;
    m_open = false;
    resetState();
    if (!m_fabricated) {
        m_info.clear();
        m_names.clear();
        m_fields.reset(0);
    }
}

void Recordset::Requery() {
    requireOpen("Requery");
    finishPendingEdit();
    if (m_fabricated || !m_conn)
        throw lw::Error(err::kIllegalOperation,
                        QStringLiteral("A recordset without a connection cannot be queried again."), kSource);
    // Filter, sort and spec are saved because openFromStatement's resetState clears them. The
    // statement is prepared before m_open is cleared, so if prepare throws, the recordset stays
    // open as it was.
    const QString filter = m_filterText, sort = m_sortText;
    const CommandSpec spec = m_spec;
    auto st = m_conn->prepare(spec, kSource);
    // Cleared so that the requireClosed check in openFromStatement passes.
    m_open = false;
    openFromStatement(*st, m_conn, m_lock, spec);
    // Filter and sort are compiled again against the new fields, so setSort throws if one of its
    // fields no longer exists.
    if (!filter.isEmpty())
        setFilter(filter);
    if (!sort.isEmpty())
        setSort(sort);
}

int Recordset::fieldIndex(const QString& name) const {
    // Names are stored in lower case, so the lookup ignores case; -1 means unknown.
    auto it = m_names.constFind(name.toLower());
    return it == m_names.constEnd() ? -1 : *it;
}

int Recordset::fieldIndexOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw lw::Error(err::kItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                       "name or ordinal (%1).")
                            .arg(name),
                        kSource);
    return i;
}

QVariant Recordset::Collect(const QString& name) const { return fieldValue(fieldIndexOrThrow(name)); }

QVariant Recordset::Collect(int index) const {
    // Ordinals are 0-based and must be smaller than the field count.
    if (index < 0 || index >= m_info.size())
        throw lw::Error(err::kItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                       "name or ordinal (%1).")
                            .arg(index),
                        kSource);
    return fieldValue(index);
}

void Recordset::setCollect(const QString& name, const QVariant& value) {
    setFieldValue(fieldIndexOrThrow(name), value);
}

// ---- position ----

bool Recordset::hasCurrent() const { return m_open && !m_onDeleted && m_pos >= 0 && m_pos < qsizetype(m_view.size()); }

// A deleted current row is reported with its own error, before the general no-current-record
// check. The view position is then mapped to the index in m_rows.
const Recordset::Row& Recordset::currentRow() const {
    if (m_onDeleted)
        throw lw::Error(err::kDeletedRow,
                        QStringLiteral("Row handle referred to a deleted row or a row marked for deletion."), kSource);
    if (!hasCurrent())
        throw noCurrentRecord();
    return m_rows[size_t(m_view[size_t(m_pos)])];
}

bool Recordset::Bof() const {
    requireOpen("BOF");
    // While AddNew is pending, the recordset is at neither BOF nor EOF.
    if (m_edit == adEditAdd)
        return false;
    // On a deleted record, m_pos names the successor, so only an empty view counts as BOF.
    if (m_onDeleted)
        return m_view.empty();
    return m_pos < 0 || m_view.empty();
}

bool Recordset::Eof() const {
    requireOpen("EOF");
    if (m_edit == adEditAdd)
        return false;
    if (m_onDeleted)
        return m_view.empty();
    return m_pos >= qsizetype(m_view.size()) || m_view.empty();
}

void Recordset::finishPendingEdit() {
    if (m_edit != adEditNone)
        Update();
}

void Recordset::MoveFirst() {
    requireOpen("MoveFirst");
    finishPendingEdit();
    m_onDeleted = false;
    // Position 0 is also used on an empty view, where Bof and Eof both report true.
    m_pos = 0;
}

void Recordset::MoveLast() {
    requireOpen("MoveLast");
    finishPendingEdit();
    m_onDeleted = false;
    // On an empty view, 0 equals the view size and so counts as EOF.
    m_pos = m_view.empty() ? 0 : qsizetype(m_view.size()) - 1;
}

void Recordset::MoveNext() {
    requireOpen("MoveNext");
    finishPendingEdit();
    if (m_onDeleted) {
        m_onDeleted = false; // the next record already sits at the position
        return;
    }
    // From the last record, the step lands on m_view.size(), which is EOF. Stepping from EOF
    // itself throws.
    if (Eof())
        throw noCurrentRecord();
    ++m_pos;
}

void Recordset::MovePrevious() {
    requireOpen("MovePrevious");
    finishPendingEdit();
    if (m_onDeleted) {
        m_onDeleted = false;
        // Steps back from the successor to the record before the deleted one.
        --m_pos;
        return;
    }
    if (Bof())
        throw noCurrentRecord();
    --m_pos;
}

void Recordset::Move(long count) {
    requireOpen("Move");
    finishPendingEdit();
    // A zero count still finishes the pending edit but leaves the position as it is.
    if (count == 0)
        return;
    if ((count > 0 && Eof()) || (count < 0 && Bof()))
        throw noCurrentRecord();
    qsizetype pos = m_pos;
    // Example: with record 2 deleted, its successor sits at position 2, so Move(1) computes 1 + 1
    // = 2 and lands on that successor.
    if (m_onDeleted && count > 0)
        --pos; // the deleted record counts as the start
    m_onDeleted = false;
    // The result is clamped to -1 or m_view.size(): with 5 records at position 1, Move(10) gives
    // 11, clamped to 5 (EOF), and Move(-10) gives -1 (BOF).
    m_pos = std::clamp<qsizetype>(pos + count, -1, qsizetype(m_view.size()));
}

long Recordset::RecordCount() const {
    requireOpen("RecordCount");
    // Counts the view, so rows hidden by the filter and deleted rows are left out.
    return long(m_view.size());
}

long Recordset::AbsolutePosition() const {
    requireOpen("AbsolutePosition");
    if (Bof())
        return -2;
    if (Eof())
        return -3;
    return long(m_pos) + 1;
}

void Recordset::setAbsolutePosition(long position) {
    requireOpen("AbsolutePosition");
    // Valid positions are 1 to the view size; they are checked before any pending edit is
    // finished.
    if (position < 1 || position > long(m_view.size()))
        throw lw::Error(err::kInvalidArgument, QStringLiteral("Position %1 is outside the recordset.").arg(position),
                        kSource);
    finishPendingEdit();
    m_onDeleted = false;
    m_pos = position - 1;
}

QVariant Recordset::Bookmark() const {
    requireOpen("Bookmark");
    // Called only for its throw when there is no current record.
    currentRow();
    // The bookmark is the row's index in m_rows, not its view position, so it stays valid after
    // Sort or Filter change.
    return qlonglong(m_view[size_t(m_pos)]);
}

qsizetype Recordset::viewPositionOf(const QVariant& bookmark) const {
    bool ok = false;
    const qlonglong r = bookmark.toLongLong(&ok);
    // Rejects a value that is not an integer, an index out of range, a deleted row, and a row the
    // filter hides.
    if (!ok || r < 0 || r >= qlonglong(m_rows.size()) || m_rows[size_t(r)].deleted || m_viewPos[size_t(r)] < 0)
        throw lw::Error(err::kBadBookmark, QStringLiteral("The bookmark is invalid."), kSource);
    return m_viewPos[size_t(r)];
}

void Recordset::setBookmark(const QVariant& bookmark) {
    requireOpen("Bookmark");
    finishPendingEdit();
    const qsizetype pos = viewPositionOf(bookmark);
    m_onDeleted = false;
    m_pos = pos;
}

void Recordset::indexView() {
    // Rows not shown in the view map to -1.
    m_viewPos.assign(m_rows.size(), -1);
    for (size_t i = 0; i < m_view.size(); ++i)
        m_viewPos[size_t(m_view[i])] = qsizetype(i);
}

void Recordset::rebuildView(bool keepCurrent) {
    // The current row is captured as a row index before m_view is cleared, so it can be found
    // again after sorting.
    const int current = hasCurrent() ? m_view[size_t(m_pos)] : -1;
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].deleted)
            continue;
        if (m_filter && !m_filter->matches(m_rows[r].values))
            continue;
        m_view.push_back(int(r));
    }
    if (!m_sortKeys.isEmpty()) {
        // A stable sort, so rows that tie on every key keep the order in which they were read. For
        // "Name DESC, ID", rows are compared by Name descending and then by ID ascending.
        std::stable_sort(m_view.begin(), m_view.end(), [this](int a, int b) {
            for (const auto& [field, descending] : m_sortKeys) {
                const int c = compareValues(m_rows[size_t(a)].values[field], m_rows[size_t(b)].values[field]);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    indexView();
    m_onDeleted = false;
    m_pos = 0;
    // The first record becomes current, unless keepCurrent is set and the row is still visible.
    if (keepCurrent && current >= 0 && m_viewPos[size_t(current)] >= 0)
        m_pos = m_viewPos[size_t(current)];
}

// ---- filter, sort, find ----

std::shared_ptr<Criteria> Recordset::compileCriteria(const QString& text) const {
    // The parser gets name lookup through fieldIndex and each field's type from m_info.
    return Criteria::parse(
        text, [this](const QString& n) { return fieldIndex(n); }, [this](int i) { return m_info[i].type; });
}

void Recordset::setFilter(const QString& criteria) {
    requireOpen("Filter");
    finishPendingEdit();
    // A blank or whitespace-only criterion removes the filter; any other text is kept exactly as
    // given.
    if (criteria.trimmed().isEmpty()) {
        m_filter.reset();
        m_filterText.clear();
    } else {
        m_filter = compileCriteria(criteria);
        m_filterText = criteria;
    }
    rebuildView();
}

void Recordset::setFilter(FilterGroupEnum group) {
    if (group != adFilterNone)
        throw lw::Error(err::kInvalidArgument, QStringLiteral("Only adFilterNone is supported."), kSource);
    setFilter(QString());
}

void Recordset::setSort(const QString& sort) {
    requireOpen("Sort");
    finishPendingEdit();
    QVector<QPair<int, bool>> keys;
    const QStringList parts = sort.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        bool descending = false;
        // The suffix needs a leading space, so a field named "xDESC" is not cut. For example,
        // "[Order Date] DESC, Name" gives the keys (Order Date, descending) and (Name, ascending).
        if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            descending = true;
            part.chop(5);
        } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            part.chop(4);
        }
        part = part.trimmed();
        if (part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
            part = part.mid(1, part.size() - 2);
        // An unknown field throws before m_sortKeys changes, so the old order stays. An empty
        // string gives no keys and restores the order read.
        keys.append({fieldIndexOrThrow(part), descending});
    }
    m_sortKeys = keys;
    m_sortText = keys.isEmpty() ? QString() : sort;
    rebuildView();
}

void Recordset::Find(const QString& criteria, long skipRows, SearchDirectionEnum direction) {
    requireOpen("Find");
    finishPendingEdit();
    const qsizetype size = qsizetype(m_view.size());
    qsizetype from;
    // The search starts at the current record, inclusive. On a deleted record, a forward search
    // starts at the successor and a backward one at the record before it. From BOF, a backward
    // search starts at -1 and finds nothing.
    if (m_onDeleted)
        from = direction == adSearchForward ? m_pos : m_pos - 1;
    else if (m_pos < 0)
        from = direction == adSearchForward ? 0 : -1;
    else if (m_pos >= size)
        from = direction == adSearchForward ? size : size - 1;
    else
        from = m_pos;
    findFrom(criteria, skipRows, direction, from);
}

void Recordset::Find(const QString& criteria, long skipRows, SearchDirectionEnum direction, BookmarkEnum start) {
    if (start == adBookmarkCurrent) {
        Find(criteria, skipRows, direction);
        return;
    }
    requireOpen("Find");
    finishPendingEdit();
    // adBookmarkFirst starts at 0 and adBookmarkLast at the last view position, whatever the
    // direction.
    findFrom(criteria, skipRows, direction, start == adBookmarkFirst ? 0 : qsizetype(m_view.size()) - 1);
}

void Recordset::Find(const QString& criteria, long skipRows, SearchDirectionEnum direction,
                     const QVariant& startBookmark) {
    requireOpen("Find");
    finishPendingEdit();
    findFrom(criteria, skipRows, direction, viewPositionOf(startBookmark));
}

void Recordset::findFrom(const QString& criteria, long skipRows, SearchDirectionEnum direction, qsizetype from) {
    // The compiled criterion is cached by its text, so repeating Find with the same text does not
    // parse it again.
    if (!m_find || m_findText != criteria) {
        m_find = compileCriteria(criteria);
        m_findText = criteria;
    }
    const qsizetype size = qsizetype(m_view.size());
    const qsizetype step = direction == adSearchBackward ? -1 : 1;
    m_onDeleted = false;
    // skipRows shifts the starting point. With 4 records, from 1, skip 2, forward, only position 3
    // is tested; if it fails, m_pos becomes 4 (EOF).
    for (qsizetype p = from + step * skipRows; p >= 0 && p < size; p += step) {
        if (m_find->matches(m_rows[size_t(m_view[size_t(p)])].values)) {
            m_pos = p;
            return;
        }
    }
    m_pos = step > 0 ? size : -1;
}

// Null or invalid values become NULL. Dates go through toStorage inside #...#. Doubles use 17
// significant digits so the value survives the round trip. Text is quoted with inner quotes
// doubled: O'Brien becomes 'O''Brien'.
QString Recordset::criterionLiteral(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return QLatin1Char('#') + toStorage(value).toString() + QLatin1Char('#');
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return QLatin1Char('\'') + value.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
}

void Recordset::Save(const QString& path, PersistFormatEnum format) {
    // Saving requires an open recordset; the writing itself is done by RecordsetPersist.
    requireOpen("Save");
    RecordsetPersist::save(*this, path, format);
}

} // namespace lw::ado
