/*
 * Reads and writes view-manager settings through the type library's setting store, using each
 * Key's section, name and default. ReadColor, ReadBool and ReadInt first parse the stored text.
 * When that fails they parse the key's default instead, and when that fails too they return the
 * zero value.
 */
#include "LWViewManager/ViewSettings.h"

#include "LWTypeLibrary/cLWGetSetting.h"

namespace LWViewManager::settings {
namespace {

// "true" or "false" in any case, otherwise any number (nonzero is true). On failure `*value` is
// left untouched and false is returned.
bool parseBool(const QString& text, bool* value) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (ok)
        *value = n != 0;
    return ok;
}

} // namespace

QString Read(const Key& key) { return LWTypeLibrary::LWGetSetting(key.Section(), key.Name(), key.Default()); }

void Write(const Key& key, const QString& value) { LWTypeLibrary::LWSetSetting(key.Section(), key.Name(), value); }

bool ParseColor(const QString& text, quint32* color) {
    QString t = text.trimmed();
    bool ok = false;
    qlonglong n = 0;
    // "&HFF&" loses the prefix and the trailing "&", leaving "FF", which gives 255.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        if (t.endsWith(u'&'))
            t.chop(1);
        n = t.toLongLong(&ok, 16);
    } else {
        n = t.toLongLong(&ok, 10);
    }
    // Negative numbers and numbers above 32 bits are rejected and leave `*color` unchanged.
    if (!ok || n < 0 || n > 0xFFFFFFFFll)
        return false;
    *color = static_cast<quint32>(n);
    return true;
}

quint32 ReadColor(const Key& key) {
    quint32 color = 0;
    if (ParseColor(Read(key), &color))
        return color;
    // The default's parse result is ignored: a default that is no colour leaves 0.
    ParseColor(key.Default(), &color);
    return color;
}

bool ReadBool(const Key& key) {
    bool value = false;
    if (parseBool(Read(key), &value))
        return value;
    parseBool(key.Default(), &value);
    return value;
}

int ReadInt(const Key& key) {
    bool ok = false;
    const int n = Read(key).trimmed().toInt(&ok);
    // A default that is no whole number gives 0 through toInt.
    return ok ? n : key.Default().toInt();
}

} // namespace LWViewManager::settings
