/*
 * Drives the real widget windows through the launcher: the prerequisites dialog, its Ignore
 * Warnings path, and the error window's rollback offer. The fixture uses WidgetLauncherWindows
 * with a no-op sleep and probes that find only SQLite and Sodium, so CheckPrerequisites opens an
 * frmDL listing the rest. Tests find the shown window among the application's top-level widgets
 * and its controls by object name. They then click buttons while a scripted prompter answers the
 * questions. QPointer tracks windows that delete themselves on close, and the destructor deletes
 * any frmDL still open.
 */
#include "launcher/mMain.h"
#include "launcher/tests/LauncherFixture.h"
#include "launcher/ui/WidgetLauncherWindows.h"
#include "launcher/ui/frmDL.h"
#include "launcher/ui/frmError.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/ScriptedPrompter.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace lwlaunch::test {
namespace {

// Returns the first visible top-level widget of type T, or null; hidden windows are skipped, so a
// closed dialog reads as gone.
template <class T> T* topLevel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// Looks the child up by object name and records a test failure naming it when it is absent, still
// returning null.
template <class T> T* control(QWidget* window, const char* name) {
    auto* c = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

class LauncherWindowsTest : public LauncherFixture {
protected:
    LauncherWindowsTest() {
        installed("main", "main program");
        o.folders = folders;
        o.windows = &windows;
        o.sleep = [](int) {};
        o.probe = [](Prerequisite p) { return p == Prerequisite::SQLite || p == Prerequisite::Sodium; };
    }
    ~LauncherWindowsTest() override {
        // The frmDL windows are opened with show() and not owned by the test, so any left open
        // would otherwise outlive the test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmDL*>(w))
                delete w;
    }
    // The prerequisites window as the start sequence opens it.
    frmDL* openPrerequisites(mMain& launcher) {
        // CheckPrerequisites returns false when a probe misses something, and with
        // WidgetLauncherWindows it leaves an frmDL open.
        EXPECT_FALSE(launcher.CheckPrerequisites());
        return topLevel<frmDL>();
    }

    WidgetLauncherWindows windows;
    mMain::Options o;
    lw::test::ScopedPrompter prompts;
    lw::test::ScopedProgramStarter starts;
};

TEST_F(LauncherWindowsTest, ThePrerequisitesWindowListsWhatTheProbesMissed) {
    mMain launcher(o);
    frmDL* window = openPrerequisites(launcher);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Component Checking");

    auto* list = control<QTreeWidget>(window, "lvwList");
    // Two probed prerequisites are missing here, and the status bar count is taken from the row
    // count when the window is shown.
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), "Component");
    EXPECT_EQ(list->headerItem()->text(1), "Status");
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Qt WebEngine 6");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "libzip");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "Not Detected");
    EXPECT_EQ(control<QStatusBar>(window, "StatusBar")->currentMessage(), "2 Components not detected.");

    // Selecting the libzip row fills the description and manual install site.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_TRUE(control<QLabel>(window, "lblDescription")->text().contains("Debian package libzip4"));
    EXPECT_EQ(control<QLineEdit>(window, "txtLocation")->text(), "https://packages.debian.org/stable/libzip4");
    // Visit opens that URL through the starter rather than starting a program.
    control<QPushButton>(window, "cmdVisit")->click();
    EXPECT_EQ(starts.starter.urls, QStringList{"https://packages.debian.org/stable/libzip4"});
    EXPECT_TRUE(starts.starter.starts.empty());
}

TEST_F(LauncherWindowsTest, IgnoreWarningsAnsweredNoChangesNothing) {
    mMain launcher(o);
    QPointer<frmDL> window = openPrerequisites(launcher);
    ASSERT_TRUE(window);
    // Answering No to the continue question leaves the window open and starts nothing.
    prompts.prompter.answer(lw::PromptAnswer::No);
    control<QPushButton>(window, "cmdRunWithout")->click();
    EXPECT_EQ(prompts.prompter.last().title, "Continue without Components");
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_TRUE(starts.starter.starts.empty());
}

// turnOff answers the second question, whether to turn component checks off; confirmedAfter is the
// expected Confirmed setting, where "unset" means it was never written.
struct IgnoreCase {
    lw::PromptAnswer turnOff;
    const char* confirmedAfter;
};

class IgnoreWarnings : public LauncherWindowsTest, public ::testing::WithParamInterface<IgnoreCase> {};

TEST_P(IgnoreWarnings, StartsTheMainProgramAndClosesTheWindow) {
    prepared("Standard Processes", "Components/LWProcesses.so", "new");
    mMain launcher(o);
    QPointer<frmDL> window = openPrerequisites(launcher);
    ASSERT_TRUE(window);
    // Yes continues without the components, and the parameter then answers the turn-off question.
    prompts.prompter.answer(lw::PromptAnswer::Yes).answer(GetParam().turnOff);

    control<QPushButton>(window, "cmdRunWithout")->click();

    EXPECT_EQ(prompts.prompter.last().title, "Turn off Component Checks");
    EXPECT_EQ(GetLauncherSetting("Launcher", "Confirmed", "unset"), GetParam().confirmedAfter);
    // Whichever answer is given, the pending component is installed, the main program is started
    // and the window closes.
    EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "new");
    ASSERT_EQ(starts.starter.starts.size(), 1u);
    EXPECT_EQ(starts.starter.starts[0].path, folders.mainProgram());
    EXPECT_TRUE(!window || !window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Answers, IgnoreWarnings,
                         ::testing::Values(IgnoreCase{lw::PromptAnswer::Yes, "True"},
                                           IgnoreCase{lw::PromptAnswer::No, "unset"}));

TEST_F(LauncherWindowsTest, TheErrorWindowOffersRollBackOnlyWithRecordsInBackup) {
    mMain launcher(o);
    {
        // With an empty backup folder, the rollback frame stays hidden.
        frmError empty(launcher);
        empty.show();
        EXPECT_EQ(empty.windowTitle(), "Error Alert");
        EXPECT_FALSE(control<QFrame>(&empty, "FraRollBack")->isVisible());
        EXPECT_TRUE(control<QLabel>(&empty, "Label3")->text().contains(launcher.productSite()));
    }
    // One record in the backup folder is enough for the rollback frame to show.
    writeRecord(folders.backup(), "LWParseEngine", "Parsing Engine", "LWParseEngine.so", tempFile("x.so"), false);
    frmError offered(launcher);
    offered.show();
    EXPECT_TRUE(control<QFrame>(&offered, "FraRollBack")->isVisible());
}

TEST_F(LauncherWindowsTest, RollbackInTheErrorWindowRestoresTheLastInstallation) {
    installed("Components/LWProcesses.so", "old");
    prepared("Standard Processes", "Components/LWProcesses.so", "new");
    mMain launcher(o);
    launcher.ApplyPendingUpdates();
    ASSERT_EQ(read(programFile("Components/LWProcesses.so")), "new");
    write(folders.errorLog(), "crash");

    bool clicked = false;
    // ErrorLogCheck runs the error window modally, so the click is queued on the event loop
    // beforehand and fires inside that modal loop.
    QTimer::singleShot(0, [&] {
        if (auto* window = topLevel<frmError>()) {
            control<QPushButton>(window, "cmdRollBack")->click();
            clicked = true;
        }
    });
    launcher.ErrorLogCheck();

    // The click restores the old plugin, removes the error log and closes the window.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "old");
    EXPECT_FALSE(QFile::exists(folders.errorLog()));
    EXPECT_EQ(topLevel<frmError>(), nullptr);
}

} // namespace
} // namespace lwlaunch::test
