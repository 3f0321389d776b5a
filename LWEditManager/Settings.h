#pragma once

#include <QString>

namespace LWEditManager {

// A setting of the edit manager: section, key and the default every reader uses.
struct Setting {
    const char* key;
    const char* fallback;
    QString Get() const;
    void Set(const QString& value) const; // raises lw::Error when it cannot be stored
};

namespace Settings {
inline const QString Section = QStringLiteral("EditManager");
inline constexpr Setting DefaultBidder{"DefaultBidder", "NO DEFAULT"};
inline constexpr Setting DefaultWatchCategory{"DefaultWatchCategory", "NO DEFAULT"};
inline constexpr Setting DefaultBidderCategory{"DefaultBidderCategory", "NO DEFAULT"};
inline constexpr Setting DefaultSellerCategory{"DefaultSellerCategory", "NO DEFAULT"};
inline constexpr Setting DefaultSnipeSecs{"DefaultSnipeSecs", "30"};
// Read by the parse engine for the auctions it imports.
inline constexpr Setting DefaultBidCat{"DefaultBidCat", "0"};
inline constexpr Setting DefaultSellCat{"DefaultSellCat", "0"};
} // namespace Settings

} // namespace LWEditManager
