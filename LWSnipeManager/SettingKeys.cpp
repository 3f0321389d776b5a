/*
 * Reads and writes a SettingKey through the shared settings store, using its section, name and
 * default text. Boolean and number reads convert through SettingValues and fall back to the key's
 * default.
 */
#include "LWSnipeManager/SettingKeys.h"

#include "LWSnipeManager/SettingValues.h"
#include "LWTypeLibrary/cLWGetSetting.h"

namespace LWSnipeManager {

QString ReadSetting(const SettingKey& key) {
    return LWTypeLibrary::LWGetSetting(key.section(), key.name(), key.defaultText());
}

void WriteSetting(const SettingKey& key, const QString& value) {
    LWTypeLibrary::LWSetSetting(key.section(), key.name(), value);
}

bool ReadBooleanSetting(const SettingKey& key) { return BooleanSetting(key.section(), key.name(), key.defaultText()); }

void WriteBooleanSetting(const SettingKey& key, bool value) {
    // Read back by BooleanFromText in any letter case.
    WriteSetting(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

double ReadNumberSetting(const SettingKey& key) { return NumberSetting(key.section(), key.name(), key.defaultText()); }

} // namespace LWSnipeManager
