#include "LWSnipeManager/StartedPackages.h"

#include "LWSnipeManager/PackagePreparer.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/FolderRemoval.h"
#include "platform/Folders.h"
#include "platform/FolderUse.h"
#include "platform/InstallRecord.h"
#include "platform/ProcessMark.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace LWSnipeManager {

using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;
using LWTypeLibrary::SettingsKey;

namespace {

const QString kStartedVersion = QStringLiteral("StartedVersion");
// One section per started package below this one, named by a number.
const QString kPackages = QStringLiteral("StartedPackages");
// In that section: the number given to the latest record.
const QString kLastNumber = QStringLiteral("Last");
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

std::mutex g_hookLock;
std::function<void(const QString&)> g_beforeRemoval;

QString nowText() { return lw::Clock::instance().now().toString(Qt::ISODate); }

QStringList records() {
    QStringList sections;
    for (const QString& n : lw::Registry::subKeys(lw::RegistryHive::CurrentUser, SettingsKey(kPackages)))
        sections << kPackages + QLatin1Char('\\') + n;
    return sections;
}

// A new record holding `values`, written at once: a record cut short by a failed write would
// name a folder without its entry, which then is never removed. Its number is past every
// record's and every number given before: a pass that read a record forgotten since must not
// forget a new one of the same number.
QString addRecord(const QList<std::pair<QString, QString>>& values) {
    const std::lock_guard lock(g_addingRecord);
    QStringList taken = lw::Registry::subKeys(lw::RegistryHive::CurrentUser, SettingsKey(kPackages));
    taken << LWGetSetting(kPackages, kLastNumber, QString());
    const QString number = NumberPast(taken);
    const QString section = kPackages + QLatin1Char('\\') + number;
    QList<std::pair<QString, lw::RegistryValue>> stored;
    for (const auto& [key, value] : values)
        stored.append({key, lw::RegistryValue::string(value)});
    if (!lw::Registry::setValues(lw::RegistryHive::CurrentUser, SettingsKey(kPackages),
                                 {{kLastNumber, lw::RegistryValue::string(number)}}) ||
        !lw::Registry::setValues(lw::RegistryHive::CurrentUser, SettingsKey(section), stored))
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
        if (lw::WorkEnding())
            return;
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

// The text values of a record, by their names folded (as the registry compares them).
QHash<QString, QString> recordTexts(const QString& record) {
    QHash<QString, QString> texts;
    for (const auto& [name, value] : lw::Registry::values(lw::RegistryHive::CurrentUser, SettingsKey(record)))
        if (lw::RegistryValue::isStringType(value.type))
            texts.insert(name.toCaseFolded(), value.text);
    return texts;
}

// What a pass judges every record by, looked at once for all of them.
struct Surroundings {
    QString updates;        // TEMP/Updates as a real path; empty when it is not there
    QString updatesAsNamed; // and as the data folder's path names it
    std::unique_ptr<lw::HeldFolder> updatesFolder;
    QStringList pendingFiles; // the files pending install records name, as written and as real paths
};

Surroundings lookAround() {
    Surroundings s;
    s.updatesAsNamed = QDir::cleanPath(lw::dataPath(QStringLiteral("TEMP/Updates")));
    s.updates = QFileInfo(s.updatesAsNamed).canonicalFilePath();
    s.updatesFolder = std::make_unique<lw::HeldFolder>(s.updates);
    if (!s.updatesFolder->isOpen())
        s.updates.clear();
    const QDir temp(lw::dataPath(QStringLiteral("TEMP")));
    for (const QString& record : temp.entryList({QStringLiteral("*.dat")}, QDir::Files)) {
        const std::optional<lw::InstallRecord> pending = lw::readInstallRecord(temp.filePath(record));
        if (!pending)
            continue;
        const QString location = QDir::cleanPath(pending->location.trimmed());
        s.pendingFiles << location;
        if (const QString real = QFileInfo(location).canonicalFilePath(); !real.isEmpty() && real != location)
            s.pendingFiles << real;
    }
    return s;
}

// A package folder a record may remove, as the pass found it.
struct PackageFolder {
    QString path; // its real path
    QString name; // its name in TEMP/Updates
    lw::FolderIdentity identity;
};

// The package folder `folder` names, when it is one the update made for the entry `name`
// directly in TEMP/Updates (a folder, not a link) and no pending install record uses it;
// otherwise nothing. A record edited by hand (TEMP/Updates itself, with or without a trailing
// slash, a folder outside, another entry's package) must never cost a pending install or
// anything else.
std::optional<PackageFolder> ownPackageFolder(const QString& folder, const QString& name, const Surroundings& around) {
    const QString clean = QDir::cleanPath(folder.trimmed());
    const QFileInfo info(clean);
    if (clean.isEmpty() || name.isEmpty() || !info.isAbsolute() || around.updates.isEmpty() ||
        !info.fileName().startsWith(PackageFolderPrefix(name)))
        return std::nullopt;
    // Directly in TEMP/Updates: named as the data folder's path names it (which is TEMP/Updates
    // whatever it resolves to), or as it really is.
    const QString above = info.absolutePath();
    if (above != around.updatesAsNamed && above != around.updates &&
        QFileInfo(above).canonicalFilePath() != around.updates)
        return std::nullopt;
    const std::optional<lw::FolderIdentity> identity = around.updatesFolder->identity(info.fileName());
    if (!identity)
        return std::nullopt;
    PackageFolder found{around.updates + QLatin1Char('/') + info.fileName(), info.fileName(), *identity};
    const QString inside = found.path + QLatin1Char('/');
    for (const QString& pending : around.pendingFiles)
        if (pending.startsWith(inside))
            return std::nullopt;
    return found;
}

// Whether the day a package is kept when its use cannot be told has passed since its start
// (`startedAtText`, as the record holds it).
bool keptDayPassed(const QString& record, const QString& startedAtText) {
    const QDateTime now = lw::Clock::instance().now();
    QDateTime startedAt = QDateTime::fromString(startedAtText.trimmed(), Qt::ISODate);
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
    PackageFolder folder;
    QString mark;      // of the program started from it
    QString startedAt; // as the record holds it
    lw::ProcessState state = lw::ProcessState::Unknown;
};

} // namespace

QString NumberPast(const QStringList& numbers) {
    QString highest;
    for (const QString& number : numbers) {
        const bool digits = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        });
        if (!digits)
            continue;
        qsizetype lead = 0;
        while (lead + 1 < number.size() && number.at(lead) == QLatin1Char('0'))
            ++lead;
        const QString n = number.mid(lead);
        if (n.size() > highest.size() || (n.size() == highest.size() && n > highest))
            highest = n;
    }
    if (highest.isEmpty())
        return QStringLiteral("1");
    qsizetype i = highest.size() - 1;
    for (; i >= 0 && highest.at(i) == QLatin1Char('9'); --i)
        highest[i] = QLatin1Char('0');
    if (i < 0)
        highest.prepend(QLatin1Char('1'));
    else
        highest[i] = QChar(highest.at(i).unicode() + 1);
    return highest;
}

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
    const QStringList all = records();
    if (all.isEmpty())
        return; // as at nearly every start and check
    const Surroundings around = lookAround();
    std::vector<Candidate> candidates;
    // What the pass writes reaches the settings file at its end, in one write, also when the
    // program's end stops it early: a write for each record would cost the whole file each time.
    QStringList forgotten;
    lw::RegistryBatch batch;
    const auto settle = qScopeGuard([&] {
        batch.commit();
        if (!forgotten.isEmpty())
            lw::Registry::deleteKeys(lw::RegistryHive::CurrentUser, forgotten);
    });
    for (const QString& record : all) {
        if (lw::WorkEnding())
            return;
        try {
            const QHash<QString, QString> texts = recordTexts(record);
            const auto text = [&texts](const QString& name) { return texts.value(name.toCaseFolded()); };
            const std::optional<PackageFolder> own = ownPackageFolder(text(kFolder), text(kEntry), around);
            if (!own) {
                forgotten << SettingsKey(record); // gone already, or never one to remove
                continue;
            }
            candidates.push_back({record, *own, text(kProcess), text(kAt)});
        } catch (const std::exception&) {
            // One record that cannot be read does not keep the others from being handled.
        }
    }
    if (candidates.empty() || lw::WorkEnding())
        return;
    // The machine's processes are looked through once for all the packages, not once for each.
    QStringList marks;
    for (const Candidate& c : candidates)
        marks << c.mark;
    const std::vector<lw::ProcessState> states = lw::processStates(marks);
    for (size_t i = 0; i < candidates.size(); ++i)
        candidates[i].state = states[i];
    std::erase_if(candidates, [](const Candidate& c) { return c.state == lw::ProcessState::Running; });
    if (candidates.empty() || lw::WorkEnding())
        return;
    std::vector<lw::WatchedFolder> watched;
    for (const Candidate& c : candidates)
        watched.push_back({c.folder.path, c.mark});
    // A helper may have left the session of the program started from the package (a daemon,
    // an elevated helper, a service of the user's service manager) and still work in it.
    const std::vector<lw::FolderUse> uses = lw::FolderUseProbe::instance().use(watched);
    std::function<void(const QString&)> beforeRemoval;
    {
        const std::lock_guard hold(g_hookLock);
        beforeRemoval = g_beforeRemoval;
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (lw::WorkEnding())
            return;
        const Candidate& c = candidates[i];
        try {
            const lw::FolderUse use = i < uses.size() ? uses[i] : lw::FolderUse::Unknown;
            if (use == lw::FolderUse::Used)
                continue;
            const bool told = c.state == lw::ProcessState::Ended && use == lw::FolderUse::Unused;
            if (!told && !keptDayPassed(c.record, c.startedAt))
                continue;
            if (beforeRemoval)
                beforeRemoval(c.folder.path);
            // Only the folder checked goes, never what a link put in its place points to. One that
            // could not be removed whole is tried again at the next check or start.
            if (around.updatesFolder->removeAsFound(c.folder.name, c.folder.identity))
                forgotten << SettingsKey(c.record);
        } catch (const std::exception&) {
        }
    }
}

} // namespace

void RemoveStartedPackages() {
    const std::lock_guard lock(g_pass);
    removeStartedPackages();
}

void SetPackageRemovalHookForTesting(std::function<void(const QString& folder)> hook) {
    const std::lock_guard hold(g_hookLock);
    g_beforeRemoval = std::move(hook);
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
