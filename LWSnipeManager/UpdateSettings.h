#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// The settings of the component update, declared once: the schedule of the start-up check
// (written by the General Settings page), the stamp of the last check that succeeded, the
// maker's public key, and the versions of the installed components.
namespace LWSnipeManager::UpdateSettings {

struct Key {
    const char* section;
    const char* name;
    const char* defaultText;

    QString read() const;
    void write(const QString& value) const;
    // "TRUE"/"FALSE" in any case, or a number; the default's value for other text.
    bool isTrue() const;
};

inline constexpr Key UpdateOnStart{"GenProcesses", "UpdateOnStart", "FALSE"};
inline constexpr Key UpdateNone{"GenProcesses", "UpdateNone", "FALSE"};
inline constexpr Key UpdateWeekly{"GenProcesses", "UpdateWeekly", "TRUE"};
inline constexpr Key UpdateDaily{"GenProcesses", "UpdateDaily", "FALSE"};
inline constexpr Key NewUpdateFound{"GenProcesses", "NewUpdateFound", "FALSE"};
// The local date (yyyy-MM-dd) of the last check that read every list and prepared every
// newer component; empty: never.
inline constexpr Key LastSuccessfulCheck{"GenProcesses", "LastUpdateCheck", ""};
// The maker's Ed25519 public key (32 bytes, Base64) that update lists and packages are
// signed with.
inline constexpr Key UpdatePublicKey{"GenProcesses", "UpdatePublicKey", "WaTJm12Kh0XD4yWuR9AYSylcy980XqGDZZ2VUhpTUeM="};

// The most a package of unknown size (a list entry's Com_FileSize 0 or empty) may hold, in
// MiB; a package whose size is listed is held to exactly that.
inline constexpr Key MaxPackageMegabytes{"GenProcesses", "MaxPackageMegabytes", "256"};
qint64 MaxPackageBytes();

// A component's version: major, minor, revision, each a 16-bit number.
struct ComponentVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    // Part by part, as numbers: 2.10.0 is newer than 2.9.0.
    bool isNewerThan(const ComponentVersion& other) const;
    QString text() const;
};

// The version recorded under Versions\<name> (0.0.0 for parts missing or not numbers).
ComponentVersion InstalledVersion(const QString& name);
void SetInstalledVersion(const QString& name, const ComponentVersion& version);
QString VersionsSection(const QString& name);
// A version noted as "major.minor.revision"; 0.0.0 for any other text.
ComponentVersion VersionFromText(const QString& text);

// The stamp of the last successful check; null when there is none or it does not read.
QDate LastSuccessfulCheckDate();
void StampSuccessfulCheck(const QDate& today);

// The public key's 32 bytes; empty when the setting does not hold one.
QByteArray PublicKey();

} // namespace LWSnipeManager::UpdateSettings
