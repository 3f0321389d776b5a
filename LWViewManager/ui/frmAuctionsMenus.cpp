// The menu bar of the auctions window. The Category, Basket, Auction and Snipe menus also pop
// up over the tree and the lists; which of them show follows the pane in use.
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace LWViewManager {

void frmAuctions::buildMenus() {
    using Command = void (frmAuctions::*)();
    struct Item {
        const char* caption; // null: a separator
        const char* name;
        Command command;
    };
    const auto menu = [this](const char* caption, const char* name, QMenu* parent = nullptr) {
        QMenu* m =
            parent ? parent->addMenu(QString::fromLatin1(caption)) : menuBar()->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto fill = [this](QMenu* m, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            if (!item.caption) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            const Command command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        }
    };

    QMenu* file = menu("&File", "mnuFile");
    QAction* close = file->addAction(QStringLiteral("Close Window"));
    close->setObjectName(QStringLiteral("mnuFileClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);

    m_mnuCategory = menu("&Category", "mnuCategory");
    fill(m_mnuCategory, {{"Add Category", "mnuCategoryAdd", &frmAuctions::mnuCategoryAdd_Click},
                         {"Edit Category", "mnuCategoryEdit", &frmAuctions::mnuCategoryEdit_Click},
                         {nullptr, nullptr, nullptr},
                         {"Delete Category", "mnuCategoryDelete", &frmAuctions::mnuCategoryDelete_Click}});

    m_mnuBasket = menu("&Basket", "mnuBasket");
    fill(m_mnuBasket, {{"Add Basket", "mnuBasketAdd", &frmAuctions::mnuBasketAdd_Click},
                       {"Edit Basket", "mnuBasketEdit", &frmAuctions::mnuBasketEdit_Click},
                       {nullptr, nullptr, nullptr},
                       {"Remove Basket", "mnuBasketRemove", &frmAuctions::mnuBasketRemove_Click}});

    m_mnuAuction = menu("&Auction", "mnuAuction");
    fill(m_mnuAuction, {{"View Auction on eBay", "mnuAuctionViewWeb", &frmAuctions::mnuAuctionViewWeb_Click},
                        {nullptr, nullptr, nullptr},
                        {"Copy Auction", "mnuAuctionCopy", &frmAuctions::mnuAuctionCopy_Click},
                        {"Copy All Auctions", "mnuAuctionCopyAll", &frmAuctions::mnuAuctionCopyAll_Click}});
    fill(menu("Export All Auctions", "mnuAuctionExport", m_mnuAuction),
         {{"To XML File...", "mnuAuctionExportToXML", &frmAuctions::mnuAuctionExportToXML_Click},
          {"To Comma Delimited File...", "mnuAuctionExportToCSV", &frmAuctions::mnuAuctionExportToCSV_Click}});
    fill(m_mnuAuction, {{nullptr, nullptr, nullptr},
                        {"Add Auction", "mnuAuctionAdd", &frmAuctions::mnuAuctionAdd_Click},
                        {"Edit Auction", "mnuAuctionEdit", &frmAuctions::mnuAuctionEdit_Click},
                        {"Delete Auction", "mnuAuctionDelete", &frmAuctions::mnuAuctionDelete_Click},
                        {nullptr, nullptr, nullptr},
                        {"View / Create Snipe", "mnuAuctionViewSnipe", &frmAuctions::mnuAuctionViewSnipe_Click},
                        {"Locate Snipe", "mnuAuctionLocateSnipe", &frmAuctions::mnuAuctionLocateSnipe_Click},
                        {nullptr, nullptr, nullptr},
                        {"Update Auction", "mnuAuctionUpdate", &frmAuctions::mnuAuctionUpdate_Click},
                        {"Update All Auctions", "mnuAuctionUpdateAll", &frmAuctions::UpdateAllAuctions}});

    m_mnuSnipe = menu("&Snipe", "mnuSnipe");
    fill(m_mnuSnipe, {{"Copy Snipe", "mnuSnipeCopy", &frmAuctions::mnuSnipeCopy_Click},
                      {"Copy All Snipes", "mnuSnipeCopyAll", &frmAuctions::mnuSnipeCopyAll_Click}});
    fill(menu("Export All Snipes", "mnuSnipeExport", m_mnuSnipe),
         {{"To XML File...", "mnuSnipeExportToXML", &frmAuctions::mnuSnipeExportToXML_Click},
          {"To Comma Delimited File...", "mnuSnipeExportToCSV", &frmAuctions::mnuSnipeExportToCSV_Click}});
    fill(m_mnuSnipe, {{nullptr, nullptr, nullptr},
                      {"Edit Snipe", "mnuSnipeEdit", &frmAuctions::mnuSnipeEdit_Click},
                      {"Remove Snipe", "mnuSnipeRemove", &frmAuctions::mnuSnipeRemove_Click},
                      {nullptr, nullptr, nullptr},
                      {"Locate Auction", "mnuSnipeLocateAuction", &frmAuctions::mnuSnipeLocateAuction_Click},
                      {"View Auction on eBay", "mnuSnipeViewWeb", &frmAuctions::mnuSnipeViewWeb_Click},
                      {nullptr, nullptr, nullptr},
                      {"Update Auction", "mnuSnipeUpdateAuction", &frmAuctions::mnuSnipeUpdateAuction_Click},
                      {"Update All Auctions", "mnuSnipeUpdateAllAuctions", &frmAuctions::UpdateAllAuctions},
                      {nullptr, nullptr, nullptr},
                      {"Send Snipe NOW!", "mnuSnipeSendSnipe", &frmAuctions::mnuSnipeSendSnipe_Click}});
}

} // namespace LWViewManager
