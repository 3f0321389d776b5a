#include "LWSnipeManager/ui/Program.h"

#include "LWDataManager/cSharer.h"
#include "LWEditManager/ui/cEditManager.h"
#include "LWEditManager/ui/cFormEvents.h"
#include "LWEditManager/ui/cSharer.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/ui/cSharer.h"
#include "LWProcessManager/ui/cSharer.h"
#include "LWSnipeManager/DeferredWork.h"
#include "LWSnipeManager/cDatabaseBackup.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/UpdateCycle.h"
#include "LWSnipeManager/cAutoUpdater.h"
#include "LWSnipeManager/cSharer.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/cConfigurations.h"
#include "LWSnipeManager/ui/ShellCommands.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWSnipeManager/ui/frmConfigMan.h"
#include "LWSnipeManager/ui/frmEBaySearch.h"
#include "LWSnipeManager/ui/frmFavorites.h"
#include "LWSnipeManager/ui/frmSplash.h"
#include "LWTypeLibrary/cSharer.h"
#include "LWTypeLibrary/ui/FormPlacement.h"
#include "LWTypeLibrary/ui/cMessageBox.h"
#include "LWViewManager/ui/cSharer.h"
#include "platform/Clock.h"
#include "platform/PromptEnding.h"
#include "platform/Prompter.h"
#include "platform/ProgramStarter.h"
#include "platform/WorkerPool.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace LWSnipeManager {

namespace {

// The windows of the start-up, the splash and the main window, over the engine that runs
// the processes with or without them.
class ShellHost final : public StartUpHost {
public:
    ShellHost(ProgramParts& parts, Engine& engine) : m_parts(parts), m_engine(engine) {}
    ~ShellHost() override { delete m_splash; }

    frmBrowser* MainWindow() const { return m_main.get(); }
    std::unique_ptr<frmBrowser> TakeMainWindow() { return std::move(m_main); }

    void ShowSplash() override {
        m_splash = new frmSplash;
        m_splash->show();
        QCoreApplication::processEvents();
    }
    void SetStatus(const QString& text) override {
        if (m_splash)
            m_splash->SetStatus(text);
    }
    void Wait(int ms) override {
        if (m_endRequested)
            return;
        QEventLoop loop;
        m_waiting = &loop;
        auto timer = lw::Clock::instance().createTimer([&loop] { loop.quit(); });
        timer->start(ms);
        loop.exec();
        m_waiting = nullptr;
    }
    bool EndRequested() const override { return m_endRequested; }
    // The program is asked to end: a wait of the start-up ends at once.
    void RequestEnd() {
        m_endRequested = true;
        if (m_waiting)
            m_waiting->quit();
    }
    void LoadMainWindow() override {
        frmBrowser::Parts parts{m_parts.browser, m_parts.clock ? m_parts.clock() : nullptr};
        // The engine starts before the window that shows it, and runs on without it.
        m_engine.Start();
        m_main = std::make_unique<frmBrowser>(m_engine, std::move(parts));
        if (auto* settings = dynamic_cast<frmConfigMan*>(gConfigManager.get()))
            settings->SetOwner(m_main.get());
        generalSettingsActions().refreshStatusWindow = [window = m_main.get()] { window->RefreshStatusManager(); };
        // A new account in the account editor, which opens without blocking.
        generalSettingsActions().createAccount = [](std::function<void()> closed) {
            LWEditManager::cEditManager manager;
            manager.EditRecords(QString(), QStringLiteral("User"), Context().Connection(), -1);
            if (const auto events = manager.Events(); events && closed)
                QObject::connect(events.get(), &LWEditManager::cFormEvents::deActivated, events.get(),
                                 std::move(closed));
        };
        WireBrowserWindows(m_main.get());
        // The menu's sleep mode: the tray, or the window minimised where there is none.
        if (!shellCommands().sleep)
            shellCommands().sleep = [window = m_main.get()] { window->mnuSleep_Click(); };
    }
    void LoadData(const LWTypeLibrary::Collection<LWTypeLibrary::IProcess>& processes,
                  const LWTypeLibrary::Collection<LWTypeLibrary::IDisplay>& displays,
                  const LWTypeLibrary::Collection<LWTypeLibrary::IViewMenu>& viewMenus,
                  LWTypeLibrary::cLinker&) override {
        m_engine.LoadProcesses(processes);
        if (m_main)
            m_main->LoadData(displays, viewMenus);
    }
    void ShowForm() override { m_main->ShowForm(); }
    void Sleep() override { m_main->mnuSleep_Click(); }
    void RunUpdateCheck() override { cAutoUpdater().RunUpdateCheck(); }
    void UnloadSplash() override {
        if (m_splash)
            m_splash->close();
    }
    void UnloadAllWindows() override {
        UnloadSplash();
        if (m_main)
            m_main->Unload();
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
    }

private:
    ProgramParts& m_parts;
    Engine& m_engine;
    QPointer<frmSplash> m_splash;
    std::unique_ptr<frmBrowser> m_main;
    bool m_endRequested = false;
    QPointer<QEventLoop> m_waiting;
};

// SIGTERM and SIGINT reach the event loop through a socket pair.
int g_signalFds[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[0], &byte, 1);
}

std::unique_ptr<QSocketNotifier> watchEndSignals(std::function<void()> onEnd) {
    if (g_signalFds[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalFds) != 0)
        return nullptr;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    auto notifier = std::make_unique<QSocketNotifier>(g_signalFds[1], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [onEnd = std::move(onEnd)] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_signalFds[1], &byte, 1);
        onEnd();
    });
    return notifier;
}

} // namespace

std::vector<ComponentFactory> FixedComponents() {
    return {
        {QStringLiteral("LWSnipeManager.cSharer"),
         [] {
             cSharer::Parts parts;
             parts.generalSettings = [] { return std::make_shared<cConfigurations>(); };
             return std::make_shared<cSharer>(std::move(parts));
         }},
        {QStringLiteral("LWTypeLibrary.cSharer"), [] { return std::make_shared<LWTypeLibrary::cSharer>(); }},
        {QStringLiteral("LWProcessManager.cSharer"), [] { return std::make_shared<LWProcessManager::cSharer>(); }},
        {QStringLiteral("LWParseEngine.cSharer"), [] { return std::make_shared<LWParseEngine::cSharer>(); }},
        {QStringLiteral("LWViewManager.cSharer"), [] { return std::make_shared<LWViewManager::cSharer>(); }},
        {QStringLiteral("LWEditManager.cSharer"), [] { return std::make_shared<LWEditManager::cSharer>(); }},
        {QStringLiteral("LWDataManager.cSharer"), [] { return std::make_shared<LWDataManager::cSharer>(); }},
    };
}

int RunMain(QApplication& app, const QStringList& arguments, ProgramParts parts) {
    const StartMode mode = ParseCommandLine(arguments);
    if (mode == StartMode::Refused) {
        lw::Prompter::instance().message(QString::fromLatin1(RefusedCommandLineText), ProjectName,
                                         lw::PromptButtons::Ok, lw::PromptIcon::Critical);
        return 1;
    }
    app.setQuitOnLastWindowClosed(false);
    // Every window opens readable on this desktop: at the size its content needs, on screen.
    LWTypeLibrary::PlaceNewWindowsOnShow(&app);
    // A restart the program asks for waits for the editors holding changes.
    SetUnsavedEditorsProbe([] { return LWEditManager::EditorForms::WithUnsavedChanges(); });
    // Failures of the background update are told without stopping anything.
    UpdateCycle::SetNoticeSink(
        [](const QString& text, const QString& title) { LWTypeLibrary::LWMessageBox(text, 48, title); });
    gConfigManager = std::make_shared<frmConfigMan>();
    if (parts.fixedComponents.empty())
        parts.fixedComponents = FixedComponents();
    if (!parts.clock)
        parts.clock = [] { return std::make_shared<LWParseEngine::cEBayClock>(); };

    // The engine is there before the main window and ends after it.
    Engine engine;
    ShellHost host(parts, engine);
    bool starting = true;
    bool endRequested = false;
    lw::resetEnding();
    const auto notifier = watchEndSignals([&] {
        endRequested = true;
        // Nobody may be there to answer: an open box is closed as its Cancel would, and
        // nothing is asked from now on; what the end meets goes to the log.
        lw::endWithoutAsking();
        // The work in the background stops at its next step while the windows close.
        lw::StopBackgroundWork();
        host.RequestEnd();
        if (!starting && host.MainWindow())
            host.MainWindow()->close();
        // During the start-up, the start goes its way and the program ends after it.
    });

    int exitCode = 0;
    {
        StartUpSequence startUp(host, std::move(parts.fixedComponents), mode, engine.SharedLinker());
        startUp.SetDatabaseWaitMs(parts.databaseWaitMs);
        const StartUpSequence::Outcome outcome = startUp.Start();
        starting = false;
        if (outcome == StartUpSequence::Outcome::Running) {
            frmBrowser* window = host.MainWindow();
            QObject::connect(window, &frmBrowser::unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
            QStringList names;
            for (const auto& entry : gSharers.entries())
                names << entry.key;
            QTextStream(stdout) << "Lotwise is running: " << names.join(QStringLiteral(", ")) << Qt::endl;
            if (endRequested) {
                window->close();
            } else {
                // Bids an earlier run's end left with an unknown outcome are shown once the
                // windows are up, also in the tray's sleep mode: the row alone is easily missed.
                TellUnknownOutcomes();
            }
            if (!window->IsUnloaded())
                app.exec();
            StopTellingUnknownOutcomes();
            // A backup still being taken is completed before the program ends or restarts.
            FinishRunningBackup(!endRequested);
            const bool restarting =
                window->RestartRequested() && lw::ProgramStarter::instance().startDetached(LauncherPath(), {});
            if (!restarting) {
                const QString why = window->RestartRequested() ? QStringLiteral("the launcher could not be started")
                                                               : QStringLiteral("Lotwise ended before it restarted");
                for (const QString& text : SettleDeferredDatabaseWork(window->RestartPostponed(), why)) {
                    qWarning("%s", qPrintable(text));
                    // Ended by a signal, nobody may be there to close a box.
                    if (!endRequested)
                        lw::Prompter::instance().message(text, ProgramTitle, lw::PromptButtons::Ok,
                                                         lw::PromptIcon::Warning);
                }
            }
        } else if (outcome != StartUpSequence::Outcome::Ended) {
            exitCode = 1;
        }
        // Whatever ended the program, its background work is told to stop before the windows
        // go, as on a signal: a view closing then keeps its rows for the process's exit
        // rather than spending the end freeing them.
        lw::StopBackgroundWork();
        // The window goes first, then the components; the engine with the scheduler, the
        // downloads and the relay last.
        generalSettingsActions() = {};
        ResetShellCommands();
        host.TakeMainWindow().reset();
        gSharers.Clear();
        gUpdateables.Clear();
        Context().Reset();
    }
    gConfigManager.reset();
    SetUnsavedEditorsProbe({});
    // A close, a logout and a signal end here alike, whatever runs: every pool's jobs stop at
    // their next step and are waited for (bounded), so that none runs into the program's exit.
    if (!lw::EndBackgroundWork())
        qWarning("Background work did not stop within %d ms of the end.", lw::kWorkEndBoundMs);
    lw::resetEnding();
    return exitCode;
}

} // namespace LWSnipeManager
