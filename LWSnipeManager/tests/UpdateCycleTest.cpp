// The whole update: lists and packages served on 127.0.0.1, fetched by the download
// manager, checked, unpacked and recorded; the restart asked through the relay; then the
// launcher installing what was prepared.
#include "UpdateCycleFixture.h"

#include "LWSnipeManager/InstalledVersions.h"
#include "LWSnipeManager/RestartGate.h"
#include "LWSnipeManager/UpdateSettings.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "launcher/mMain.h"
#include "platform/InstallRecord.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingProgramStarter.h"
#include "tests/support/StandInProgram.h"

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;
using LWTypeLibrary::LWGetSetting;
using LWTypeLibrary::LWSetSetting;

namespace {

TEST_F(UpdateCycleTest, ASignedPackageEndsInItsInstallRecordOneRestartAndTheLauncherInstallsIt) {
    ASSERT_TRUE(runCycle());
    settle();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(window.unloads, 1);
    EXPECT_EQ(cancels, 0); // other downloads go on
    EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
    EXPECT_TRUE(window.statuses.contains("1 New Components Found.  Downloading Updates..."));
    EXPECT_TRUE(window.executed.contains("complete CHECKUPDATES"));
    EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""),
              lw::Clock::instance().now().date().toString(Qt::ISODate));
    // Only the newer component was fetched.
    EXPECT_FALSE(server.paths().contains("/download/components/processes.zip"));

    const auto prepared = lw::readInstallRecord(record());
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->destination.trimmed(), "Components/Widget.so");
    EXPECT_EQ(readAll(prepared->location.trimmed()), "the new widget");

    lwlaunch::mMain launcher({{programFolder(), lw::dataFolder()}, nullptr, {}, [](int) {}});
    launcher.ApplyPendingUpdates();
    EXPECT_EQ(readAll(programFolder() + "/Components/Widget.so"), "the new widget");
    EXPECT_FALSE(QFile::exists(record()));

    LearnInstalledVersions(); // the next start learns what the launcher did
    EXPECT_EQ(UpdateSettings::InstalledVersion("Widget").text(), "1.10.0");
}

TEST_F(UpdateCycleTest, AnInstallerListedUnderALoadedComponentsNameIsStartedOnceWithoutARestart) {
    lw::test::ScopedProgramStarter started;
    lw::test::StandInProgram running; // the started installer
    started.starter.processIdGiven = running.processId();
    // An installer entry as signed lists offer one: named after the loaded plug-in, started at once.
    ListedComponent installer = serveInstaller("Standard Processes", 9, "install.sh",
                                               {{"setup/install.sh", "#!/bin/sh\n"}, {"readme.txt", "read me"}});
    serveList({installer});
    const QDir updates(lw::dataPath("TEMP/Updates"));
    auto packageFolders = [&] { return updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot); };

    for (int cycle = 1; cycle <= 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Every start writes the loaded component's own version back, as the host does.
        UpdateSettings::SetInstalledVersion("Standard Processes", {2, 1, 5});
        window.statuses.clear();
        updater.Execute();
        ASSERT_TRUE(lw::test::waitFor([&] {
            return window.statuses.contains("No New Components Available.") || !started.starter.starts.empty();
        }));
        settle();
        ASSERT_EQ(started.starter.starts.size(), 1u); // one start of the package for its version
        EXPECT_TRUE(started.starter.starts[0].path.endsWith("/install.sh"));
        EXPECT_EQ(restarts, 0); // nothing for the launcher to install: no restart
        EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
        if (cycle == 1) {
            // Its folder stays while the started program may read it...
            EXPECT_EQ(packageFolders().size(), 1);
            EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""),
                      lw::Clock::instance().now().date().toString(Qt::ISODate));
            running.end();
        } else {
            // ...and, the program having ended, is gone from the next check on, which finds
            // nothing new.
            EXPECT_TRUE(window.statuses.contains("No New Components Available."));
            EXPECT_TRUE(packageFolders().isEmpty()) << packageFolders().join(' ').toStdString();
        }
        EXPECT_FALSE(QFile::exists(lw::dataPath("TEMP/install.dat")));
    }
    EXPECT_EQ(server.paths().count("/download/components/setup.zip"), 1);

    // A later version of the installer is started again, once.
    installer.Minor = 1;
    serveList({installer});
    updater.Execute();
    ASSERT_TRUE(lw::test::waitFor([&] { return started.starter.starts.size() == 2; }));
    settle();
    EXPECT_EQ(restarts, 0);
}

TEST_F(UpdateCycleTest, ARestartWaitsForASnipeInsideItsMonitoringWindow) {
    lw::test::ScopedFakeClock time(lw::Clock::instance().now());
    const QDateTime end = lw::Clock::instance().now().addSecs(60 + 120); // send in 2 minutes
    auto run = [&](const QString& sql, const QVariantList& params) { Context().Connection()->Execute(sql, params); };
    run("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('buyer', 'x')", {});
    run("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES ('1001', ?)", {end});
    run("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_SnipeTime) VALUES ('1001', 'buyer', 60)", {});

    ASSERT_TRUE(runCycle(8000) || restarts > 0);
    settle();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(window.unloads, 0);
    EXPECT_TRUE(relay.RestartPostponed());
    EXPECT_TRUE(QFile::exists(record())); // prepared; installed at the restart

    run("UPDATE Snipes SET Sni_Status = 'SUCCESSFULLY SENT'", {});
    time.clock.advance(RestartRetryMs);
    EXPECT_EQ(window.unloads, 1);
}

TEST_F(UpdateCycleTest, AnUnsignedListOrPackageIsRefusedAndNothingOfItIsInstalled) {
    const struct {
        const char* name;
        QByteArray path;
        QByteArray signature;
        const char* notice;
    } cases[] = {
        {"list unsigned", "/download/components/version1/genprocessdata.xml.sig", {}, "Component List"},
        {"list signed by a stranger", "/download/components/version1/genprocessdata.xml.sig",
         MakerKeys(false).sign(list), "Component List"},
        {"package unsigned", "/download/components/widget.zip.sig", {}, "Widget could not be verified"},
        {"package signed by a stranger", "/download/components/widget.zip.sig", MakerKeys(false).sign(package),
         "Widget could not be verified"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QByteArray, QByteArray> served = files;
        if (c.signature.isEmpty())
            files.remove(c.path);
        else
            files.insert(c.path, c.signature);
        notices.clear();
        LWSetSetting("GenProcesses", "LastUpdateCheck", "");
        updater.Execute();
        EXPECT_TRUE(lw::test::waitFor([this] { return !notices.isEmpty(); }));
        settle();
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(QFile::exists(record()));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(c.notice)) << notices[0].toStdString();
        EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""), ""); // tried again next time
        files = served;
    }
}

TEST_F(UpdateCycleTest, AListThatCannotBeFetchedLeavesTheOthersToGoOn) {
    auto broken = std::make_shared<FakeUpdateableSharer>("Application", server.url("/missing/coredata.xml"));
    gUpdateables.Add(broken, broken->source);
    ASSERT_TRUE(runCycle());
    settle();
    EXPECT_TRUE(QFile::exists(record()));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(window.statuses.contains("Error Downloading Component List " + broken->source + "."));
    // A cycle with a failed list is not a successful check.
    EXPECT_EQ(LWGetSetting("GenProcesses", "LastUpdateCheck", ""), "");
}

} // namespace
