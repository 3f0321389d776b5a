// The auctions window as the component's auctions display shows it: all watched auctions,
// and one of them selected.
#include "LWViewManager/ui/frmAuctions.h"

#include <QTableView>
#include <QTreeWidget>

namespace LWViewManager {

void frmAuctions::ShowAllAuctions() {
    // A window not activated yet has no folders yet.
    if (m_tree->topLevelItemCount() == 0) {
        try {
            BuildFolderTree();
        } catch (const std::exception& e) {
            DataSourceError(e);
            return;
        }
    }
    selectFolderNode(QStringLiteral("AllAuctions"));
    CurrentAuctionFolder = QStringLiteral("AllAuctions");
    RefreshRecords();
}

// A number matches only the row of that whole number: 100 never selects 1001.
void frmAuctions::FindAuction(const QString& auction) { findRow(true, auction); }

} // namespace LWViewManager
