#include "LWViewManager/ui/frmAuctions.h"

#include "LWEditManager/ui/cEditManager.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/ui/ElidedLabel.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWViewManager/ViewSettings.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/AuctionImages.h"
#include "LWViewManager/ui/OpenWindows.h"
#include "LWViewManager/ui/VbColors.h"
#include "platform/Clock.h"

#include <QCloseEvent>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTableView>
#include <QTreeWidget>

namespace LWViewManager {
namespace {

const QString kWindowKey = QStringLiteral("SNIPEVIEWWINDOW");
constexpr int kTwips = LWTypeLibrary::TwipsPerPixel;

QPointer<frmAuctions>& instance() {
    static QPointer<frmAuctions> window;
    return window;
}

void setBackColor(QTableView* view, const settings::Key& key) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, FromVbColor(settings::ReadColor(key)));
    view->setPalette(palette);
}

} // namespace

frmAuctions* frmAuctions::Existing() {
    frmAuctions* window = instance();
    // A close that went through takes the delete-on-close mark off and deletes the window
    // later: it is no longer the window.
    return window && window->testAttribute(Qt::WA_DeleteOnClose) ? window : nullptr;
}

frmAuctions* frmAuctions::Instance() {
    if (!Existing())
        instance() = new frmAuctions;
    return instance();
}

void ShowAuctionsWindow() { LWTypeLibrary::BringToFront(frmAuctions::Instance()); }

frmAuctions::frmAuctions(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmAuctions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Watch Auctions and Snipes"));

    // A kind without a view table ends the load here and reaches the caller.
    m_auctionTable = std::make_shared<cTable>();
    m_snipeTable = std::make_shared<cTable>();
    m_editor = std::make_unique<LWEditManager::cEditManager>();
    m_auctionTable->LoadData(QStringLiteral("WatchAuction"));
    m_snipeTable->LoadData(QStringLiteral("Snipe"));
    connect(m_editor.get(), &LWEditManager::cEditManager::DeActivated, this, &frmAuctions::Activate);

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvwBaskets"));
    m_tree->setHeaderHidden(true);
    m_auctionRows = new AuctionListModel(AuctionListModel::Kind::WatchAuction, this);
    m_snipeRows = new AuctionListModel(AuctionListModel::Kind::Snipe, this);
    m_lvwAuctions = newList("lvwAuctions", m_auctionRows);
    m_lvwSnipes = newList("lvwSnipes", m_snipeRows);

    m_sizeBar2 = new QSplitter(Qt::Vertical);
    m_sizeBar2->setObjectName(QStringLiteral("SizeBar2"));
    m_sizeBar2->setHandleWidth(135 / kTwips);
    m_sizeBar2->addWidget(m_lvwAuctions);
    m_sizeBar2->addWidget(m_lvwSnipes);
    m_sizeBar1 = new QSplitter(Qt::Horizontal);
    m_sizeBar1->setObjectName(QStringLiteral("SizeBar1"));
    m_sizeBar1->setHandleWidth(135 / kTwips);
    m_sizeBar1->addWidget(m_tree);
    m_sizeBar1->addWidget(m_sizeBar2);
    m_sizeBar1->setChildrenCollapsible(false);
    setCentralWidget(m_sizeBar1);
    connect(m_sizeBar1, &QSplitter::splitterMoved, this, [this] { leftBarMoved(); });
    connect(m_sizeBar2, &QSplitter::splitterMoved, this, [this] { topBarMoved(); });

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    for (int i = 0; i < 3; ++i) {
        // A hint longer than its panel is cut with "…", not in the middle of a word.
        m_panels[i] = new LWTypeLibrary::ElidedLabel;
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        statusBar()->addWidget(m_panels[i], i == 0 ? 2 : 1);
    }
    buildToolbars();
    buildMenus();
    buildColumns();
    connectSelection();
    SetUpDragDrop();

    // From here on a failing step is skipped and the window stays usable.
    RegisterWindow(this);
    try {
        // The folders are known before the window is placed: a first opening is sized for
        // their names. The activation builds the tree again and reports what fails.
        BuildFolderTree();
    } catch (...) {
    }
    try {
        LWTypeLibrary::RestoreWindowPlacement(this, kWindowKey);
    } catch (...) {
    }
    try {
        setBackColor(m_lvwAuctions, settings::AucBackColor);
        setBackColor(m_lvwSnipes, settings::SniBackColor);
    } catch (...) {
    }
    // What the user just stored elsewhere (an auction fetched by the add-auction dialog, a
    // record saved in an editor, a category or basket) shows without a click.
    LWTypeLibrary::OnRecordsStored(
        this,
        [](const QString& table) {
            for (const char* shown : {"WatchAuctions", "Snipes", "Categories", "Baskets"})
                if (table.compare(QLatin1String(shown), Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        },
        [this] { Activate(); });
    m_tmrRefresh = lw::Clock::instance().createTimer([this] { TimerTick(); });
    m_tmrRefresh->start(1000);
    mMain::PlaySound(QStringLiteral("click.wav"));
}

frmAuctions::~frmAuctions() {
    if (instance() == this)
        instance() = nullptr;
}

QTableView* frmAuctions::newList(const char* name, AuctionListModel* model) {
    QTableView* view = makeListView(model == m_auctionRows ? QStringLiteral("WatchAuction") : QStringLiteral("Snipe"));
    view->setObjectName(QString::fromLatin1(name));
    // A report list: fixed-height rows without a row header or grid, so a refresh of thousands
    // of rows repaints only what shows.
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->horizontalHeader()->setHighlightSections(false);
    // The icon columns are as wide as their 16 px icons, less than a style's least column.
    view->horizontalHeader()->setMinimumSectionSize(16);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* proxy = new AuctionListProxy(view);
    proxy->setSourceModel(model);
    view->setModel(proxy);
    return view;
}

int frmAuctions::toolbarHeight() const { return m_tbBaskets->sizeHint().height(); }

// The window's inner height: what lies below its menu bar.
int frmAuctions::innerHeight() const { return height() - (menuBar()->isVisible() ? menuBar()->height() : 0); }

void frmAuctions::PlacePanes() {
    if (m_placing)
        return;
    m_placing = true;
    try {
        const std::optional<double> top = layout::ParseDecimal(settings::Read(settings::TopSplitter));
        const layout::PaneSizes s =
            layout::Sizes(width(), innerHeight(), toolbarHeight(), statusBar()->sizeHint().height(),
                          m_sizeBar1->handleWidth(), treeWidthTwips(), top.value_or(0.5));
        m_sizeBar1->setSizes({s.tree, s.lists});
        m_sizeBar2->setSizes({s.auctions, s.snipes});
        showModeButtons();
    } catch (...) {
    }
    m_placing = false;
}

// The stored width once the user has moved the bar; before that, what the folder names need
// (at least 2000 twips, at most half the window), so none of them is cut.
double frmAuctions::treeWidthTwips() const {
    const QString stored =
        LWTypeLibrary::LWGetSetting(settings::LeftSplitter.Section(), settings::LeftSplitter.Name(), QString());
    if (const std::optional<double> left = layout::ParseDecimal(stored))
        return *left;
    const int fallback = settings::LeftSplitter.Default().toInt() / kTwips;
    return double(std::max(fallback, std::min(folderNamesWidth(), width() / 2))) * kTwips;
}

int frmAuctions::folderNamesWidth() const {
    const QAbstractItemView* tree = m_tree; // the tree's own hint, indentation and icons included
    return m_tree->topLevelItemCount() > 0
               ? tree->sizeHintForColumn(0) + 2 * m_tree->frameWidth() +
                     m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree)
               : 0;
}

QSize frmAuctions::sizeHint() const {
    QSize size = QMainWindow::sizeHint();
    // The tree takes at most half the window (treeWidthTwips); the screen bounds the window
    // where it is placed.
    size.setWidth(std::max(size.width(), 2 * folderNamesWidth() + m_sizeBar1->handleWidth()));
    return size;
}

void frmAuctions::leftBarMoved() {
    try {
        // Dragging keeps the tree between 500 twips and half the window's width.
        const int minimum = 500 / kTwips;
        const int maximum = std::max(minimum, width() / 2);
        const int tree = std::clamp(m_sizeBar1->sizes().value(0), minimum, maximum);
        settings::Write(settings::LeftSplitter, layout::FormatDecimal(double(tree) * kTwips));
        PlacePanes();
        mMain::PlaySound(QStringLiteral("click.wav"));
    } catch (...) {
    }
}

void frmAuctions::topBarMoved() {
    try {
        settings::Write(settings::TopSplitter, layout::FormatDecimal(layout::TopFraction(
                                                   innerHeight(), toolbarHeight(), m_sizeBar2->sizes().value(0))));
        PlacePanes();
        mMain::PlaySound(QStringLiteral("click.wav"));
    } catch (...) {
    }
}

layout::ViewMode frmAuctions::ViewMode() const {
    const QList<int> sizes = m_sizeBar2->sizes();
    return layout::ModeOf(sizes.value(0), sizes.value(1));
}

void frmAuctions::SetViewMode(layout::ViewMode mode) {
    const QList<int> sizes = m_sizeBar2->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    int auctions = 0;
    switch (mode) {
    case layout::ViewMode::Auctions:
        auctions = total;
        break;
    case layout::ViewMode::Snipes:
        auctions = 0;
        break;
    case layout::ViewMode::Split:
        auctions = std::max(innerHeight() / 2 - toolbarHeight(), 0);
        break;
    }
    m_sizeBar2->setSizes({auctions, std::max(total - auctions, 0)});
    topBarMoved();
}

void frmAuctions::showModeButtons() {
    const layout::ViewMode mode = ViewMode();
    for (QToolBar* toolbar : {m_tbBaskets, m_tbAuctions, m_tbSnipes}) {
        for (QAction* action : toolbar->actions()) {
            const QString key = action->objectName();
            if (key == QLatin1String("viewauctions"))
                action->setChecked(mode == layout::ViewMode::Auctions);
            else if (key == QLatin1String("viewsnipes"))
                action->setChecked(mode == layout::ViewMode::Snipes);
            else if (key == QLatin1String("viewsplit"))
                action->setChecked(mode == layout::ViewMode::Split);
        }
    }
}

void frmAuctions::Activate() {
    try {
        BuildFolderTree();
    } catch (const std::exception& e) {
        DataSourceError(e);
        return;
    }
    RefreshRecords();
}

void frmAuctions::TimerTick() {
    try {
        if (!m_ticker.Tick(lw::Clock::instance().now(), settings::ReadInt(settings::AWTimer)))
            return;
        RefreshRowStates(QStringLiteral("WatchAuction"));
        RefreshRowStates(QStringLiteral("Snipe"));
    } catch (...) {
        // A failing refresh leaves the rows as they were until the next one.
    }
}

void frmAuctions::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (m_skipActivation)
            m_skipActivation = false;
        else
            Activate();
    }
    QMainWindow::changeEvent(event);
}

void frmAuctions::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    PlacePanes();
}

void frmAuctions::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    PlacePanes();
}

void frmAuctions::storeColumnWidths(const cTablePtr& table, QTableView* view) {
    for (const cColumnPtr& column : table->Columns) {
        const int section = int(column->Position) + AuctionListModel::kIconColumns - 1;
        if (section < view->horizontalHeader()->count())
            column->Width = view->horizontalHeader()->isSectionHidden(section)
                                ? 0
                                : view->horizontalHeader()->sectionSize(section) * kTwips;
    }
    table->SaveData();
}

void frmAuctions::closeEvent(QCloseEvent* event) {
    m_tmrRefresh.reset();
    for (const auto& [table, view] : {std::pair{m_auctionTable, m_lvwAuctions}, std::pair{m_snipeTable, m_lvwSnipes}}) {
        try {
            storeColumnWidths(table, view);
        } catch (...) {
        }
    }
    try {
        LWTypeLibrary::SaveWindowPlacement(this, kWindowKey);
    } catch (...) {
    }
    if (instance() == this)
        instance() = nullptr;
    QMainWindow::closeEvent(event);
}

} // namespace LWViewManager
