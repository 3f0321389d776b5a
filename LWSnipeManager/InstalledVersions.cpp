#include "LWSnipeManager/InstalledVersions.h"

#include "LWSnipeManager/PackagePreparer.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/InstallRecord.h"
#include "platform/PathConfinement.h"
#include "platform/ProcessMark.h"
#include "platform/Registry.h"
#include "platform/SaveFile.h"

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
const QString kStartedProcess = QStringLiteral("StartedProcess");
const QString kStartedAt = QStringLiteral("StartedAt");
// How long the package of a program whose process is not known is kept.
constexpr qint64 kUnknownProgramKeptSecs = 24 * 60 * 60;

ComponentVersion versionFromText(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    ComponentVersion v;
    if (parts.size() == 3)
        v = {parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
    return v;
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
        if (lw::sha256OfFile(file) == expected.toLatin1()) {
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

void NoteStartedComponent(const ListedComponent& listed, const QString& packageFolder, const QString& processMark) {
    const QString section = UpdateSettings::VersionsSection(listed.Name);
    LWSetSetting(section, kStartedVersion, listed.Version().text());
    LWSetSetting(section, kStartedFolder, packageFolder);
    LWSetSetting(section, kStartedProcess, processMark);
    LWSetSetting(section, kStartedAt, lw::Clock::instance().now().toString(Qt::ISODate));
}

namespace {

// The package folder `folder` names, when it is one the update made for the entry `name`
// directly in TEMP/Updates and no pending install record uses it; otherwise nothing. A setting
// edited by hand (TEMP/Updates itself, with or without a trailing slash, a folder outside,
// another entry's package) must never cost a pending install or anything else.
QString ownPackageFolder(const QString& folder, const QString& name) {
    const QString clean = QDir::cleanPath(folder.trimmed());
    const QFileInfo info(clean);
    const QString updates = QFileInfo(lw::dataPath(QStringLiteral("TEMP/Updates"))).canonicalFilePath();
    if (clean.isEmpty() || !info.isAbsolute() || info.isSymLink() || !info.isDir() || updates.isEmpty() ||
        QFileInfo(info.absolutePath()).canonicalFilePath() != updates ||
        !info.fileName().startsWith(PackageFolderPrefix(name)))
        return {};
    const QString inside = info.canonicalFilePath() + QLatin1Char('/');
    const QDir temp(lw::dataPath(QStringLiteral("TEMP")));
    for (const QString& record : temp.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        const std::optional<lw::InstallRecord> pending = lw::readInstallRecord(temp.filePath(record));
        if (pending && QDir::cleanPath(pending->location.trimmed()).startsWith(inside))
            return {};
    }
    return info.canonicalFilePath();
}

// Whether the program started from a package has ended (or, not known, was started a day ago).
bool startedProgramEnded(const QString& section) {
    switch (lw::processState(LWGetSetting(section, kStartedProcess, QString()))) {
    case lw::ProcessState::Running:
        return false;
    case lw::ProcessState::Ended:
        return true;
    case lw::ProcessState::Unknown:
        break;
    }
    const QDateTime now = lw::Clock::instance().now();
    QDateTime startedAt = QDateTime::fromString(LWGetSetting(section, kStartedAt, QString()).trimmed(), Qt::ISODate);
    startedAt.setTimeSpec(now.timeSpec());
    if (!startedAt.isValid() || startedAt > now) {
        // Noted before the time was, or under a clock set back since (or by hand): the day
        // counts from now, not from a moment that may lie years ahead.
        LWSetSetting(section, kStartedAt, now.toString(Qt::ISODate));
        return false;
    }
    return startedAt.secsTo(now) >= kUnknownProgramKeptSecs;
}

void forgetStartedPackage(const QString& section) {
    for (const QString& key : {kStartedFolder, kStartedProcess, kStartedAt})
        LWSetSetting(section, key, QString());
}

} // namespace

void RemoveStartedPackages() {
    eachVersionsSection([](const QString& name, const QString& section) {
        const QString folder = LWGetSetting(section, kStartedFolder, QString());
        if (folder.trimmed().isEmpty())
            return;
        const QString own = ownPackageFolder(folder, name);
        if (own.isEmpty()) {
            forgetStartedPackage(section); // gone already, or never one to remove
            return;
        }
        if (!startedProgramEnded(section))
            return;
        QDir(own).removeRecursively();
        forgetStartedPackage(section);
    });
}

} // namespace LWSnipeManager
