#pragma once

#include <QString>

namespace lw {

// The product's web server (component updates, the home page, help for the launcher) is
// setting "ProductSite" of section "Launcher", shared by the launcher and the program; this
// address serves while it is not set.
inline QString defaultProductSite() { return QStringLiteral("https://www.lotwise.example"); }

} // namespace lw
