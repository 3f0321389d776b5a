// The real program ended by the system (SIGTERM, as at a logout) while its start's pass removes
// the packages of thousands of started programs on its worker.
#include "MainRun.h"

#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QSettings>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using LWSnipeManager::test::MainRun;

constexpr int kPackages = 3000;
constexpr int kFilesEach = 30;

QString packageFolder(int i) { return lw::dataPath(QStringLiteral("TEMP/Updates/Setup_Helper-%1").arg(i)); }

// Packages of programs that ended, each remembered as the update records it, written to the
// settings file at once.
void makeEndedPackages() {
    QSettings settings(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser), QSettings::IniFormat);
    for (int i = 1; i <= kPackages; ++i) {
        const QString folder = packageFolder(i);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (int f = 0; f < kFilesEach; ++f) {
            const int fd = ::open(QFile::encodeName(folder + QStringLiteral("/part%1").arg(f)).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        const QString group = QStringLiteral("Software/Lotwise/StartedPackages/%1/").arg(i);
        settings.setValue(group + "Entry", "Setup Helper");
        settings.setValue(group + "Folder", folder);
        settings.setValue(group + "Process", "1 another-boot 1"); // ran before the machine started
        settings.setValue(group + "At", "2026-05-02T09:00:00");
    }
    settings.sync();
    ASSERT_EQ(settings.status(), QSettings::NoError);
}

int packagesLeft() {
    return int(QDir(lw::dataPath("TEMP/Updates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The packages in TEMP/Updates and those the settings remember, sorted.
QStringList packagesIn(const QStringList& folders) {
    QStringList names;
    for (const QString& folder : folders)
        names << QFileInfo(folder).fileName();
    names.sort();
    return names;
}

} // namespace

// The end stops the pass before its next package and waits for it: the program exits 0, every
// package still there is still remembered, and the settings file reads whole. Three starts in
// turn, each ended while its pass runs.
TEST(MainProgramEnd, SigtermWhileTheStartRemovesThousandsOfPackagesExitsZeroWithTheSettingsWhole) {
    lw::test::TempHome home;
    LWTypeLibrary::LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    ASSERT_NO_FATAL_FAILURE(makeEndedPackages());

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        const int before = packagesLeft();
        MainRun run(home);
        QProcess& main = run.process();
        // Memory is filled as it is freed: a job that ran on into what the program's exit
        // destroys fails there at once more often than not.
        QProcessEnvironment env = main.processEnvironment();
        env.insert("MALLOC_PERTURB_", "165");
        main.setProcessEnvironment(env);
        main.start(QStringLiteral(LW_MAIN_PROGRAM), {"RUN"});
        ASSERT_TRUE(main.waitForStarted(10000));
        ASSERT_TRUE(lw::test::waitFor([&] { return packagesLeft() < before; }, 120000))
            << main.readAllStandardError().toStdString();
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        main.terminate();
        ASSERT_TRUE(main.waitForFinished(30000));
        const qint64 endMs = sinceSignal.elapsed();
        const QByteArray said = main.readAllStandardError();

        EXPECT_EQ(main.exitStatus(), QProcess::NormalExit) << said.toStdString();
        EXPECT_EQ(main.exitCode(), 0);
        // On a machine loaded far beyond its processors the pass's last write may outlast the
        // end's bound, and the program leaves without it: the folders it removed are still
        // named then, and the next start forgets them first.
        const bool leftPastTheBound = said.contains("Background work did not stop");
        const int left = packagesLeft();
        RecordProperty(QStringLiteral("end_ms_%1").arg(start).toStdString(), int(endMs));
        RecordProperty(QStringLiteral("left_past_the_bound_%1").arg(start).toStdString(), int(leftPastTheBound));
        RecordProperty(QStringLiteral("packages_left_%1").arg(start).toStdString(), left);
        EXPECT_GT(left, 0); // it stopped on its way

        QSettings settings(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser), QSettings::IniFormat);
        ASSERT_EQ(settings.status(), QSettings::NoError);
        EXPECT_EQ(settings.value("Software/Lotwise/GenProcesses/UpdateNone").toString(), "TRUE");
        settings.beginGroup("Software/Lotwise/StartedPackages");
        QStringList remembered;
        for (const QString& number : settings.childGroups())
            remembered << settings.value(number + "/Folder").toString();
        settings.endGroup();
        // Nothing lost: what is left is remembered, to go at the next start; and the pass
        // stopped between two packages: no record names one it removed, unless the program
        // left before the pass could say so.
        const QDir updates(lw::dataPath("TEMP/Updates"));
        const QStringList folders = updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QSet<QString> there(folders.cbegin(), folders.cend());
        const QStringList names = packagesIn(remembered);
        const QSet<QString> named(names.cbegin(), names.cend());
        EXPECT_EQ(QStringList((there - named).values()).join(' ').toStdString(), "") << "not remembered";
        if (!leftPastTheBound) {
            EXPECT_EQ(QStringList((named - there).values()).join(' ').toStdString(), "") << "remembered, removed";
        }
    }
}

// A step of the start's pass never ends (a removal stuck on a hung disk) when SIGTERM comes: the
// end waits its bound for it and the program then leaves at once, exit status 0, without
// destroying its statics, which that step's job still uses.
TEST(MainProgramEnd, SigtermWhileAJobIsStuckPastTheEndsBoundLeavesWithoutDestroyingTheStatics) {
    lw::test::TempHome home;
    LWTypeLibrary::LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    const QString folder = packageFolder(1);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile stuck(folder + "/stuck-step");
    ASSERT_TRUE(stuck.open(QIODevice::WriteOnly));
    stuck.close();
    LWTypeLibrary::LWSetSetting("StartedPackages\\1", "Entry", "Setup Helper");
    LWTypeLibrary::LWSetSetting("StartedPackages\\1", "Folder", folder);
    LWTypeLibrary::LWSetSetting("StartedPackages\\1", "Process", "1 another-boot 1");
    LWTypeLibrary::LWSetSetting("StartedPackages\\1", "At", "2026-05-02T09:00:00");
    const QString stuckMark = home.file("stuck.mark");
    const QString exitMark = home.file("exit.mark");

    MainRun run(home);
    QProcess& main = run.process();
    QProcessEnvironment env = main.processEnvironment();
    env.insert("LD_PRELOAD", LW_STUCK_STEP_PRELOAD);
    env.insert("LW_TEST_STUCK_MARK", stuckMark);
    env.insert("LW_TEST_EXIT_MARK", exitMark);
    main.setProcessEnvironment(env);
    ASSERT_TRUE(run.start()) << main.readAllStandardError().toStdString();
    ASSERT_TRUE(lw::test::waitFor([&] { return QFile::exists(stuckMark); }, 60000));
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    main.terminate();
    ASSERT_TRUE(main.waitForFinished(30000));
    const QByteArray said = main.readAllStandardError();

    EXPECT_EQ(main.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(main.exitCode(), 0);
    RecordProperty("end_ms", int(sinceSignal.elapsed()));
    EXPECT_TRUE(said.contains("Background work did not stop")) << said.toStdString();
    EXPECT_FALSE(QFile::exists(exitMark)) << "the program's statics were destroyed under a running job";
}
