/*
 * Reads and writes the component-update settings through LWGetSetting and LWSetSetting. Each Key
 * holds a section, a setting name and the text used when the setting is absent. The free functions
 * build on these keys for the check stamp (an ISO date), the package size cap, the Base64 public
 * key and the installed versions, which are kept as three numbers under Versions\<name>. Text that
 * does not parse falls back to a default instead of failing.
 */
#include "LWSnipeManager/UpdateSettings.h"

#include "LWSnipeManager/SettingValues.h"
#include "LWTypeLibrary/cLWGetSetting.h"

#include <QStringList>

#include <sodium.h>

#include <algorithm>

namespace LWSnipeManager::UpdateSettings {

using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

QString Key::read() const {
    return LWGetSetting(QString::fromLatin1(section), QString::fromLatin1(name), QString::fromLatin1(defaultText));
}

void Key::write(const QString& value) const {
    LWSetSetting(QString::fromLatin1(section), QString::fromLatin1(name), value);
}

bool Key::isTrue() const {
    return BooleanSetting(QString::fromLatin1(section), QString::fromLatin1(name), QString::fromLatin1(defaultText));
}

bool ComponentVersion::isNewerThan(const ComponentVersion& other) const {
    if (major != other.major)
        return major > other.major;
    if (minor != other.minor)
        return minor > other.minor;
    return revision > other.revision;
}

QString ComponentVersion::text() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision); }

QString VersionsSection(const QString& name) { return QStringLiteral("Versions\\") + name; }

// Only text with exactly three dot-separated parts is read: "1.2" gives 0.0.0, while "1.x.3" gives
// 1.0.3, since a part that is not a number reads as 0.
ComponentVersion VersionFromText(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    ComponentVersion v;
    if (parts.size() == 3)
        v = {parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
    return v;
}

namespace {

int versionPart(const QString& section, const char* key) {
    bool ok = false;
    const int value = LWGetSetting(section, QString::fromLatin1(key), QStringLiteral("0")).trimmed().toInt(&ok);
    // A part that is not a number, or lies outside the signed 16-bit range, reads as 0, so "70000"
    // gives 0.
    return ok && value >= -32768 && value <= 32767 ? value : 0;
}

} // namespace

ComponentVersion InstalledVersion(const QString& name) {
    const QString section = VersionsSection(name);
    return {versionPart(section, "Major"), versionPart(section, "Minor"), versionPart(section, "Revision")};
}

void SetInstalledVersion(const QString& name, const ComponentVersion& version) {
    const QString section = VersionsSection(name);
    LWSetSetting(section, QStringLiteral("Major"), QString::number(version.major));
    LWSetSetting(section, QStringLiteral("Minor"), QString::number(version.minor));
    LWSetSetting(section, QStringLiteral("Revision"), QString::number(version.revision));
}

QDate LastSuccessfulCheckDate() { return QDate::fromString(LastSuccessfulCheck.read().trimmed(), Qt::ISODate); }

void StampSuccessfulCheck(const QDate& today) { LastSuccessfulCheck.write(today.toString(Qt::ISODate)); }

qint64 MaxPackageBytes() {
    bool ok = false;
    const qint64 megabytes = MaxPackageMegabytes.read().trimmed().toLongLong(&ok);
    const qint64 fallback = QByteArray(MaxPackageMegabytes.defaultText).toLongLong();
    // Text that is not a positive number falls back to the default. The result is clamped to
    // 1–2047 MiB and shifted to bytes: "256" gives 268435456, and "5000" is held to 2047 MiB.
    return std::clamp<qint64>(ok && megabytes > 0 ? megabytes : fallback, 1, 2047) << 20;
}

QByteArray PublicKey() {
    const QByteArray::FromBase64Result key = QByteArray::fromBase64Encoding(UpdatePublicKey.read().trimmed().toLatin1(),
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    // A key that is not strict Base64, or is not exactly crypto_sign_PUBLICKEYBYTES long, yields
    // an empty array, which SignatureVerifies rejects.
    if (!key || key.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return {};
    return key.decoded;
}

} // namespace LWSnipeManager::UpdateSettings
