/*
 * Prepares a component for installation and later learns which version actually ended up
 * installed. WriteComponentRecord refuses a destination that the program folder's confinement
 * rejects, writes an install record into the TEMP data folder, and, for components not in
 * gSharers, notes under the component's Versions section the previous and new version, the
 * destination, the record path and the file's SHA-256. LearnInstalledVersions reads those notes
 * for every component: while the record file still exists, nothing changes. Once the record is
 * gone, a file matching the hash takes the new version; otherwise the previous version is restored
 * and the notes are cleared.
 */
#include "LWSnipeManager/InstalledVersions.h"

#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"
#include "platform/PathConfinement.h"
#include "platform/Registry.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LWSnipeManager {

using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

const QString kVersion = QStringLiteral("UpdateVersion");
const QString kPrevious = QStringLiteral("UpdatePrevious");
const QString kFile = QStringLiteral("UpdateFile");
const QString kSha256 = QStringLiteral("UpdateSha256");
const QString kRecord = QStringLiteral("UpdateRecord");

QString normalisedDestination(const QString& destination) { return lw::normalisedRelative(destination.trimmed()); }

// The record file for `destination`: its base name, unless a record of that name stands for
// another destination.
QString recordPathFor(const QString& destination) {
    // Candidates are base.dat, then base-2.dat, base-3.dat and so on. For example, Foo.dll and
    // sub/Foo.dll share the base "Foo", so the second one gets Foo-2.dat.
    const QString temp = lw::dataPath(QStringLiteral("TEMP"));
    const QString base = StripExtension(FileNameOf(normalisedDestination(destination)));
    for (int n = 1;; ++n) {
        const QString path = temp + QLatin1Char('/') + base + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) +
                             QStringLiteral(".dat");
        if (!QFileInfo::exists(path))
            return path;
        const std::optional<lw::InstallRecord> old = lw::readInstallRecord(path);
        // An unreadable record is overwritten too. Destinations are compared after normalising,
        // with case counted.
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
            // An exception from one section is dropped, so the remaining components are still
            // visited.
            f(name, UpdateSettings::VersionsSection(name));
        } catch (const std::exception&) {
            // One component's notes that cannot be read do not keep the others from theirs.
        }
    }
}

} // namespace

QString WriteComponentRecord(const ListedComponent& listed, const QString& unpackedFile, const QByteArray& sha256) {
    // The refusal is checked before any folder, record or setting is written.
    const QString refusal = lw::destinationRefusal(lw::programFolder(), listed.Destination);
    if (!refusal.isEmpty())
        throw lw::Error(5, QStringLiteral("Component %1 cannot be installed: %2.").arg(listed.Name, refusal),
                        QStringLiteral("cComponent"));
    EnsureFolder(lw::dataPath(QStringLiteral("TEMP")));
    const QString path = recordPathFor(listed.Destination);
    // The destination is stored trimmed, as the refusal check and the record lookup see it.
    lw::writeInstallRecord(path, {listed.Name, listed.Destination.trimmed(), unpackedFile, listed.Register});

    if (!gSharers.Contains(listed.Name)) {
        const QString section = UpdateSettings::VersionsSection(listed.Name);
        // The currently installed version is saved as previous before the new version is noted.
        LWSetSetting(section, kPrevious, UpdateSettings::InstalledVersion(listed.Name).text());
        LWSetSetting(section, kVersion, listed.Version().text());
        LWSetSetting(section, kFile, normalisedDestination(listed.Destination));
        LWSetSetting(section, kRecord, path);
        // The hash is stored as Latin-1 text and compared later as bytes through toLatin1.
        LWSetSetting(section, kSha256, QString::fromLatin1(sha256));
    }
    return path;
}

void LearnInstalledVersions() {
    eachVersionsSection([](const QString& name, const QString& section) {
        const QString expected = LWGetSetting(section, kSha256, QString());
        // A section without a noted hash has nothing pending, including one cleared by an earlier
        // mismatch.
        if (expected.isEmpty())
            return;
        if (QFileInfo::exists(LWGetSetting(section, kRecord, QString())))
            return; // the launcher has not run since
        const QString file = lw::programFolder() + QLatin1Char('/') + LWGetSetting(section, kFile, QString());
        // On a match, the notes are left as they are and the new version is set.
        if (lw::sha256OfFile(file) == expected.toLatin1()) {
            UpdateSettings::SetInstalledVersion(
                name, UpdateSettings::VersionFromText(LWGetSetting(section, kVersion, QString())));
            return;
        }
        UpdateSettings::SetInstalledVersion(
            name, UpdateSettings::VersionFromText(LWGetSetting(section, kPrevious, QString())));
        // Clearing the hash makes later starts skip this section.
        for (const QString& key : {kVersion, kPrevious, kFile, kRecord, kSha256})
            LWSetSetting(section, key, QString());
    });
}

} // namespace LWSnipeManager
