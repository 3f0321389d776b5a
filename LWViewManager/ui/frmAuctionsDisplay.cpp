// The auctions window as the component's auctions display shows it: all watched auctions,
// and one of them selected.
#include "LWViewManager/ui/frmAuctions.h"

#include <QTableView>
#include <QTreeWidget>

namespace LWViewManager {

void frmAuctions::ShowAllAuctions() {
    const QString all = QStringLiteral("AllAuctions");
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == all)
            m_tree->setCurrentItem(*it);
    CurrentAuctionFolder = all;
    RefreshRecords();
}

void frmAuctions::FindAuction(const QString& auction) {
    // A number matches only the row of that whole number: 100 never selects 1001.
    int found = -1;
    for (int row = 0; row < m_auctionRows->rowCount() && found < 0; ++row) {
        if (!auction.isEmpty()) {
            if (m_auctionRows->KeyOf(row).auction == auction)
                found = row;
            continue;
        }
        for (int column = 0; column < m_auctionRows->columnCount(); ++column)
            if (!m_auctionRows->Text(row, column).isEmpty()) {
                found = row;
                break;
            }
    }
    SelectKeys(QStringLiteral("WatchAuction"),
               found < 0 ? QList<AuctionRowKey>{} : QList<AuctionRowKey>{m_auctionRows->KeyOf(found)});
    if (found < 0)
        return;
    m_lvwAuctions->scrollTo(m_lvwAuctions->model()->index(found, 0));
    m_lvwAuctions->setFocus();
}

} // namespace LWViewManager
