// Starts the real program as a user's launcher does and ends it as the system does.
#include "MainRun.h"

#include "LWParseEngine/SendingMarks.h"
#include "LWSnipeManager/DeferredWork.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/InstanceLock.h"
#include "platform/Registry.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeSite.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SiteHosts.h"
#include "tests/support/SnipeOnSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

using LWSnipeManager::test::MainRun;

QString versionOf(const QString& component) {
    const auto v =
        lw::Registry::value(lw::RegistryHive::CurrentUser, "Software\\Lotwise\\Versions\\" + component, "Major");
    return v ? v->text : QString();
}

} // namespace

// SIGTERM (a logout, a shutdown) reaches the program while its bid's confirmation is on its
// way: it ends within seconds, and its next start knows the site may hold that bid. One bid
// in all, and the row says the outcome is unknown.
TEST(MainProgram, SigtermWithTheConfirmationInFlightLeavesOneBidAndTheOutcomeUnknown) {
    lw::test::TempHome home;
    lw::test::FakeSite site;
    ASSERT_TRUE(site.listen());
    lw::test::PointSiteHostsAt(site);
    LWTypeLibrary::LWSetSetting("ProcessManager", "AlwaysConnected", "True");
    LWTypeLibrary::LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    lw::test::FakeFault slow;
    slow.kind = lw::test::FakeFault::Slow;
    slow.delayMs = 120000; // read, never answered before the end
    site.setFault(QStringLiteral("AcceptBid"), slow);
    // Due a few seconds after the start; its auction runs a minute past that, so a start that
    // forgot the bid would send it again.
    const lw::test::SnipeOnSite snipe{
        QStringLiteral("7007"), QStringLiteral("erin"), QStringLiteral("e-pass"), site.siteTime().addSecs(80), 20, 65};
    {
        auto db = lw::test::openFreshDatabase(home.file("database.mdb"));
        lw::test::addSnipeOnSite(db, site, snipe);
        db->Close();
    }
    const auto status = [&] {
        auto db = lw::ado::Connection::create();
        db->Open(home.file("database.mdb"));
        const auto rs = db->Execute("SELECT Sni_Status, Sni_SystemComments FROM Snipes");
        return QStringList{rs->Collect(0).toString(), rs->Collect(1).toString()};
    };

    {
        MainRun first(home);
        ASSERT_TRUE(first.start());
        ASSERT_TRUE(lw::test::waitFor([&] { return !site.requests("AcceptBid").isEmpty(); }, 60000));
        first.process().terminate();
        ASSERT_TRUE(first.process().waitForFinished(10000));
        EXPECT_EQ(first.process().exitStatus(), QProcess::NormalExit);
    }
    MainRun second(home);
    ASSERT_TRUE(second.start());
    EXPECT_TRUE(lw::test::waitFor([&] { return status().value(0) != QLatin1String("WATCHING"); }, 30000));
    lw::test::waitFor([] { return false; }, 7500); // ticks in which a forgotten bid would leave again
    second.process().terminate();
    ASSERT_TRUE(second.process().waitForFinished(10000));

    EXPECT_EQ(site.requests("AcceptBid").size(), 1);
    EXPECT_EQ(site.requests("MakeBid").size(), 1);
    EXPECT_EQ(status(), (QStringList{"ERROR SENDING", LWParseEngine::SendingMarks::InterruptedComment()}));
}

TEST(MainProgram, StartsWithRunReachesTheRunningStateAndEndsCleanlyOnSigterm) {
    lw::test::TempHome home;
    // Tests reach nothing beyond this machine: no update check at the start.
    LWTypeLibrary::LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    MainRun run(home);
    const bool running = run.start();
    QProcess& main = run.process();
    const QByteArray& out = run.output();
    ASSERT_TRUE(running) << out.toStdString() << main.readAllStandardError().toStdString();

    // The database, the view-definition files, the components and the lock of a running instance.
    EXPECT_TRUE(LWSnipeManager::IsProgramDatabase(home.file("database.mdb")));
    for (const char* file : {"viewtables.xml", "viewcolumns.xml", "recordviews.xml", "viewalerts.xml"})
        EXPECT_TRUE(QFile::exists(home.file(file))) << file;
    for (const char* component : {"Application", "Core Interface Manager", "Process Manager", "Parsing Engine",
                                  "View Manager", "Edit Manager", "DataManager"}) {
        EXPECT_TRUE(out.contains(component)) << component;
        EXPECT_FALSE(versionOf(component).isEmpty()) << component;
    }
    // The seven fixed components, in the order they are shared.
    EXPECT_TRUE(
        out.contains("Lotwise is running: Application, Core Interface Manager, Process Manager, Parsing Engine, "
                     "View Manager, Edit Manager, DataManager"))
        << out.toStdString();
    lw::InstanceLock second(lw::InstanceLock::mainProgramLockPath(home.path()));
    EXPECT_FALSE(second.tryLock());

    main.terminate();
    ASSERT_TRUE(main.waitForFinished(30000));
    EXPECT_EQ(main.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(main.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(home.file("errlog.txt")));
    // Its unload ran: the window's placement is stored and the lock is free.
    EXPECT_TRUE(lw::Registry::keyExists(lw::RegistryHive::CurrentUser, "Software\\Lotwise\\Windows\\BROWSERWINDOW"));
    EXPECT_TRUE(second.tryLock());
}

TEST(MainProgram, AnotherProgramsDatabaseIsRefusedWithAMessageThatEndsOnSigterm) {
    lw::test::TempHome home;
    QByteArray before;
    {
        auto c = lw::ado::Connection::create();
        c->Create(home.file("database.mdb"));
        c->Execute("CREATE TABLE Notes (n TEXT)");
        c->Execute("INSERT INTO Notes VALUES ('keep me')");
        c->Close();
        QFile f(home.file("database.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    QProcess main;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LOTWISE_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    main.setProcessEnvironment(env);
    main.start(QStringLiteral(LW_MAIN_PROGRAM), {"RUN"});
    ASSERT_TRUE(main.waitForStarted(10000));

    // The message box is up once its text has gone to the log.
    QByteArray err;
    const bool refused = lw::test::waitFor(
        [&] {
            err += main.readAllStandardError();
            return err.contains("Lotwise cannot start:") && err.contains("another program's tables");
        },
        60000);
    ASSERT_TRUE(refused) << err.toStdString();
    main.terminate();
    ASSERT_TRUE(main.waitForFinished(30000)) << "the message box did not end on SIGTERM";
    EXPECT_EQ(main.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(main.exitCode(), 0);
    EXPECT_FALSE(main.readAllStandardOutput().contains("Lotwise is running:"));
    QFile f(home.file("database.mdb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
