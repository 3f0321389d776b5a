#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace LWViewManager {

// What the auctions display needs of the component's one auctions window.
class IAuctionsWindow {
public:
    virtual ~IAuctionsWindow() = default;
    virtual QWidget* Widget() = 0;
    // Selects the folder "AllAuctions", makes it the auctions list's folder and re-queries
    // both lists.
    virtual void ShowAllAuctions() = 0;
    // Selects the auctions list's row of that item number; empty: the first row with any
    // text. No row stays selected when none matches.
    virtual void FindAuction(const QString& auction) = 0;
};

// The one auctions window of the component (frmAuctions): loaded on first use, kept while
// hidden, gone once closed.
namespace AuctionsWindowRegistry {
// Makes a new window, not shown yet.
using Maker = std::function<IAuctionsWindow*()>;
// Puts another window in frmAuctions' place (tests); null restores frmAuctions.
void SetMaker(Maker maker);
// The loaded window, or null.
IAuctionsWindow* Existing();
// The loaded window, made when needed; null when no window can be made.
IAuctionsWindow* Load();
} // namespace AuctionsWindowRegistry

} // namespace LWViewManager
