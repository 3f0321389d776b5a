// Starts the real program as a user's launcher does and ends it as the system does.
#include "LWSnipeManager/DeferredWork.h"
#include "platform/InstanceLock.h"
#include "platform/Registry.h"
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
