/*
 * Reads and writes text settings through cRegistry, each one a REG_SZ value under its section's
 * key below HKEY_CURRENT_USER. Reads turn strings and numbers into text and fall back to the
 * caller's default.
 */
#include "LWTypeLibrary/cLWGetSetting.h"

#include "LWTypeLibrary/cRegistry.h"

namespace LWTypeLibrary {

namespace {

cRegistry settingRegistry(const QString& Section, const QString& Key) {
    cRegistry reg;
    reg.SetClassKey(HKEY_CURRENT_USER);
    reg.SetSectionKey(SettingsKey(Section));
    reg.SetValueType(REG_SZ);
    reg.SetValueKey(Key);
    return reg;
}

} // namespace

QString SettingsKey(const QString& Section) { return QStringLiteral("Software\\Lotwise\\") + Section + u'\\'; }

QString LWGetSetting(const QString& Section, const QString& Key, const QString& Default) {
    cRegistry reg = settingRegistry(Section, Key);
    // A missing section gives the default without reading any value.
    if (!reg.KeyExists())
        return Default;
    const QVariant value = reg.Value();
    QString text;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        text = value.toString();
        break;
    case QMetaType::Int:
        text = QString::number(value.toInt());
        break;
    default:
        // Binary data has no text form here; the caller's default serves.
        break;
    }
    // An empty stored text also yields the default: a stored "" with Default "5" returns "5".
    return text.isEmpty() ? Default : text;
}

void LWSetSetting(const QString& Section, const QString& Key, const QString& Value) {
    cRegistry reg = settingRegistry(Section, Key);
    reg.SetValue(Value);
}

} // namespace LWTypeLibrary
