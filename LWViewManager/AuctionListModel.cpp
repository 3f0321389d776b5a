/*
 * Keeps one list of the auctions window as a table model: all of a folder's query results are read
 * into a flat row-major grid of cell texts plus a per-row record (key, dates, bids, icons,
 * colour), with a hash from row key to row index. A Load with unchanged columns reconciles the
 * shown rows with the new ones through remove, insert and layout-change signals; otherwise it
 * resets the model. RefreshRowStates then works out icons and colours from the stored rows and the
 * site time, and that time also drives the time-left texts. Containers the model gives up are
 * handed to LetGoOnWorker.
 */
#include "LWViewManager/AuctionListModel.h"

#include "LWTypeLibrary/IClock.h"
#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <QMimeData>
#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

namespace LWViewManager {
namespace {

// Date fields may arrive as a QDateTime or as text; ISO text is taken as UTC, other non-empty text
// goes through ParseUSDate, and anything else gives an invalid date, which RefreshRowStates treats
// as having no end.
QDateTime asDate(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty()) {
        const QDateTime dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (dt.isValid())
            return QDateTime(dt.date(), dt.time(), Qt::UTC);
        return ParseUSDate(value.toString());
    }
    return QDateTime();
}

// Exact, case-sensitive match; any other status leaves the status icon column empty.
const char* statusIcon(const QString& status) {
    if (status == QLatin1String("WATCHING"))
        return "watch";
    if (status == QLatin1String("SUCCESSFULLY SENT"))
        return "star";
    if (status == QLatin1String("ERROR SENDING"))
        return "error";
    if (status == QLatin1String("CANCELLED"))
        return "cancelled";
    return nullptr;
}

} // namespace

AuctionListModel::AuctionListModel(Kind kind, QObject* parent) : QAbstractTableModel(parent), m_kind(kind) {}

// Passing empty containers moves the held rows out, so they are let go on the worker rather than
// freed here.
AuctionListModel::~AuctionListModel() { takeRows({}, {}, {}); }

// After the swaps the parameters hold the model's previous containers, which letGo then sends
// away.
void AuctionListModel::takeRows(std::vector<QString> cells, std::vector<Row> rows, QHash<AuctionRowKey, int> rowOf) {
    std::swap(m_cells, cells);
    std::swap(m_rows, rows);
    std::swap(m_rowOf, rowOf);
    letGo(std::move(cells), std::move(rows), std::move(rowOf));
}

// Nothing is posted when all three are empty, as on Clear of an empty model.
void AuctionListModel::letGo(std::vector<QString> cells, std::vector<Row> rows, QHash<AuctionRowKey, int> rowOf) {
    if (!cells.empty() || !rows.empty() || !rowOf.isEmpty())
        LetGoOnWorker(std::make_tuple(std::move(cells), std::move(rows), std::move(rowOf)));
}

void AuctionListModel::Clear() {
    beginResetModel();
    takeRows({}, {}, {});
    endResetModel();
}

bool AuctionListModel::Remove(const AuctionRowKey& key) {
    const int row = RowOf(key);
    if (row < 0)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    // Cells are row-major with m_fields per row, so row r occupies indices r·m_fields up to
    // (r+1)·m_fields.
    const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(row) * m_fields;
    m_cells.erase(first, first + m_fields);
    m_rows.erase(m_rows.begin() + row);
    m_rowOf.remove(key);
    // Every later row moves up one: removing row 2 of 5 turns the indices 3 and 4 into 2 and 3.
    for (auto it = m_rowOf.begin(); it != m_rowOf.end(); ++it)
        if (it.value() > row)
            --it.value();
    endRemoveRows();
    return true;
}

void AuctionListModel::Load(lw::ado::Recordset& rst, const cTablePtr& table) {
    // Read everything first, then bring the shown rows to it in place.
    std::vector<QString> cells;
    std::vector<Row> rows;
    QHash<AuctionRowKey, int> rowOf;
    const int fields = rst.Fields().Count();
    // Table positions are 1-based; with 5 fields, position 1 is field 0, while 0 or 6 give -1.
    const auto fieldOf = [fields](long position) {
        return position >= 1 && position <= fields ? int(position - 1) : -1;
    };
    const int auctionField = table ? fieldOf(table->AuctionCol) : -1;
    const int endField = table ? fieldOf(table->EndTimeCol) : -1;
    const int startField = table ? fieldOf(table->StartTimeCol) : -1;
    const int bidsField = table ? fieldOf(table->BidsCol) : -1;
    int accountField = -1;
    // Only the snipes list keys rows by account, found by the Sni_Bidder field name in any case;
    // otherwise the account stays empty.
    if (m_kind == Kind::Snipe)
        for (int i = 0; i < fields; ++i)
            if (rst.Fields().Item(i).Name().compare(QLatin1String("Sni_Bidder"), Qt::CaseInsensitive) == 0) {
                accountField = i;
                break;
            }
    QString failure;
    if (rst.State() == lw::ado::adStateOpen) {
        // The count only sizes the reservations; a count of 0 or -1 reserves nothing and the loop
        // still reads every record.
        const long count = rst.RecordCount();
        if (count > 0) {
            cells.reserve(static_cast<size_t>(count) * static_cast<size_t>(fields));
            rows.reserve(static_cast<size_t>(count));
        }
        for (rst.MoveFirst(); !rst.Eof(); rst.MoveNext()) {
            Row row;
            const size_t first = cells.size();
            for (int i = 0; i < fields; ++i) {
                const QVariant value = rst.Fields().Item(i).Value();
                cells.push_back(ValueText(value));
                if (i == endField)
                    row.end = asDate(value);
                else if (i == startField)
                    row.start = asDate(value);
                if (i == bidsField)
                    row.bids = cells.back().trimmed().toDouble();
            }
            row.key.auction = auctionField >= 0 ? cells[first + static_cast<size_t>(auctionField)] : QString();
            row.key.account = accountField >= 0 ? cells[first + static_cast<size_t>(accountField)] : QString();
            // On a repeated key the half-built row's cells are dropped, the rows before it are
            // kept, and the error waits until the model shows them.
            if (rowOf.contains(row.key)) {
                failure = QStringLiteral("The row of auction %1 appears twice.").arg(row.key.auction);
                cells.resize(first);
                break;
            }
            rowOf.insert(row.key, static_cast<int>(rows.size()));
            rows.push_back(std::move(row));
        }
    }

    // The table is compared by pointer, so a new cTable object with the same columns still resets
    // the model.
    const bool sameColumns = fields == m_fields && table == m_table;
    if (!sameColumns || m_rows.empty()) {
        beginResetModel();
        takeRows(std::move(cells), std::move(rows), std::move(rowOf));
        m_fields = fields;
        m_table = table;
        endResetModel();
    } else {
        replaceRows(std::move(cells), std::move(rows), std::move(rowOf));
    }
    m_auctionField = auctionField;
    m_endField = endField;
    // field() checks against m_fields, which already holds the new count here, because the reset
    // branch sets it first.
    m_leftField = table ? field(table->TimeLeftCol) : -1;
    m_startField = startField;
    m_bidsField = bidsField;
    m_statusField = table ? field(table->StatusCol) : -1;
    if (!failure.isEmpty())
        throw lw::Error(lw::ado::err::kProviderError, failure, QStringLiteral("LWViewManager"));
}

// Rows that went are removed and new ones inserted, then the order and the texts become the
// new ones as a change of layout: a view keeps its selection, its current row and a press
// under way (the start of a drag) on the rows that are still there.
void AuctionListModel::replaceRows(std::vector<QString> cells, std::vector<Row> rows, QHash<AuctionRowKey, int> rowOf) {
    // The rows that went are moved out, to be let go with the rest: what erase leaves to free
    // is empty.
    std::vector<QString> goneCells;
    // eraseRows moves one run of rows out of the model, from `first` to `last`, inside a single
    // row-removal notice.
    std::vector<Row> goneRows;
    const auto eraseRows = [&](int first, int last) {
        beginRemoveRows(QModelIndex(), first, last);
        const auto from = m_cells.begin() + static_cast<std::ptrdiff_t>(first) * m_fields;
        const auto to = from + static_cast<std::ptrdiff_t>(last - first + 1) * m_fields;
        goneCells.insert(goneCells.end(), std::make_move_iterator(from), std::make_move_iterator(to));
        m_cells.erase(from, to);
        goneRows.insert(goneRows.end(), std::make_move_iterator(m_rows.begin() + first),
                        std::make_move_iterator(m_rows.begin() + last + 1));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
    };
    // Walks from the bottom so the indices still to be visited stay valid, and removes each run of
    // gone rows at once: with rows 0 to 5 where 2, 3 and 5 are gone, this removes 5 and then 2 to
    // 3.
    for (int last = rowCount() - 1; last >= 0;) {
        if (rowOf.contains(m_rows[static_cast<size_t>(last)].key)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !rowOf.contains(m_rows[static_cast<size_t>(first - 1)].key))
            --first;
        eraseRows(first, last);
        last = first - 1;
    }
    QHash<AuctionRowKey, int> goneRowOf;
    // Removals shifted the rows, so the key index is rebuilt from the rows that remain.
    std::swap(goneRowOf, m_rowOf);
    m_rowOf.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        m_rowOf.insert(m_rows[static_cast<size_t>(r)].key, r);
    letGo(std::move(goneCells), std::move(goneRows), std::move(goneRowOf));

    QList<int> added;
    // New rows are appended at the end in their new order; the layout change below moves them into
    // place.
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (!m_rowOf.contains(rows[static_cast<size_t>(r)].key))
            added << r;
    if (!added.isEmpty()) {
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + int(added.size()) - 1);
        for (int r : added) {
            // Copied rather than moved, because the full new containers become the model's further
            // down.
            m_rowOf.insert(rows[static_cast<size_t>(r)].key, rowCount());
            m_rows.push_back(rows[static_cast<size_t>(r)]);
            const auto from = cells.begin() + static_cast<std::ptrdiff_t>(r) * m_fields;
            m_cells.insert(m_cells.end(), from, from + m_fields);
        }
        endInsertRows();
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after << index(rowOf.value(m_rows[static_cast<size_t>(old.row())].key), old.column());
    takeRows(std::move(cells), std::move(rows), std::move(rowOf));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

RowStateInputs AuctionListModel::ReadInputs(const QDateTime& siteNow) const {
    RowStateInputs in;
    in.siteNow = siteNow;
    // An empty or unreadable setting reads as 0, so any row with more than 0 bids counts as hot.
    in.hotAuctions = settings::Read(settings::HotAuctions).trimmed().toDouble();
    in.completed = settings::ReadColor(settings::AWCompletedColor);
    in.nearlyCompleted = settings::ReadColor(settings::AWNearlyCompletedColor);
    in.todayCompleted = settings::ReadColor(settings::AWTodayCompletedColor);
    in.standard = settings::ReadColor(settings::AWStandardColor);
    if (m_kind == Kind::WatchAuction) {
        // Reading every snipe's auction once lets RefreshRowStates test each watched row without a
        // query per row.
        const auto rs = mMain::RequireConnection()->Execute(QStringLiteral("SELECT Sni_Auction FROM [Snipes]"), {},
                                                            nullptr, lw::ado::adCmdText);
        for (; !rs->Eof(); rs->MoveNext())
            in.snipeAuctions.insert(rs->Collect(0).toString());
    }
    return in;
}

void AuctionListModel::RefreshRowStates(const RowStateInputs& in) {
    const QDate today = in.siteNow.date();
    for (size_t r = 0; r < m_rows.size(); ++r) {
        Row& row = m_rows[r];
        if (m_kind == Kind::WatchAuction) {
            if (in.snipeAuctions.contains(row.key.auction))
                row.icons[1] = "snipe";
            if (row.bids > in.hotAuctions)
                row.icons[2] = "hot";
            // Marked new when the start falls on the site's current day, the day before, or later.
            if (row.start.isValid() && row.start.date().daysTo(today) <= 1)
                row.icons[3] = "new";
        } else if (m_statusField >= 0) {
            row.icons[1] = statusIcon(cell(static_cast<int>(r), m_statusField));
        }
        // The colour and icon go by the time-left text (Text shows it): "OVER", then no days and
        // no hours, then no days. Worked out from the seconds, which is the same and far cheaper
        // than making every row's text on every refresh.
        static const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); // "no date" to the clock
        // An end at or before dayZero counts as 0 seconds left. Example: an end 1800 seconds ahead
        // takes the nearly-completed colour with "red", 5 hours ahead takes "yellow", and a past
        // end takes the completed colour with "auction".
        const qint64 left = row.end.isValid() && row.end > dayZero ? in.siteNow.secsTo(row.end) : 0;
        // Differences outside the 32-bit range, like an invalid end, fall to the standard colour
        // and "green".
        const bool counted = row.end.isValid() && left >= std::numeric_limits<qint32>::min() &&
                             left <= std::numeric_limits<qint32>::max();
        if (counted && left < 0) {
            row.color = in.completed;
            row.auctionIcon = "auction";
        } else if (counted && left < 3600) {
            row.color = in.nearlyCompleted;
            row.auctionIcon = "red";
        } else if (counted && left < 86400) {
            row.color = in.todayCompleted;
            row.auctionIcon = "yellow";
        } else {
            row.color = in.standard;
            row.auctionIcon = "green";
        }
    }
    // The time-left texts count from this same moment, so they match the colours just set.
    m_now = in.siteNow;
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, IconKeyRole, ForeColorRole});
}

AuctionRowKey AuctionListModel::KeyOf(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[static_cast<size_t>(row)].key : AuctionRowKey();
}

int AuctionListModel::ColumnOf(long position) const {
    const int f = field(position);
    return f >= 0 ? f + kIconColumns : -1;
}

// The time-left column is built from the row's end at each call; it stays empty until the first
// refresh sets m_now.
QString AuctionListModel::Text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < kIconColumns || column >= columnCount())
        return QString();
    const int f = column - kIconColumns;
    if (f == m_leftField) {
        const QDateTime& end = m_rows[static_cast<size_t>(row)].end;
        return end.isValid() && m_now.isValid() ? LWTypeLibrary::TimeLeftText(m_now, end) : QString();
    }
    return cell(row, f);
}

QString AuctionListModel::IconKey(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return QString();
    const Row& r = m_rows[static_cast<size_t>(row)];
    const char* key = nullptr;
    // Columns 0 to 3 show the row's icons; the auction field's column shows the time-left icon.
    if (column >= 0 && column < kIconColumns)
        key = r.icons[column];
    else if (m_auctionField >= 0 && column == m_auctionField + kIconColumns)
        key = r.auctionIcon;
    return key ? QString::fromLatin1(key) : QString();
}

int AuctionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int AuctionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kIconColumns + m_fields;
}

QVariant AuctionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return Text(row, column);
    case IconKeyRole: {
        const QString key = IconKey(row, column);
        return key.isEmpty() ? QVariant() : QVariant(key);
    }
    case Qt::ToolTipRole: {
        if (m_kind == Kind::WatchAuction && column >= 1 && column < kIconColumns) {
            static const char* const tips[] = {"", "Snipe Record", "Hot Auction", "New Auction"};
            return QString::fromLatin1(tips[column]);
        }
        if (m_kind == Kind::Snipe && column == 1)
            return QStringLiteral("Status");
        return QVariant();
    }
    case ForeColorRole:
        // The time-left colour applies to the auction column and the column right after it.
        if (m_auctionField >= 0 &&
            (column == m_auctionField + kIconColumns || column == m_auctionField + kIconColumns + 1))
            return m_rows[static_cast<size_t>(row)].color;
        return QVariant();
    case KeyRole:
        // Auction and account joined with '~', so a watch-list row gives its auction followed by a
        // bare '~'.
        return QVariant::fromValue(m_rows[static_cast<size_t>(row)].key.auction + QLatin1Char('~') +
                                   m_rows[static_cast<size_t>(row)].key.account);
    default:
        return QVariant();
    }
}

QVariant AuctionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < kIconColumns)
        return QVariant();
    if (m_table)
        if (const cColumnPtr column = m_table->ColumnAt(section - kIconColumns + 1))
            return column->Heading;
    return QString();
}

Qt::ItemFlags AuctionListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList AuctionListModel::mimeTypes() const { return {drag::MimeType, QStringLiteral("text/plain")}; }

QMimeData* AuctionListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < rowCount())
            rows << index.row();
    // A selection gives one index per cell, so rows are sorted and deduplicated to drag each row
    // once, in list order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    drag::DraggedRows dragged;
    dragged.kind = m_kind == Kind::WatchAuction ? drag::DragKind::Auctions : drag::DragKind::Snipes;
    for (int row : rows)
        dragged.rows << KeyOf(row);
    return drag::MakeMimeData(dragged);
}

} // namespace LWViewManager
