// The commands on the auction the browser shows: add it to the watched auctions, or add it
// and open the snipe editor on it. The page text comes from the browser without blocking
// the window; the item number comes from the page's address, and the command is dropped
// when the browser has moved to another item by the time the text arrives.
#include "LWSnipeManager/ui/frmBrowser.h"

#include "LWSnipeManager/BrowserCommands.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWTypeLibrary/cLinker.h"

#include <QPointer>

namespace LWSnipeManager {

QString frmBrowser::ItemNumberFromURL() const { return ItemNumberFromAddress(m_browser->LocationURL()); }

void frmBrowser::AddWatchAuction(std::function<void(bool stored)> done) {
    const ShellCommands& commands = shellCommands();
    if (m_linker && !(commands.clockSynchronized && commands.clockSynchronized()))
        m_linker->ExecuteProcess(QStringLiteral("SYNCHCLOCK"));
    const auto fail = [](frmBrowser* window, const std::function<void(bool)>& tell) {
        if (window->m_linker)
            window->m_linker->StatusChange(QStringLiteral("Error Adding or Updating Auction."), 1);
        tell(false);
    };
    const QString item = ItemNumberFromURL();
    if (item.isEmpty()) {
        fail(this, done);
        return;
    }
    QPointer<frmBrowser> self(this);
    m_browser->PageText([self, item, done, fail](const QString& text) {
        if (!self || self->m_unloaded)
            return;
        if (self->ItemNumberFromURL() != item || text.isEmpty()) {
            fail(self, done);
            return;
        }
        QString page = text;
        bool stored = false;
        try {
            const auto& store = shellCommands().storeWatchAuction;
            stored = store && store(item, page);
        } catch (const std::exception&) {
            stored = false;
        }
        if (!self)
            return;
        if (!stored) {
            fail(self, done);
            return;
        }
        if (self->m_linker)
            self->m_linker->StatusChange(QStringLiteral("Watch Auction Updated."), 1);
        self->ShowAuctionWindow(item);
        done(true);
    });
}

void frmBrowser::NewWatchAuction() {
    QPointer<frmBrowser> self(this);
    AddWatchAuction([self](bool stored) {
        if (stored && self && self->m_linker)
            self->m_linker->PlaySound(QStringLiteral("update.wav"));
    });
}

void frmBrowser::NewSnipe() {
    const QString item = ItemNumberFromURL();
    AddWatchAuction([item](bool stored) {
        if (stored && shellCommands().editSnipes)
            shellCommands().editSnipes(SnipeWhereClause(item));
    });
}

void frmBrowser::ShowAuctionWindow(const QString& item) {
    try {
        if (shellCommands().showAuctionWindow)
            shellCommands().showAuctionWindow(item);
        else
            ShowDisplay(QStringLiteral("WATCHAUCTIONWINDOW"));
    } catch (const std::exception&) {
        // The auction is stored; a window that cannot open changes nothing.
    }
}

} // namespace LWSnipeManager
