/*
 * Reads and writes a setting under the edit manager's section by its key, with Get passing the
 * setting's fallback as the default.
 */
#include "LWEditManager/Settings.h"

#include "LWTypeLibrary/cLWGetSetting.h"

namespace LWEditManager {

QString Setting::Get() const {
    return LWTypeLibrary::LWGetSetting(Settings::Section, QString::fromLatin1(key), QString::fromLatin1(fallback));
}

void Setting::Set(const QString& value) const {
    LWTypeLibrary::LWSetSetting(Settings::Section, QString::fromLatin1(key), value);
}

} // namespace LWEditManager
