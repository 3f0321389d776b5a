#pragma once

#include "LWTypeLibrary/cLWGetSetting.h"

#include <QString>

namespace LWTypeLibrary {

// One setting as its component declares it, once, in the component's SettingKeys.h: the
// section, the name and the default every reader gets while it is missing or empty. Call
// sites name the key instead of repeating its strings:
//
//   // LWViewManager/SettingKeys.h
//   namespace LWViewManager::Keys {
//   inline const LWTypeLibrary::SettingKey ShowGrid{QStringLiteral("ViewManager"),
//                                                   QStringLiteral("ShowGrid"), QStringLiteral("True")};
//   }
//   const bool shown = Keys::ShowGrid.Get() == QLatin1String("True");
//
// Values are stored as text (see LWGetSetting); reading them as numbers or truth values
// stays with the component, which knows the rules of its own settings.
struct SettingKey {
    QString Section;
    QString Name;
    QString Default;

    // The stored text, or Default.
    QString Get() const { return LWGetSetting(Section, Name, Default); }
    // Raises lw::Error when it cannot be written.
    void Set(const QString& value) const { LWSetSetting(Section, Name, value); }
};

// The keys every component shares.
namespace Keys {
// The product's web server (component updates, the home page), shared with the launcher.
extern const SettingKey ProductSite;
} // namespace Keys

} // namespace LWTypeLibrary
