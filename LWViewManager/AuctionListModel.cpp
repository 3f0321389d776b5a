#include "LWViewManager/AuctionListModel.h"

#include "LWTypeLibrary/IClock.h"
#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "platform/Error.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <QMimeData>
#include <algorithm>
#include <limits>

namespace LWViewManager {
namespace {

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

void AuctionListModel::Clear() {
    beginResetModel();
    m_cells.clear();
    m_rows.clear();
    m_rowOf.clear();
    endResetModel();
}

bool AuctionListModel::Remove(const AuctionRowKey& key) {
    const int row = RowOf(key);
    if (row < 0)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(row) * m_fields;
    m_cells.erase(first, first + m_fields);
    m_rows.erase(m_rows.begin() + row);
    m_rowOf.remove(key);
    for (auto it = m_rowOf.begin(); it != m_rowOf.end(); ++it)
        if (it.value() > row)
            --it.value();
    endRemoveRows();
    return true;
}

void AuctionListModel::Load(lw::ado::Recordset& rst, const cTablePtr& table) {
    beginResetModel();
    m_table = table;
    m_cells.clear();
    m_rows.clear();
    m_rowOf.clear();
    m_fields = rst.Fields().Count();
    m_auctionField = table ? field(table->AuctionCol) : -1;
    m_endField = table ? field(table->EndTimeCol) : -1;
    m_leftField = table ? field(table->TimeLeftCol) : -1;
    m_startField = table ? field(table->StartTimeCol) : -1;
    m_bidsField = table ? field(table->BidsCol) : -1;
    m_statusField = table ? field(table->StatusCol) : -1;
    int accountField = -1;
    if (m_kind == Kind::Snipe)
        for (int i = 0; i < m_fields; ++i)
            if (rst.Fields().Item(i).Name().compare(QLatin1String("Sni_Bidder"), Qt::CaseInsensitive) == 0) {
                accountField = i;
                break;
            }
    QString failure;
    if (rst.State() == lw::ado::adStateOpen) {
        const long count = rst.RecordCount();
        if (count > 0) {
            m_cells.reserve(static_cast<size_t>(count) * static_cast<size_t>(m_fields));
            m_rows.reserve(static_cast<size_t>(count));
        }
        for (rst.MoveFirst(); !rst.Eof(); rst.MoveNext()) {
            Row row;
            for (int i = 0; i < m_fields; ++i) {
                const QVariant value = rst.Fields().Item(i).Value();
                m_cells.push_back(ValueText(value));
                if (i == m_endField)
                    row.end = asDate(value);
                else if (i == m_startField)
                    row.start = asDate(value);
                if (i == m_bidsField)
                    row.bids = m_cells.back().trimmed().toDouble();
            }
            const int r = static_cast<int>(m_rows.size());
            row.key.auction = m_auctionField >= 0 ? cell(r, m_auctionField) : QString();
            row.key.account = accountField >= 0 ? cell(r, accountField) : QString();
            if (m_rowOf.contains(row.key)) {
                failure = QStringLiteral("The row of auction %1 appears twice.").arg(row.key.auction);
                m_cells.resize(m_cells.size() - static_cast<size_t>(m_fields));
                break;
            }
            m_rowOf.insert(row.key, r);
            m_rows.push_back(std::move(row));
        }
    }
    endResetModel();
    if (!failure.isEmpty())
        throw lw::Error(lw::ado::err::kProviderError, failure, QStringLiteral("LWViewManager"));
}

RowStateInputs AuctionListModel::ReadInputs(const QDateTime& siteNow) const {
    RowStateInputs in;
    in.siteNow = siteNow;
    in.hotAuctions = settings::Read(settings::HotAuctions).trimmed().toDouble();
    in.completed = settings::ReadColor(settings::AWCompletedColor);
    in.nearlyCompleted = settings::ReadColor(settings::AWNearlyCompletedColor);
    in.todayCompleted = settings::ReadColor(settings::AWTodayCompletedColor);
    in.standard = settings::ReadColor(settings::AWStandardColor);
    if (m_kind == Kind::WatchAuction) {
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
            if (row.start.isValid() && row.start.date().daysTo(today) <= 1)
                row.icons[3] = "new";
        } else if (m_statusField >= 0) {
            row.icons[1] = statusIcon(cell(static_cast<int>(r), m_statusField));
        }
        // The colour and icon go by the time-left text (Text shows it): "OVER", then no days and
        // no hours, then no days. Worked out from the seconds, which is the same and far cheaper
        // than making every row's text on every refresh.
        static const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); // "no date" to the clock
        const qint64 left = row.end.isValid() && row.end > dayZero ? in.siteNow.secsTo(row.end) : 0;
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
        if (m_auctionField >= 0 &&
            (column == m_auctionField + kIconColumns || column == m_auctionField + kIconColumns + 1))
            return m_rows[static_cast<size_t>(row)].color;
        return QVariant();
    case KeyRole:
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
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    drag::DraggedRows dragged;
    dragged.kind = m_kind == Kind::WatchAuction ? drag::DragKind::Auctions : drag::DragKind::Snipes;
    for (int row : rows)
        dragged.rows << KeyOf(row);
    return drag::MakeMimeData(dragged);
}

} // namespace LWViewManager
