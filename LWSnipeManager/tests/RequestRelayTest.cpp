/*
 * Raises each request on a cLinker and checks, through one fake that logs every call made on it,
 * which engine or window target receives it and in what order. Targets stands in for the process,
 * download and status managers, the shell window and the sound player at once, so calls across all
 * of them land in a single list. The fixture builds an EngineRelay and a RequestRelay on the same
 * linker and targets, and it installs the fake as the sound player for the length of each test.
 * Later tests cover settings that change sounds and page bases, restarts gated by the launcher
 * file and by a snipe probe, and a failing target.
 */
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWSnipeManager/RequestRelay.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "tests/support/FakeClock.h"

#include <QFile>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::cLinker;

namespace {

// The engine's and the main window's parts, as one log.
struct Targets : LWTypeLibrary::IProcessManager,
                 LWTypeLibrary::IDownloadManager,
                 LWTypeLibrary::IStatusManager,
                 ShellWindow,
                 SoundPlayer {
    // Each call is recorded as "target.Method argument". Tests clear the log and compare whole
    // lists, so both the order and the count of calls matter.
    QStringList log;
    // When set, Download throws an lw::Error. This lets a test check that the failure reaches the
    // status outputs instead of the caller.
    bool failDownloads = false;
    // Add and Remove record nothing, and no case here expects them.
    void Add(LWTypeLibrary::IProcessPtr) override {}
    void Remove(const QString&) override {}
    void Cancel() override { log << "downloads.Cancel"; }
    void Execute(const QString& key) override { log << "scheduler.Execute " + key; }
    void ProcessComplete(const QString& key) override { log << "scheduler.ProcessComplete " + key; }
    void DownloadCollection(const LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable>& d) override {
        // Only the item count is logged, so two Requests give "downloads.DownloadCollection 2".
        log << QStringLiteral("downloads.DownloadCollection %1").arg(d.Count());
    }
    void Download(LWTypeLibrary::IDownloadablePtr item) override {
        if (failDownloads)
            throw lw::Error(457, "This key is already associated with an element of this collection");
        log << "downloads.Download " + item->ItemData().Key;
    }
    QString Status() const override { return {}; }
    // The status window and the status bar log under different prefixes. A StatusChange is
    // expected on both, bar first, then window.
    void SetStatus(const QString& s) override { log << "statusWindow " + s; }
    void ShowStatusText(const QString& s) override { log << "statusBar " + s; }
    void Navigate(const QString& url) override { log << "browser.Navigate " + url; }
    void ShowPage(const QString& html, const QUrl& base) override {
        // The base URL is logged with the page so the tests can check which site a page is
        // resolved against.
        log << "browser.ShowPage " + html + " at " + base.toString();
    }
    void ShowWindow() override { log << "window.Show"; }
    void Unload() override { log << "window.Unload"; }
    void play(const QString& path) override { log << "sound " + path; }
};

// A minimal downloadable that carries only a key. Its Error and Complete callbacks do nothing.
struct Request : LWTypeLibrary::IDownloadable {
    explicit Request(QString key) { data.Key = std::move(key); }
    LWTypeLibrary::DownloadItemType data;
    LWTypeLibrary::DownloadItemType ItemData() const override { return data; }
    void Error(const QString&) override {}
    void Complete(const QString&) override {}
};

class RequestRelayTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The sound player is pointed at the fake so PlaySound reaches the log. TearDown resets it
        // to nullptr before the shell fixture ends, so no later code is left holding a pointer to
        // t.
        SoundPlayer::setInstance(&t);
    }
    void TearDown() override {
        SoundPlayer::setInstance(nullptr);
        ShellFixture::TearDown();
    }
    // Members are built in declaration order and destroyed in reverse. The relays are therefore
    // built after, and destroyed before, the linker and targets they hold.
    Targets t;
    cLinker linker;
    // Both relays share one linker and one set of targets. The cases below depend on the two
    // together answering every request exactly once.
    EngineRelay engineRelay{linker, t, t};
    RequestRelay relay{linker, t, t};
};

} // namespace

TEST_F(RequestRelayTest, EachRequestReachesItsTarget) {
    // PlaySound is expected to resolve a bare file name against the Sounds folder under the
    // program folder.
    const QString sounds = programFolder() + "/Sounds/";
    const struct {
        const char* name;
        std::function<void(cLinker&)> raise;
        QStringList expected;
    } cases[] = {
        {"DownloadRequested",
         [](cLinker& l) { l.DownloadRequested(std::make_shared<Request>("K1")); },
         {"downloads.Download K1"}},
        {"DownloadsRequested",
         [](cLinker& l) {
             // Two items in one collection are expected to arrive as a single DownloadCollection
             // call, not as two Download calls.
             LWTypeLibrary::Collection<LWTypeLibrary::IDownloadable> c;
             c.Add(std::make_shared<Request>("A"));
             c.Add(std::make_shared<Request>("B"));
             l.DownloadsRequested(c);
         },
         {"downloads.DownloadCollection 2"}},
        {"CancelDownloadRequested", [](cLinker& l) { l.CancelDownloadRequested(); }, {"downloads.Cancel"}},
        {"ExecuteProcess", [](cLinker& l) { l.ExecuteProcess("SYNCHCLOCK"); }, {"scheduler.Execute SYNCHCLOCK"}},
        {"ProcessComplete",
         [](cLinker& l) { l.ProcessComplete("ALERTCHECK"); },
         {"scheduler.ProcessComplete ALERTCHECK"}},
        {"StatusChange, any level",
         [](cLinker& l) { l.StatusChange("Hello", 7); },
         {"statusBar Hello", "statusWindow Hello"}},
        {"Navigate",
         [](cLinker& l) { l.Navigate("http://example.invalid/x"); },
         {"browser.Navigate http://example.invalid/x"}},
        {"NavigateText",
         [](cLinker& l) { l.NavigateText("<p>Bid placed</p>"); },
         {"window.Show", "browser.ShowPage <p>Bid placed</p> at https://cgi.ebay.com/"}},
        {"PlaySound", [](cLinker& l) { l.PlaySound("swish.wav"); }, {"sound " + sounds + "swish.wav"}},
        {"SendMessage", [](cLinker& l) { l.SendMessage("HELLO", "Application"); }, {}},
        {"ShutDownRequested", [](cLinker& l) { l.ShutDownRequested(); }, {"window.Unload"}},
    };
    // The log is cleared per case so each expectation sees only its own calls. SCOPED_TRACE names
    // the case that fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        t.log.clear();
        c.raise(linker);
        EXPECT_EQ(t.log, c.expected);
    }
}

TEST_F(RequestRelayTest, SoundsAreSilentWhenSwitchedOffAndPagesTakeTheConfiguredSiteAsBase) {
    LWTypeLibrary::LWSetSetting("Application", "Sounds", "False");
    LWTypeLibrary::LWSetSetting("ProcessManager", "ItemHost", "127.0.0.1:8080");
    linker.PlaySound("click.wav");
    linker.NavigateText("x");
    EXPECT_EQ(t.log, QStringList({"window.Show", "browser.ShowPage x at http://127.0.0.1:8080/"}));
}

TEST_F(RequestRelayTest, ARestartUnloadsTheWindowOnlyWhenTheLauncherIsThere) {
    // No launcher file exists yet, so the restart is aborted. It is reported on both status
    // outputs, and RestartRequested() stays false.
    linker.RestartRequested();
    EXPECT_EQ(t.log, QStringList({"statusBar Launcher not found.  Restart aborted.",
                                  "statusWindow Launcher not found.  Restart aborted."}));
    EXPECT_FALSE(relay.RestartRequested());

    t.log.clear();
    QFile launcher(LauncherPath());
    // An empty file at LauncherPath() is enough for the restart to go ahead and unload the window.
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    linker.RestartRequested();
    EXPECT_EQ(t.log, QStringList({"window.Unload"}));
    EXPECT_TRUE(relay.RestartRequested());
}

TEST_F(RequestRelayTest, AFailingTargetIsReportedAsStatusAndTheCallerCarriesOn) {
    t.failDownloads = true;
    // The thrown error must not escape DownloadRequested. Its description is shown on the status
    // bar and in the status window.
    EXPECT_NO_THROW(linker.DownloadRequested(std::make_shared<Request>("K1")));
    EXPECT_EQ(t.log, QStringList({"statusBar This key is already associated with an element of this collection",
                                  "statusWindow This key is already associated with an element of this collection"}));
}

TEST_F(RequestRelayTest, OnlyTheWordSnipesInTheAddressBarAsksTheStandardProcesses) {
    auto processes = std::make_shared<FakeSharer>("Standard Processes");
    // The "Standard Processes" sharer is not registered in gSharers yet, so nothing is logged.
    relay.RunAddressBarCommand("snipes"); // not loaded: nothing happens
    EXPECT_TRUE(t.log.isEmpty());

    gSharers.Add(processes, "Standard Processes");
    relay.RunAddressBarCommand("snipes");
    // The match is case-sensitive. "snipes" sends SHOWSNIPES to the sharer, while "Snipes" is
    // navigated to like any other address.
    relay.RunAddressBarCommand("Snipes");
    EXPECT_EQ(processes->messages, QStringList({"SHOWSNIPES"}));
    EXPECT_EQ(t.log, QStringList({"browser.Navigate Snipes"}));
}

TEST_F(RequestRelayTest, ARestartWaitsWhileASnipeIsInsideItsMonitoringWindow) {
    // The fake clock drives the retry timer, so each advance(RestartRetryMs) runs one retry of the
    // postponed restart.
    lw::test::ScopedFakeClock time;
    QFile launcher(LauncherPath());
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    bool snipeDue = true;
    SetSnipeWindowProbe([&] { return snipeDue; });

    linker.RestartRequested();
    // A second request while one is already postponed adds no status line. After one retry the log
    // holds just the bar and window lines of one message.
    linker.RestartRequested(); // asked again meanwhile: still one status line
    time.clock.advance(RestartRetryMs);
    ASSERT_EQ(t.log.size(), 2);
    EXPECT_TRUE(t.log[0].startsWith("statusBar Restart postponed"));
    EXPECT_FALSE(t.log.contains("window.Unload"));
    EXPECT_TRUE(relay.RestartPostponed());
    EXPECT_FALSE(relay.RestartRequested());

    snipeDue = false; // the snipe went out
    // Once the probe reports no snipe due, the next retry unloads the window. Further retries
    // unload nothing more.
    time.clock.advance(RestartRetryMs);
    EXPECT_EQ(t.log.last(), "window.Unload");
    EXPECT_TRUE(relay.RestartRequested());
    EXPECT_FALSE(relay.RestartPostponed());
    time.clock.advance(3 * RestartRetryMs); // no second unload
    EXPECT_EQ(t.log.count("window.Unload"), 1);
    // An empty probe puts back the program's own snipe check for the tests that follow.
    SetSnipeWindowProbe({});
}
