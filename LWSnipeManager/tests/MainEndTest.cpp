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

} // namespace

// The end stops the pass before its next package and waits for it: the program exits 0 within
// seconds, every package still there is still remembered, and the settings file reads whole.
TEST(MainProgramEnd, SigtermWhileTheStartRemovesThousandsOfPackagesExitsZeroWithTheSettingsWhole) {
    lw::test::TempHome home;
    LWTypeLibrary::LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    ASSERT_NO_FATAL_FAILURE(makeEndedPackages());

    MainRun run(home);
    QProcess& main = run.process();
    main.start(QStringLiteral(LW_MAIN_PROGRAM), {"RUN"});
    ASSERT_TRUE(main.waitForStarted(10000));
    // The records are read in the order of their numbers as text: "1" is removed first.
    ASSERT_TRUE(lw::test::waitFor([] { return !QFileInfo::exists(packageFolder(1)); }, 120000))
        << main.readAllStandardError().toStdString();
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    main.terminate();
    ASSERT_TRUE(main.waitForFinished(30000));
    const qint64 endMs = sinceSignal.elapsed();

    EXPECT_EQ(main.exitStatus(), QProcess::NormalExit) << main.readAllStandardError().toStdString();
    EXPECT_EQ(main.exitCode(), 0);
    EXPECT_LT(endMs, 10000);
    // It stopped on its way: not every package went.
    const QStringList left =
        QDir(lw::dataPath("TEMP/Updates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    RecordProperty("end_ms", int(endMs));
    RecordProperty("packages_left", int(left.size()));
    EXPECT_GT(left.size(), 0);
    EXPECT_LT(left.size(), kPackages);

    QSettings settings(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser), QSettings::IniFormat);
    ASSERT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(settings.value("Software/Lotwise/GenProcesses/UpdateNone").toString(), "TRUE");
    settings.beginGroup("Software/Lotwise/StartedPackages");
    QStringList remembered;
    for (const QString& number : settings.childGroups())
        remembered << QFileInfo(settings.value(number + "/Folder").toString()).fileName();
    settings.endGroup();
    remembered.sort();
    QStringList expected = left;
    expected.sort();
    // Nothing lost: what is left is remembered, to go at the next start.
    EXPECT_EQ(remembered, expected);
}
