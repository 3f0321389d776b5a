// The folder tree of the auctions window: watch categories, snipe baskets and the trash can.
#include "LWViewManager/ui/AuctionImages.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QHash>
#include <QTreeWidget>

namespace LWViewManager {

void frmAuctions::BuildFolderTree() {
    m_folders = LoadFolders();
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
}

} // namespace LWViewManager
