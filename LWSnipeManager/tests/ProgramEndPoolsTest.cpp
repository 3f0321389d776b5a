// The whole program in this process, ended while a job runs on every pool it keeps:
// the start's removal pass of started packages and the mask of a bid's answer on the worker
// pool, and reads on each lane of the views' pools (a view's read, a record command's search,
// the alert check, the alerts window's counts), each a query that never ends by itself.
#include "ProgramRun.h"

#include "LWParseEngine/MaskedPages.h"
#include "LWSnipeManager/StartedPackages.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/ViewSql.h"
#include "platform/Registry.h"
#include "platform/WorkerPool.h"
#include "platform/ado/Connection.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSettings>
#include <QThread>

#include <atomic>
#include <csignal>
#include <unistd.h>

using namespace LWSnipeManager;
using namespace LWSnipeManager::test;

namespace {

constexpr int kPackages = 50;

QString packageFolder(int i) { return lw::dataPath(QStringLiteral("TEMP/Updates/Setup_Helper-%1").arg(i)); }

// The records of started packages, as registry keys.
QStringList records() {
    QStringList keys;
    for (const QString& n :
         lw::Registry::subKeys(lw::RegistryHive::CurrentUser, QStringLiteral("Software\\Lotwise\\StartedPackages")))
        keys << QStringLiteral("Software\\Lotwise\\StartedPackages\\") + n;
    return keys;
}

// Until the program's end has begun.
void holdUntilTheEnd() {
    while (!lw::WorkEnding())
        QThread::msleep(1);
}

class ProgramEndPoolsTest : public ProgramRun {
protected:
    void TearDown() override {
        SetPackageRemovalHookForTesting({});
        LWParseEngine::MaskedPages::SetMaskStartHookForTesting({});
        ProgramRun::TearDown();
    }
};

// Whether a signal (a logout, a shutdown) or a close of the main window ends the program, every
// pool's job stops or ends before the program returns: no job is left to run into the
// program's exit, and nothing is lost.
TEST_F(ProgramEndPoolsTest, EveryPoolsJobEndsBeforeTheProgramReturnsHoweverItEndsAndNothingIsLost) {
    const struct {
        const char* what;
        std::function<void(frmBrowser&)> end;
    } cases[] = {
        {"SIGTERM", [](frmBrowser&) { ::kill(::getpid(), SIGTERM); }},
        {"the main window closed", [](frmBrowser& window) { window.close(); }},
    };
    ListedComponent helper;
    helper.Name = "Setup Helper";
    helper.Major = 1;
    helper.Execute = true;
    const QString report = home.file("Reports/answer.htm");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(report);
        // The packages of programs that ended: the start's pass removes them, one by one.
        lw::Registry::deleteKeys(lw::RegistryHive::CurrentUser, records());
        for (int i = 1; i <= kPackages; ++i) {
            ASSERT_TRUE(QDir().mkpath(packageFolder(i) + "/data"));
            NoteStartedComponent(helper, packageFolder(i), "1 another-boot 1");
        }
        std::atomic<int> removals = 0;
        SetPackageRemovalHookForTesting([&](const QString&) {
            if (removals++ == 0)
                holdUntilTheEnd();
        });
        QSemaphore maskGoesOn;
        std::atomic<bool> masking = false;
        LWParseEngine::MaskedPages::SetMaskStartHookForTesting([&] {
            masking = true;
            maskGoesOn.acquire();
        });
        QObject reading;
        std::atomic<int> readsBegun = 0;

        const int code = runProgram([&](frmBrowser& window) {
            // A query that never ends by itself: a four-way join of 3,000 rows.
            auto& connection = *Context().Connection();
            connection.Execute("CREATE TABLE IF NOT EXISTS N (n INTEGER)");
            connection.Execute("DELETE FROM N");
            connection.Execute("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 3000) "
                               "INSERT INTO N SELECT i FROM k");
            using LWViewManager::ReadLane;
            for (const ReadLane lane : {ReadLane::Views, ReadLane::Commands, ReadLane::Alerts, ReadLane::AlertCounts})
                LWViewManager::ReadInBackground(
                    Context().Connection(), &reading,
                    [&](const lw::ado::ConnectionPtr& reader) {
                        ++readsBegun;
                        LWViewManager::OpenReaderQuery(reader, "SELECT COUNT(*) AS Endless FROM N a, N b, N c, N d");
                    },
                    [](const QString& error) {
                        ADD_FAILURE() << "a read nobody waits for any more was answered: " << error.toStdString();
                    },
                    lane);
            // A bid's answer of some megabytes, masked and kept in Reports.
            LWParseEngine::MaskedPages::MaskThenShow(QString("<p>password=s3cret</p>").repeated(200000), "s3cret",
                                                     report, [](const std::optional<QString>&, const QString&) {});
            ASSERT_TRUE(lw::test::waitFor([&] { return readsBegun == 4 && masking && removals == 1; }, 30000));

            // The end waits for the mask under way (a close waits for it on this thread).
            maskGoesOn.release();
            c.end(window);
            lw::test::waitFor([&] { return window.IsUnloaded(); }, 10000);
        });

        EXPECT_EQ(code, 0);
        // Nothing of the program's runs on: every pool is idle as the program returns.
        EXPECT_EQ(lw::WorkerPool().activeThreadCount(), 0);
        EXPECT_EQ(LWViewManager::ReadPool().activeThreadCount(), 0);
        EXPECT_EQ(LWViewManager::CommandReadPool().activeThreadCount(), 0);
        EXPECT_EQ(LWViewManager::AlertReadPool().activeThreadCount(), 0);
        EXPECT_EQ(LWViewManager::AlertCountPool().activeThreadCount(), 0);
        EXPECT_FALSE(lw::WorkEnding());

        // Nothing lost: the answer is kept, masked; the pass stopped after the package it was
        // removing, and every other package is still remembered, in a settings file that reads.
        QFile kept(report);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray page = kept.readAll();
        EXPECT_TRUE(page.contains("password=")) << page.toStdString();
        EXPECT_FALSE(page.contains("s3cret"));
        EXPECT_EQ(removals.load(), 1);
        QSettings settings(lw::Registry::hiveFile(lw::RegistryHive::CurrentUser), QSettings::IniFormat);
        ASSERT_EQ(settings.status(), QSettings::NoError);
        EXPECT_EQ(settings.value("Software/Lotwise/GenProcesses/UpdateNone").toString(), "TRUE");
        int remembered = 0;
        for (const QString& record : records()) {
            const auto folder = lw::Registry::value(lw::RegistryHive::CurrentUser, record, "Folder");
            remembered += folder && QFileInfo::exists(folder->text) ? 1 : 0;
        }
        EXPECT_EQ(records().size(), kPackages - 1);
        EXPECT_EQ(remembered, kPackages - 1);
        SetPackageRemovalHookForTesting({});
        LWParseEngine::MaskedPages::SetMaskStartHookForTesting({});
    }
}

} // namespace
