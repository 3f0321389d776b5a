#include "LWSnipeManager/StartUpSequence.h"

#include "LWDataManager/cDataManager.h"
#include "LWSnipeManager/DatabaseWait.h"
#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/cShareManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Error.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "platform/Prompter.h"
#include "platform/ado/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace LWSnipeManager {

namespace {

void report(const std::optional<DeferredProblem>& problem) {
    if (problem)
        lw::Prompter::instance().message(problem->text, problem->title, lw::PromptButtons::Ok, lw::PromptIcon::Warning);
}

// One file made and removed in `folder`; the failure's text, or nothing when it could.
std::optional<QString> cannotWriteIn(const QString& folder) {
    if (!QDir().mkpath(folder))
        return QStringLiteral("it cannot be created");
    QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    return std::nullopt;
}

// After an opening that met another program's lock for a moment.
constexpr int RetryOpeningMs = 250;

QString seconds(int ms) { return QString::number((ms + 999) / 1000); }

} // namespace

QString DatabaseWaitText(int waitMs) {
    return lw::ado::busyDescription() +
           QStringLiteral(".  Waiting up to %1 seconds for it to finish...").arg(seconds(waitMs));
}

QString DatabaseHeldText(const QString& path, int waitMs) {
    return QStringLiteral("Another program holds the Lotwise database %1 and has not let go of it for %2 seconds: a "
                          "database tool with changes that are not saved, or a program writing to it.  Close that "
                          "program (or save or undo its changes), then choose Retry.  Cancel ends Lotwise; the "
                          "database is not changed.")
        .arg(QDir::toNativeSeparators(path), seconds(waitMs));
}

QString DatabaseDiskFullText(const QString& path) {
    return QStringLiteral("The disk holding the Lotwise database %1 is full, so Lotwise cannot open it.  Free room on "
                          "that disk, then choose Retry.  Cancel ends Lotwise; the database is not changed.")
        .arg(QDir::toNativeSeparators(path));
}

void CheckDataFolderWritable() {
    // Nobody may believe snipes are armed while their outcome, the pages of a bid or the
    // database's journal have nowhere to go.
    for (const QString& folder : {lw::dataFolder(), lw::dataPath(QStringLiteral("TEMP"))})
        if (const auto why = cannotWriteIn(folder))
            throw lw::Error(75,
                            QStringLiteral("Lotwise cannot write in its folder %1 (%2), so it could neither send "
                                           "snipes nor record them. Make the folder writable, then start Lotwise "
                                           "again.")
                                .arg(QDir::toNativeSeparators(folder), *why),
                            ProjectName);
}

StartUpSequence::StartUpSequence(StartUpHost& host, std::vector<ComponentFactory> fixedComponents, StartMode mode,
                                 std::shared_ptr<LWTypeLibrary::cLinker> linker)
    : m_host(host), m_fixed(std::move(fixedComponents)), m_mode(mode), m_linker(std::move(linker)),
      m_lock(lw::InstanceLock::mainProgramLockPath()) {}

StartUpSequence::~StartUpSequence() = default;

StartUpSequence::Outcome StartUpSequence::Start() {
    try {
        m_host.ShowSplash();
        m_host.SetStatus(QStringLiteral("Checking for Previous Instance..."));
        const Previous previous = waitForPreviousInstance();
        if (previous == Previous::EndRequested) {
            m_host.UnloadSplash();
            return Outcome::Ended;
        }
        if (previous == Previous::Running) {
            lw::Prompter::instance().message(QStringLiteral("A Current instance of this program is already running."),
                                             QStringLiteral("Close Program or Reboot"), lw::PromptButtons::Ok,
                                             lw::PromptIcon::Warning);
            m_host.UnloadSplash();
            return Outcome::AnotherInstance;
        }
        return run() ? Outcome::Running : Outcome::DatabaseHeld;
    } catch (const std::exception& e) {
        failure(e);
        return Outcome::Failed;
    }
}

StartUpSequence::Previous StartUpSequence::waitForPreviousInstance() {
    for (int check = 0; check < InstanceChecks; ++check) {
        if (m_host.EndRequested())
            return Previous::EndRequested;
        if (m_lock.tryLock())
            return Previous::Gone;
        m_host.SetStatus(QStringLiteral("Waiting for Other Instances to Close..."));
        m_host.Wait(InstanceWaitMs);
    }
    return m_host.EndRequested() ? Previous::EndRequested : Previous::Running;
}

bool StartUpSequence::run() {
    cShareManager shareManager(m_linker);
    QObject::connect(&shareManager, &cShareManager::StatusChange,
                     [this](const QString& text) { m_host.SetStatus(text); });
    m_linker = shareManager.Linker();
    // Whatever an earlier start left, this one has not brought its components up yet.
    RemoveStartPassedMark();

    report(RemovePluginFileAtStart());
    m_host.SetStatus(QStringLiteral("Loading Application Window..."));
    m_host.LoadMainWindow();
    report(ResetDatabaseAtStart());
    report(RestoreDatabaseAtStart());

    CheckDataFolderWritable();
    if (!openDatabase(shareManager)) {
        m_host.UnloadAllWindows();
        return false;
    }
    if (!Context().Connection())
        throw lw::Error(121,
                        QStringLiteral("There seems to be a critical error when attempting to load the database.  If "
                                       "this keeps happening, you may need to delete your database and let Lotwise "
                                       "create a new one for you.  Then, you can restore your data from a prior "
                                       "backup.  The database is located at: \r\n") +
                            QDir::toNativeSeparators(DatabasePath()),
                        ProjectName);

    for (const ComponentFactory& factory : m_fixed) {
        LWTypeLibrary::ISharerPtr sharer = factory.create();
        if (!sharer)
            throw lw::Error(429, QStringLiteral("ActiveX component can't create object: ") + factory.progId,
                            ProjectName);
        shareManager.Share(sharer);
    }
    for (const auto& plugin : m_loader.GetSharers(ComponentsFolder()))
        shareManager.Share(plugin);

    if (gConfigManager)
        for (const auto& page : shareManager.Configurations())
            gConfigManager->Add(page);
    gSharers = shareManager.Sharers();
    gUpdateables = shareManager.Updateables();

    m_host.SetStatus(QStringLiteral("Loading Processes and Displays..."));
    m_host.LoadData(shareManager.Processes(), shareManager.Displays(), shareManager.ViewMenus(), *m_linker);
    // From here the status line is there to tell what the platform did on its own (a
    // damaged file set aside), also what it did before.
    lw::setNoticeHandler([weak = std::weak_ptr<LWTypeLibrary::cLinker>(m_linker)](const QString& text) {
        if (const auto linker = weak.lock())
            linker->StatusChange(text, 1);
    });

    m_host.SetStatus(QStringLiteral("Opening Web Browser..."));
    if (m_mode == StartMode::Sleep)
        m_host.Sleep();
    else
        m_host.ShowForm();

    const auto sharers = gSharers;
    for (const auto& sharer : sharers) {
        const QString name = sharer->Name();
        m_host.SetStatus(QStringLiteral("Executing Process ") + name + QStringLiteral(" Startup..."));
        // A failing start-up hook ends the start with the crash marker: an update that broke
        // a component reaches the launcher's roll-back offer at the next start.
        try {
            sharer->Execute();
        } catch (const std::exception& e) {
            const auto* error = dynamic_cast<const lw::Error*>(&e);
            throw lw::Error(error ? error->number() : 440, name + QStringLiteral(": ") + DescriptionOf(e), SourceOf(e));
        }
    }

    // The components are up: what the last installation replaced is no longer wanted. Ended
    // by a signal meanwhile, the start is not taken as one that passed.
    if (!m_host.EndRequested())
        WriteStartPassedMark();
    m_host.RunUpdateCheck();
    if (m_loader.RestartNeeded)
        m_linker->RestartRequested();
    m_host.UnloadSplash();
    return true;
}

bool StartUpSequence::openDatabase(cShareManager& shareManager) {
    const QString path = DatabasePath();
    qint64 deadline = lw::Clock::instance().monotonicMs() + m_databaseWaitMs;
    // Looked at only once an opening has failed: a free database, as nearly always, is opened
    // at once, without a look of its own at every start.
    for (bool first = true;; first = false) {
        if (!first && !waitWhileHeld(path, deadline))
            return false;
        try {
            Context().SetConnection(shareManager.Connection());
            return true;
        } catch (const lw::Error& e) {
            // Held by another program: waited for.
            const bool held = DatabaseHeld(path);
            if (lw::ado::isBusy(e) || held) {
                if (!held) {
                    if (lw::Clock::instance().monotonicMs() < deadline)
                        m_host.Wait(RetryOpeningMs);
                    else if (!askToRetry(DatabaseHeldText(path, m_databaseWaitMs)))
                        return false;
                    else
                        deadline = lw::Clock::instance().monotonicMs() + m_databaseWaitMs;
                }
                continue;
            }
            // A database that is another program's, or that cannot be written, is named as such.
            if (e.number() == LWDataManager::cDataManager::ForeignDatabaseError ||
                e.number() == LWDataManager::cDataManager::UnwritableDatabaseError)
                throw lw::Error(e.number(), e.description(), ProjectName);
            // No fault of the database, which is never to be deleted for it: waited for, as a
            // database another program holds.
            if (lw::hasNoRoom(QFileInfo(path).absolutePath())) {
                qWarning("Opening the database failed: %s", qPrintable(e.description()));
                if (!askToRetry(DatabaseDiskFullText(path)))
                    return false;
                continue;
            }
            qWarning("Opening the database failed: %s", qPrintable(e.description()));
        } catch (const std::exception& e) {
            // The user is told where the database is; the cause goes to the log.
            qWarning("Opening the database failed: %s", qPrintable(DescriptionOf(e)));
        }
        return true;
    }
}

bool StartUpSequence::waitWhileHeld(const QString& path, qint64& deadline) {
    while (DatabaseHeld(path)) {
        const qint64 left = deadline - lw::Clock::instance().monotonicMs();
        if (left > 0) {
            m_host.SetStatus(DatabaseWaitText(m_databaseWaitMs));
            switch (WaitForDatabase(path, static_cast<int>(left), [this] { return m_host.EndRequested(); })) {
            case DatabaseWait::Free:
                continue;
            case DatabaseWait::Abandoned:
                return false;
            case DatabaseWait::StillHeld:
                break;
            }
        }
        if (!askToRetry(DatabaseHeldText(path, m_databaseWaitMs)))
            return false;
        deadline = lw::Clock::instance().monotonicMs() + m_databaseWaitMs;
    }
    return true;
}

bool StartUpSequence::askToRetry(const QString& text) {
    // Ended by a signal, nobody may be there to answer.
    if (m_host.EndRequested())
        return false;
    qWarning("%s", qPrintable(text));
    return lw::Prompter::instance().message(text, ProgramTitle, lw::PromptButtons::RetryCancel,
                                            lw::PromptIcon::Warning) == lw::PromptAnswer::Retry;
}

void StartUpSequence::failure(const std::exception& e) {
    // Also for whoever started the program without a screen to see the box.
    qWarning("Lotwise cannot start: %s", qPrintable(DescriptionOf(e)));
    lw::Prompter::instance().message(DescriptionOf(e), SourceOf(e), lw::PromptButtons::Ok, lw::PromptIcon::Critical);
    WriteCrashMarker();
    try {
        m_host.UnloadAllWindows();
    } catch (...) {
    }
}

} // namespace LWSnipeManager
