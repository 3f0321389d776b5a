// Sleep mode of the main window over the engine, with a fake tray.
#include "FakeTray.h"
#include "FakeWebBrowser.h"
#include "Fakes.h"
#include "ShellFixture.h"

#include "LWProcessManager/ProcessManagerCore.h"
#include "LWParseEngine/SendingMarks.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/HeldOutcomes.h"
#include "LWSnipeManager/SleepMode.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWSnipeManager/ui/frmComponents.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/OtherProgram.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QSignalSpy>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

class frmSleepTest : public ShellFixture {
public:
    // The window is destroyed before the fixture's own teardown, so it goes while the shared state
    // it uses still exists.
    void TearDown() override {
        window.reset();
        ShellFixture::TearDown();
    }
    // Order matters: the engine starts first, then the window is built with the fake browser and
    // no clock, and the fake tray is handed over. After that, the snipe check is loaded as the
    // only process, and the linker is set so components reach this engine.
    frmBrowser& load(bool trayAvailable) {
        engine.Start();
        window = std::make_unique<frmBrowser>(engine, frmBrowser::Parts{FakeWebBrowser::factory(browser), nullptr});
        auto fake = std::make_unique<FakeTray>();
        fake->available = trayAvailable;
        // This raw pointer is valid only while window owns the tray; TearDown resets window first.
        tray = fake.get();
        window->SetTray(std::move(fake));
        LWTypeLibrary::Collection<LWTypeLibrary::IProcess> processes;
        processes.Add(snipeCheck, "CHECKSNIPESTOSEND");
        engine.LoadProcesses(processes);
        window->LoadData({}, {});
        Context().SetLinker(&engine.Linker());
        return *window;
    }
    // The scheduler's tick goes on: the snipe check runs.
    void expectSnipesGoOn() {
        const int before = snipeCheck->runs;
        // Advancing by exactly one scheduler tick must produce exactly one more run of the snipe
        // check.
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        EXPECT_EQ(snipeCheck->runs, before + 1);
    }

    // The window as a first show leaves it, with the page on view rather than the home page.
    void expectLaidOutWithThePage() const {
        EXPECT_TRUE(window->IsShown());
        // All five panes must exist and be visible.
        for (const char* pane : {"WebBrowser", "RecordViewer", "ProcessManager", "DownloadManager", "StatusManager"}) {
            const auto* widget = window->findChild<QWidget*>(QLatin1String(pane));
            ASSERT_TRUE(widget) << pane;
            EXPECT_TRUE(widget->isVisible()) << pane;
        }
        // The home page was not navigated to, because the shown page took its place.
        EXPECT_FALSE(browser->log.contains(QStringLiteral("navigate ") + ProductSite() + "/home/"));
    }

    // Declared first, so the fake clock is built before the engine and destroyed after it.
    lw::test::ScopedFakeClock clock;
    Engine engine;
    std::shared_ptr<FakeProcess> snipeCheck = std::make_shared<FakeProcess>("CHECKSNIPESTOSEND");
    FakeWebBrowser* browser = nullptr;
    FakeTray* tray = nullptr;
    std::unique_ptr<frmBrowser> window;
};

} // namespace

// Automatic execution is switched off before sleeping, and the tray is expected to reflect this.
// Turning processes on from the tray enables the scheduler without showing the window, and a
// double-click restores the window and removes the icon.
TEST_F(frmSleepTest, AsleepInTheTrayTheSnipesGoOnAndRestoreShowsTheWindowAgain) {
    load(true).ShowForm();
    ASSERT_TRUE(window->isVisible());
    window->Scheduler()->SetEnabled(false);

    window->mnuSleep_Click();
    ASSERT_TRUE(tray);
    EXPECT_TRUE(tray->shown);
    EXPECT_FALSE(tray->executionOn);
    EXPECT_FALSE(window->isVisible());
    expectSnipesGoOn(); // the snipe check is a primary process: it runs with automatic execution off

    window->Sleeper().mnuProcessManON_Click();
    EXPECT_TRUE(window->Scheduler()->Enabled());
    EXPECT_FALSE(window->isVisible());

    window->Sleeper().OnTrayEvent(frmSleep::TrayEvent::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tray->shown);
    EXPECT_TRUE(window->Scheduler()->Enabled());
}

// The registered component must be terminated once, and the window must unload once, with no
// restart requested.
TEST_F(frmSleepTest, CloseFromTheTrayUnloadsAsClosingTheWindowDoes) {
    auto component = std::make_shared<FakeSharer>("One");
    gSharers.Add(component, "One");
    load(true);
    QSignalSpy unloaded(window.get(), &frmBrowser::unloaded);
    window->mnuSleep_Click();

    window->Sleeper().mnuClose_Click();

    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_TRUE(window->IsUnloaded());
    EXPECT_EQ(component->terminated, 1);
    EXPECT_FALSE(tray->shown);
    EXPECT_FALSE(window->RestartRequested());
}

// Closed from the tray while the outcome of a placed bid is held only in memory (the file of
// marks is damaged and another program holds the database): the user is told and waits, so
// the window comes back (the icon is gone) and ends by itself once the outcome is saved.
TEST_F(frmSleepTest, CloseFromTheTrayWhileABidsOutcomeIsHeldOnlyInMemoryMayWaitInTheWindow) {
    namespace Marks = LWParseEngine::SendingMarks;
    // The database holds one user, one watched auction and one snipe on it.
    const auto db = lw::test::openFreshDatabase(DatabasePath());
    db->Execute(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('bob', 'x')"));
    db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES ('1001')"));
    db->Execute(
        QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid) VALUES ('1001', 'bob', 5)"));
    QFile marks(Marks::FileFor(DatabasePath()));
    ASSERT_TRUE(marks.open(QIODevice::WriteOnly));
    // Overwriting the marks file with 4096 bytes of 'x' leaves it unreadable.
    marks.write(QByteArray(4096, 'x'));
    marks.close();
    Context().SetConnection(db);
    lw::test::OtherProgram other(DatabasePath());
    // With the other program writing, both Mark and KeepOutcome fail, so the outcome is held only
    // in memory.
    ASSERT_TRUE(other.run(lw::test::OtherProgram::Writes));
    EXPECT_FALSE(Marks::Mark(db, QStringLiteral("1001"), QStringLiteral("bob"), clock.clock.now()).recorded);
    EXPECT_FALSE(Marks::KeepOutcome(db, {QStringLiteral("1001"), QStringLiteral("bob"),
                                         QStringLiteral("SUCCESSFULLY SENT"), clock.clock.now(), QString()})
                     .written);
    load(true);
    window->mnuSleep_Click();
    // Answering Yes to the box chooses to wait for the held outcome.
    prompts.prompter.answer(lw::PromptAnswer::Yes);

    window->Sleeper().mnuClose_Click();

    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_TRUE(prompts.prompter.last().text.contains("the bid of bob on auction 1001 (SUCCESSFULLY SENT)"));
    EXPECT_FALSE(window->IsUnloaded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tray->shown);
    // One retry period passes while the database is still held, so the window stays.
    clock.clock.advance(EndWaitRetryMs);
    EXPECT_FALSE(window->IsUnloaded()); // still held

    other.end();
    // Once the other program ends, the next retry stores the outcome and the window unloads
    // without asking again.
    clock.clock.advance(EndWaitRetryMs);
    EXPECT_TRUE(window->IsUnloaded());
    EXPECT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(db->Execute(QStringLiteral("SELECT Sni_Status FROM Snipes"))->Collect(0).toString(),
              QStringLiteral("SUCCESSFULLY SENT"));
    // Clears the state kept by SendingMarks, so later tests start without held outcomes.
    Marks::ForgetForTesting();
    Context().SetConnection(nullptr);
}

// Without a tray, sleep minimises a window that was never shown. Bringing it back performs the
// first show, including the home page.
TEST_F(frmSleepTest, WithoutATrayTheWindowSleepsMinimisedAndWakesWhenBroughtBack) {
    load(false);
    window->mnuSleep_Click(); // as a start with SLEEP: the window was never shown
    EXPECT_TRUE(window->isMinimized());
    EXPECT_FALSE(window->IsShown());
    expectSnipesGoOn();

    window->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(window->Sleeper().state(), frmSleep::State::Awake);
    EXPECT_TRUE(window->IsShown()); // shown as at a start with RUN
    EXPECT_TRUE(browser->log.contains(QStringLiteral("navigate ") + ProductSite() + "/home/"));
}

// A page a component shows while asleep brings the window back with the page on view. The
// tray icon stays until "Restore Lotwise"; minimised sleep is over.
TEST_F(frmSleepTest, APageShownWhileAsleepInTheTrayBringsTheWindowBackAndTheIconStays) {
    // While asleep in the tray, a page sent through the linker shows the window and keeps the
    // icon.
    load(true);
    window->mnuSleep_Click();
    engine.Linker().NavigateText("<b>Bid placed</b>");
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(browser->log.last(), "html <b>Bid placed</b> at https://cgi.ebay.com/");
    EXPECT_TRUE(tray->shown);
    EXPECT_EQ(window->Sleeper().state(), frmSleep::State::InTray);
    expectLaidOutWithThePage();
}

// In minimised sleep, the same page ends sleep altogether and returns the state to Awake.
TEST_F(frmSleepTest, APageShownWhileAsleepMinimisedBringsTheWindowBackWithThePageOnView) {
    load(false);
    window->mnuSleep_Click();
    engine.Linker().NavigateText("<b>Bid placed</b>");
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(browser->log.last(), "html <b>Bid placed</b> at https://cgi.ebay.com/");
    EXPECT_EQ(window->Sleeper().state(), frmSleep::State::Awake);
    expectLaidOutWithThePage();
}

TEST_F(frmSleepTest, TheComponentsAndAboutCommandsKeepOneWindowEach) {
    load(true);
    // Each command is triggered twice; only one visible window of each kind may result.
    for (const char* name : {"mnuViewComponents", "mnuViewComponents", "mnuHelpAbout", "mnuHelpAbout"}) {
        auto* item = window->findChild<QAction*>(QLatin1String(name));
        ASSERT_TRUE(item) << name;
        item->trigger();
    }
    int components = 0, about = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        components += qobject_cast<frmComponents*>(top) && top->isVisible();
        about += qobject_cast<frmAbout*>(top) && top->isVisible();
    }
    EXPECT_EQ(components, 1);
    EXPECT_EQ(about, 1);
    // Closes the opened windows so that they do not carry over into later tests.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<frmComponents*>(top) || qobject_cast<frmAbout*>(top))
            top->close();
}
