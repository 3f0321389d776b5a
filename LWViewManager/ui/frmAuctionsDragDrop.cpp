// Drag and drop of the auctions window: rows dragged from the lists onto the folder tree and
// onto the snipes list. Only rows dragged out of this window's own lists act: the event
// handlers refuse any other drag, and the drop itself reads only the private payload.
#include "LWEditManager/WhereSort.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWViewManager/AuctionDrag.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/Error.h"
#include "platform/Prompter.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QMimeData>
#include <QTableView>
#include <QTreeWidget>

namespace LWViewManager {
namespace {

QString errorText(const std::exception& e) {
    const auto* error = dynamic_cast<const lw::Error*>(&e);
    return error ? error->description() : QString::fromLocal8Bit(e.what());
}

QString keyOf(const QTreeWidgetItem* node) { return node ? node->data(0, Qt::UserRole).toString() : QString(); }

// Hands the drag events of the tree and the snipes list to the window.
class DragDropFilter : public QObject {
public:
    DragDropFilter(frmAuctions* window, QTreeWidget* tree, QTableView* auctions, QTableView* snipes)
        : QObject(window), m_window(window), m_tree(tree), m_auctions(auctions), m_snipes(snipes) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool onTree = watched == m_tree->viewport();
        if (!onTree && watched != m_snipes->viewport())
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(event);
            const std::optional<drag::DraggedRows> rows = ours(e);
            if (onTree) {
                m_window->SetDropHighlight(rows ? m_tree->itemAt(e->position().toPoint()) : nullptr);
                accept(e, rows.has_value());
            } else {
                accept(e,
                       rows && drag::ActionOf(drag::DropTarget::SnipesList, rows->kind) != drag::DropAction::Nothing);
            }
            return true;
        }
        case QEvent::DragLeave:
            if (onTree)
                m_window->SetDropHighlight(nullptr);
            return true;
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            const bool accepted = ours(e).has_value();
            accept(e, accepted);
            if (accepted && onTree)
                m_window->DropOnTree(e->mimeData(), m_window->DropHighlight());
            else if (accepted)
                m_window->DropOnList(e->mimeData(), QStringLiteral("Snipe"));
            else if (onTree)
                m_window->SetDropHighlight(nullptr);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Rows dragged from this window's own lists; a drag from anywhere else is none.
    std::optional<drag::DraggedRows> ours(const QDropEvent* e) const {
        if (e->source() != m_auctions && e->source() != m_snipes)
            return std::nullopt;
        return drag::ReadMimeData(e->mimeData());
    }
    static void accept(QDropEvent* e, bool yes) {
        if (!yes) {
            e->ignore();
            return;
        }
        // A copy: the list that started the drag never removes the dragged rows itself.
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }

    frmAuctions* m_window;
    QTreeWidget* m_tree;
    QTableView *m_auctions, *m_snipes;
};

frmAuctions::DragRunner& dragRunner() {
    static frmAuctions::DragRunner runner;
    return runner;
}

// A list whose drags are the window's: the rows selected when the drag starts.
class AuctionList : public QTableView {
public:
    AuctionList(frmAuctions* window, QString kind) : m_window(window), m_kind(std::move(kind)) {}

    // A click picks a row: Qt's scroll to the clicked cell, once no double click can follow,
    // keeps the list's sideways place (a cell wider than the list would push the icon and
    // number columns out of view). Keys that move along the row still scroll to their cell.
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        if (!index.isValid() || index != m_clicked) {
            QTableView::scrollTo(index, hint);
            return;
        }
        const int sideways = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
    }

protected:
    void startDrag(Qt::DropActions) override { m_window->StartDrag(m_kind); }
    void mousePressEvent(QMouseEvent* event) override {
        m_clicked = indexAt(event->position().toPoint());
        QTableView::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        m_clicked = QPersistentModelIndex();
        QTableView::keyPressEvent(event);
    }

private:
    frmAuctions* m_window;
    QString m_kind;
    QPersistentModelIndex m_clicked;
};

} // namespace

QTableView* frmAuctions::makeListView(const QString& kind) { return new AuctionList(this, kind); }

void frmAuctions::SetDragRunner(DragRunner runner) { dragRunner() = std::move(runner); }

void frmAuctions::StartDrag(const QString& Kind) {
    QMimeData* data = DragData(Kind);
    if (!data)
        return;
    QWidget* source = Kind == QLatin1String("WatchAuction") ? m_lvwAuctions : m_lvwSnipes;
    if (dragRunner()) {
        dragRunner()(source, data);
        return;
    }
    // A copy: the list never removes the dragged rows itself; the drop acts on the records.
    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void frmAuctions::SetUpDragDrop() {
    for (QTableView* list : {m_lvwAuctions, m_lvwSnipes}) {
        list->setDragEnabled(true);
        list->setDefaultDropAction(Qt::CopyAction);
        list->setDropIndicatorShown(false);
    }
    m_lvwAuctions->setDragDropMode(QAbstractItemView::DragOnly);
    m_lvwSnipes->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setAcceptDrops(true);
    m_tree->setDropIndicatorShown(false);
    auto* filter = new DragDropFilter(this, m_tree, m_lvwAuctions, m_lvwSnipes);
    m_tree->viewport()->installEventFilter(filter);
    m_lvwSnipes->viewport()->installEventFilter(filter);
}

QMimeData* frmAuctions::DragData(const QString& Kind) const {
    QTableView* list = Kind == QLatin1String("WatchAuction") ? m_lvwAuctions : m_lvwSnipes;
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : list->model()->mimeData(rows);
}

QTreeWidgetItem* frmAuctions::DropHighlight() const {
    return m_dropHighlight.isEmpty() ? nullptr : folderNode(m_dropHighlight);
}

void frmAuctions::SetDropHighlight(QTreeWidgetItem* node) {
    if (keyOf(node) == m_dropHighlight)
        return;
    if (QTreeWidgetItem* old = DropHighlight()) {
        old->setBackground(0, QBrush());
        old->setForeground(0, QBrush());
    }
    m_dropHighlight = keyOf(node);
    if (node) {
        node->setBackground(0, m_tree->palette().highlight());
        node->setForeground(0, m_tree->palette().highlightedText());
    }
}

void frmAuctions::DropOnTree(const QMimeData* data, QTreeWidgetItem* node) {
    const std::optional<drag::DraggedRows> rows = drag::ReadMimeData(data);
    if (!node || !rows) {
        SetDropHighlight(nullptr);
        return;
    }
    SetDropHighlight(node);
    const cAuctionGridPtr folder = FolderByKey(m_folders, keyOf(node));
    const drag::DropTarget target = folder ? drag::TargetOfFolder(folder->Key, folder->IsCategory, folder->IsBasket)
                                           : drag::DropTarget::OtherFolder;
    performDrop(*rows, target, folder ? drag::FolderIndex(folder->Key) : std::nullopt);
    SetDropHighlight(nullptr);
    RefreshRecords();
}

void frmAuctions::DropOnList(const QMimeData* data, const QString& Kind) {
    const std::optional<drag::DraggedRows> rows = drag::ReadMimeData(data);
    if (rows)
        performDrop(*rows,
                    Kind == QLatin1String("Snipe") ? drag::DropTarget::SnipesList : drag::DropTarget::AuctionsList,
                    std::nullopt);
}

void frmAuctions::performDrop(const drag::DraggedRows& rows, drag::DropTarget target, std::optional<long> index) {
    // Rows are changed one by one; an error ends the drop and leaves the rows before it
    // moved.
    try {
        switch (drag::ActionOf(target, rows.kind)) {
        case drag::DropAction::MoveAuctionsToCategory:
        case drag::DropAction::MoveSnipeAuctionsToCategory:
            if (index)
                for (const AuctionRowKey& row : rows.rows) {
                    cWatchAuction auction;
                    auction.Auction = row.auction;
                    auction.Move(*index);
                }
            break;
        case drag::DropAction::MoveSnipesToBasket:
            if (index)
                for (const AuctionRowKey& row : rows.rows) {
                    cSnipe snipe;
                    snipe.Auction = row.auction;
                    snipe.Bidder = row.account;
                    snipe.Move(*index);
                }
            break;
        case drag::DropAction::OpenSnipeEditor:
            Editor().EditRecords(
                LWEditManager::WhereEquals({{QStringLiteral("Sni_Auction"), rows.rows.first().auction}}),
                QStringLiteral("Snipe"), mMain::Connection(), -1);
            break;
        // The rows the drag carries, whatever the list has selected by the time of the drop.
        case drag::DropAction::DeleteAuctions:
            deleteRows(true, rows.rows);
            break;
        case drag::DropAction::RemoveSnipes:
            deleteRows(false, rows.rows);
            break;
        case drag::DropAction::Nothing:
            break;
        }
    } catch (const std::exception& e) {
        lw::Prompter::instance().message(errorText(e), QStringLiteral("Move Error"), lw::PromptButtons::Ok,
                                         lw::PromptIcon::Warning);
    }
}

} // namespace LWViewManager
