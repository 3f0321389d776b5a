#pragma once

#include <QString>

// The settings the readers read, each declared once: section, name and default.
namespace LWParseEngine::settings {

struct Key {
    const char* section;
    const char* name;
    const char* defaultValue;
    QString Section() const { return QLatin1String(section); }
    QString Name() const { return QLatin1String(name); }
    QString Default() const { return QLatin1String(defaultValue); }
};

// The categories the record editors' settings page chooses for new auctions.
inline constexpr Key DefaultSellCat{"EditManager", "DefaultSellCat", "0"};
inline constexpr Key DefaultBidCat{"EditManager", "DefaultBidCat", "0"};

} // namespace LWParseEngine::settings
