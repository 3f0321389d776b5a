// Selection, focus, copying and finding in the tree and the lists of the auctions window.
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

namespace LWViewManager {
namespace {

// Watches one widget's events for the window; returning true ends an event's way.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> handler)
        : QObject(watched), m_handler(std::move(handler)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return m_handler(event); }

private:
    std::function<bool(QEvent*)> m_handler;
};

bool isDeleteKey(QEvent* event) {
    return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete;
}

void showMenu(QMenu* menu, bool visible) {
    if (menu)
        menu->menuAction()->setVisible(visible);
}

bool hasSelectedRow(const QTableView* view) { return view->selectionModel()->hasSelection(); }

QString rowText(const AuctionListModel& rows, int row) {
    QStringList cells;
    for (int column = 1; column < rows.columnCount(); ++column)
        cells << rows.Text(row, column);
    return cells.join(QLatin1Char('\t'));
}

void setClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace

void frmAuctions::connectSelection() {
    // A left press selects the node's folder when it reaches the node; a change of node by
    // the keyboard selects it at once. A right press selects nothing: its pop-up menu is the
    // selected node's.
    new EventHook(m_tree->viewport(), [this](QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            m_treeLeftPress = button == Qt::LeftButton;
            return button == Qt::RightButton;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            m_treeLeftPress = false;
        return false;
    });
    connect(m_tree, &QTreeWidget::itemPressed, this, [this] {
        if (m_treeLeftPress) {
            m_treeLeftPress = false;
            tvwBaskets_Click();
        }
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_treeLeftPress)
            tvwBaskets_Click();
    });
    new EventHook(m_tree, [this](QEvent* event) {
        if (!isDeleteKey(event))
            return false;
        RunCommand(QStringLiteral("mnuBasketRemove"));
        return true;
    });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &frmAuctions::popUpTreeMenu);

    for (const bool auctions : {true, false}) {
        QTableView* view = auctions ? m_lvwAuctions : m_lvwSnipes;
        const QString edit = auctions ? QStringLiteral("mnuAuctionEdit") : QStringLiteral("mnuSnipeEdit");
        const QString remove = auctions ? QStringLiteral("mnuAuctionDelete") : QStringLiteral("mnuSnipeRemove");
        new EventHook(view, [this, auctions, remove](QEvent* event) {
            if (event->type() == QEvent::FocusIn)
                listFocused(auctions);
            if (!isDeleteKey(event))
                return false;
            RunCommand(remove);
            return true;
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this, edit] { RunCommand(edit); });
        // The focus reaches a list before a click selects its row: the pane's menus follow the
        // selection while the list has the focus.
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, view, auctions] {
            if (view->hasFocus())
                auctions ? ShowAuctionCommands() : ShowSnipeCommands();
        });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, auctions](const QPoint& pos) {
            if (hasSelectedRow(view))
                popUp(auctions ? m_mnuAuction : m_mnuSnipe,
                      auctions ? QStringLiteral("mnuAuction") : QStringLiteral("mnuSnipe"),
                      view->viewport()->mapToGlobal(pos));
        });
    }
}

void frmAuctions::popUp(QMenu* menu, const QString& name, const QPoint& global) {
    emit PopUp(name);
    // Not modal: the menu's commands run from the event loop like those of the menu bar.
    if (menu)
        menu->popup(global);
}

// The menu of the selected node's folder; the node under the pointer is not chosen first.
void frmAuctions::popUpTreeMenu(const QPoint& pos) {
    const cAuctionGridPtr folder = selectedFolder();
    if (!folder)
        return;
    const QString& key = folder->Key;
    const QPoint global = m_tree->viewport()->mapToGlobal(pos);
    if (folder->IsCategory || key == QLatin1String("WatchFolder") || key == QLatin1String("AllAuctions"))
        popUp(m_mnuCategory, QStringLiteral("mnuCategory"), global);
    else if (folder->IsBasket || key == QLatin1String("SnipeFolder") || key == QLatin1String("AllSnipes"))
        popUp(m_mnuBasket, QStringLiteral("mnuBasket"), global);
}

void frmAuctions::tvwBaskets_Click() {
    try {
        const cAuctionGridPtr folder = selectedFolder();
        if (!folder)
            return;
        if (folder->Interface == QLatin1String("Snipe")) {
            ShowSnipeCommands();
            CurrentSnipeFolder = folder->Key;
        } else if (folder->Interface == QLatin1String("WatchAuction")) {
            ShowAuctionCommands();
            CurrentAuctionFolder = folder->Key;
        }
        for (QAction* action : m_tbBaskets->actions()) {
            const QString key = action->objectName();
            if (key == QLatin1String("editcat") || key == QLatin1String("delcat"))
                action->setEnabled(folder->IsCategory);
            else if (key == QLatin1String("editbasket") || key == QLatin1String("delbasket"))
                action->setEnabled(folder->IsBasket);
        }
        showMenu(m_mnuCategory, folder->IsCategory);
        showMenu(m_mnuBasket, folder->IsBasket);
        m_tbAuctions->hide();
        m_tbSnipes->hide();
        m_tbBaskets->show();
        mMain::PlaySound(QStringLiteral("click.wav"));
        RefreshRecords();
    } catch (...) {
    }
}

void frmAuctions::listFocused(bool auctions) {
    try {
        auctions ? ShowAuctionCommands() : ShowSnipeCommands();
    } catch (...) {
    }
    m_tbBaskets->hide();
    m_tbAuctions->setVisible(auctions);
    m_tbSnipes->setVisible(!auctions);
}

void frmAuctions::ShowAuctionCommands() {
    showMenu(m_mnuAuctionSort, true);
    showMenu(m_mnuSnipeSort, false);
    showMenu(m_mnuSnipe, false);
    showMenu(m_mnuAuction, hasSelectedRow(m_lvwAuctions));
    SetStatusText(1, QStringLiteral("To move Auctions, drag selected items to the Category window."));
}

void frmAuctions::ShowSnipeCommands() {
    showMenu(m_mnuAuctionSort, false);
    showMenu(m_mnuAuction, false);
    showMenu(m_mnuSnipeSort, true);
    showMenu(m_mnuSnipe, hasSelectedRow(m_lvwSnipes));
    SetStatusText(1, QStringLiteral("To move Snipes, drag selected items to the Basket window."));
}

void frmAuctions::CopyListView(const AuctionListModel& rows, int row) { setClipboard(rowText(rows, row)); }

// Every row ends in CR LF, the last one too, so the text pastes as whole lines.
void frmAuctions::CopyList(const AuctionListModel& rows) {
    if (rows.rowCount() == 0)
        return;
    QString text;
    for (int row = 0; row < rows.rowCount(); ++row)
        text += rowText(rows, row) + QLatin1String("\r\n");
    setClipboard(text);
}

void frmAuctions::mnuAuctionCopy_Click() {
    if (const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("WatchAuction")))
        CopyListView(*m_auctionRows, m_auctionRows->RowOf(*row));
}

void frmAuctions::mnuAuctionCopyAll_Click() { CopyList(*m_auctionRows); }

void frmAuctions::mnuSnipeCopy_Click() {
    if (const std::optional<AuctionRowKey> row = ChosenRow(QStringLiteral("Snipe")))
        CopyListView(*m_snipeRows, m_snipeRows->RowOf(*row));
}

void frmAuctions::mnuSnipeCopyAll_Click() { CopyList(*m_snipeRows); }

void frmAuctions::FindSnipe(const QString& auction) { findRow(false, auction); }

// Selects the row of `auction`, scrolls to it and gives its list the focus. A number matches
// only the row of that whole number: 100 never selects 1001. An empty number takes the first
// row with any text. Without a match nothing stays selected.
void frmAuctions::findRow(bool auctions, const QString& auction) {
    AuctionListModel* rows = auctions ? m_auctionRows : m_snipeRows;
    QTableView* view = auctions ? m_lvwAuctions : m_lvwSnipes;
    int found = -1;
    for (int row = 0; row < rows->rowCount() && found < 0; ++row) {
        if (!auction.isEmpty()) {
            if (rows->KeyOf(row).auction == auction)
                found = row;
            continue;
        }
        for (int column = 0; column < rows->columnCount(); ++column)
            if (!rows->Text(row, column).isEmpty()) {
                found = row;
                break;
            }
    }
    const QString kind = auctions ? QStringLiteral("WatchAuction") : QStringLiteral("Snipe");
    SelectKeys(kind, found < 0 ? QList<AuctionRowKey>{} : QList<AuctionRowKey>{rows->KeyOf(found)});
    if (found < 0)
        return;
    const QModelIndex index = view->model()->index(found, 0);
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->scrollTo(index);
    view->setFocus();
}

} // namespace LWViewManager
