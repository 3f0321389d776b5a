#pragma once

#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/AuctionFolders.h"
#include "LWViewManager/AuctionLayout.h"
#include "LWViewManager/AuctionListModel.h"
#include "LWViewManager/cTable.h"
#include "LWViewManager/ui/AuctionsWindow.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QToolBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace lw {
class Timer;
}
namespace LWEditManager {
class cEditManager;
}

namespace LWViewManager {

class AuctionListProxy;

// The auctions-and-snipes window: the folder tree (watch categories, snipe baskets, the trash
// can) left of the auctions list above the snipes list, a toolbar per pane and a status bar.
// There is one such window. Every activation, every return from an editor it opened and
// every record this program stores for the user (RecordNotices) re-reads the folders and
// re-queries both lists in place, so each list keeps its selected rows (by auction and
// account), its scroll position and a press under way; a timer keeps the time left, icons
// and colours current without a query.
//
// The frame (this file and frmAuctions.cpp) places the panes and remembers the splitters;
// the folders, the lists, the commands and drag and drop live in files of their own.
class frmAuctions : public QMainWindow, public IAuctionsWindow {
    Q_OBJECT
public:
    // The window when loaded, else null.
    static frmAuctions* Existing();
    // The window, loaded first when it is not.
    static frmAuctions* Instance();

    explicit frmAuctions(QWidget* parent = nullptr);
    ~frmAuctions() override;

    // What an activation does: the folders anew, then both lists re-queried.
    void Activate();

    // Folders (frmAuctionsFolders.cpp).
    void BuildFolderTree();
    const QList<cAuctionGridPtr>& Folders() const { return m_folders; }

    // Lists (frmAuctionsLists.cpp). RefreshRecords shows a failure as "Data Source Error".
    void RefreshRecords();
    // A failure no command handles itself, in the box "Data Source Error".
    void DataSourceError(const std::exception& e);
    void FillAuctions(const QString& FolderKey);
    void FillSnipes(const QString& FolderKey);
    void RefreshRowStates(const QString& Kind);
    void SetStatusText(int Panel, const QString& Text);
    // The rows selected in a list, by auction and account.
    QList<AuctionRowKey> SelectedKeys(const QString& Kind) const;
    void SelectKeys(const QString& Kind, const QList<AuctionRowKey>& keys);

    QString CurrentAuctionFolder = QStringLiteral("AllAuctions");
    QString CurrentSnipeFolder = QStringLiteral("AllSnipes");
    const cTablePtr& AuctionTable() const { return m_auctionTable; }
    const cTablePtr& SnipeTable() const { return m_snipeTable; }
    AuctionListModel* AuctionRows() const { return m_auctionRows; }
    AuctionListModel* SnipeRows() const { return m_snipeRows; }

    // Layout: the two splitters as stored, and the three view modes.
    void PlacePanes();
    void SetViewMode(layout::ViewMode mode);
    layout::ViewMode ViewMode() const;

    // Opens the record editors; the window re-reads itself when an editor it opened closes.
    LWEditManager::cEditManager& Editor() const { return *m_editor; }

    // Commands of the menus, toolbars, keys and pop-up menus, each acting on the rows the user
    // chose (frmAuctionsCommands.cpp, frmAuctionsMenus.cpp).
    void UpdateAllAuctions();
    void mnuCategoryAdd_Click();
    void mnuCategoryEdit_Click();
    void mnuCategoryDelete_Click();
    void mnuBasketAdd_Click();
    void mnuBasketEdit_Click();
    void mnuBasketRemove_Click();
    void mnuAuctionViewWeb_Click();
    void mnuAuctionExportToXML_Click();
    void mnuAuctionExportToCSV_Click();
    void mnuAuctionAdd_Click();
    void mnuAuctionEdit_Click();
    void mnuAuctionDelete_Click();
    void mnuAuctionViewSnipe_Click();
    void mnuAuctionLocateSnipe_Click();
    void mnuAuctionUpdate_Click();
    void mnuSnipeExportToXML_Click();
    void mnuSnipeExportToCSV_Click();
    void mnuSnipeEdit_Click();
    void mnuSnipeRemove_Click();
    void mnuSnipeLocateAuction_Click();
    void mnuSnipeViewWeb_Click();
    void mnuSnipeUpdateAuction_Click();
    void mnuSnipeSendSnipe_Click();
    // The row a command acts on: the list's current row when it is selected, else its first
    // selected row; none when nothing is selected.
    std::optional<AuctionRowKey> ChosenRow(const QString& Kind) const;

    // Selection, focus, copying and sorting of the tree and the lists (frmAuctionsFolders.cpp,
    // frmAuctionsLists.cpp and the files beside them).
    void tvwBaskets_Click();
    void ShowAuctionCommands();
    void ShowSnipeCommands();
    void mnuAuctionCopy_Click();
    void mnuAuctionCopyAll_Click();
    void mnuSnipeCopy_Click();
    void mnuSnipeCopyAll_Click();
    void FindSnipe(const QString& auction);
    // A row's cell texts from the first icon cell on, tab-separated, to the clipboard; CopyList
    // puts every row there, each ending in CR LF.
    void CopyListView(const AuctionListModel& rows, int row);
    void CopyList(const AuctionListModel& rows);
    // Runs the command of a menu control by its name ("mnuAuctionEdit", "RefreshRecords", ...),
    // as the toolbars, keys and double clicks do; errors are ignored. Unknown names do nothing.
    void RunCommand(const QString& name);

signals:
    // A command is about to run through RunCommand.
    void CommandRan(const QString& name);
    // A pop-up menu is about to show ("mnuCategory", "mnuBasket", "mnuAuction", "mnuSnipe").
    void PopUp(const QString& menu);
    // RefreshRecords has re-queried the lists (or failed to).
    void RecordsRequeried();

public:
    // Drag and drop between the lists and the tree (frmAuctionsDragDrop.cpp). The drag events
    // come down to these, so a drop works the same without a mouse.
    void SetUpDragDrop();
    // What a drag of a list's selected rows carries ("WatchAuction" or "Snipe"); null when
    // none is selected. The caller owns it.
    QMimeData* DragData(const QString& Kind) const;
    // A drag of the list's selected rows, started by the list when its rows are pressed and
    // moved; nothing when none is selected.
    void StartDrag(const QString& Kind);
    // Carries out a drag of `data` (which it owns) from `source`: QDrag::exec with a copy,
    // or what a test puts in its place (null restores QDrag::exec).
    using DragRunner = std::function<void(QWidget* source, QMimeData* data)>;
    static void SetDragRunner(DragRunner runner);
    // The tree node that dragging points at, or null.
    QTreeWidgetItem* DropHighlight() const;
    void SetDropHighlight(QTreeWidgetItem* node);
    // A drop on the tree with `node` highlighted, then the lists re-queried; a drop on the
    // list of "WatchAuction" or "Snipe". Anything but rows dragged from these lists does nothing.
    void DropOnTree(const QMimeData* data, QTreeWidgetItem* node);
    void DropOnList(const QMimeData* data, const QString& Kind);

    // As the auctions display (frmAuctionsDisplay.cpp). FindAuction matches the row's whole
    // item number.
    QWidget* Widget() override { return this; }
    void ShowAllAuctions() override;
    void FindAuction(const QString& auction) override;

    // One tick of tmrRefresh: the periodic refresh when it is due.
    void TimerTick();

    // A first opening (nothing stored) wide enough for the tree to show its folder names whole
    // while it takes at most half the window.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Command = void (frmAuctions::*)();
    // The command of a menu control's name ("mnuAuctionEdit", "RefreshRecords", ...), or null.
    static Command commandOf(const QString& name);
    void runGuarded(Command command);
    void buildColumns();
    void performDrop(const drag::DraggedRows& rows, drag::DropTarget target, std::optional<long> index);
    void buildToolbars();
    void buildMenus();
    void buildSortMenu(QMenu* menu, const cTablePtr& table, const char* itemName, bool auctions);
    void connectSelection();
    void listFocused(bool auctions);
    void popUp(QMenu* menu, const QString& name, const QPoint& global);
    void popUpTreeMenu(const QPoint& pos);
    void findRow(bool auctions, const QString& auction);
    // Command helpers (frmAuctionsCommands.cpp, frmAuctionsDelete.cpp).
    cAuctionGridPtr selectedFolder() const;
    // The tree node of the folder keyed `key`, or null; choosing it makes it the current node.
    QTreeWidgetItem* folderNode(const QString& key) const;
    void selectFolderNode(const QString& key);
    void deleteFolder(bool basket);
    void deleteRows(bool auctions, const QList<AuctionRowKey>& chosen);
    void exportFolder(bool auctions, bool xml);
    void updateAuction(const QString& kind);
    void editChosenAuction(const QString& field, const QString& kind);
    void viewOnSite(const QString& kind);
    QTableView* newList(const char* name, AuctionListModel* model);
    QTableView* makeListView(const QString& kind);
    // A list's column widths by folder layout (its column count); -1 for a hidden column.
    struct ColumnWidths {
        using Layout = QList<int>;
        QHash<int, Layout> layouts;
    };
    static void keepWidths(QTableView* view, ColumnWidths& widths);
    static void showWidths(QTableView* view, const cTablePtr& table, const ColumnWidths& widths, int before);
    void fill(AuctionListModel* model, QTableView* view, const QString& folderKey, int panel);
    void leftBarMoved();
    void topBarMoved();
    void showModeButtons();
    void storeColumnWidths(const cTablePtr& table, QTableView* view);
    int innerHeight() const;
    double treeWidthTwips() const;
    // The width (pixels) the tree needs for its folder names, icons and indentation; 0 empty.
    int folderNamesWidth() const;
    int toolbarHeight() const;

    cTablePtr m_auctionTable, m_snipeTable;
    std::unique_ptr<LWEditManager::cEditManager> m_editor;
    QList<cAuctionGridPtr> m_folders;
    QToolBar *m_tbBaskets = nullptr, *m_tbAuctions = nullptr, *m_tbSnipes = nullptr;
    QSplitter *m_sizeBar1 = nullptr, *m_sizeBar2 = nullptr;
    QTreeWidget* m_tree = nullptr;
    QTableView *m_lvwAuctions = nullptr, *m_lvwSnipes = nullptr;
    AuctionListModel *m_auctionRows = nullptr, *m_snipeRows = nullptr;
    ColumnWidths m_auctionWidths, m_snipeWidths;
    QLabel* m_panels[3] = {nullptr, nullptr, nullptr};
    QMenu *m_mnuCategory = nullptr, *m_mnuBasket = nullptr, *m_mnuAuction = nullptr, *m_mnuSnipe = nullptr;
    QMenu *m_mnuAuctionSort = nullptr, *m_mnuSnipeSort = nullptr;
    std::unique_ptr<lw::Timer> m_tmrRefresh;
    layout::RefreshTicker m_ticker;
    bool m_placing = false;
    bool m_skipActivation = false; // set by DataSourceError
    // A left press on the tree selects its folder once, when the press reaches the node.
    bool m_treeLeftPress = false;
    QString m_dropHighlight; // the key of the highlighted folder; the tree is rebuilt under it
};

// Shows the auctions window (loading it first) and brings it to the front.
void ShowAuctionsWindow();

} // namespace LWViewManager
