// The engine without any window: the program's scheduler, downloader and relay take a snipe
// saved in the database to the fake site and record its outcome. The test program runs on
// a QCoreApplication, so no window can exist.
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cSharer.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWSnipeManager/Engine.h"
#include "LWSnipeManager/cShareManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Folders.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/SnipeOnSite.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingRequester.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/ProgramOnSite.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using lw::wallTime;

class HeadlessEngine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(lw::test::PrepareProgramOnSite(site, QStringLiteral(LW_BIN_DIR))); }
    void TearDown() override {
        LWSnipeManager::ResetProgramState();
        LWParseEngine::mMain::Context().Reset();
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
        lw::setProgramFolderForTesting(QString());
    }

    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    lw::test::ScopedFakeClock clock{wallTime(2026, 11, 1, 9, 30, 0)};
    lw::test::FakeSite site;
    lw::ado::ConnectionPtr db;
};

TEST_F(HeadlessEngine, StartedWithoutAWindowItSendsASavedSnipeAndRecordsTheOutcome) {
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("MaxDownloads"), QStringLiteral("2"));

    LWSnipeManager::Engine engine;
    engine.Start();
    EXPECT_EQ(engine.Downloader().MaxDownloads(), 2); // read by the engine itself

    // The components get the engine's relay, as the start-up hands it out.
    LWSnipeManager::cShareManager host(engine.SharedLinker());
    db = host.Connection();
    ASSERT_TRUE(db);
    const LWTypeLibrary::ISharerPtr processes = lw::test::LoadStandardProcesses();
    ASSERT_TRUE(processes) << "Components/LWProcesses.so was not loaded";
    host.Share(std::make_shared<LWParseEngine::cSharer>());
    host.Share(processes);
    LWSnipeManager::gSharers = host.Sharers();
    engine.LoadProcesses(host.Processes());
    EXPECT_TRUE(engine.Scheduler().IsTicking());
    processes->Execute();

    const QDateTime end = wallTime(2026, 11, 1, 9, 45, 0); // by the site's clock
    lw::test::addSnipeOnSite(
        db, site, {QStringLiteral("4242"), QStringLiteral("dave"), QStringLiteral("d-pass"), end, 17.25, 10});
    engine.Linker().ExecuteProcess(QStringLiteral("REFRESHSNIPES"));

    while (site.siteTime() < end.addSecs(30)) {
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        QCoreApplication::processEvents();
        ASSERT_TRUE(lw::test::waitFor(
            [&] { return engine.Downloader().RunningCount() == 0 && engine.Downloader().WaitingCount() == 0; }));
    }

    const auto bids = site.requests(QStringLiteral("AcceptBid"));
    ASSERT_EQ(bids.size(), 1);
    EXPECT_EQ(bids[0].value(QStringLiteral("userid")), QStringLiteral("dave"));
    EXPECT_EQ(bids[0].value(QStringLiteral("maxbid")), QStringLiteral("17.25"));
    auto rs = db->Execute(QStringLiteral("SELECT Sni_Status FROM Snipes WHERE Sni_Auction = '4242'"), {}, nullptr,
                          lw::ado::adCmdText);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("SUCCESSFULLY SENT"));

    // The end of the run lets go of the processes and ends the components.
    EXPECT_TRUE(engine.End().isEmpty());
    EXPECT_EQ(engine.Scheduler().AllProcesses().Count(), 0);
    const auto late =
        lw::test::recordingRequest(QStringLiteral("LATE"), QStringLiteral("http://") + site.hostAndPort() + u'/');
    engine.Linker().DownloadRequested(late); // reaches nobody
    EXPECT_EQ(engine.Downloader().RunningCount() + engine.Downloader().WaitingCount(), 0);
}

} // namespace
