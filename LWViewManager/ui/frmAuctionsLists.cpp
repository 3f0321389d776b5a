// The two lists of the auctions window: their columns, their re-query from the current
// folders (keeping selection and scroll position), the periodic row states and the status
// panels.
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

struct ListState {
    QList<AuctionRowKey> selected;
    AuctionRowKey current;
    bool hasCurrent = false;
    int scroll = 0, hscroll = 0;
    QList<int> widths;
    QList<bool> hidden;
};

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

void frmAuctions::fill(AuctionListModel* model, QTableView* view, const QString& folderKey, int panel) {
    const bool auctions = model == m_auctionRows;
    const QString kind = auctions ? QStringLiteral("WatchAuction") : QStringLiteral("Snipe");
    const cTablePtr& table = auctions ? m_auctionTable : m_snipeTable;

    // What the user had: the selected rows by auction and account, the current row, where the
    // list was scrolled and how wide its columns were.
    ListState state;
    state.selected = SelectedKeys(kind);
    const QModelIndex current = view->currentIndex();
    if (current.isValid()) {
        state.current = model->KeyOf(current.row());
        state.hasCurrent = true;
    }
    state.scroll = view->verticalScrollBar()->value();
    state.hscroll = view->horizontalScrollBar()->value();
    for (int section = 0; section < view->horizontalHeader()->count(); ++section) {
        state.widths << view->horizontalHeader()->sectionSize(section);
        state.hidden << view->horizontalHeader()->isSectionHidden(section);
    }

    model->Clear();
    const cAuctionGridPtr folder = FolderByKey(m_folders, folderKey);
    if (!folder)
        throw lw::Error(lw::ado::err::kItemNotFound,
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested name "
                                       "or ordinal."),
                        QStringLiteral("LWViewManager"));
    const std::shared_ptr<lw::ado::Recordset> rows = SortedRows(*folder, auctions);
    model->Load(*rows, table);

    if (state.widths.size() == view->horizontalHeader()->count()) {
        for (int section = 0; section < state.widths.size(); ++section) {
            view->horizontalHeader()->setSectionHidden(section, state.hidden[section]);
            if (!state.hidden[section])
                view->horizontalHeader()->resizeSection(section, state.widths[section]);
        }
    } else {
        applyWidths(view, table);
    }
    RefreshRowStates(kind);
    SetStatusText(panel, QString::number(model->rowCount()) +
                             (auctions ? QStringLiteral(" Auctions.") : QStringLiteral(" Snipes.")));

    SelectKeys(kind, state.selected);
    if (state.hasCurrent) {
        const int row = model->RowOf(state.current);
        if (row >= 0)
            view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
    view->doItemsLayout();
    view->verticalScrollBar()->setValue(state.scroll);
    view->horizontalScrollBar()->setValue(state.hscroll);
}

void frmAuctions::FillAuctions(const QString& FolderKey) { fill(m_auctionRows, m_lvwAuctions, FolderKey, 2); }

void frmAuctions::FillSnipes(const QString& FolderKey) { fill(m_snipeRows, m_lvwSnipes, FolderKey, 3); }

void frmAuctions::RefreshRecords() {
    try {
        FillAuctions(CurrentAuctionFolder);
        FillSnipes(CurrentSnipeFolder);
    } catch (const std::exception& e) {
        m_skipActivation = true;
        lw::Prompter::instance().message(errorText(e), QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    }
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
