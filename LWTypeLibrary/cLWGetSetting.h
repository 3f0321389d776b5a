#pragma once

#include <QString>

namespace LWTypeLibrary {

// The settings store: text settings filed by section and key under HKEY_CURRENT_USER
// "Software\Lotwise\<Section>\". Sections nest with backslashes ("Versions\Core Interface
// Manager"). A caller always supplies its own default.

// The stored text, or `Default` when the setting is missing or empty. A setting stored as
// an expandable string comes back with its %NAME% references expanded; one stored as a
// number comes back as its decimal text.
QString LWGetSetting(const QString& Section, const QString& Key, const QString& Default);

// Stores `Value`, creating the section (and every section above it) when missing. A text
// with a "%" and a further "%" two or more characters on is stored as an expandable string.
// Raises lw::Error (from cRegistry) when it cannot be written.
void LWSetSetting(const QString& Section, const QString& Key, const QString& Value);

// The registry key of a section: "Software\Lotwise\<Section>\".
QString SettingsKey(const QString& Section);

} // namespace LWTypeLibrary
