/*
 * Tests how the launcher's start sequence waits for a running main program, and how it refuses a
 * second launcher. A child process holding the lock plays the other instance. The fixture installs
 * a main program, marks the launcher as confirmed and prepares one pending component, so each test
 * can check whether that component got installed. Sleeps are recorded instead of waited, and an
 * optional onSleep hook lets a test release the held lock partway through the wait. Prompts and
 * program starts are captured by scoped fakes and inspected after Main returns.
 */
#include "launcher/mMain.h"
#include "launcher/tests/FakeWindows.h"
#include "launcher/tests/LauncherFixture.h"
#include "platform/Error.h"
#include "platform/InstanceLock.h"
#include "tests/support/LockHolder.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/ScriptedPrompter.h"

#include <QFile>

namespace lwlaunch::test {
namespace {

// The running main program and a running launcher are played by a child process holding
// their lock.
class WaitForMain : public LauncherFixture {
protected:
    WaitForMain() {
        installed("main", "main program");
        SaveLauncherSetting("Launcher", "Confirmed", "True");
        // pending holds the record path that prepared returns; nothingInstalled checks that this
        // record is still waiting.
        pending = prepared("Standard Processes", "Components/LWProcesses.so", "new");
    }

    mMain::Options options() {
        mMain::Options o;
        o.folders = folders;
        o.windows = &windows;
        // The default probe counts its calls and reports every prerequisite as present.
        o.probe = [this](Prerequisite) {
            ++probed;
            return true;
        };
        // Nothing actually sleeps: each call appends its milliseconds, then passes the 1-based
        // count of sleeps so far to onSleep, so the third call passes 3.
        o.sleep = [this](int ms) {
            sleeps.push_back(ms);
            if (onSleep)
                onSleep(static_cast<int>(sleeps.size()));
        };
        return o;
    }
    QString mainLock() const { return lw::InstanceLock::mainProgramLockPath(folders.data); }
    QString launcherLock() const { return lw::InstanceLock::launcherLockPath(folders.data); }
    // True while the prepared record still exists and the plugin never reached the program folder,
    // meaning the sequence stopped before applying updates.
    bool nothingInstalled() const {
        return QFile::exists(pending) && !QFile::exists(programFile("Components/LWProcesses.so"));
    }

    FakeWindows windows;
    std::vector<int> sleeps;
    std::function<void(int)> onSleep;
    int probed = 0;
    QString pending;
    // Takes the named lock from a child process. It plays another running instance, and the result
    // of hold also tells whether the launcher itself still owns that lock.
    lw::test::LockHolder holder;
    lw::test::ScopedPrompter prompts;
    lw::test::ScopedProgramStarter starts;
};

TEST_F(WaitForMain, ReturnsAtOnceWhenTheMainProgramDoesNotRun) {
    mMain launcher(options());
    launcher.WaitForMain();
    EXPECT_TRUE(sleeps.empty());
    // It does not keep the main program's lock.
    EXPECT_TRUE(holder.hold(mainLock()));
}

TEST_F(WaitForMain, AMainProgramRunningThroughoutEndsTheSequenceAfterFifteenTries) {
    ASSERT_TRUE(holder.hold(mainLock()));
    write(folders.errorLog(), "crash");
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    mMain launcher(options());
    launcher.Main();

    // While the lock stays held, the sequence makes fifteen one-second tries and then gives up
    // with a single critical prompt.
    EXPECT_EQ(sleeps, std::vector<int>(15, 1000));
    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Launcher Error");
    EXPECT_EQ(prompts.prompter.last().icon, lw::PromptIcon::Critical);
    EXPECT_TRUE(prompts.prompter.last().text.startsWith(
        "Lotwise is currently running and cannot have more than one instance open at a time."));
    // Advice that holds on this desktop: the program's own window or tray icon, else the
    // desktop's system monitor; no key combination of another system.
    EXPECT_TRUE(prompts.prompter.last().text.contains("system tray"));
    EXPECT_TRUE(prompts.prompter.last().text.contains("system monitor"));
    EXPECT_FALSE(prompts.prompter.last().text.contains("CONTROL-ALT-DELETE"));
    // Giving up leaves the update pending, keeps the error log without showing the error window,
    // and starts nothing.
    EXPECT_TRUE(nothingInstalled());
    EXPECT_TRUE(QFile::exists(folders.errorLog()));
    EXPECT_EQ(windows.errorWindowShown, 0);
    EXPECT_TRUE(starts.starter.starts.empty());
}

TEST_F(WaitForMain, AMainProgramEndingDuringTheWaitLetsTheSequenceGoOnAtOnce) {
    ASSERT_TRUE(holder.hold(mainLock()));
    // Releasing on the third sleep must end the wait with no further sleeps, so exactly three are
    // recorded.
    onSleep = [this](int count) {
        if (count == 3)
            holder.release();
    };

    mMain launcher(options());
    launcher.Main();

    EXPECT_EQ(sleeps.size(), 3u);
    EXPECT_TRUE(prompts.prompter.asked().empty());
    // Once the wait ends, the pending component is installed and the main program is started once
    // with the single argument RUN.
    EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "new");
    ASSERT_EQ(starts.starter.starts.size(), 1u);
    EXPECT_EQ(starts.starter.starts[0].args, QStringList{"RUN"});
}

TEST_F(WaitForMain, AMissingMainProgramIsReportedAndNothingIsInstalled) {
    // Without the main executable, the sequence stops with a download prompt that ends in the
    // product site.
    QFile::remove(folders.mainProgram());
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    mMain launcher(options());
    launcher.Main();

    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Launcher Error");
    EXPECT_TRUE(prompts.prompter.last().text.startsWith(
        "You seem to be missing the main executable for this program.  Please download a new copy at: "));
    EXPECT_TRUE(prompts.prompter.last().text.endsWith(launcher.productSite()));
    EXPECT_TRUE(nothingInstalled());
    EXPECT_TRUE(starts.starter.starts.empty());
}

TEST_F(WaitForMain, ASecondLauncherIsRefusedWhileTheFirstRuns) {
    // Holding the launcher lock plays a first launcher, so the second must fail before probing any
    // prerequisite.
    ASSERT_TRUE(holder.hold(launcherLock()));
    prompts.prompter.answer(lw::PromptAnswer::Ok);

    mMain second(options());
    EXPECT_FALSE(second.Main());

    ASSERT_EQ(prompts.prompter.asked().size(), 1u);
    EXPECT_EQ(prompts.prompter.last().title, "Launcher Error");
    EXPECT_EQ(prompts.prompter.last().text,
              "Another Instance of Lotwise Loader is Already Running.  It is probably waiting for the Main program to "
              "become available.        ");
    EXPECT_EQ(probed, 0);
    EXPECT_TRUE(nothingInstalled());
    EXPECT_TRUE(starts.starter.starts.empty());
}

TEST_F(WaitForMain, ALauncherKeepsItsLockWhileItsPrerequisitesWindowIsOpen) {
    // With Confirmed set to False and libzip reported missing, Main returns true once the
    // prerequisites window is open.
    SaveLauncherSetting("Launcher", "Confirmed", "False");
    mMain::Options o = options();
    o.probe = [](Prerequisite p) { return p != Prerequisite::LibZip; };
    mMain first(o);
    ASSERT_TRUE(first.Main());
    EXPECT_EQ(windows.prerequisitesShown, 1);
    // The launcher lock stays owned while that window is open, so the holder cannot take it.
    EXPECT_FALSE(holder.hold(launcherLock()));
}

} // namespace
} // namespace lwlaunch::test
