#include "LWViewManager/ui/frmDataView.h"

#include "LWTypeLibrary/IViewMenu.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWViewManager/RecordsetModel.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/GridDelegates.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Prompter.h"
#include "platform/ado/Recordset.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace LWViewManager {
namespace {

const QString kWindowKey = QStringLiteral("DATAVIEWWINDOW");
constexpr int kTwipsPerPixel = 15;
constexpr int kSelectorWidth = 300; // twips

QString errorText(const std::exception& e) {
    if (const auto* error = dynamic_cast<const lw::Error*>(&e))
        return error->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

frmDataView::frmDataView(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmDataView"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Record Viewer"));
    RegisterWindow(this);
    // What the user just stored in this program (an account saved in its editor) shows now,
    // not at the next periodic re-query; a view of other tables is not read again for it.
    LWTypeLibrary::OnRecordsStored(
        this, [this](const QString& table) { return ShowsTable(table); }, [this] { ReadAgain(); });

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(client);
    m_tabs->setObjectName(QStringLiteral("tbsTab"));
    m_tabs->setExpanding(false);
    m_tabs->installEventFilter(this);
    m_grid = new QTableView(client);
    m_grid->setObjectName(QStringLiteral("msfGrid"));
    m_model = new RecordsetModel(this);
    m_grid->setModel(m_model);
    m_gridDelegate = new GridDelegate(m_grid);
    m_timeLeftDelegate = new TimeLeftDelegate(m_grid);
    m_moneyDelegate = new MoneyDelegate(m_grid);
    m_grid->setItemDelegate(m_gridDelegate);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setFixedWidth(kSelectorWidth / kTwipsPerPixel);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->viewport()->installEventFilter(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    setCentralWidget(client);

    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        statusBar()->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    buildMenus();

    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (!m_selectingTab)
            onTabSelected();
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { ExecuteViewMenu(QStringLiteral("RECORDEDITOR")); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, &frmDataView::onSectionResized);

    m_clock = mMain::NewSiteClock();
    mMain::PlaySound(QStringLiteral("click.wav"));
    m_timer = lw::Clock::instance().createTimer([this] { onTick(); });
    m_timer->start(1000);
}

// However it goes (closed, or deleted with the program's windows), its records are let go on
// a worker, as a refresh lets go of those it replaces: a view of a million rows would hold
// the window's thread a tenth of a second.
frmDataView::~frmDataView() { RecordsetModel::LetGo(m_model->Clear()); }

void frmDataView::buildMenus() {
    auto action = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    connect(action(file, "mnuFileClose", "Close Window"), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    connect(action(edit, "mnuEditRefresh", "Refresh Data"), &QAction::triggered, this, [this] { RefreshGrid(); });
    edit->addSeparator();
    connect(action(edit, "mnuEditEdit", "Edit Records"), &QAction::triggered, this,
            [this] { ExecuteViewMenu(QStringLiteral("RECORDEDITOR")); });
    edit->addSeparator();
    connect(action(edit, "mnuEditCopy", "Copy Data"), &QAction::triggered, this, &frmDataView::onCopy);
    QMenu* exportMenu = edit->addMenu(QStringLiteral("Export Data..."));
    exportMenu->setObjectName(QStringLiteral("mnuEditExport"));
    connect(action(exportMenu, "mnuEditExportCSV", "Export to CSV File..."), &QAction::triggered, this,
            [this] { onExport(false); });
    connect(action(exportMenu, "mnuEditExportXML", "Export to XML File..."), &QAction::triggered, this,
            [this] { onExport(true); });

    m_viewMenu = menuBar()->addMenu(QStringLiteral("View"));
    m_viewMenu->setObjectName(QStringLiteral("mnuView"));
    m_sortMenu = menuBar()->addMenu(QStringLiteral("Sort"));
    m_sortMenu->setObjectName(QStringLiteral("mnuSort"));
    m_recordMenu = menuBar()->addMenu(QStringLiteral("Record"));
    m_recordMenu->setObjectName(QStringLiteral("mnuRecords"));
    m_recordMenuAction = m_recordMenu->menuAction();
    m_recordMenuAction->setVisible(false);

    m_tabPopUp = new QMenu(QStringLiteral("Tab PopUp"), this);
    m_tabPopUp->setObjectName(QStringLiteral("mnuTabPopUp"));
    connect(action(m_tabPopUp, "mnuRemoveTab", "Remove Tab from Window"), &QAction::triggered, this,
            &frmDataView::onRemoveTab);
}

void frmDataView::ShowGrids(const GridCollection& Grids, const QString& SelGrid, const QString& Find) {
    try {
        m_grids = Grids;
        m_selectingTab = true;
        while (m_tabs->count() > 0)
            m_tabs->removeTab(0);
        for (const auto& grid : m_grids) {
            const int tab = m_tabs->addTab(grid->Heading());
            m_tabs->setTabData(tab, grid->Heading());
            if (grid->Table())
                setWindowTitle(grid->Table()->Heading);
        }
        m_selectingTab = false;
        if (m_grids.isEmpty())
            throw lw::Error(91, QStringLiteral("The view has no grid to show."), QStringLiteral("View Manager"));
        m_refreshSeconds = AutoRefreshSeconds;
        int select = 0;
        if (!SelGrid.isEmpty())
            for (int i = 0; i < m_tabs->count(); ++i)
                if (m_tabs->tabData(i).toString() == SelGrid)
                    select = i;
        m_selectingTab = true;
        m_tabs->setCurrentIndex(select);
        m_selectingTab = false;
        m_pendingFind = Find;
        onTabSelected();
        // Placed once its tabs, columns and records are there to be measured, and shown over
        // the window it was asked from. While a slow first read runs, it opens where the user
        // left it; with no placement stored, at the default size of a view of a screenful of
        // records (sizeHint), its status line whole, and it is measured once they come.
        if (!m_read) {
            applyPendingFind();
            placeWindow();
        } else if (LWTypeLibrary::HasStoredPlacement(kWindowKey)) {
            placeWindow();
        }
        LWTypeLibrary::BringToFront(this);
    } catch (const std::exception& e) {
        m_selectingTab = false;
        lw::Prompter::instance().message(errorText(e), QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
        // A view that never showed its grids is gone, timer and all, rather than left hidden.
        if (!isVisible()) {
            m_timer->stop();
            deleteLater();
        }
    }
}

void frmDataView::applyPendingFind() {
    const QString find = std::exchange(m_pendingFind, QString());
    if (find.isEmpty())
        return;
    const int row = FindRow(find);
    if (row > 0) {
        const QModelIndex at = m_model->index(row - 1, 0);
        m_grid->scrollTo(at, QAbstractItemView::PositionAtTop);
        m_grid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_grid->clearSelection();
    }
    m_grid->setFocus();
}

void frmDataView::placeWindow() {
    if (std::exchange(m_placed, true))
        return;
    LWTypeLibrary::RestoreWindowPlacement(this, kWindowKey);
}

// The size its content needs: every shown column and the tabs whole, and the records up to
// a screenful (the placement keeps it within the screen).
QSize frmDataView::sizeHint() const {
    const QSize hint = QMainWindow::sizeHint();
    const QWidget* client = centralWidget();
    if (!client)
        return hint;
    const QMargins margins = client->layout() ? client->layout()->contentsMargins() : QMargins();
    const int frame = 2 * m_grid->frameWidth();
    const int scrollBar = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid);
    const QHeaderView* header = m_grid->horizontalHeader();
    constexpr int kRowsShown = 30;
    constexpr int kStatusSpacing = 24;
    // Its first records still to come: room for a screenful of them.
    const bool firstRead = m_read && !m_shownGrid;
    const int rows = firstRead ? kRowsShown : std::min(m_model->rowCount(), kRowsShown);
    const int width =
        std::max(m_grid->verticalHeader()->width() + header->length() + frame + scrollBar, m_tabs->sizeHint().width()) +
        margins.left() + margins.right();
    const int height = m_tabs->sizeHint().height() + header->sizeHint().height() +
                       rows * m_grid->verticalHeader()->defaultSectionSize() + frame + scrollBar + margins.top() +
                       margins.bottom();
    // The menu bar, the status bar and the window's own margins come on top.
    const QSize around = hint - client->sizeHint();
    // What the status line says ("Reading Records... (closing the window stops the read)")
    // shows whole: measured on its panels, as the status bar's own hint is not brought up to
    // date before the window is first shown; beside them, its size grip and spacing.
    int status = statusBar()->style()->pixelMetric(QStyle::PM_SizeGripSize) + kStatusSpacing;
    for (const QLabel* panel : m_panels)
        status += panel->sizeHint().width();
    return QSize(width, height)
        .grownBy(QMargins(0, 0, std::max(0, around.width()), std::max(0, around.height())))
        .expandedTo(hint)
        .expandedTo(QSize(status, 0));
}

void frmDataView::onTabSelected() {
    RefreshGrid();
    FormatColumns(true);
    BuildMenus();
}

cGridPtr frmDataView::CurrentGrid() const {
    const int tab = m_tabs->currentIndex();
    return tab < 0 ? nullptr : m_grids.Item(m_tabs->tabData(tab).toString());
}

void frmDataView::RefreshGrid(bool quiet) {
    SetPanelText(1, QStringLiteral("Refreshing Grid..."));
    const cGridPtr grid = CurrentGrid();
    // Whatever a read under way brings is older than what this one reads.
    stopRead();
    try {
        if (!grid)
            throw lw::Error(91, QStringLiteral("No grid is selected."), QStringLiteral("View Manager"));
        GridQuery query = QueryOf(grid);
        AddKey(&query, ReaderFor(mMain::RequireConnection()));
        lw::ado::RecordsetPtr rst;
        int keyFields = query.keyFields;
        // Rows matched to records by what they show are matched as they are read, which reads
        // the kind's records too: never on the window's thread.
        if (!query.lookFields) {
            try {
                rst = TryViewQuery(mMain::RequireConnection(), query.sql, QuickReadMs);
            } catch (const lw::Error&) {
                if (keyFields == 0)
                    throw;
                keyFields = 0; // the query with the key is not taken: the grid's own is read
                rst = TryViewQuery(mMain::RequireConnection(), query.source, QuickReadMs);
            }
        }
        if (!rst) {
            // Too slow for the window's thread (a slow alert's view): read apart, the window
            // saying so; closing it stops the read.
            if (grid != m_shownGrid) {
                RecordsetModel::LetGo(m_model->Clear());
                m_shownGrid = nullptr;
                SetPanelText(2, QString());
            }
            readOnWorker(grid, !quiet);
            return;
        }
        ShowRows(RecordsetModel::ReadRows(*rst, keyFields), grid);
        placeWindow(); // a slow first tab left for a quick one: placed with these records
    } catch (const std::exception& e) {
        m_grid->setUpdatesEnabled(true);
        if (quiet) {
            SetPanelText(1, errorText(e));
            return;
        }
        SetPanelText(1, QString());
        lw::Prompter::instance().message(errorText(e), QStringLiteral("Data Source Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    }
}

void frmDataView::ShowRows(RecordsetModel::Rows rows, const cGridPtr& grid,
                           const std::optional<LWEditManager::ViewLooks>& looks) {
    const int rowsBefore = m_model->rowCount();
    const auto [anchor, far] = selectionRows();
    const int currentColumn = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    m_grid->setUpdatesEnabled(false);
    RecordsetModel::LetGo(m_model->SetRows(std::move(rows), grid->Table(), m_clock->Time()));
    m_shownGrid = grid;
    m_shownLooks = looks;
    const int count = m_model->rowCount();
    FormatColumns(true);
    if (count > 0) {
        SetPanelText(1, QStringLiteral("Coloring Grid..."));
        cGridColorer colorer;
        colorer.Load(grid->Table()->Name);
        m_model->SetColorer(colorer);
        int first = 0, last = 0;
        if (count == rowsBefore && anchor >= 0) {
            first = std::min(anchor, count - 1);
            last = std::min(far, count - 1);
        }
        QItemSelectionModel* selection = m_grid->selectionModel();
        selection->setCurrentIndex(m_model->index(first, currentColumn), QItemSelectionModel::NoUpdate);
        selection->select(QItemSelection(m_model->index(std::min(first, last), 0),
                                         m_model->index(std::max(first, last), m_model->columnCount() - 1)),
                          QItemSelectionModel::ClearAndSelect);
        selection->setCurrentIndex(m_model->index(last, currentColumn), QItemSelectionModel::NoUpdate);
    }
    m_grid->setUpdatesEnabled(true);
    SetPanelText(1, QStringLiteral("View Data Loaded."));
    SetPanelText(2, QString::number(count) + QStringLiteral(" Records Loaded."));
}

void frmDataView::FormatColumns(bool applyWidths) {
    const cGridPtr grid = CurrentGrid();
    if (!grid || !grid->Table())
        return;
    m_formatting = true;
    const cTablePtr& table = grid->Table();
    QHeaderView* header = m_grid->horizontalHeader();
    const int columns = m_model->columnCount();
    for (int c = 0; c < columns; ++c) {
        const cColumnPtr column = table->ColumnAt(c + 1);
        // Fields that no view column names stay hidden.
        const bool shown = column && column->Width >= 1;
        header->setSectionHidden(c, !shown);
        if (shown && applyWidths)
            header->resizeSection(c, std::max(1, int(column->Width / kTwipsPerPixel)));
        switch (m_model->KindOf(c)) {
        case RecordsetModel::ColumnKind::TimeLeft:
            m_grid->setItemDelegateForColumn(c, m_timeLeftDelegate);
            break;
        case RecordsetModel::ColumnKind::Money:
            m_grid->setItemDelegateForColumn(c, m_moneyDelegate);
            break;
        case RecordsetModel::ColumnKind::Plain:
            m_grid->setItemDelegateForColumn(c, nullptr);
            break;
        }
    }
    m_formatting = false;
}

void frmDataView::UpdateTimeLeft() { m_model->SetSiteTime(m_clock->Time()); }

void frmDataView::BuildMenus() {
    m_viewMenu->clear();
    m_sortMenu->clear();
    m_recordMenu->clear();
    const cGridPtr grid = CurrentGrid();
    if (!grid || !grid->Table()) {
        m_recordMenuAction->setVisible(false);
        return;
    }
    const cTablePtr& table = grid->Table();
    int i = 0;
    for (const auto& column : table->Columns) {
        QAction* view = m_viewMenu->addAction(column->Heading);
        view->setObjectName(QStringLiteral("mnuViewCategory%1").arg(i));
        view->setCheckable(true);
        view->setChecked(column->Width >= 1);
        view->setData(QVariant::fromValue(qlonglong(column->Position)));
        const long position = column->Position;
        connect(view, &QAction::triggered, this, [this, position] { onViewItem(position); });
        QAction* sort = m_sortMenu->addAction(column->Heading);
        sort->setObjectName(QStringLiteral("mnuSortCategory%1").arg(i));
        sort->setCheckable(true);
        sort->setChecked(table->SortColumn() && table->SortColumn()->Position == column->Position);
        sort->setData(QVariant::fromValue(qlonglong(column->Position)));
        connect(sort, &QAction::triggered, this, [this, position] { onSortItem(position); });
        ++i;
    }
    int j = 0;
    for (const auto& entry : mMain::ComponentViewMenus().entries()) {
        const auto& menu = entry.item;
        if (!menu || !LWTypeLibrary::ViewMenuAppliesTo(menu->Interfaces(), table->Name))
            continue;
        QAction* item = m_recordMenu->addAction(menu->Caption());
        item->setObjectName(QStringLiteral("mnuRecord%1").arg(j++));
        const QString key = menu->Key();
        item->setData(key);
        connect(item, &QAction::triggered, this, [this, key] { ExecuteViewMenu(key); });
    }
    m_recordMenuAction->setVisible(j > 0);
}

void frmDataView::SetPanelText(int panel, const QString& text) {
    if (panel >= 1 && panel <= 2)
        m_panels[panel - 1]->setText(text);
}

QString frmDataView::PanelText(int panel) const {
    return panel >= 1 && panel <= 2 ? m_panels[panel - 1]->text() : QString();
}

void frmDataView::onTick() {
    try {
        UpdateTimeLeft();
        if (m_refreshSeconds == 0)
            return;
        const QDateTime now = lw::Clock::instance().now();
        if (!m_lastAutoRefresh.isValid()) {
            m_lastAutoRefresh = now;
        } else if (m_lastAutoRefresh.secsTo(now) >= m_refreshSeconds) {
            m_lastAutoRefresh = now;
            AutoRefresh();
        }
    } catch (...) {
        // The next tick tries again.
    }
}

void frmDataView::closeEvent(QCloseEvent* event) {
    m_timer->stop();
    stopRead(); // nobody waits for its records any more
    if (m_exportRead)
        m_exportRead->Stop();
    if (m_commandRead)
        m_commandRead->Stop();
    // Widths the user dragged are kept like those the View menu changes.
    try {
        for (const cTablePtr& table : m_resizedTables)
            table->SaveData();
        m_resizedTables.clear();
    } catch (...) {
    }
    // A window closed before its first records came was never placed: what it would store is
    // not the user's placement.
    try {
        if (m_placed)
            LWTypeLibrary::SaveWindowPlacement(this, kWindowKey);
    } catch (...) {
    }
    m_clock.reset();
    event->accept();
}

bool frmDataView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        if (watched == m_grid->viewport() && m_recordMenuAction->isVisible()) {
            m_recordMenu->popup(at);
            return true;
        }
        if (watched == m_tabs) {
            m_tabPopUp->popup(at);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace LWViewManager
