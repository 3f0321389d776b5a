#include "LWViewManager/ui/cAuctionWindow.h"

#include "LWViewManager/ui/AuctionsWindow.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "platform/Error.h"

#include <QWidget>

namespace LWViewManager {

namespace {

IAuctionsWindow* loaded() {
    IAuctionsWindow* window = AuctionsWindowRegistry::Load();
    if (!window)
        throw lw::Error(5, QStringLiteral("The auctions window is not part of this version."),
                        QStringLiteral("cAuctionWindow"));
    return window;
}

} // namespace

bool cAuctionWindow::IsVisible() const {
    IAuctionsWindow* window = AuctionsWindowRegistry::Existing();
    return window && window->Widget()->isVisible();
}

void cAuctionWindow::Show() { LWTypeLibrary::BringToFront(loaded()->Widget()); }

void cAuctionWindow::Show(const QString& auction) {
    IAuctionsWindow* window = AuctionsWindowRegistry::Existing();
    if (window && window->Widget()->isVisible()) {
        window->ShowAllAuctions();
        window->FindAuction(auction);
        // Open behind the window the user works in (the browser's main window), it would
        // show nothing of what was just chosen.
        LWTypeLibrary::BringToFront(window->Widget());
        return;
    }
    window = loaded();
    LWTypeLibrary::BringToFront(window->Widget());
    // The lists are filled here: a window manager activates the window when it pleases, after
    // this returns, and the activation's re-query keeps the row chosen now.
    window->ShowAllAuctions();
    window->FindAuction(auction);
}

void cAuctionWindow::Unload() {
    if (IAuctionsWindow* window = AuctionsWindowRegistry::Existing())
        window->Widget()->close();
}

void cAuctionWindow::Move(int left, int top, int width, int height) {
    constexpr int TwipsPerPixel = 15;
    if (IAuctionsWindow* window = AuctionsWindowRegistry::Existing())
        window->Widget()->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel,
                                      height / TwipsPerPixel);
}

void cAuctionWindow::Hide() {
    if (IAuctionsWindow* window = AuctionsWindowRegistry::Existing())
        window->Widget()->hide();
}

} // namespace LWViewManager
