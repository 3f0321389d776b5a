// The folder tree of the auctions window: watch categories, snipe baskets and the trash can.
#include "LWViewManager/ui/AuctionImages.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace LWViewManager {
namespace {

// Whether two folder lists make the same tree: the same nodes, names and pictures in order.
bool sameTree(const QList<cAuctionGridPtr>& a, const QList<cAuctionGridPtr>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i]->Key != b[i]->Key || a[i]->Heading != b[i]->Heading || a[i]->Icon != b[i]->Icon ||
            a[i]->ParentKey != b[i]->ParentKey)
            return false;
    return true;
}

} // namespace

// A tree that has not changed is left as it is, so a press on one of its nodes is not lost;
// a changed tree is built anew with the node the user had chosen chosen again, without
// counting as a click on it.
void frmAuctions::BuildFolderTree() {
    QList<cAuctionGridPtr> folders = LoadFolders();
    const bool same = sameTree(folders, m_folders) && m_tree->topLevelItemCount() > 0;
    m_folders = std::move(folders);
    if (same)
        return;
    const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
    const QString chosenKey = chosen.isEmpty() ? QString() : chosen.first()->data(0, Qt::UserRole).toString();
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    QHash<QString, QTreeWidgetItem*> nodes;
    for (const cAuctionGridPtr& folder : m_folders) {
        QTreeWidgetItem* parent = nodes.value(folder->ParentKey);
        auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        node->setText(0, folder->Heading);
        node->setIcon(0, AuctionImage(folder->Icon));
        node->setData(0, Qt::UserRole, folder->Key);
        nodes.insert(folder->Key, node);
    }
    m_tree->expandAll();
    if (QTreeWidgetItem* node = nodes.value(chosenKey))
        m_tree->setCurrentItem(node);
    PlacePanes(); // the tree's width may follow its names
}

} // namespace LWViewManager
