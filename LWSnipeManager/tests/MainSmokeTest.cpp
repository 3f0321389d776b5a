// Starts the real program as a user's launcher does and ends it as the system does.
#include "LWSnipeManager/DeferredWork.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/InstanceLock.h"
#include "platform/Registry.h"
#include "platform/ado/Connection.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

QString versionOf(const QString& component) {
    const auto v =
        lw::Registry::value(lw::RegistryHive::CurrentUser, "Software\\Lotwise\\Versions\\" + component, "Major");
    return v ? v->text : QString();
}

} // namespace

TEST(MainProgram, StartsWithRunReachesTheRunningStateAndEndsCleanlyOnSigterm) {
    lw::test::TempHome home;
    // Tests reach nothing beyond this machine: no update check at the start.
    LWTypeLibrary::LWSetSetting("GenProcesses", "UpdateNone", "TRUE");
    QProcess main;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LOTWISE_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    main.setProcessEnvironment(env);
    main.setProcessChannelMode(QProcess::SeparateChannels);
    main.start(QStringLiteral(LW_MAIN_PROGRAM), {"RUN"});
    ASSERT_TRUE(main.waitForStarted(10000));

    QByteArray out;
    const bool running = lw::test::waitFor(
        [&] {
            out += main.readAllStandardOutput();
            return out.contains("Lotwise is running:") && out.endsWith('\n');
        },
        60000);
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
