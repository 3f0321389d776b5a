// The menu bar of the auctions window.
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace LWViewManager {

void frmAuctions::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* close = file->addAction(QStringLiteral("Close Window"));
    close->setObjectName(QStringLiteral("mnuFileClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    m_mnuAuction = menuBar()->addMenu(QStringLiteral("&Auction"));
    m_mnuAuction->setObjectName(QStringLiteral("mnuAuction"));
    QAction* auctionsAll = m_mnuAuction->addAction(QStringLiteral("Update All Auctions"));
    auctionsAll->setObjectName(QStringLiteral("mnuAuctionUpdateAll"));
    connect(auctionsAll, &QAction::triggered, this, &frmAuctions::UpdateAllAuctions);
    m_mnuSnipe = menuBar()->addMenu(QStringLiteral("&Snipe"));
    m_mnuSnipe->setObjectName(QStringLiteral("mnuSnipe"));
    QAction* snipesAll = m_mnuSnipe->addAction(QStringLiteral("Update All Auctions"));
    snipesAll->setObjectName(QStringLiteral("mnuSnipeUpdateAllAuctions"));
    connect(snipesAll, &QAction::triggered, this, &frmAuctions::UpdateAllAuctions);
}

} // namespace LWViewManager
