// The plug-in as the program takes it in: found and created by the shell's loader in the
// program's Components folder, shared after the parse engine with the database the data
// manager opens, its processes run by the real scheduler, its bids carried by the real
// download manager to the fake site. This program does not link the plug-in's code:
// everything goes through its file.
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cSharer.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/ProcessManagerCore.h"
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
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/ProgramOnSite.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using lw::wallTime;

class PluginEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(lw::test::PrepareProgramOnSite(site, QStringLiteral(LW_BIN_DIR)));
        site.setClockOffset(-25); // the site's clock runs behind this machine's
    }
    void TearDown() override {
        LWParseEngine::mMain::Context().SetLinker(nullptr);
        LWParseEngine::mMain::Context().SetConnection(nullptr);
        LWParseEngine::cNetManager::ResetForTesting();
        LWParseEngine::cEBayClock::ResetForTesting();
        lw::setProgramFolderForTesting(QString());
        LWSnipeManager::ResetProgramState();
    }
    void tick() {
        clock.clock.advance(LWProcessManager::ProcessManagerCore::TickMs);
        QCoreApplication::processEvents();
        ASSERT_TRUE(lw::test::waitFor([&] { return downloads.RunningCount() == 0 && downloads.WaitingCount() == 0; }));
    }

    lw::test::TempHome home;
    lw::test::ScopedPrompter prompts;
    lw::test::ScopedFakeClock clock{wallTime(2026, 11, 1, 9, 30, 0)};
    lw::test::FakeSite site;
    LWProcessManager::DownloadManagerCore downloads{5};
    LWProcessManager::ProcessManagerCore scheduler;
    lw::ado::ConnectionPtr db;
};

TEST_F(PluginEndToEnd, ASnipeSavedInTheDatabaseIsBidOnceAtItsMomentAndRecordedAsSent) {
    const LWTypeLibrary::ISharerPtr processes = lw::test::LoadStandardProcesses();
    ASSERT_TRUE(processes) << "Components/LWProcesses.so was not loaded";

    LWSnipeManager::cShareManager host;
    db = host.Connection();
    ASSERT_TRUE(db);
    ASSERT_TRUE(host.Linker());
    LWTypeLibrary::cLinker& linker = *host.Linker();
    LWProcessManager::RouteLinker(linker, &downloads, &scheduler);
    QStringList statuses;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                     [&](QString& s, short&) { statuses << s; });
    // Shared as the program shares them: the parse engine first, the plug-ins last.
    host.Share(std::make_shared<LWParseEngine::cSharer>());
    host.Share(processes);
    QStringList keys;
    for (const auto& p : host.Processes()) {
        keys << p->Key();
        scheduler.Add(p);
    }
    ASSERT_TRUE(keys.contains(QStringLiteral("SYNCHCLOCK")));
    ASSERT_TRUE(keys.contains(QStringLiteral("CHECKSNIPESTOSEND")));
    ASSERT_TRUE(keys.contains(QStringLiteral("REFRESHSNIPES")));
    scheduler.RefreshRecords();
    processes->Execute();

    // What the snipe editor leaves: the account, the watched auction, the snipe.
    const QDateTime end = wallTime(2026, 11, 1, 9, 50, 15); // by the site's clock
    const QDateTime due = end.addSecs(-12);
    lw::test::addSnipeOnSite(db, site,
                             {QStringLiteral("777"), QStringLiteral("carol"), QStringLiteral("c-pass"), end, 42.5, 12});
    linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));

    while (site.siteTime() < end.addSecs(60))
        tick();

    const auto bids = site.requests(QStringLiteral("AcceptBid"));
    ASSERT_EQ(bids.size(), 1);
    EXPECT_EQ(site.requests(QStringLiteral("MakeBid")).size(), 1);
    // The tick that sent it was the first past the moment (times at the site to the second).
    const QDateTime at = wallTime(2026, 11, 1, 9, 30, 0).addMSecs(bids[0].monotonicMs).addSecs(site.clockOffset());
    EXPECT_GT(at, due);
    EXPECT_LE(at, due.addMSecs(2500));
    EXPECT_EQ(bids[0].value(QStringLiteral("userid")), QStringLiteral("carol"));
    EXPECT_EQ(bids[0].value(QStringLiteral("maxbid")), QStringLiteral("42.50"));
    auto rs = db->Execute(QStringLiteral("SELECT Sni_Status, Sni_DateSubmitted FROM Snipes"), {}, nullptr,
                          lw::ado::adCmdText);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Collect(0).toString(), QStringLiteral("SUCCESSFULLY SENT"));
    EXPECT_EQ(rs->Collect(1).toDateTime(), at.addMSecs(-at.time().msec())); // by the site's clock
    EXPECT_EQ(LWParseEngine::cEBayClock::Offset(), -25);

    statuses.clear();
    processes->ReceiveMessage(QStringLiteral("SHOWSNIPES"));
    EXPECT_EQ(statuses.value(0), QStringLiteral("0 Snipes to Send within the hour."));
}

} // namespace
