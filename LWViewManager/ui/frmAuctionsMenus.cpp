// The menu bar of the auctions window. The Category, Basket, Auction and Snipe menus also pop
// up over the tree and the lists; which of them show follows the pane in use.
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <utility>

namespace LWViewManager {
namespace {

// Every command by its menu control's name; the toolbars, keys and double clicks reach them
// by the same names.
using Command = void (frmAuctions::*)();

// The lookup table that `commandOf` scans, so a name stays matched to its handler no matter which
// menu, toolbar or key sends it. Two names, "mnuAuctionUpdateAll" and "mnuSnipeUpdateAllAuctions",
// lead to the same `UpdateAllAuctions`, so both Update All items do the same work.
// "RefreshRecords" is not a menu item, but other callers can reach it by name.
constexpr std::pair<const char*, Command> kCommands[] = {
    {"mnuCategoryAdd", &frmAuctions::mnuCategoryAdd_Click},
    {"mnuCategoryEdit", &frmAuctions::mnuCategoryEdit_Click},
    {"mnuCategoryDelete", &frmAuctions::mnuCategoryDelete_Click},
    {"mnuBasketAdd", &frmAuctions::mnuBasketAdd_Click},
    {"mnuBasketEdit", &frmAuctions::mnuBasketEdit_Click},
    {"mnuBasketRemove", &frmAuctions::mnuBasketRemove_Click},
    {"mnuAuctionViewWeb", &frmAuctions::mnuAuctionViewWeb_Click},
    {"mnuAuctionCopy", &frmAuctions::mnuAuctionCopy_Click},
    {"mnuAuctionCopyAll", &frmAuctions::mnuAuctionCopyAll_Click},
    {"mnuAuctionAdd", &frmAuctions::mnuAuctionAdd_Click},
    {"mnuAuctionEdit", &frmAuctions::mnuAuctionEdit_Click},
    {"mnuAuctionDelete", &frmAuctions::mnuAuctionDelete_Click},
    {"mnuAuctionViewSnipe", &frmAuctions::mnuAuctionViewSnipe_Click},
    {"mnuAuctionLocateSnipe", &frmAuctions::mnuAuctionLocateSnipe_Click},
    {"mnuAuctionUpdate", &frmAuctions::mnuAuctionUpdate_Click},
    {"mnuSnipeCopy", &frmAuctions::mnuSnipeCopy_Click},
    {"mnuSnipeCopyAll", &frmAuctions::mnuSnipeCopyAll_Click},
    {"mnuSnipeEdit", &frmAuctions::mnuSnipeEdit_Click},
    {"mnuSnipeRemove", &frmAuctions::mnuSnipeRemove_Click},
    {"mnuSnipeLocateAuction", &frmAuctions::mnuSnipeLocateAuction_Click},
    {"mnuSnipeViewWeb", &frmAuctions::mnuSnipeViewWeb_Click},
    {"mnuSnipeUpdateAuction", &frmAuctions::mnuSnipeUpdateAuction_Click},
    {"mnuSnipeSendSnipe", &frmAuctions::mnuSnipeSendSnipe_Click},
    {"mnuAuctionExportToXML", &frmAuctions::mnuAuctionExportToXML_Click},
    {"mnuAuctionExportToCSV", &frmAuctions::mnuAuctionExportToCSV_Click},
    {"mnuAuctionUpdateAll", &frmAuctions::UpdateAllAuctions},
    {"mnuSnipeExportToXML", &frmAuctions::mnuSnipeExportToXML_Click},
    {"mnuSnipeExportToCSV", &frmAuctions::mnuSnipeExportToCSV_Click},
    {"mnuSnipeUpdateAllAuctions", &frmAuctions::UpdateAllAuctions},
    {"RefreshRecords", &frmAuctions::RefreshRecords},
};

} // namespace

// Goes through the table in order and returns the handler of the first entry whose name matches
// exactly, case included. A table of about thirty entries makes this linear scan cheap.
frmAuctions::Command frmAuctions::commandOf(const QString& name) {
    for (const auto& [commandName, command] : kCommands)
        if (name == QLatin1String(commandName))
            return command;
    // An unknown name gives null. Callers have to test for it before they call through the
    // pointer.
    return nullptr;
}

// Creates the menus in the order they appear on the bar: File, Category, Basket, Auction, Snipe.
// Each action takes its control's name as object name, so `commandOf` and any code that finds
// actions by name see the same keys.
void frmAuctions::buildMenus() {
    struct Item {
        const char* caption; // null: a separator
        const char* name;
    };
    // With a parent, this adds a submenu at the current end of that parent; without one, it adds a
    // top-level menu on the bar.
    const auto menu = [this](const char* caption, const char* name, QMenu* parent = nullptr) {
        QMenu* m =
            parent ? parent->addMenu(QString::fromLatin1(caption)) : menuBar()->addMenu(QString::fromLatin1(caption));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    // Adds the items to the end of `m`. Because of this, calling `fill` several times on one menu,
    // with submenus created in between, sets where each submenu sits.
    const auto fill = [this](QMenu* m, std::initializer_list<Item> items) {
        for (const Item& item : items) {
            if (!item.caption) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            // An item whose name is not in `kCommands` still shows but is left unconnected, so
            // choosing it does nothing. Each connected command goes through `runGuarded` instead
            // of being called directly.
            if (const Command command = commandOf(action->objectName()))
                connect(action, &QAction::triggered, this, [this, command] { runGuarded(command); });
        }
    };

    QMenu* file = menu("&File", "mnuFile");
    QAction* close = file->addAction(QStringLiteral("Close Window"));
    close->setObjectName(QStringLiteral("mnuFileClose"));
    // Close is wired straight to the widget's close rather than through the command table, so
    // `commandOf` cannot find it by name.
    connect(close, &QAction::triggered, this, &QWidget::close);

    // The Category, Basket, Auction and Snipe menus are kept in members so that the same menus can
    // later pop up over the tree and the lists.
    m_mnuCategory = menu("&Category", "mnuCategory");
    fill(m_mnuCategory, {{"Add Category", "mnuCategoryAdd"},
                         {"Edit Category", "mnuCategoryEdit"},
                         {nullptr, nullptr},
                         {"Delete Category", "mnuCategoryDelete"}});

    m_mnuBasket = menu("&Basket", "mnuBasket");
    fill(m_mnuBasket, {{"Add Basket", "mnuBasketAdd"},
                       {"Edit Basket", "mnuBasketEdit"},
                       {nullptr, nullptr},
                       {"Remove Basket", "mnuBasketRemove"}});

    m_mnuAuction = menu("&Auction", "mnuAuction");
    fill(m_mnuAuction, {{"View Auction on eBay", "mnuAuctionViewWeb"},
                        {nullptr, nullptr},
                        {"Copy Auction", "mnuAuctionCopy"},
                        {"Copy All Auctions", "mnuAuctionCopyAll"}});
    // Created after Copy All Auctions has been added, so the Export submenu follows it. Creating
    // it after the next `fill` would move it below Update All Auctions.
    fill(menu("Export All Auctions", "mnuAuctionExport", m_mnuAuction),
         {{"To XML File...", "mnuAuctionExportToXML"}, {"To Comma Delimited File...", "mnuAuctionExportToCSV"}});
    // Appends to the Auction menu after the Export submenu; the leading separator sets it apart
    // from the export items.
    fill(m_mnuAuction, {{nullptr, nullptr},
                        {"Add Auction", "mnuAuctionAdd"},
                        {"Edit Auction", "mnuAuctionEdit"},
                        {"Delete Auction", "mnuAuctionDelete"},
                        {nullptr, nullptr},
                        {"View / Create Snipe", "mnuAuctionViewSnipe"},
                        {"Locate Snipe", "mnuAuctionLocateSnipe"},
                        {nullptr, nullptr},
                        {"Update Auction", "mnuAuctionUpdate"},
                        {"Update All Auctions", "mnuAuctionUpdateAll"}});

    m_mnuSnipe = menu("&Snipe", "mnuSnipe");
    fill(m_mnuSnipe, {{"Copy Snipe", "mnuSnipeCopy"}, {"Copy All Snipes", "mnuSnipeCopyAll"}});
    // The Snipe menu uses the same order as the Auction menu: copy items, then the Export submenu,
    // then a second `fill` that appends the rest.
    fill(menu("Export All Snipes", "mnuSnipeExport", m_mnuSnipe),
         {{"To XML File...", "mnuSnipeExportToXML"}, {"To Comma Delimited File...", "mnuSnipeExportToCSV"}});
    // Send Snipe NOW! comes last, behind its own separator, apart from the commands that can be
    // undone.
    fill(m_mnuSnipe, {{nullptr, nullptr},
                      {"Edit Snipe", "mnuSnipeEdit"},
                      {"Remove Snipe", "mnuSnipeRemove"},
                      {nullptr, nullptr},
                      {"Locate Auction", "mnuSnipeLocateAuction"},
                      {"View Auction on eBay", "mnuSnipeViewWeb"},
                      {nullptr, nullptr},
                      {"Update Auction", "mnuSnipeUpdateAuction"},
                      {"Update All Auctions", "mnuSnipeUpdateAllAuctions"},
                      {nullptr, nullptr},
                      {"Send Snipe NOW!", "mnuSnipeSendSnipe"}});
}

} // namespace LWViewManager
