/*
 * Holds one grid's records as a flat row-major cell vector plus optional packed keys, and serves
 * them to Qt views as a table model. ReadRows or TakeRows build a Rows value on any thread, and
 * SetRows or Clear swap it into the model. Both return the old contents so that LetGo can free
 * them on a worker. The site time and the colourer are set separately: SetSiteTime and SetColorer
 * only emit dataChanged over cells already held, while the column indexes worked out in SetRows
 * decide which cells are time-left, money or status.
 */
#include "LWViewManager/RecordsetModel.h"

#include "LWTypeLibrary/IClock.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewProcedures.h"
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <memory>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace LWViewManager {
namespace {

// A text value is read as ISO and its wall-clock date and time are kept as UTC, so a text such as
// "…T14:30:00" stays 14:30. Any other type, or text that does not parse, gives a null QDateTime.
QDateTime asDate(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QString) {
        QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (dt.isValid())
            return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    return QDateTime();
}

// Fewer rows than this let go too little to be worth handing back.
constexpr int kHandBackRows = 50000;

// `value` holding a text of its own where it holds one, apart from the records read.
QVariant ownText(QVariant value) {
    // Building a QString from the characters and size gives the cell its own buffer instead of
    // sharing the one the read allocated. Null values and non-text values are returned as they
    // came.
    if (value.typeId() == QMetaType::QString && !value.isNull()) {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (!text.isNull())
            return QVariant(QString(text.constData(), text.size()));
    }
    return value;
}

} // namespace

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

RecordsetModel::Rows RecordsetModel::ReadRows(lw::ado::Recordset& rst, int keyFields) {
    Rows out;
    const int fields = rst.Fields().Count();
    // A keyFields of -3 becomes 0; with 5 fields, a keyFields of 9 becomes 5, which leaves no
    // shown columns.
    out.keyFields = std::clamp(keyFields, 0, fields);
    for (int i = 0; i < fields - out.keyFields; ++i)
        out.names << rst.Fields().Item(i).Name();
    // The names are filled before this check, so a recordset that is not open still gives its
    // column headings with zero rows.
    if (rst.State() != lw::ado::adStateOpen)
        return out;
    const int shown = fields - out.keyFields;
    const long count = rst.RecordCount();
    // RecordCount can be unknown or zero, so space is reserved only when it is positive; for
    // example, 1000 records of 4 shown fields reserve 4000 cells.
    if (count > 0) {
        out.cells.reserve(static_cast<size_t>(count) * static_cast<size_t>(shown));
        if (out.keyFields > 0)
            out.keys.Reserve(static_cast<int>(count));
    }
    // Where the keys are read, the texts shown are copied out of the records read: left where the
    // read put them, among the keys and the read's own values that go with the recordset, they
    // would keep those pages from going back to the system (TakeRows; some 140 MB on a million rows).
    const bool ownTexts = out.keyFields > 0;
    for (rst.MoveFirst(); !rst.Eof(); rst.MoveNext()) {
        for (int i = 0; i < shown; ++i)
            out.cells.push_back(ownTexts ? ownText(rst.Fields().Item(i).Value()) : rst.Fields().Item(i).Value());
        if (out.keyFields > 0) {
            for (int i = shown; i < fields; ++i)
                out.keys.AddValue(rst.Fields().Item(i).Value());
            out.keys.EndKey();
        }
        ++out.rows;
    }
    // Squeeze runs even when no keys were added.
    out.keys.Squeeze();
    return out;
}

RecordsetModel::Rows RecordsetModel::TakeRows(lw::ado::RecordsetPtr rst, int keyFields) {
    Rows rows = ReadRows(*rst, keyFields);
    // The recordset is released before the trim, so its pages are already free when malloc_trim
    // looks for them.
    rst.reset();
#ifdef __GLIBC__
    if (rows.keyFields > 0 && rows.rows >= kHandBackRows)
        malloc_trim(0);
#endif
    return rows;
}

size_t RecordsetModel::HashOf(const Rows& rows) {
    // Field names are joined with the 0x1f unit separator, so the names "ab","c" and "a","bc" hash
    // differently.
    size_t hash = qHashMulti(size_t(rows.rows), rows.names.join(QChar(0x1f)), rows.keyFields, rows.keysByLook);
    // Each cell adds its type and null flag as well as its text, so a null and an empty text, or 1
    // and "1", hash apart.
    for (const QVariant& cell : rows.cells)
        hash = qHashMulti(hash, cell.typeId(), cell.isNull(), ValueText(cell));
    hash = qHashMulti(hash, rows.keys.Bytes());
    // A result of 0 is turned into 1, because 0 in Rows::hash means that no hash was taken.
    return hash ? hash : 1;
}

void RecordsetModel::Load(lw::ado::Recordset& rst, const cTablePtr& table, const QDateTime& siteNow) {
    LetGo(SetRows(ReadRows(rst), table, siteNow));
}

RecordsetModel::Rows RecordsetModel::SetRows(Rows rows, const cTablePtr& table, const QDateTime& siteNow) {
    beginResetModel();
    m_table = table;
    m_now = siteNow;
    // Swapping instead of assigning leaves the previous records in `rows`, which is returned so
    // the caller can free them away from the GUI thread.
    std::swap(m_names, rows.names);
    std::swap(m_cells, rows.cells);
    std::swap(m_rows, rows.rows);
    std::swap(m_hash, rows.hash);
    std::swap(m_keyFields, rows.keyFields);
    std::swap(m_keys, rows.keys);
    std::swap(m_keysByLook, rows.keysByLook);
    const int fields = static_cast<int>(m_names.size());
    m_rawTwin.assign(static_cast<size_t>(fields), -1);
    for (int i = 0; i < fields; ++i)
        if (const QString twin = RawTwinOf(m_names[i]); !twin.isEmpty())
            m_rawTwin[static_cast<size_t>(i)] = m_names.indexOf(twin);
    // Positions are 1-based: with 5 fields, Position 3 maps to column 2, while 0 or 6 map to -1.
    const auto column = [fields](long position) {
        return position >= 1 && position <= fields ? static_cast<int>(position - 1) : -1;
    };
    m_timeLeftCol = table ? column(table->TimeLeftCol) : -1;
    m_endTimeCol = table ? column(table->EndTimeCol) : -1;
    m_statusCol = table ? column(table->StatusCol) : -1;
    // Time left needs both columns. If either is missing, both are cleared, so timeLeft never
    // indexes column -1.
    if (m_timeLeftCol < 0 || m_endTimeCol < 0)
        m_timeLeftCol = m_endTimeCol = -1;
    endResetModel();
    return rows;
}

RecordsetModel::Rows RecordsetModel::Clear() {
    beginResetModel();
    Rows held;
    std::swap(held.names, m_names);
    std::swap(held.cells, m_cells);
    // std::exchange hands the counts to `held` and zeroes the model's, so rowCount reports 0 after
    // the reset.
    held.rows = std::exchange(m_rows, 0);
    held.hash = std::exchange(m_hash, 0);
    held.keyFields = std::exchange(m_keyFields, 0);
    std::swap(held.keys, m_keys);
    held.keysByLook = std::exchange(m_keysByLook, false);
    m_table.reset();
    m_rawTwin.clear();
    m_timeLeftCol = m_endTimeCol = m_statusCol = -1;
    endResetModel();
    return held;
}

void RecordsetModel::LetGo(Rows rows) {
    // A Rows with neither cells nor names holds nothing worth passing to a worker.
    if (rows.cells.empty() && rows.names.isEmpty())
        return;
    LetGoOnWorker(std::move(rows));
}

void RecordsetModel::SetSiteTime(const QDateTime& siteNow) {
    m_now = siteNow;
    // With no rows or no time-left column, only the stored time changes; nothing shown depends on
    // it.
    if (m_rows == 0 || m_timeLeftCol < 0)
        return;
    emit dataChanged(index(0, m_timeLeftCol), index(m_rows - 1, m_timeLeftCol), {Qt::DisplayRole});
    // Under the auction scheme the text colour depends on time left, so every cell's foreground
    // roles are refreshed as well.
    if (m_colored && m_colorer.scheme() == cGridColorer::Scheme::Auction)
        emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_names.size()) - 1),
                         {Qt::ForegroundRole, ForeColorRole});
}

void RecordsetModel::SetColorer(const cGridColorer& colorer) {
    m_colorer = colorer;
    m_colored = true;
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, static_cast<int>(m_names.size()) - 1),
                         {BackColorRole, ForeColorRole});
}

RecordsetModel::ColumnKind RecordsetModel::KindOf(int column) const {
    // The time-left check comes first, so a time-left column whose name also has a raw twin still
    // reports TimeLeft.
    if (column == m_timeLeftCol)
        return ColumnKind::TimeLeft;
    if (column >= 0 && column < static_cast<int>(m_rawTwin.size()) && m_rawTwin[static_cast<size_t>(column)] >= 0)
        return ColumnKind::Money;
    return ColumnKind::Plain;
}

QString RecordsetModel::timeLeft(int row) const {
    return LWTypeLibrary::TimeLeftText(m_now, asDate(cell(row, m_endTimeCol)));
}

QString RecordsetModel::Text(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_names.size())
        return QString();
    if (column == m_timeLeftCol)
        return timeLeft(row);
    return ValueText(cell(row, column));
}

QVariantList RecordsetModel::RowValues(int row) const {
    QVariantList values;
    if (row < 0 || row >= m_rows)
        return values;
    values.reserve(m_names.size());
    for (int c = 0; c < m_names.size(); ++c)
        values << cell(row, c);
    return values;
}

QVariantList RecordsetModel::RowKey(int row) const {
    // Keys read under keysByLook come only through RowLookKey; here they give an empty list.
    return row >= 0 && row < m_rows && !m_keysByLook ? m_keys.At(row) : QVariantList();
}

std::optional<QVariantList> RecordsetModel::RowLookKey(int row) const {
    if (!m_keysByLook)
        return std::nullopt;
    // nullopt means the rows were not matched by look, while an empty list means no record or a
    // row out of range.
    return row >= 0 && row < m_rows ? m_keys.At(row) : QVariantList();
}

QVariant RecordsetModel::Raw(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_names.size())
        return QVariant();
    // The raw value of time left is the stored end time, not the computed text.
    if (column == m_timeLeftCol)
        return cell(row, m_endTimeCol);
    const int twin = m_rawTwin[static_cast<size_t>(column)];
    return cell(row, twin >= 0 ? twin : column);
}

RowColors RecordsetModel::Colors(int row) const {
    if (!m_colored || row < 0 || row >= m_rows)
        return {};
    const QString status = m_statusCol >= 0 ? ValueText(cell(row, m_statusCol)) : QString();
    // Without a time-left column the colouring reads an empty cell.
    const QString left =
        m_colorer.scheme() == cGridColorer::Scheme::Auction && m_timeLeftCol >= 0 ? timeLeft(row) : QString();
    // ColorRow receives a 1-based row number: model row 0 is passed as 1.
    return m_colorer.ColorRow(row + 1, status, left);
}

int RecordsetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_names.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case RawValueRole:
        return Raw(index.row(), index.column());
    case BackColorRole: {
        // Each colour role computes the whole RowColors for the row and keeps one of its two
        // members.
        const RowColors colors = Colors(index.row());
        return colors.back ? QVariant(*colors.back) : QVariant();
    }
    case ForeColorRole: {
        const RowColors colors = Colors(index.row());
        return colors.fore ? QVariant(*colors.fore) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    // Vertical headers get an empty text, so row numbers are not shown.
    if (orientation == Qt::Vertical)
        return QString();
    if (section < 0 || section >= m_names.size())
        return QVariant();
    // The view table's column at Position section + 1 gives the heading; without a table, or
    // without that column, the field name is shown.
    if (m_table)
        if (const cColumnPtr column = m_table->ColumnAt(section + 1))
            return column->Heading;
    return m_names[section];
}

} // namespace LWViewManager
