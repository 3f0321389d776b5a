#include "LWSnipeManager/StartedPackages.h"

#include "LWSnipeManager/PackagePreparer.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/FolderUse.h"
#include "platform/InstallRecord.h"
#include "platform/ProcessMark.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace LWSnipeManager {

using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;
using LWTypeLibrary::SettingsKey;

namespace {

const QString kStartedVersion = QStringLiteral("StartedVersion");
// One section per started package below this one, named by a number.
const QString kPackages = QStringLiteral("StartedPackages");
const QString kEntry = QStringLiteral("Entry");
const QString kFolder = QStringLiteral("Folder");
const QString kProcess = QStringLiteral("Process");
const QString kAt = QStringLiteral("At");
// What an earlier version of the program kept under Versions\<name>, for one package per entry.
const QString kOlderFolder = QStringLiteral("StartedFolder");
const QString kOlderProcess = QStringLiteral("StartedProcess");
const QString kOlderAt = QStringLiteral("StartedAt");
// How long the package of a program whose process is not known is kept.
constexpr qint64 kUnknownProgramKeptSecs = 24 * 60 * 60;

// A record is added on the user-interface thread (a start) and on the worker (the notes of an
// earlier version taken over): two must never take the same number.
std::mutex g_addingRecord;
// One removal pass at a time.
std::mutex g_pass;

QString nowText() { return lw::Clock::instance().now().toString(Qt::ISODate); }

QStringList records() {
    QStringList sections;
    for (const QString& n : lw::Registry::subKeys(lw::RegistryHive::CurrentUser, SettingsKey(kPackages)))
        sections << kPackages + QLatin1Char('\\') + n;
    return sections;
}

// A new record holding `values`, written at once: a record cut short by a failed write would
// name a folder without its entry, which then is never removed.
QString addRecord(const QList<std::pair<QString, QString>>& values) {
    const std::lock_guard lock(g_addingRecord);
    int last = 0;
    for (const QString& n : lw::Registry::subKeys(lw::RegistryHive::CurrentUser, SettingsKey(kPackages)))
        last = std::max(last, n.toInt());
    const QString section = kPackages + QLatin1Char('\\') + QString::number(last + 1);
    QList<std::pair<QString, lw::RegistryValue>> stored;
    for (const auto& [key, value] : values)
        stored.append({key, lw::RegistryValue::string(value)});
    if (!lw::Registry::setValues(lw::RegistryHive::CurrentUser, SettingsKey(section), stored))
        throw lw::Error(5, lw::settingsWriteFailure(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser)),
                        QStringLiteral("cComponent"));
    return section;
}

void forget(const QString& record) { lw::Registry::deleteKey(lw::RegistryHive::CurrentUser, SettingsKey(record)); }

// The notes an earlier version of the program kept, one package per entry under Versions\<name>,
// become records of their own.
void takeOverOlderNotes() {
    const QStringList names =
        lw::Registry::subKeys(lw::RegistryHive::CurrentUser, QStringLiteral("Software\\Lotwise\\Versions"));
    for (const QString& name : names) {
        try {
            const QString section = UpdateSettings::VersionsSection(name);
            const QString folder = LWGetSetting(section, kOlderFolder, QString());
            if (folder.trimmed().isEmpty())
                continue;
            addRecord({{kEntry, name},
                       {kFolder, folder},
                       {kProcess, LWGetSetting(section, kOlderProcess, QString())},
                       {kAt, LWGetSetting(section, kOlderAt, QString())}});
            for (const QString& key : {kOlderFolder, kOlderProcess, kOlderAt})
                LWSetSetting(section, key, QString());
        } catch (const std::exception&) {
            // Tried again at the next check or start.
        }
    }
}

// The package folder `folder` names, when it is one the update made for the entry `name`
// directly in TEMP/Updates and no pending install record uses it; otherwise nothing. A record
// edited by hand (TEMP/Updates itself, with or without a trailing slash, a folder outside,
// another entry's package) must never cost a pending install or anything else.
QString ownPackageFolder(const QString& folder, const QString& name) {
    const QString clean = QDir::cleanPath(folder.trimmed());
    const QFileInfo info(clean);
    const QString updates = QFileInfo(lw::dataPath(QStringLiteral("TEMP/Updates"))).canonicalFilePath();
    if (clean.isEmpty() || name.isEmpty() || !info.isAbsolute() || info.isSymLink() || !info.isDir() ||
        updates.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != updates ||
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

// Whether the day a package is kept when its use cannot be told has passed since its start.
bool keptDayPassed(const QString& record) {
    const QDateTime now = lw::Clock::instance().now();
    QDateTime startedAt = QDateTime::fromString(LWGetSetting(record, kAt, QString()).trimmed(), Qt::ISODate);
    startedAt.setTimeSpec(now.timeSpec());
    if (!startedAt.isValid() || startedAt > now) {
        // Noted before the time was, or under a clock set back since (or by hand): the day
        // counts from now, not from a moment that may lie years ahead.
        LWSetSetting(record, kAt, now.toString(Qt::ISODate));
        return false;
    }
    return startedAt.secsTo(now) >= kUnknownProgramKeptSecs;
}

struct Candidate {
    QString record;
    QString folder;
    QString mark; // of the program started from it
    lw::ProcessState state = lw::ProcessState::Unknown;
};

} // namespace

bool WasStarted(const ListedComponent& listed) {
    const QString started = LWGetSetting(UpdateSettings::VersionsSection(listed.Name), kStartedVersion, QString());
    return !started.trimmed().isEmpty() && !listed.Version().isNewerThan(UpdateSettings::VersionFromText(started));
}

QString NoteStartingPackage(const ListedComponent& listed, const QString& packageFolder) {
    return addRecord({{kEntry, listed.Name}, {kFolder, packageFolder}, {kAt, nowText()}});
}

void ForgetStartingPackage(const QString& record) { forget(record); }

void NoteStartedComponent(const ListedComponent& listed, const QString& packageFolder, const QString& processMark) {
    const QStringList all = records();
    const auto noted = std::find_if(all.begin(), all.end(), [&](const QString& record) {
        return LWGetSetting(record, kFolder, QString()) == packageFolder &&
               LWGetSetting(record, kEntry, QString()) == listed.Name;
    });
    if (noted == all.end())
        addRecord({{kEntry, listed.Name}, {kFolder, packageFolder}, {kProcess, processMark}, {kAt, nowText()}});
    else
        LWSetSetting(*noted, kProcess, processMark);
    LWSetSetting(UpdateSettings::VersionsSection(listed.Name), kStartedVersion, listed.Version().text());
}

namespace {

void removeStartedPackages() {
    takeOverOlderNotes();
    std::vector<Candidate> candidates;
    for (const QString& record : records()) {
        try {
            const QString own =
                ownPackageFolder(LWGetSetting(record, kFolder, QString()), LWGetSetting(record, kEntry, QString()));
            if (own.isEmpty()) {
                forget(record); // gone already, or never one to remove
                continue;
            }
            candidates.push_back({record, own, LWGetSetting(record, kProcess, QString())});
        } catch (const std::exception&) {
            // One record that cannot be read does not keep the others from being handled.
        }
    }
    if (candidates.empty())
        return;
    // The machine's processes are looked through once for all the packages, not once for each.
    QStringList marks;
    for (const Candidate& c : candidates)
        marks << c.mark;
    const std::vector<lw::ProcessState> states = lw::processStates(marks);
    for (size_t i = 0; i < candidates.size(); ++i)
        candidates[i].state = states[i];
    std::erase_if(candidates, [](const Candidate& c) { return c.state == lw::ProcessState::Running; });
    if (candidates.empty())
        return;
    std::vector<lw::WatchedFolder> watched;
    for (const Candidate& c : candidates)
        watched.push_back({c.folder, c.mark});
    // A helper may have left the session of the program started from the package (a daemon,
    // an elevated helper, a service of the user's service manager) and still work in it.
    const std::vector<lw::FolderUse> uses = lw::FolderUseProbe::instance().use(watched);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates[i];
        try {
            const lw::FolderUse use = i < uses.size() ? uses[i] : lw::FolderUse::Unknown;
            if (use == lw::FolderUse::Used)
                continue;
            const bool told = c.state == lw::ProcessState::Ended && use == lw::FolderUse::Unused;
            if (!told && !keptDayPassed(c.record))
                continue;
            // A folder that could not be removed whole is tried again at the next check or start.
            if (QDir(c.folder).removeRecursively() || !QFileInfo::exists(c.folder))
                forget(c.record);
        } catch (const std::exception&) {
        }
    }
}

} // namespace

void RemoveStartedPackages() {
    const std::lock_guard lock(g_pass);
    removeStartedPackages();
}

void RemoveStartedPackagesInBackground() {
    lw::WorkerPool().start([] {
        const std::unique_lock lock(g_pass, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        try {
            removeStartedPackages();
        } catch (const std::exception&) {
            // Tried again at the next check or start.
        }
    });
}

} // namespace LWSnipeManager
