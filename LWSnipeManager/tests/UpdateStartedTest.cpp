// What a cycle starts at once (an installer whose package holds its payload) beside what it
// leaves for the launcher: the package stays while the started program runs, through the
// restart and every later check and start, and only the update's own package folder is ever
// removed, whatever the setting that names it came to hold.
#include "FakeFolderUse.h"
#include "UpdateCycleFixture.h"

#include "platform/FolderUse.h"
#include "platform/ProcessMark.h"
#include "platform/Registry.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/StandInProgram.h"

#include <QDirIterator>
#include <QTemporaryDir>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

// Every file below `folder` with its content, for "nothing else changed".
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readAll(path));
    }
    return files;
}

class UpdateStartedTest : public UpdateCycleTest {
protected:
    // "Setup Helper": a script started at once, whose package holds the payload it reads.
    ListedComponent serveSetupHelper() {
        return serveInstaller("Setup Helper", 1, "setup.sh",
                              {{"setup/setup.sh", "#!/bin/sh\n"}, {"payload.bin", "payload"}});
    }
    // The update check of a start (the launcher has run in between), and what it asked of the
    // worker pool.
    static void nextStart() {
        cAutoUpdater().RunUpdateCheck();
        lw::WorkerPool().waitForDone();
    }
    // One more run of "CHECKUPDATES", which finds nothing new.
    void nextCheck() {
        window.statuses.clear();
        updater.Execute();
        ASSERT_TRUE(lw::test::waitFor([&] { return window.statuses.contains("No New Components Available."); }))
            << window.statuses.join('\n').toStdString();
        settle();
    }
    // A run of "CHECKUPDATES" that starts version `major` of "Setup Helper", whose package holds
    // its setup `script` and the payload "version <major>"; gives the package's folder.
    QString startSetupHelper(short major, const QByteArray& script, const lw::test::RecordingProgramStarter* starter) {
        const QByteArray payload = "version " + QByteArray::number(major);
        serveList({serveInstaller("Setup Helper", major, "setup.sh",
                                  {{"setup/setup.sh", script}, {"payload.bin", payload}})});
        const size_t before = starter ? starter->starts.size() : 0;
        updater.Execute();
        QString package;
        const bool started = lw::test::waitFor([&] {
            if (starter)
                return starter->starts.size() > before;
            package = packageHolding(payload);
            return !package.isEmpty() && !startedMarks().isEmpty();
        });
        EXPECT_TRUE(started);
        settle();
        return starter && started ? QFileInfo(starter->starts.back().path).absolutePath() : package;
    }
    // The package folder in TEMP/Updates whose payload.bin holds `payload`.
    static QString packageHolding(const QByteArray& payload) {
        const QDir updates(lw::dataPath("TEMP/Updates"));
        for (const QString& folder : updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (readAll(updates.filePath(folder) + "/payload.bin") == payload)
                return updates.filePath(folder);
        return {};
    }
    // The marks of the programs started from the packages still remembered.
    static QStringList startedMarks() {
        QStringList marks;
        for (const QString& n :
             lw::Registry::subKeys(lw::RegistryHive::CurrentUser, "Software\\Lotwise\\StartedPackages"))
            if (const QString mark = LWGetSetting("StartedPackages\\" + n, "Process", ""); !mark.isEmpty())
                marks << mark;
        return marks;
    }
    // Version 1 of "Setup Helper", then version 2, each leaving its program running, the
    // first started by this program or noted by an earlier version of it: each package stays
    // while its own program runs and goes once that has ended.
    void startTwoVersions(bool firstNotedByAnEarlierVersion);
};

TEST_F(UpdateStartedTest, AStartedProgramsPackageStaysUntilThatProgramHasEndedThroughTheRestartAndLaterChecks) {
    lw::test::ScopedProgramStarter started;
    lw::test::StandInProgram helperRunning;
    started.starter.processIdGiven = helperRunning.processId();
    serveList({widget, serveSetupHelper()});

    // The plug-in's install record asks for the restart once both entries are handled.
    ASSERT_TRUE(runCycle());
    settle();
    ASSERT_EQ(started.starter.starts.size(), 1u);
    const QString package = QFileInfo(started.starter.starts[0].path).absolutePath();
    const QString payload = package + "/payload.bin";
    ASSERT_EQ(readAll(payload), "payload");
    ASSERT_TRUE(QFile::exists(record()));
    EXPECT_EQ(restarts, 1);

    // The restart: the launcher installs the plug-in, the program starts again and checks.
    lwlaunch::mMain launcher({{programFolder(), lw::dataFolder()}, nullptr, {}, [](int) {}});
    launcher.ApplyPendingUpdates();
    ASSERT_EQ(readAll(programFolder() + "/Components/Widget.so"), "the new widget");
    nextStart();
    EXPECT_EQ(readAll(payload), "payload"); // the helper still reads it
    nextCheck();
    nextStart();
    EXPECT_EQ(readAll(payload), "payload");
    EXPECT_EQ(started.starter.starts.size(), 1u); // and it is not started again

    helperRunning.end();
    nextCheck(); // the first check or start after its end removes it
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(LWGetSetting("Versions\\Setup Helper", "StartedFolder", ""), "");
    nextStart();
    EXPECT_EQ(started.starter.starts.size(), 1u);
}

// "Setup Helper" hands over to a child and ends at once, as bootstrappers do: its package stays
// while that child runs, through the restart and later checks and starts, and goes at the
// first check after the child ended.
TEST_F(UpdateStartedTest, AnInstallerThatHandsOverToAChildKeepsItsPackageWhileTheChildRuns) {
    lw::test::HandingOverInstaller helper(home.file("child.id"));
    serveList({widget, serveInstaller("Setup Helper", 1, "setup.sh",
                                      {{"setup/setup.sh", helper.script()}, {"payload.bin", "payload"}})});

    ASSERT_TRUE(runCycle());
    settle();
    ASSERT_TRUE(lw::test::waitFor([&] { return helper.childStarted(); }));
    const QString package = packageHolding("payload");
    const QString payload = package + "/payload.bin";
    ASSERT_EQ(readAll(payload), "payload");
    // The installer itself has ended.
    ASSERT_EQ(startedMarks().size(), 1);
    const qint64 installer = startedMarks()[0].section(' ', 0, 0).toLongLong();
    ASSERT_GT(installer, 0);
    ASSERT_TRUE(lw::test::waitFor([&] { return !lw::processMark(installer); }));

    lwlaunch::mMain launcher({{programFolder(), lw::dataFolder()}, nullptr, {}, [](int) {}});
    launcher.ApplyPendingUpdates();
    nextStart();
    EXPECT_EQ(readAll(payload), "payload"); // the child still reads it
    nextCheck();
    nextStart();
    EXPECT_EQ(readAll(payload), "payload");

    helper.endChild();
    ASSERT_TRUE(lw::test::waitFor([&] { return !helper.childRunning(); }));
    nextCheck();
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(startedMarks(), QStringList());
}

TEST_F(UpdateStartedTest, AStartedFolderSettingThatIsNotTheEntrysOwnPackageRemovesNothing) {
    const QString updates = lw::dataPath("TEMP/Updates");
    // A pending install: the plug-in's prepared file in its package folder, and its record.
    ASSERT_TRUE(writeFile(updates + "/Widget-a1b2c3/Widget.so", "prepared widget"));
    lw::writeInstallRecord(record(), {"Widget", "Components/Widget.so", updates + "/Widget-a1b2c3/Widget.so", false});
    // Another entry's package, and the helper's own.
    ASSERT_TRUE(writeFile(updates + "/Other_Tool-d4e5f6/tool.sh", "other"));
    ASSERT_TRUE(writeFile(updates + "/Setup_Helper-g7h8i9/payload.bin", "payload"));
    ASSERT_TRUE(writeFile(home.file("outside/keep.txt"), "outside"));
    // What lies in TEMP/ and outside it.
    const auto files = [&] { return snapshot(lw::dataPath("TEMP")).keys() + snapshot(home.file("outside")).keys(); };
    const QMap<QString, QByteArray> before = snapshot(lw::dataPath("TEMP"));
    const QStringList beforeFiles = files();
    // The helper's program has ended.
    const QString ended = "1 another-boot 1";

    const struct {
        const char* entry;
        QString folder;
    } cases[] = {
        {"Setup Helper", updates + "/"},
        {"Setup Helper", updates},
        {"Setup Helper", updates + "/."},
        {"Setup Helper", updates + "/Setup_Helper-g7h8i9/.."},
        {"Setup Helper", lw::dataPath("TEMP")},
        {"Setup Helper", home.file("outside")},
        {"Setup Helper", "TEMP/Updates/Setup_Helper-g7h8i9"},           // not a full path
        {"Setup Helper", updates + "/Other_Tool-d4e5f6"},               // another entry's package
        {"Widget", updates + "/Widget-a1b2c3"},                         // a pending install's package
        {"Setup Helper", updates + "/Setup_Helper-g7h8i9/payload.bin"}, // a file in it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString section = UpdateSettings::VersionsSection(c.entry);
        LWSetSetting(section, "StartedFolder", c.folder);
        LWSetSetting(section, "StartedProcess", ended);
        RemoveStartedPackages();
        EXPECT_EQ(files(), beforeFiles);
        EXPECT_EQ(snapshot(lw::dataPath("TEMP")), before);
        EXPECT_EQ(LWGetSetting(section, "StartedFolder", ""), ""); // dropped, never tried again
    }

    // Its own package, named as the update recorded it, goes; nothing else does.
    LWSetSetting("Versions\\Setup Helper", "StartedFolder", updates + "/Setup_Helper-g7h8i9/");
    LWSetSetting("Versions\\Setup Helper", "StartedProcess", ended);
    RemoveStartedPackages();
    auto expected = before;
    expected.remove("Updates/Setup_Helper-g7h8i9/payload.bin");
    EXPECT_EQ(snapshot(lw::dataPath("TEMP")), expected);
    EXPECT_EQ(readAll(home.file("outside/keep.txt")), "outside");
    EXPECT_FALSE(QFileInfo::exists(updates + "/Setup_Helper-g7h8i9"));
}

// The program started from a package could not be told (its id unknown): its package is kept
// a day, then removed at the next check or start.
TEST_F(UpdateStartedTest, APackageWhoseProgramIsNotKnownIsKeptADay) {
    lw::test::ScopedFakeClock time(lw::wallTime(2026, 5, 2, 9, 0, 0));
    const QString package = lw::dataPath("TEMP/Updates/Setup_Helper-j1k2l3");
    ASSERT_TRUE(writeFile(package + "/payload.bin", "payload"));
    ListedComponent helper;
    helper.Name = "Setup Helper";
    helper.Major = 1;
    NoteStartedComponent(helper, package, QString());

    time.clock.advance(qint64(23) * 3600 * 1000);
    RemoveStartedPackages();
    EXPECT_TRUE(QFileInfo::exists(package + "/payload.bin"));
    time.clock.advance(qint64(3600) * 1000);
    RemoveStartedPackages();
    EXPECT_FALSE(QFileInfo::exists(package));
}

// Marks edited by hand or cut short: only a mark that reads exactly as it was written says
// that the program ended; any other is kept the day an unknown program is given, and that day
// counts from now when the time it was started lies ahead.
TEST_F(UpdateStartedTest, AStartedProgramsMarkCountsOnlyAsItWasWritten) {
    lw::test::StandInProgram program;
    const QString ended = lw::processMark(program.processId()).value_or("");
    ASSERT_FALSE(ended.isEmpty());
    program.end();
    const QDateTime start = lw::wallTime(2026, 5, 2, 9, 0, 0);
    const struct {
        const char* what;
        QString mark;
        QDateTime startedAt;
        int removedAfterHours;
    } cases[] = {
        {"ended, as written", ended, start, 0},
        {"ended, with a line end", ended + "\n", start, 24},
        {"ended, with a Windows line end", ended + "\r\n", start, 24},
        {"ended, with a blank before it", " " + ended, start, 24},
        {"ended, with two blanks between its parts", QString(ended).replace(' ', "  "), start, 24},
        {"not a mark", "setup helper", start, 24},
        {"started an hour ahead", "setup helper", start.addSecs(3600), 24},
        {"started a year ahead", "setup helper", start.addYears(1), 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lw::test::ScopedFakeClock time(start);
        const QString package = lw::dataPath("TEMP/Updates/Setup_Helper-m1n2o3");
        ASSERT_TRUE(writeFile(package + "/payload.bin", "payload"));
        const QString section = UpdateSettings::VersionsSection("Setup Helper");
        LWSetSetting(section, "StartedFolder", package);
        LWSetSetting(section, "StartedProcess", c.mark);
        LWSetSetting(section, "StartedAt", c.startedAt.toString(Qt::ISODate));
        int at = 0;
        for (int hours : {0, 23, 24}) {
            SCOPED_TRACE(hours);
            time.clock.advance(qint64(hours - at) * 3600 * 1000);
            at = hours;
            RemoveStartedPackages();
            EXPECT_EQ(QFileInfo::exists(package), hours < c.removedAfterHours);
        }
        QDir(package).removeRecursively();
        LWSetSetting(section, "StartedFolder", "");
    }
}

// A helper that leaves the installer's session (setsid, as daemons and elevation helpers do)
// and works in the package folder, or holds one of its files open: the package stays while the
// helper runs, after the installer and its session have ended, through later checks and
// starts, and goes at the first check after the helper ended. The first is started with the
// data folder reached through a link.
TEST_F(UpdateStartedTest, AnInstallersHelperThatLeavesItsSessionKeepsThePackageWhileItRuns) {
    using Child = lw::test::HandingOverInstaller::Child;
    const QString realHome = home.path();
    QTemporaryDir links;
    const QString linked = links.filePath("home");
    ASSERT_TRUE(QFile::link(realHome, linked));
    const struct {
        const char* what;
        Child child;
        QString dataFolder;
    } cases[] = {
        {"working in the package, reached through a link", Child::LeavesWorkingThere, linked},
        {"holding a file of the package open", Child::LeavesHoldingAFile, realHome},
    };
    short major = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("LOTWISE_HOME", c.dataFolder.toUtf8());
        lw::test::HandingOverInstaller helper(home.file(QStringLiteral("child%1.id").arg(++major)), c.child);
        const QString package = startSetupHelper(major, helper.script(), nullptr);
        ASSERT_FALSE(package.isEmpty());
        ASSERT_TRUE(lw::test::waitFor([&] { return helper.childStarted(); }));
        // The installer's session has ended: only the helper, in a session of its own, runs.
        const QStringList marks = startedMarks();
        ASSERT_EQ(marks.size(), 1);
        ASSERT_TRUE(lw::test::waitFor([&] { return lw::processState(marks[0]) == lw::ProcessState::Ended; }));
        const QString payload = package + "/payload.bin";

        nextStart();
        EXPECT_EQ(readAll(payload), "version " + QByteArray::number(major)); // the helper still uses it
        nextCheck();
        nextStart();
        EXPECT_EQ(readAll(payload), "version " + QByteArray::number(major));

        helper.endChild();
        ASSERT_TRUE(lw::test::waitFor([&] { return !helper.childRunning(); }));
        nextCheck();
        EXPECT_FALSE(QFileInfo::exists(package));
        EXPECT_EQ(startedMarks(), QStringList());
    }
    qputenv("LOTWISE_HOME", realHome.toUtf8());
}

void UpdateStartedTest::startTwoVersions(bool firstNotedByAnEarlierVersion) {
    lw::test::ScopedProgramStarter started;
    lw::test::StandInProgram first;
    lw::test::StandInProgram second;
    QString firstPackage;
    if (firstNotedByAnEarlierVersion) {
        // What that version kept: one package per entry, in the entry's own settings.
        firstPackage = lw::dataPath("TEMP/Updates/Setup_Helper-e1f2g3");
        ASSERT_TRUE(writeFile(firstPackage + "/payload.bin", "version 1"));
        const QString section = UpdateSettings::VersionsSection("Setup Helper");
        LWSetSetting(section, "StartedVersion", "1.0.0");
        LWSetSetting(section, "StartedFolder", firstPackage);
        LWSetSetting(section, "StartedProcess", lw::processMark(first.processId()).value_or(""));
        LWSetSetting(section, "StartedAt", lw::Clock::instance().now().toString(Qt::ISODate));
    } else {
        started.starter.processIdGiven = first.processId();
        firstPackage = startSetupHelper(1, "#!/bin/sh\n", &started.starter);
    }
    started.starter.processIdGiven = second.processId();
    const QString secondPackage = startSetupHelper(2, "#!/bin/sh\n", &started.starter);
    ASSERT_EQ(started.starter.starts.size(), firstNotedByAnEarlierVersion ? 1u : 2u);
    ASSERT_NE(firstPackage, secondPackage);

    nextCheck();
    nextStart();
    EXPECT_EQ(readAll(firstPackage + "/payload.bin"), "version 1");
    EXPECT_EQ(readAll(secondPackage + "/payload.bin"), "version 2");

    second.end();
    nextCheck();
    EXPECT_FALSE(QFileInfo::exists(secondPackage));
    EXPECT_EQ(readAll(firstPackage + "/payload.bin"), "version 1");
    first.end();
    nextStart();
    EXPECT_FALSE(QFileInfo::exists(firstPackage));
    EXPECT_EQ(QDir(lw::dataPath("TEMP/Updates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(LWGetSetting("Versions\\Setup Helper", "StartedFolder", ""), "");
    EXPECT_EQ(started.starter.starts.size(), firstNotedByAnEarlierVersion ? 1u : 2u); // none started again
}

TEST_F(UpdateStartedTest, TwoVersionsOfAnEntryStartedOneAfterTheOtherEachKeepTheirPackageUntilTheirProgramEnded) {
    startTwoVersions(false);
}

TEST_F(UpdateStartedTest, APackageAnEarlierVersionOfTheProgramNotedIsKeptBesideANewerOnesAndRemovedInTurn) {
    startTwoVersions(true);
}

// Whatever session its helpers run in, a package stays while a process is seen using it; where
// that cannot be told, for the day an unknown program is given, and then only while no process
// is seen using it.
TEST_F(UpdateStartedTest, AStartedPackageStaysWhileAProcessUsesItAndADayWhereThatCannotBeTold) {
    lw::test::StandInProgram program;
    const QString ended = lw::processMark(program.processId()).value_or("");
    ASSERT_FALSE(ended.isEmpty());
    program.end();
    using U = lw::FolderUse;
    constexpr int kept = 1000; // never within the hours looked at
    const struct {
        const char* what;
        QString mark;
        U use;
        int removedAfterHours;
    } cases[] = {
        {"ended, nothing uses it", ended, U::Unused, 0},
        {"ended, a process uses it", ended, U::Used, kept},
        {"ended, a process that cannot be looked at", ended, U::Unknown, 24},
        {"not known, nothing uses it", "", U::Unused, 24},
        {"not known, a process uses it", "", U::Used, kept},
        {"not known, a process that cannot be looked at", "", U::Unknown, 24},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lw::test::ScopedFakeClock time(lw::wallTime(2026, 5, 2, 9, 0, 0));
        FakeFolderUse probe;
        probe.answer = c.use;
        const QString package = lw::dataPath(QStringLiteral("TEMP/Updates/Setup_Helper-case%1").arg(++n));
        ASSERT_TRUE(writeFile(package + "/payload.bin", "payload"));
        const QString realPackage = QFileInfo(package).canonicalFilePath();
        ListedComponent helper;
        helper.Name = "Setup Helper";
        helper.Major = static_cast<short>(n);
        NoteStartedComponent(helper, package, c.mark);
        int at = 0;
        for (int hours : {0, 23, 24, 48}) {
            SCOPED_TRACE(hours);
            time.clock.advance(qint64(hours - at) * 3600 * 1000);
            at = hours;
            RemoveStartedPackages();
            EXPECT_EQ(QFileInfo::exists(package), hours < c.removedAfterHours);
        }
        ASSERT_FALSE(probe.asked.empty());
        EXPECT_EQ(probe.asked.front().folder, realPackage);
        EXPECT_EQ(probe.asked.front().startedBy, c.mark);
        QDir(package).removeRecursively();
        RemoveStartedPackages(); // forgets the record of a folder no longer there
    }
}

} // namespace
