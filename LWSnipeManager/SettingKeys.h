#pragma once

#include "LWSnipeManager/UpdateSettings.h"
#include "LWViewManager/ViewSettings.h"

#include <QString>

// The shell's settings, each declared once with its section, name and default, so that the
// page that writes one and every part that reads it use the same key.
namespace LWSnipeManager {

struct SettingKey {
    const char* Section;
    const char* Name;
    const char* Default;

    QString section() const { return QString::fromLatin1(Section); }
    QString name() const { return QString::fromLatin1(Name); }
    QString defaultText() const { return QString::fromLatin1(Default); }
};

namespace Settings {

// The look of the status window (colours as 0x00BBGGRR in decimal or "&H" text).
inline constexpr SettingKey StatusBackColor{"Application\\StatusWindow", "BackColor", "&H00FFFFFF"};
inline constexpr SettingKey StatusForeColor{"Application\\StatusWindow", "ForeColor", "&H00000000"};
inline constexpr SettingKey StatusFontBold{"Application\\StatusWindow\\Font", "Bold", "FALSE"};
inline constexpr SettingKey StatusFontItalic{"Application\\StatusWindow\\Font", "Italic", "FALSE"};
inline constexpr SettingKey StatusFontUnderline{"Application\\StatusWindow\\Font", "Underline", "FALSE"};
inline constexpr SettingKey StatusFontStrikethrough{"Application\\StatusWindow\\Font", "Strikethrough", "FALSE"};
inline constexpr SettingKey StatusFontName{"Application\\StatusWindow\\Font", "Name", "MS Sans Serif"};
// Point size, written with a point whatever the locale.
inline constexpr SettingKey StatusFontSize{"Application\\StatusWindow\\Font", "Size", "8"};

// The program plays its sounds.
inline constexpr SettingKey Sounds{"Application", "Sounds", "True"};
// The alert checker runs the alert rules and pops up the alert viewer: the view manager's key.
inline constexpr SettingKey AlertCheckerExecute{LWViewManager::settings::AlertCheckerExecute.section,
                                                LWViewManager::settings::AlertCheckerExecute.name,
                                                LWViewManager::settings::AlertCheckerExecute.fallback};

// How often the update check runs; the settings page selects one of the four.
// They are the update checker's own keys.
inline constexpr SettingKey UpdateOnStart{UpdateSettings::UpdateOnStart.section, UpdateSettings::UpdateOnStart.name,
                                          UpdateSettings::UpdateOnStart.defaultText};
inline constexpr SettingKey UpdateDaily{UpdateSettings::UpdateDaily.section, UpdateSettings::UpdateDaily.name,
                                        UpdateSettings::UpdateDaily.defaultText};
inline constexpr SettingKey UpdateWeekly{UpdateSettings::UpdateWeekly.section, UpdateSettings::UpdateWeekly.name,
                                         UpdateSettings::UpdateWeekly.defaultText};
inline constexpr SettingKey UpdateNone{UpdateSettings::UpdateNone.section, UpdateSettings::UpdateNone.name,
                                       UpdateSettings::UpdateNone.defaultText};

// Whether each main-toolbar button is shown, "YES" or "NO"; the value's name is the
// button's key (a separator's empty key names the section's unnamed value).
inline constexpr SettingKey WebBarButtonVisible{"Preferences\\WebBarButtonVisible", "", "YES"};

} // namespace Settings

// The stored text, or the key's default when missing or empty.
QString ReadSetting(const SettingKey& key);
void WriteSetting(const SettingKey& key, const QString& value);
// The stored text as "True"/"False" in any case (or a number); the default's value when it
// does not convert.
bool ReadBooleanSetting(const SettingKey& key);
void WriteBooleanSetting(const SettingKey& key, bool value);
// The stored text as a number (decimal with a point, or "&H" hexadecimal).
double ReadNumberSetting(const SettingKey& key);

} // namespace LWSnipeManager
