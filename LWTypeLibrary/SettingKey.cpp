/*
 * Defines the shared product-site key, whose default comes from the platform's built-in site.
 */
#include "LWTypeLibrary/SettingKey.h"

#include "platform/ProductSite.h"

namespace LWTypeLibrary::Keys {

const SettingKey ProductSite{QStringLiteral("Launcher"), QStringLiteral("ProductSite"), lw::defaultProductSite()};

} // namespace LWTypeLibrary::Keys
