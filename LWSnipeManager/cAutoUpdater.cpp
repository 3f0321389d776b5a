#include "LWSnipeManager/cAutoUpdater.h"

#include "LWParseEngine/cNetManager.h"
#include "LWSnipeManager/InstalledVersions.h"
#include "LWSnipeManager/StartedPackages.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWSnipeManager/cComponentGetter.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Clock.h"
#include "platform/Folders.h"

#include <QDir>

#include <algorithm>

namespace LWSnipeManager {

namespace {

cAutoUpdater::NetProbes& probes() {
    static cAutoUpdater::NetProbes p;
    return p;
}

// The answer of a finished connection test: at once when the last one is recent, else once
// a new one has ended. Asking before the first test ends does not read as "offline".
void whenDetected(std::function<void(bool)> done) {
    if (probes().detected)
        return done(probes().detected());
    LWParseEngine::cNetDetector::NetDetected(std::move(done));
}

// The launcher moves each prepared file out of its package's folder; the folders it leaves
// empty go at the next check.
void removeEmptiedPackageFolders() {
    QDir updates(lw::dataPath(QStringLiteral("TEMP/Updates")));
    for (const QString& folder : updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        updates.rmdir(folder); // only an empty one goes
}

} // namespace

void cAutoUpdater::SetNetProbes(NetProbes p) { probes() = std::move(p); }

bool UpdateCheckDue(bool onStart, bool none, bool weekly, bool daily, int days) {
    if (onStart)
        return true;
    if (none)
        return false;
    if (weekly)
        return days > 7;
    if (daily)
        return days > 0;
    return false;
}

short cAutoUpdater::DaysSinceLastRun() const {
    try {
        const QDate last = UpdateSettings::LastSuccessfulCheckDate();
        if (!last.isValid())
            return 100;
        const qint64 days = last.daysTo(lw::Clock::instance().now().date());
        return static_cast<short>(std::clamp<qint64>(days, 0, 100));
    } catch (const std::exception&) {
        return 100;
    }
}

void cAutoUpdater::RunUpdateCheck() {
    using namespace UpdateSettings;
    // What the launcher did with the last cycle's records decides which versions are in place.
    try {
        LearnInstalledVersions();
        RemoveStartedPackagesInBackground();
    } catch (const std::exception&) {
    }
    bool due = false;
    try {
        due = UpdateCheckDue(UpdateOnStart.isTrue(), UpdateNone.isTrue(), UpdateWeekly.isTrue(), UpdateDaily.isTrue(),
                             DaysSinceLastRun());
    } catch (const std::exception&) {
    }
    if (!due)
        return;
    // The connection test answers once it has ended: the check is asked for from its answer.
    auto online = [key = Key()](bool connected) {
        if (!connected)
            return;
        try {
            if (NewUpdateFound.isTrue()) {
                NewUpdateFound.write(QStringLiteral("FALSE"));
                return;
            }
        } catch (const std::exception&) {
        }
        try {
            Context().RequestProcess(key);
        } catch (const std::exception&) {
        }
    };
    try {
        if (probes().connected)
            online(probes().connected());
        else
            LWParseEngine::cNetManager().Refresh(online);
    } catch (const std::exception&) {
    }
}

void cAutoUpdater::Execute() {
    UpdateCycle::Status(QStringLiteral("Checking for Program Updates..."));
    whenDetected([key = Key()](bool connected) {
        // Called from the connection test's end, outside the scheduler's own guard.
        try {
            checkForUpdates(connected);
        } catch (const std::exception& e) {
            UpdateCycle::Status(QString::fromStdString(e.what()));
        }
        if (Context().Linker())
            Context().Linker()->ProcessComplete(key);
    });
}

void cAutoUpdater::checkForUpdates(bool connected) {
    if (!connected) {
        UpdateCycle::Status(QStringLiteral("Internet Not Detected.  Process Aborted."));
    } else {
        LearnInstalledVersions();
        RemoveStartedPackagesInBackground();
        removeEmptiedPackageFolders();
        const int cycle = UpdateCycle::Begin();
        LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable> lists;
        for (const auto& entry : gUpdateables.entries()) {
            auto getter = std::make_shared<cComponentGetter>(cycle);
            getter->Updater = entry.item;
            gPendingLists.Add(getter, entry.item->UpdateSource());
            lists.Add(getter, entry.item->UpdateSource());
        }
        if (gPendingLists.isEmpty()) {
            UpdateCycle::Status(QStringLiteral("No New Components Available."));
            UpdateCycle::Finished(false);
        } else if (Context().Linker()) {
            Context().Linker()->DownloadsRequested(lists);
        }
    }
}

} // namespace LWSnipeManager
