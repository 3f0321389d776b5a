// The two lists of the auctions window: their columns, their re-query from the current
// folders (keeping selection and scroll position), the periodic row states and the status
// panels.
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Errors.h"
#include "platform/ado/Recordset.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>

namespace LWViewManager {
namespace {

constexpr int kTwips = 15;
constexpr int kIconWidthTwips = 250;

QString errorText(const std::exception& e) {
    const auto* error = dynamic_cast<const lw::Error*>(&e);
    return error ? error->description() : QString::fromLocal8Bit(e.what());
}

// Widths from the view table: the icon columns, then each field's column, hidden when the
// table shows no column for the field.
void applyWidths(QTableView* view, const cTablePtr& table) {
    QHeaderView* header = view->horizontalHeader();
    for (int section = 0; section < header->count(); ++section) {
        if (section < AuctionListModel::kIconColumns) {
            header->resizeSection(section, kIconWidthTwips / kTwips);
            continue;
        }
        const cColumnPtr column = table->ColumnAt(section - AuctionListModel::kIconColumns + 1);
        const long width = column ? column->Width : 0;
        header->setSectionHidden(section, width <= 0);
        if (width > 0)
            header->resizeSection(section, int(width / kTwips));
    }
}

} // namespace

void frmAuctions::buildColumns() {
    // The lists take their columns from the folder's rows; the view tables give headings and
    // widths when the rows arrive (fill). The sort menus offer one item per view column.
    m_mnuAuctionSort = menuBar()->addMenu(QStringLiteral("Sort Auctions"));
    m_mnuAuctionSort->setObjectName(QStringLiteral("mnuAuctionSort"));
    buildSortMenu(m_mnuAuctionSort, m_auctionTable, "mnuAuctionSortItem", true);
    m_mnuSnipeSort = menuBar()->addMenu(QStringLiteral("Sort Snipes"));
    m_mnuSnipeSort->setObjectName(QStringLiteral("mnuSnipeSort"));
    buildSortMenu(m_mnuSnipeSort, m_snipeTable, "mnuSnipeSortItem", false);
}

// Item i sorts on field i of the folder's rows; only the column changes, never the direction.
void frmAuctions::buildSortMenu(QMenu* menu, const cTablePtr& table, const char* itemName, bool auctions) {
    const settings::Key* key = auctions ? &settings::AuctionSortCol : &settings::SnipeSortCol;
    menu->clear();
    int i = 0;
    for (const cColumnPtr& column : table->Columns) {
        QAction* item = menu->addAction(column->Heading);
        item->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(itemName)).arg(i));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, menu, item, key, i] {
            for (QAction* other : menu->actions())
                other->setChecked(other == item);
            settings::Write(*key, QString::number(i));
            RefreshRecords();
        });
        ++i;
    }
    connect(menu, &QMenu::aboutToShow, this, [menu, key] {
        const QString current = QString::number(settings::ReadInt(*key));
        for (QAction* item : menu->actions())
            item->setChecked(item->objectName().section(QLatin1Char('_'), -1) == current);
    });
}

QList<AuctionRowKey> frmAuctions::SelectedKeys(const QString& Kind) const {
    const bool auctions = Kind == QLatin1String("WatchAuction");
    QTableView* view = auctions ? m_lvwAuctions : m_lvwSnipes;
    AuctionListModel* model = auctions ? m_auctionRows : m_snipeRows;
    QList<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QList<AuctionRowKey> keys;
    for (int row : rows)
        keys << model->KeyOf(row);
    return keys;
}

void frmAuctions::SelectKeys(const QString& Kind, const QList<AuctionRowKey>& keys) {
    const bool auctions = Kind == QLatin1String("WatchAuction");
    QTableView* view = auctions ? m_lvwAuctions : m_lvwSnipes;
    AuctionListModel* model = auctions ? m_auctionRows : m_snipeRows;
    QAbstractItemModel* shown = view->model();
    QItemSelection selection;
    for (const AuctionRowKey& key : keys) {
        const int row = model->RowOf(key);
        if (row >= 0)
            selection.select(shown->index(row, 0), shown->index(row, shown->columnCount() - 1));
    }
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The widths the user gave a list's columns, kept for each folder layout (a category or
// basket folder has one field more than "All"): going to another layout and back finds them
// as they were, and a layout not seen yet starts from the columns it shares.
void frmAuctions::keepWidths(QTableView* view, ColumnWidths& widths) {
    QHeaderView* header = view->horizontalHeader();
    ColumnWidths::Layout& layout = widths.layouts[header->count()];
    layout.clear();
    for (int section = 0; section < header->count(); ++section)
        layout << (header->isSectionHidden(section) ? -1 : header->sectionSize(section));
}

void frmAuctions::showWidths(QTableView* view, const cTablePtr& table, const ColumnWidths& widths, int before) {
    QHeaderView* header = view->horizontalHeader();
    QList<int> layout = widths.layouts.value(header->count());
    if (layout.isEmpty() && before > AuctionListModel::kIconColumns) {
        applyWidths(view, table);
        layout = widths.layouts.value(before).mid(0, header->count());
    }
    if (layout.isEmpty()) {
        applyWidths(view, table);
        return;
    }
    for (int section = 0; section < layout.size(); ++section) {
        header->setSectionHidden(section, layout[section] < 0);
        if (layout[section] >= 0)
            header->resizeSection(section, layout[section]);
    }
}

void frmAuctions::fill(AuctionListModel* model, QTableView* view, const QString& folderKey, int panel) {
    const bool auctions = model == m_auctionRows;
    const QString kind = auctions ? QStringLiteral("WatchAuction") : QStringLiteral("Snipe");
    const cTablePtr& table = auctions ? m_auctionTable : m_snipeTable;
    ColumnWidths& widths = auctions ? m_auctionWidths : m_snipeWidths;

    // The rows are brought up to date in place: the selection, the current row and a press
    // under way stay on their rows. The scroll position and the column widths are kept too.
    const int scroll = view->verticalScrollBar()->value();
    const int hscroll = view->horizontalScrollBar()->value();
    // A list not filled yet has only its icon columns, at Qt's default width: nothing the
    // user gave them, so nothing to keep.
    const int before = view->horizontalHeader()->count();
    if (before > AuctionListModel::kIconColumns)
        keepWidths(view, widths);
    // A list whose columns change is filled anew; its rows that stay are chosen again.
    const QList<AuctionRowKey> selected = SelectedKeys(kind);
    const bool hadCurrent = view->currentIndex().isValid();
    const AuctionRowKey currentKey = model->KeyOf(view->currentIndex().row());

    const cAuctionGridPtr folder = FolderByKey(m_folders, folderKey);
    if (!folder) {
        model->Clear();
        throw lw::Error(lw::ado::err::kItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                       "or ordinal."),
                        QStringLiteral("LWViewManager"));
    }
    std::shared_ptr<lw::ado::Recordset> rows = SortedRows(*folder, auctions, table);
    // The query's own copy of the rows goes where freeing it costs the window nothing.
    const auto letGo = qScopeGuard([&rows] { LetGoOnWorker(std::move(rows)); });
    try {
        model->Load(*rows, table);
    } catch (...) {
        showWidths(view, table, widths, before);
        throw;
    }
    showWidths(view, table, widths, before);
    if (!selected.isEmpty() && !view->selectionModel()->hasSelection())
        SelectKeys(kind, selected);
    if (hadCurrent && !view->currentIndex().isValid()) {
        const int row = model->RowOf(currentKey);
        if (row >= 0)
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    RefreshRowStates(kind);
    SetStatusText(panel, QString::number(model->rowCount()) +
                             (auctions ? QStringLiteral(" Auctions.") : QStringLiteral(" Snipes.")));
    view->doItemsLayout();
    view->verticalScrollBar()->setValue(scroll);
    view->horizontalScrollBar()->setValue(hscroll);
}

void frmAuctions::FillAuctions(const QString& FolderKey) { fill(m_auctionRows, m_lvwAuctions, FolderKey, 2); }

void frmAuctions::FillSnipes(const QString& FolderKey) { fill(m_snipeRows, m_lvwSnipes, FolderKey, 3); }

void frmAuctions::RefreshRecords() {
    try {
        FillAuctions(CurrentAuctionFolder);
        FillSnipes(CurrentSnipeFolder);
    } catch (const std::exception& e) {
        DataSourceError(e);
    }
    emit RecordsRequeried();
}

void frmAuctions::DataSourceError(const std::exception& e) {
    // The activation that follows the box's closing re-queries nothing, so a failing query
    // does not ask again and again.
    m_skipActivation = true;
    lw::Prompter::instance().message(errorText(e), QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                     lw::PromptIcon::Warning);
}

void frmAuctions::RefreshRowStates(const QString& Kind) {
    AuctionListModel* model = Kind == QLatin1String("WatchAuction") ? m_auctionRows : m_snipeRows;
    model->RefreshRowStates(model->ReadInputs(mMain::SiteTime()));
}

void frmAuctions::SetStatusText(int Panel, const QString& Text) {
    if (Panel >= 1 && Panel <= 3)
        m_panels[Panel - 1]->setText(Text);
}

} // namespace LWViewManager
