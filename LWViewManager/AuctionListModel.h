#pragma once

#include "LWViewManager/cTable.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <vector>

namespace lw::ado {
class Recordset;
}

namespace LWViewManager {

// A row of the auctions window's lists: its auction and, in the snipes list, its account.
// Two accounts sniping on one auction are two rows.
struct AuctionRowKey {
    QString auction;
    QString account;
    bool operator==(const AuctionRowKey&) const = default;
};
inline size_t qHash(const AuctionRowKey& key, size_t seed = 0) {
    return ::qHash(key.auction, seed) ^ ::qHash(key.account, seed + 1);
}

// What the periodic refresh of the rows needs, read once per refresh.
struct RowStateInputs {
    QDateTime siteNow;
    QSet<QString> snipeAuctions; // auctions that have a snipe (auctions list only)
    double hotAuctions = 10;
    quint32 completed = 0, nearlyCompleted = 0, todayCompleted = 0, standard = 0;
};

// The rows of one list of the auctions window: four icon columns (the first empty, then
// the snipe or status icon, "hot" and "new"), then one column per field of the folder's
// query, so the view column at Position p is model column p + 3. Time left, icons and the
// time-left colour are worked out by RefreshRowStates from the rows already read, without
// a query.
class AuctionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { WatchAuction, Snipe };
    enum Role {
        IconKeyRole = Qt::UserRole + 1, // the image key of a cell, or none
        ForeColorRole,                  // Windows colour number of the text, or none
        KeyRole,                        // the row's AuctionRowKey
    };
    static constexpr int kIconColumns = 4;

    explicit AuctionListModel(Kind kind, QObject* parent = nullptr);
    // The rows, and those a Load or Clear replaces, are let go on a worker (LetGoOnWorker):
    // a window closing or a folder changing on a million auctions holds the window's thread
    // no longer than a few rows would.
    ~AuctionListModel() override;
    Kind kind() const { return m_kind; }

    // Reads every record of `rst` from the first; headings and role columns from `table`.
    // With the same columns as before the rows are brought up to date in place, so a view
    // keeps its selection, current row and a press under way. Error when a row's key
    // repeats: the rows before it are shown.
    void Load(lw::ado::Recordset& rst, const cTablePtr& table);
    void Clear();
    // Takes one row out of the list without a query (a row the user deleted); false when
    // there is none of `key`.
    bool Remove(const AuctionRowKey& key);
    // The settings and, for the auctions list, the auctions with a snipe, as now.
    RowStateInputs ReadInputs(const QDateTime& siteNow) const;
    void RefreshRowStates(const RowStateInputs& inputs);

    int RowOf(const AuctionRowKey& key) const { return m_rowOf.value(key, -1); }
    AuctionRowKey KeyOf(int row) const;
    QString Text(int row, int column) const;
    QString IconKey(int row, int column) const;
    const cTablePtr& Table() const { return m_table; }
    // Model column of the view column at `position`, or -1.
    int ColumnOf(long position) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows are dragged as the rows of `indexes` in list order (AuctionDrag.h).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    struct Row {
        AuctionRowKey key;
        QDateTime start, end;
        double bids = 0;
        const char* icons[kIconColumns] = {nullptr, nullptr, nullptr, nullptr};
        const char* auctionIcon = nullptr;
        quint32 color = 0;
    };
    const QString& cell(int row, int field) const {
        return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_fields) + static_cast<size_t>(field)];
    }
    int field(long position) const { return position >= 1 && position <= m_fields ? int(position - 1) : -1; }
    void replaceRows(std::vector<QString> cells, std::vector<Row> rows, QHash<AuctionRowKey, int> rowOf);
    // Makes `cells`, `rows` and `rowOf` the model's and lets the ones it held go.
    void takeRows(std::vector<QString> cells, std::vector<Row> rows, QHash<AuctionRowKey, int> rowOf);
    static void letGo(std::vector<QString> cells, std::vector<Row> rows, QHash<AuctionRowKey, int> rowOf);

    Kind m_kind;
    cTablePtr m_table;
    int m_fields = 0;
    std::vector<QString> m_cells;
    std::vector<Row> m_rows;
    QHash<AuctionRowKey, int> m_rowOf;
    QDateTime m_now; // the site time of the last row-state refresh; the time left counts from it
    int m_auctionField = -1, m_endField = -1, m_leftField = -1, m_startField = -1, m_bidsField = -1, m_statusField = -1;
};

} // namespace LWViewManager
