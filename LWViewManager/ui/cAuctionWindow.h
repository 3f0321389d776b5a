#pragma once

#include "LWTypeLibrary/IDisplay.h"

namespace LWViewManager {

// The display "WATCHAUCTIONWINDOW": the component's one auctions window. Every instance acts
// on that same window; the window is loaded on the first Show.
class cAuctionWindow : public LWTypeLibrary::IDisplay {
public:
    QString Key() const override { return QStringLiteral("WATCHAUCTIONWINDOW"); }
    QString Name() const override { return QStringLiteral("Auctions"); }
    QString Icon() const override { return QStringLiteral("auctions"); }
    bool IsVisible() const override;
    // Shows the window modeless, without an owner. lw::Error when the window cannot be made.
    void Show() override;
    void Unload() override;
    void Move(int left, int top, int width, int height) override; // twips
    void Hide() override;

    // Shows the window and selects the watched auction with item number `auction` among all
    // watched auctions (empty: the first row with any text).
    void Show(const QString& auction);
};

} // namespace LWViewManager
