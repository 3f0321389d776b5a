// Every window of the program as a new user first opens it on a 1600x1000 screen (the
// offscreen platform's screen is set to that size for this test): the program started with
// its components, each window opened as its command opens it, at its first-open size. No
// two visible controls side by side overlap, every caption shows whole and the window fits
// the screen.
#include "LayoutCheck.h"
#include "ProgramWindows.h"

#include <QScreen>
#include <gtest/gtest.h>

namespace {

using LWSnipeManager::frmBrowser;
using LWSnipeManager::test::LayoutFaults;
using LWSnipeManager::test::MainWindow;
using LWSnipeManager::test::settle;
using LWSnipeManager::test::WindowCase;
using LWSnipeManager::test::windowCases;

using WindowLayout = LWSnipeManager::test::ProgramRun;

TEST_F(WindowLayout, EveryWindowOpensWholeAndReadableOnTheScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1600, 1000))
        << "the test's screen is set by its platform's configuration file";
    runProgram([&](frmBrowser&) {
        for (const WindowCase& c : windowCases()) {
            SCOPED_TRACE(c.name.toStdString());
            // An editor over an empty table offers to add a record: the user takes it.
            prompts.prompter.answer(lw::PromptAnswer::Yes);
            QPointer<QWidget> window = c.open();
            prompts.prompter.clear();
            settle();
            ASSERT_TRUE(window) << c.name.toStdString() << " did not open";
            const QStringList faults = LayoutFaults(window);
            EXPECT_TRUE(faults.isEmpty()) << c.name.toStdString() << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
            if (window && window != MainWindow())
                window->close();
            settle();
        }
    });
}

} // namespace
