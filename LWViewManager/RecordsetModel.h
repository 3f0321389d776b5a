#pragma once

#include "LWViewManager/PackedKeys.h"
#include "LWViewManager/cGridColorer.h"
#include "LWViewManager/cTable.h"
#include "platform/ado/Types.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QStringList>
#include <optional>
#include <vector>

namespace LWViewManager {

// The records of one data view grid: one column per field of the query, in query order (the
// view column at Position p is model column p - 1), headed by the view table's headings.
// The time-left column is computed from the stored end time and the site time last set; row
// colours come from the grid colourer. Money columns, which the query shows formatted as
// REPLACE_<field>, also give their raw value.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RawValueRole = Qt::UserRole + 1, // the stored value (a money column's raw twin; the end time of time left)
        BackColorRole,                   // Windows colour number, or none
        ForeColorRole,
    };
    enum class ColumnKind { Plain, TimeLeft, Money };

    // The records of a query as the model keeps them. Read on any thread.
    struct Rows {
        QStringList names;           // of the fields shown
        std::vector<QVariant> cells; // row by row: the fields shown
        int rows = 0;
        size_t hash = 0;   // of names, cells and keys (HashOf); 0 when not taken
        int keyFields = 0; // the last fields of each record read: its key, read through the query, not shown
        PackedKeys keys;   // row by row, where keyFields: kept packed, a million rows would feel them
        // Or, where its rows are matched to records by what they show: in `keys` the record each
        // row stood for as it was read, found by what it showed in the same read (an empty key for
        // none).
        bool keysByLook = false;
    };
    // Every record of `rst` from the first; its last `keyFields` fields are each row's key.
    static Rows ReadRows(lw::ado::Recordset& rst, int keyFields = 0);
    // The same, `rst` let go here. A read of many rows with their keys then hands the pages it
    // let go back to the system: the allocator would keep them, hundreds of MB on a million rows,
    // until another read took them.
    static Rows TakeRows(lw::ado::RecordsetPtr rst, int keyFields);
    // A hash of `rows`' names and values, equal for records that show alike.
    static size_t HashOf(const Rows& rows);
    // Lets `rows` go on a worker (LetGoOnWorker); nothing when they are empty.
    static void LetGo(Rows rows);

    explicit RecordsetModel(QObject* parent = nullptr);

    // Reads every record of `rst` from the first; headings and roles from `table`. The site
    // time `siteNow` counts the time left.
    void Load(lw::ado::Recordset& rst, const cTablePtr& table, const QDateTime& siteNow);
    // The same with records read already (on a worker thread). Returns the records it held
    // before, for the caller to let go where it costs the window nothing.
    [[nodiscard]] Rows SetRows(Rows rows, const cTablePtr& table, const QDateTime& siteNow);
    // The hash of the records shown, when they came with one; else 0.
    size_t RowsHash() const { return m_hash; }
    // Empties the model, keeping nothing of the last grid. Returns the records it held, as
    // SetRows does.
    [[nodiscard]] Rows Clear();
    // A new site time: the time-left cells (and the auction text colours) change with it.
    void SetSiteTime(const QDateTime& siteNow);
    const QDateTime& SiteTime() const { return m_now; }
    // Colours of the rows; read from the settings by the caller at each refresh.
    void SetColorer(const cGridColorer& colorer);

    ColumnKind KindOf(int column) const;
    const QStringList& FieldNames() const { return m_names; }
    // The text a cell shows.
    QString Text(int row, int column) const;
    QVariant Raw(int row, int column) const;
    // The values of a row's fields, in query order, as read.
    QVariantList RowValues(int row) const;
    // The key of the record a row shows, where the query read it (else empty), as read.
    QVariantList RowKey(int row) const;
    // Where the rows were matched to records by what they show as they were read: the record row
    // `row` stood for then (empty: none); else nothing.
    std::optional<QVariantList> RowLookKey(int row) const;
    RowColors Colors(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const QVariant& cell(int row, int column) const {
        return m_cells[static_cast<size_t>(row) * static_cast<size_t>(m_names.size()) + static_cast<size_t>(column)];
    }
    QString timeLeft(int row) const;

    cTablePtr m_table;
    QStringList m_names;
    std::vector<int> m_rawTwin; // per column: the field holding a money column's raw value, else -1
    std::vector<QVariant> m_cells;
    PackedKeys m_keys;
    int m_rows = 0;
    int m_keyFields = 0;
    bool m_keysByLook = false;
    size_t m_hash = 0;
    int m_timeLeftCol = -1;
    int m_endTimeCol = -1;
    int m_statusCol = -1;
    QDateTime m_now;
    cGridColorer m_colorer;
    bool m_colored = false;
};

} // namespace LWViewManager
