// The built lwlaunch program, run as the user runs it, over a program folder of its own
// with a stand-in main program.
#include "launcher/Prerequisites.h"
#include "launcher/tests/LauncherFixture.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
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
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LOTWISE_HOME", folders.data);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_LIBRARY_PATH", QStringLiteral(LW_BIN_DIR));
        return env;
    }
    bool run() {
        QProcess process;
        process.setProcessEnvironment(environment());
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

// The file the dynamic loader finds for the library `name` of major version `version`.
QString libraryFile(const QByteArray& name, int version) {
    QLibrary library(QString::fromLatin1(name), version);
    if (!library.load())
        return {};
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.mid(at).split('/').last().startsWith("lib" + name + ".so"))
            return QFileInfo(QString::fromLocal8Bit(line.mid(at))).canonicalFilePath();
    }
    return {};
}

// On a machine without SQLite and libsodium the launcher still starts (neither it nor the
// libraries it loads need them) and its prerequisites window names their Debian packages,
// instead of the loader ending it before it can say anything.
TEST_F(LauncherProgram, WithoutSqliteAndLibsodiumItStartsAndNamesTheirPackages) {
    QProcess ldd;
    ldd.setProcessEnvironment(environment());
    ldd.start("ldd", {launcher});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QByteArray needed = ldd.readAllStandardOutput();
    EXPECT_TRUE(needed.contains("libLWPlatformBase")) << needed.toStdString();
    EXPECT_FALSE(needed.contains("libsqlite3")) << needed.toStdString();
    EXPECT_FALSE(needed.contains("libsodium")) << needed.toStdString();

    // The two libraries hidden from the launcher: empty files in their place, in a mount
    // namespace of its own (the machine's files are not touched).
    const QString sqlite = libraryFile("sqlite3", 0);
    const QString sodium = libraryFile("sodium", 23);
    ASSERT_FALSE(sqlite.isEmpty());
    ASSERT_FALSE(sodium.isEmpty());
    if (QProcess::execute("unshare", {"-rm", "true"}) != 0)
        GTEST_SKIP() << "no mount namespace can be made here (unshare -rm), so the libraries cannot be hidden";
    SaveLauncherSetting("Launcher", "Confirmed", "False");
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start("unshare",
                  {"-rm", "sh", "-c", "mount --bind /dev/null \"$1\" && mount --bind /dev/null \"$2\" && exec \"$0\"",
                   launcher, sqlite, sodium});
    QByteArray told;
    const auto tells = [&](const QByteArray& package) {
        return told.contains("install the Debian package " + package);
    };
    lw::test::waitFor(
        [&] {
            told += process.readAllStandardError();
            return (tells("libsqlite3-0") && tells("libsodium23")) || process.state() == QProcess::NotRunning;
        },
        30000);

    EXPECT_TRUE(tells("libsqlite3-0")) << told.toStdString();
    EXPECT_TRUE(tells("libsodium23")) << told.toStdString();
    EXPECT_FALSE(tells("libzip4")) << told.toStdString();
    // Its window is open, waiting for the user; the main program is not started.
    EXPECT_EQ(process.state(), QProcess::Running) << "exit code " << process.exitCode();
    EXPECT_FALSE(QFile::exists(folders.data + "/main-started.txt"));
    process.terminate();
    process.waitForFinished();
}

} // namespace
} // namespace lwlaunch::test
