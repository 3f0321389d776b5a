// The built lwlaunch program, run as the user runs it, over a program folder of its own
// with a stand-in main program.
#include "launcher/Prerequisites.h"
#include "launcher/tests/LauncherFixture.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace lwlaunch::test {
namespace {

class LauncherProgram : public LauncherFixture {
protected:
    LauncherProgram() {
        // The launcher's folder is its program folder: run a copy placed in the fixture's.
        launcher = programFile("lwlaunch");
        EXPECT_TRUE(QFile::copy(QStringLiteral(LW_LAUNCHER_PROGRAM), launcher));
        // The stand-in main program notes its arguments and ends.
        write(folders.mainProgram(), "#!/bin/sh\necho \"$@\" >> \"$LOTWISE_HOME/main-started.txt\"\n");
        QFile::setPermissions(folders.mainProgram(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SaveLauncherSetting("Launcher", "Confirmed", "True");
    }

    // Runs the launcher to its end; false when it did not end by itself.
    bool run() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LOTWISE_HOME", folders.data);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_LIBRARY_PATH", QStringLiteral(LW_BIN_DIR));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(launcher, {});
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    bool mainStartedWith(const QByteArray& line) {
        // The main program is started without waiting for it; it ends on its own.
        lw::test::waitFor([this] { return QFile::exists(folders.data + "/main-started.txt"); });
        return read(folders.data + "/main-started.txt") == line;
    }

    QString launcher;
};

TEST_F(LauncherProgram, InstallsThePreparedUpdateAndStartsMainWithRun) {
    installed("Components/LWProcesses.so", "old");
    prepared("Standard Processes", "Components/LWProcesses.so", "new");

    ASSERT_TRUE(run());

    EXPECT_TRUE(mainStartedWith("RUN\n"));
    EXPECT_EQ(read(programFile("Components/LWProcesses.so")), "new");
    EXPECT_EQ(read(backupFile("Components/LWProcesses.so")), "old");
}

} // namespace
} // namespace lwlaunch::test
