#pragma once

#include "LWEditManager/ViewSelection.h"
#include "LWTypeLibrary/Collection.h"
#include "LWTypeLibrary/IClock.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/cGrid.h"

#include <QDateTime>
#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabBar;
class QTableView;

namespace lw {
class Timer;
}

namespace LWViewManager {

class GridDelegate;
class TimeLeftDelegate;
class MoneyDelegate;

using GridCollection = LWTypeLibrary::Collection<cGrid>;

// A data view: one or more grids of records as tabs of one window. It re-queries the shown
// grid every 60 seconds, counts the time left every second by the site clock, colours the
// rows, lets the user hide and show columns and choose the sort (both kept in the view lists),
// offers the record commands of the components, copies the selection and exports the grid.
// The record commands read the view's rows with the window's reads (ViewReads): on a worker kept
// for them, the window saying so, and only while it is open.
class frmDataView : public QMainWindow, private LWEditManager::ViewReads {
    Q_OBJECT
public:
    static constexpr int AutoRefreshSeconds = 60;

    explicit frmDataView(QWidget* parent = nullptr);
    ~frmDataView() override;

    // Shows the grids, one tab each; selects the tab `SelGrid` (else the first) and the last
    // row holding a cell equal to `Find`.
    void ShowGrids(const GridCollection& Grids, const QString& SelGrid, const QString& Find);

    // Whether the grids read each row's key with its records (on); off only where the key's own
    // cost is measured, the same views read without it.
    static void SetReadsRowKeys(bool on);

    // The longest a read may hold up the window: a grid whose query takes longer is read on a
    // worker instead, the window saying so meanwhile.
    static constexpr int QuickReadMs = 10;

    // Re-queries the shown grid; failures are shown ("Data Source Error") unless `quiet`, when
    // they go to the status bar. The grid keeps what it showed on failure. A query that takes
    // longer than QuickReadMs goes on on a worker (as AutoRefresh reads).
    void RefreshGrid(bool quiet = false);
    // The periodic re-query: the shown grid is read on a worker thread and its records take
    // the model's place afterwards, unless they are the ones shown already; the selection
    // stays. Failures go to the status bar. Nothing when a read is under way.
    void AutoRefresh();
    // A notice of stored records for the shown grid: read it again on a worker. A read under
    // way is let finish (restarted at every notice, it might never end) and one more follows
    // it; a second notice meanwhile adds none.
    void ReadAgain();
    // Whether a read on a worker is under way.
    bool AutoRefreshing() const { return m_read != nullptr; }
    // Whether the shown grid reads the table `table` (as the schema names it): a notice of
    // records stored there re-queries it.
    bool ShowsTable(const QString& table) const;
    // Counts the time left anew by the site clock.
    void UpdateTimeLeft();
    // The grid of the selected tab, or null.
    cGridPtr CurrentGrid() const;
    // Record commands: runs the view menu `key` on the selection; nothing without one.
    void ExecuteViewMenu(const QString& key);
    // What the status line says while a record command waits for the commands of other views
    // (every worker kept for them busy) before its search can begin.
    static inline const QString CommandWaitsText = QStringLiteral(
        "The record command waits: those of other data views have not ended (closing the window stops it).");
    // The selection as the clipboard gets it from "Copy Data".
    QString SelectionText() const;
    // The last row (1-based, as the grid counts records) with a cell equal to `text`; 0 for none.
    int FindRow(const QString& text) const;
    QString PanelText(int panel) const;

    QTableView* Grid() const { return m_grid; }
    RecordsetModel* Model() const { return m_model; }
    QTabBar* Tabs() const { return m_tabs; }
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void BuildMenus();
    void FormatColumns(bool applyWidths);
    void SaveColumnWidths();
    void SetPanelText(int panel, const QString& text);
    void onTabSelected();
    // Shows `rows` of `grid`, keeping the selection when the number of rows stayed; the
    // records shown before are let go on a worker.
    void ShowRows(RecordsetModel::Rows rows, const cGridPtr& grid,
                  const std::optional<LWEditManager::ViewLooks>& looks = std::nullopt);
    void onTick();
    // Reads the grid on a worker; its records are shown when they come, unless a later read,
    // refresh or sort came first. `waiting`: the user waits for them (the window says it is
    // reading, failures are shown in a box).
    void readOnWorker(const cGridPtr& grid, bool waiting);
    // The grid's query as the window reads it: where it reads the table of its record kind once
    // and no row stands for several records, with each row's key added (LWEditManager::ShapeOfView),
    // so that a record command finds the record a row shows by its key.
    struct GridQuery {
        QString source; // the grid's own
        QString sql;    // what is read
        int keyFields = 0;
        std::optional<LWEditManager::EditorKind> kind; // of the grid's records, where it has an editor
        // Where its rows are matched to records by what they show (a UNION, a view that does not
        // carry the key nor show it), its fields: what it read is kept as its looks, and the
        // record each row stood for as it was read, so that a record command can tell it changed
        // since. Read on a worker.
        std::optional<LWEditManager::Fields> lookFields;
    };
    static GridQuery QueryOf(const cGridPtr& grid);
    // The reads of a record command, and of a grid's shape, on a worker's reader.
    static LWEditManager::ReadRows ReadsOn(const lw::ado::ConnectionPtr& reader);
    // The key added to `query`, where its shape lets it be, asking `reader` what its sources are.
    static void AddKey(GridQuery* query, const lw::ado::ConnectionPtr& reader);
    // The records of `query` on `reader` (a worker's): where the query with the key is not
    // taken, the grid's own.
    // `looks`, where given, receives what the rows show (LooksOf).
    static RecordsetModel::Rows ReadGridRows(const lw::ado::ConnectionPtr& reader, GridQuery query,
                                             std::optional<LWEditManager::ViewLooks>* looks = nullptr);
    // What `rows` of `query` show, where its rows are matched to records by what they show and
    // do not show the key columns of its kind; else nothing.
    static std::optional<LWEditManager::ViewLooks> LooksOf(const RecordsetModel::Rows& rows, const GridQuery& query);
    // There, the record each of `rows` stands for, found by what it shows through `read` (in the
    // same read as the rows), kept with them (keysByLook).
    static void TakeLookKeys(RecordsetModel::Rows* rows, const GridQuery& query, const LWEditManager::ReadRows& read);
    static QVariantList rowValues(const RecordsetModel::Rows& rows, int row);
    // Stops the read under way on a worker, if any: its records would come too late.
    void stopRead();
    // Selects the row that ShowGrids was asked to find, once the rows are there.
    void applyPendingFind();
    // Placed once, when its first records are there to be measured.
    void placeWindow();
    void onSortItem(long position);
    void onViewItem(long position);
    void onRemoveTab();
    void onCopy();
    void onExport(bool xml);
    void onSectionResized(int logicalIndex, int oldSize, int newSize);
    // 0-based rows of the selection's anchor and far end.
    std::pair<int, int> selectionRows() const;
    void Read(const QString& waiting, std::function<void(const LWEditManager::ReadRows& read)> work,
              std::function<void(const QString& error)> done) override;
    LWEditManager::ShownRow Row(int row) const override;

    GridCollection m_grids;
    LWTypeLibrary::IClockPtr m_clock;
    int m_refreshSeconds = 0;
    QDateTime m_lastAutoRefresh;
    QTabBar* m_tabs = nullptr;
    QTableView* m_grid = nullptr;
    RecordsetModel* m_model = nullptr;
    GridDelegate* m_gridDelegate = nullptr;
    TimeLeftDelegate* m_timeLeftDelegate = nullptr;
    MoneyDelegate* m_moneyDelegate = nullptr;
    QLabel* m_panels[2] = {};
    QMenu* m_viewMenu = nullptr;
    QMenu* m_sortMenu = nullptr;
    QMenu* m_recordMenu = nullptr;
    QMenu* m_tabPopUp = nullptr;
    QAction* m_recordMenuAction = nullptr;
    std::unique_ptr<lw::Timer> m_timer;
    bool m_formatting = false;
    bool m_selectingTab = false;
    bool m_placed = false;
    ReadTicket m_read;                                    // the read under way on a worker, if any
    bool m_readAgain = false;                             // a notice came during m_read: read once more after it
    ReadTicket m_exportRead;                              // an export read and written on a worker, if any
    ReadTicket m_commandRead;                             // a record command's read of the view's rows, if any
    cGridPtr m_shownGrid;                                 // the grid whose records the model holds
    std::optional<LWEditManager::ViewLooks> m_shownLooks; // what they show, where taken (LooksOf)
    QString m_pendingFind;
    QList<cTablePtr> m_resizedTables; // tables whose widths the user dragged since the last save
};

} // namespace LWViewManager
