#pragma once

// The whole program started in this process, as the launcher starts it, with its components
// and plug-ins against the fake site and a fake web browser; the test runs inside its event
// loop once the start-up is through. Header-only, for the tests that link the shell.
#include "FakeWebBrowser.h"

#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWSnipeManager/mMain.h"
#include "LWSnipeManager/ui/Program.h"
#include "LWSnipeManager/ui/frmBrowser.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "platform/Notices.h"
#include "tests/support/FakeSite.h"
#include "tests/support/ProgramOnSite.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace LWSnipeManager::test {

// The program's main window, once it has been made.
inline frmBrowser* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmBrowser*>(widget))
            return window;
    return nullptr;
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Notices of this start wait for its own status line, not an earlier run's.
        lw::setNoticeHandler(nullptr);
        ASSERT_NO_FATAL_FAILURE(lw::test::PrepareProgramOnSite(site, QStringLiteral(LW_BIN_DIR)));
        // Tests reach nothing beyond this machine: no update check at the start.
        LWTypeLibrary::LWSetSetting(QStringLiteral("GenProcesses"), QStringLiteral("UpdateNone"),
                                    QStringLiteral("TRUE"));
    }
    void TearDown() override {
        forgetRun();
        lw::setProgramFolderForTesting(QString());
    }

    // What a run left in this process goes, as between two starts of the program: the
    // settings and files it stored stay for the next runProgram.
    void forgetRun() {
        ResetProgramState();
        LWParseEngine::mMain::Context().Reset();
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
    }

    // Runs the program with "RUN"; `whileRunning` runs once inside its event loop after the
    // main window has been shown, and the main window is closed after it.
    int runProgram(const std::function<void(frmBrowser&)>& whileRunning) {
        return runProgram({QStringLiteral("RUN")}, whileRunning);
    }

    // Runs the program with `arguments`; `whileRunning` runs once inside its event loop, after
    // the start-up (after the main window was shown, for "RUN"), and the main window is closed
    // after it whatever it found.
    int runProgram(const QStringList& arguments, const std::function<void(frmBrowser&)>& whileRunning) {
        ProgramParts parts;
        parts.browser = browserFactory ? browserFactory : FakeWebBrowser::factory(browser);
        const bool shows = arguments.contains(QStringLiteral("RUN"));
        bool ran = false;
        QTimer started;
        QObject::connect(&started, &QTimer::timeout, [&] {
            frmBrowser* window = MainWindow();
            // The start-up only lets events through; the program's own event loop runs now.
            if (ran || !window || (shows && !window->IsShown()) || QThread::currentThread()->loopLevel() < 1)
                return;
            ran = true;
            started.stop();
            whileRunning(*window);
            if (!window->IsUnloaded())
                window->close();
        });
        started.start(20);
        const int code = RunMain(*qApp, arguments, std::move(parts));
        EXPECT_TRUE(ran) << "the program did not reach its event loop";
        return code;
    }

    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    lw::test::FakeSite site;
    FakeWebBrowser* browser = nullptr;
    // The browser the program is made with; unset, the fake one above (`browser`).
    WebBrowserFactory browserFactory;
};

} // namespace LWSnipeManager::test
