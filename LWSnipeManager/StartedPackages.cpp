#include "LWSnipeManager/StartedPackages.h"

#include "LWSnipeManager/PackageFolders.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/FolderUse.h"
#include "platform/ProcessMark.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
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
using namespace packages;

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
    QString record; // empty: a folder no record names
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
    const QStringList byName = packageFoldersByName();
    if (all.isEmpty() && byName.isEmpty())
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
    bool everyRecordRead = true;
    QSet<QString> named;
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
            named.insert(own->name);
            candidates.push_back({record, *own, text(kProcess), text(kAt)});
        } catch (const std::exception&) {
            // One record that cannot be read does not keep the others from being handled.
            everyRecordRead = false;
        }
    }
    if (lw::WorkEnding())
        return;
    // The processes of the recorded packages are looked through once for all, not once for each.
    QStringList marks;
    for (const Candidate& c : candidates)
        marks << c.mark;
    const std::vector<lw::ProcessState> states =
        marks.isEmpty() ? std::vector<lw::ProcessState>() : lw::processStates(marks);
    for (size_t i = 0; i < candidates.size(); ++i)
        candidates[i].state = states[i];
    // A folder no record names was never started from: only its use is looked at. While a
    // record cannot be read, what it names is not known, and none goes.
    for (const QString& name : byName) {
        if (!everyRecordRead || named.contains(name))
            continue;
        if (const std::optional<PackageFolder> unnamed = unnamedPackageFolder(name, around))
            candidates.push_back({QString(), *unnamed, QString(), QString(), lw::ProcessState::Ended});
    }
    if (candidates.empty() || lw::WorkEnding())
        return;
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
            // A folder no record names is kept its day already (unnamedPackageFolder).
            if (!told && !c.record.isEmpty() && !keptDayPassed(c.record, c.startedAt))
                continue;
            if (beforeRemoval)
                beforeRemoval(c.folder.path);
            // Only the folder checked goes, never what a link put in its place points to. One that
            // could not be removed whole is tried again at the next check or start.
            switch (around.updatesFolder->removeAsFound(c.folder.name, c.folder.identity)) {
            case lw::HeldFolder::Removal::Removed:
                if (!c.record.isEmpty())
                    forgotten << SettingsKey(c.record);
                break;
            case lw::HeldFolder::Removal::AnotherFileSystem:
                // Emptying it would empty that file system: it stays whole, with its record.
                qWarning("The package folder %s holds another file system and is left as it is.",
                         qPrintable(QDir::toNativeSeparators(c.folder.path)));
                break;
            case lw::HeldFolder::Removal::Left:
                break;
            }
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
