// The three toolbars of the auctions window, one per pane; only the focused pane's shows.
// Every button, key and double click reaches its command by the menu control's name.
#include "LWViewManager/ui/AuctionImages.h"
#include "LWViewManager/ui/frmAuctions.h"

#include <QAction>
#include <QToolBar>
#include <utility>

namespace LWViewManager {
namespace {

enum Bars { Baskets = 1, Auctions = 2, Snipes = 4, All = 7 };

// A button of one or more toolbars; a null key is a separator, a null command a view button.
struct Button {
    int bars;
    const char* key;
    const char* tip;
    const char* image;
    const char* command;
};

// In toolbar order; each toolbar takes the entries that name it.
constexpr Button kButtons[] = {
    {Baskets | Snipes, "addauction", "Add New Watch Auction", "green", "mnuAuctionAdd"},
    {Auctions, "add", "Add New Watch Auction", "green", "mnuAuctionAdd"},
    {Baskets, nullptr, nullptr, nullptr, nullptr},
    {All, "addcat", "Add New Category", "category2", "mnuCategoryAdd"},
    {Baskets, "editcat", "Edit Selected Category", "edit", "mnuCategoryEdit"},
    {Baskets, "delcat", "Delete Selected Category", "trash", "mnuCategoryDelete"},
    {Baskets, nullptr, nullptr, nullptr, nullptr},
    {All, "addbasket", "Add New Snipe Basket", "basket", "mnuBasketAdd"},
    {Baskets, "editbasket", "Edit Selected Basket", "edit", "mnuBasketEdit"},
    {Baskets, "delbasket", "Delete Selected Snipe Basket", "trash", "mnuBasketRemove"},
    {Auctions | Snipes, nullptr, nullptr, nullptr, nullptr},
    {Auctions, "edit", "Edit Selected Watch Auction", "edit", "mnuAuctionEdit"},
    {Snipes, "edit", "Edit Selected Snipe", "edit", "mnuSnipeEdit"},
    {Auctions, "del", "Delete Selected Watch Auction", "trash", "mnuAuctionDelete"},
    {Snipes, "del", "Remove Selected Snipe", "trash", "mnuSnipeRemove"},
    {Auctions | Snipes, nullptr, nullptr, nullptr, nullptr},
    {Auctions, "view", "View Watch Auction on eBay", "watch", "mnuAuctionViewWeb"},
    {Snipes, "view", "View Auction on eBay", "watch", "mnuSnipeViewWeb"},
    {Auctions, "update", "Update Selected Watch Auction", "update", "mnuAuctionUpdate"},
    {Snipes, "update", "Update Selected Auction", "update", "mnuSnipeUpdateAuction"},
    {Auctions | Snipes, nullptr, nullptr, nullptr, nullptr},
    {Auctions, "snipe", "View / Create Snipe for Auction", "snipe", "mnuAuctionViewSnipe"},
    {Snipes, "sendnow", "Send Snipe NOW!", "star", "mnuSnipeSendSnipe"},
    {All, nullptr, nullptr, nullptr, nullptr},
    {All, "refresh", "Refresh View from Database Data", "refresh", "RefreshRecords"},
    {All, nullptr, nullptr, nullptr, nullptr},
    {All, "viewauctions", "View Auctions Only", "full1", nullptr},
    {All, "viewsnipes", "View Snipes Only", "full2", nullptr},
    {All, "viewsplit", "Split View (Auctions and Snipes)", "split", nullptr},
};

layout::ViewMode modeOf(const QString& key) {
    if (key == QLatin1String("viewauctions"))
        return layout::ViewMode::Auctions;
    if (key == QLatin1String("viewsnipes"))
        return layout::ViewMode::Snipes;
    return layout::ViewMode::Split;
}

} // namespace

void frmAuctions::RunCommand(const QString& name) {
    const Command command = commandOf(name);
    if (!command)
        return;
    emit CommandRan(name);
    runGuarded(command);
}

// A command's own failures are told by the command; whatever else fails (the connection
// gone, a folder that cannot be read) is shown in the window's box, and the window goes on.
void frmAuctions::runGuarded(Command command) {
    try {
        (this->*command)();
    } catch (const std::exception& e) {
        DataSourceError(e);
    }
}

void frmAuctions::buildToolbars() {
    const auto bar = [this](const char* name) {
        auto* toolbar = new QToolBar;
        toolbar->setObjectName(QString::fromLatin1(name));
        toolbar->setIconSize(QSize(16, 16));
        toolbar->setMovable(false);
        addToolBar(Qt::TopToolBarArea, toolbar);
        return toolbar;
    };
    m_tbBaskets = bar("tbBaskets");
    m_tbAuctions = bar("tbAuctions");
    m_tbSnipes = bar("tbSnipes");
    const std::pair<QToolBar*, int> bars[] = {{m_tbBaskets, Baskets}, {m_tbAuctions, Auctions}, {m_tbSnipes, Snipes}};
    for (const auto& [toolbar, flag] : bars) {
        for (const Button& b : kButtons) {
            if (!(b.bars & flag))
                continue;
            if (!b.key) {
                toolbar->addSeparator();
                continue;
            }
            QAction* action = toolbar->addAction(AuctionImage(QString::fromLatin1(b.image)), QString());
            const QString key = QString::fromLatin1(b.key);
            action->setObjectName(key);
            action->setToolTip(QString::fromLatin1(b.tip));
            if (b.command) {
                const QString command = QString::fromLatin1(b.command);
                connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
                continue;
            }
            action->setCheckable(true);
            const layout::ViewMode mode = modeOf(key);
            connect(action, &QAction::triggered, this, [this, mode] {
                try {
                    SetViewMode(mode);
                } catch (...) {
                }
            });
        }
    }
    // The folder buttons wait for a category or basket to be chosen in the tree.
    for (const char* key : {"editcat", "delcat", "editbasket", "delbasket"})
        if (QAction* action = m_tbBaskets->findChild<QAction*>(QString::fromLatin1(key)))
            action->setEnabled(false);
    m_tbAuctions->setVisible(false);
    m_tbSnipes->setVisible(false);
}

} // namespace LWViewManager
