#include "LWSnipeManager/InstalledVersions.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"
#include "platform/PathConfinement.h"
#include "platform/Registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LWSnipeManager {

using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;
using UpdateSettings::ComponentVersion;

namespace {

const QString kVersion = QStringLiteral("UpdateVersion");
const QString kPrevious = QStringLiteral("UpdatePrevious");
const QString kFile = QStringLiteral("UpdateFile");
const QString kSha256 = QStringLiteral("UpdateSha256");
const QString kRecord = QStringLiteral("UpdateRecord");
const QString kStartedVersion = QStringLiteral("StartedVersion");
const QString kStartedFolder = QStringLiteral("StartedFolder");

ComponentVersion versionFromText(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    ComponentVersion v;
    if (parts.size() == 3)
        v = {parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
    return v;
}

QByteArray sha256Of(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (QFileInfo(path).isSymLink() || !file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

QString normalisedDestination(const QString& destination) { return lw::normalisedRelative(destination.trimmed()); }

// The record file for `destination`: its base name, unless a record of that name stands for
// another destination.
QString recordPathFor(const QString& destination) {
    const QString temp = lw::dataPath(QStringLiteral("TEMP"));
    const QString base = StripExtension(FileNameOf(normalisedDestination(destination)));
    for (int n = 1;; ++n) {
        const QString path = temp + QLatin1Char('/') + base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) +
                             QStringLiteral(".dat");
        if (!QFileInfo::exists(path))
            return path;
        const std::optional<lw::InstallRecord> old = lw::readInstallRecord(path);
        if (!old ||
            normalisedDestination(old->destination).compare(normalisedDestination(destination), Qt::CaseSensitive) == 0)
            return path; // the same component's earlier record, or none: replaced
    }
}

// Runs `f` with the name and the settings section of every component under Versions\.
template <class F> void eachVersionsSection(F&& f) {
    const QStringList names =
        lw::Registry::subKeys(lw::RegistryHive::CurrentUser, QStringLiteral("Software\\Lotwise\\Versions"));
    for (const QString& name : names) {
        try {
            f(name, UpdateSettings::VersionsSection(name));
        } catch (const std::exception&) {
            // One component's notes that cannot be read do not keep the others from theirs.
        }
    }
}

} // namespace

QString WriteComponentRecord(const ListedComponent& listed, const QString& unpackedFile, const QByteArray& sha256) {
    const QString refusal = lw::destinationRefusal(lw::programFolder(), listed.Destination);
    if (!refusal.isEmpty())
        throw lw::Error(5, QStringLiteral("Component %1 cannot be installed: %2.").arg(listed.Name, refusal),
                        QStringLiteral("cComponent"));
    EnsureFolder(lw::dataPath(QStringLiteral("TEMP")));
    const QString path = recordPathFor(listed.Destination);
    lw::writeInstallRecord(path, {listed.Name, listed.Destination.trimmed(), unpackedFile, listed.Register});

    if (!gSharers.Contains(listed.Name)) {
        const QString section = UpdateSettings::VersionsSection(listed.Name);
        LWSetSetting(section, kPrevious, UpdateSettings::InstalledVersion(listed.Name).text());
        LWSetSetting(section, kVersion, listed.Version().text());
        LWSetSetting(section, kFile, normalisedDestination(listed.Destination));
        LWSetSetting(section, kRecord, path);
        LWSetSetting(section, kSha256, QString::fromLatin1(sha256));
    }
    return path;
}

void LearnInstalledVersions() {
    eachVersionsSection([](const QString& name, const QString& section) {
        const QString expected = LWGetSetting(section, kSha256, QString());
        if (expected.isEmpty())
            return;
        if (QFileInfo::exists(LWGetSetting(section, kRecord, QString())))
            return; // the launcher has not run since
        const QString file = lw::programFolder() + QLatin1Char('/') + LWGetSetting(section, kFile, QString());
        if (sha256Of(file) == expected.toLatin1()) {
            UpdateSettings::SetInstalledVersion(name, versionFromText(LWGetSetting(section, kVersion, QString())));
            return;
        }
        UpdateSettings::SetInstalledVersion(name, versionFromText(LWGetSetting(section, kPrevious, QString())));
        for (const QString& key : {kVersion, kPrevious, kFile, kRecord, kSha256})
            LWSetSetting(section, key, QString());
    });
}

bool WasStarted(const ListedComponent& listed) {
    const QString started = LWGetSetting(UpdateSettings::VersionsSection(listed.Name), kStartedVersion, QString());
    return !started.trimmed().isEmpty() && !listed.Version().isNewerThan(versionFromText(started));
}

void NoteStartedComponent(const ListedComponent& listed, const QString& packageFolder) {
    const QString section = UpdateSettings::VersionsSection(listed.Name);
    LWSetSetting(section, kStartedVersion, listed.Version().text());
    LWSetSetting(section, kStartedFolder, packageFolder);
}

void RemoveStartedPackages() {
    const QString updates = QDir(lw::dataPath(QStringLiteral("TEMP/Updates"))).absolutePath();
    eachVersionsSection([&updates](const QString&, const QString& section) {
        const QString folder = LWGetSetting(section, kStartedFolder, QString());
        if (folder.isEmpty())
            return;
        // Only a package's own folder of this data folder is ever removed, whatever the
        // setting came to hold.
        const QFileInfo info(folder);
        const bool packageFolder = info.absolutePath() == updates && !info.isSymLink();
        if (packageFolder && info.isDir())
            QDir(info.absoluteFilePath()).removeRecursively();
        if (!packageFolder || !QFileInfo::exists(folder))
            LWSetSetting(section, kStartedFolder, QString());
    });
}

} // namespace LWSnipeManager
