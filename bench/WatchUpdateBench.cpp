// The watched-auction update over 10,000 auctions: the process "WATCHAUCTIONUPDATE" asks for
// every item page through the real download manager (five reads at a time) from the fake
// site on this machine, and each getter stores its row. Two runs over the same database:
//   first   every row new to the update (never fetched);
//   next    every row fetched before, refreshed again.
// Prints each run's wall time, the status lines it gave, and the peak memory of the process
// (VmHWM) after each run. The fake site runs in the same process and thread, so its work is
// counted too, alike before and after any change.
#include "LWDataManager/cDataManager.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/mMain.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWProcesses/cWatchUpdate.h"
#include "LWProcesses/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

namespace {

constexpr int kAuctions = 10000;

// The process's peak resident memory so far, in MB.
double peakMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+)"));
    const auto m = hwm.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lw::test::TempHome home;
    lw::test::FakeSite site;
    if (!site.listen())
        return 1;
    for (auto host : LWParseEngine::mMain::AllSiteHosts)
        LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), LWParseEngine::mMain::SiteHostSetting(host),
                                    site.hostAndPort());
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                QStringLiteral("True"));
    const lw::ado::ConnectionPtr db = LWDataManager::cDataManager([](const QString&, const QString&) {
                                      }).getConnection(home.file(QStringLiteral("database.mdb")));

    const QDateTime end = site.siteTime().addDays(2);
    db->BeginTrans();
    for (int i = 0; i < kAuctions; ++i) {
        lw::test::FakeAuction a;
        a.item = QString::number(3000000000LL + i);
        a.title = QStringLiteral("Watched item number %1 & co").arg(i);
        a.end = end.addSecs(i);
        a.price = 10 + i % 100;
        site.addAuction(a);
        db->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"),
                    {a.item, a.end}, nullptr, lw::ado::adCmdText);
    }
    db->CommitTrans();

    LWTypeLibrary::cLinker linker;
    LWProcessManager::DownloadManagerCore downloads{5};
    LWProcessManager::ProcessManagerCore scheduler;
    LWProcessManager::RouteLinker(linker, &downloads, &scheduler);
    QStringList statuses;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::StatusChange,
                     [&](QString& s, short&) { statuses << s; });
    LWProcesses::mMain::Context().SetLinker(&linker);
    LWProcesses::mMain::Context().SetConnection(db);
    LWParseEngine::mMain::Context().SetLinker(&linker);
    LWParseEngine::mMain::Context().SetConnection(db);

    std::printf("%d watched auctions, five reads at a time, fake site on this machine\n", kAuctions);
    for (const char* run : {"first", "next"}) {
        statuses.clear();
        site.clearRequests();
        LWProcesses::cWatchUpdate update;
        QElapsedTimer timer;
        timer.start();
        update.Execute();
        const bool done = lw::test::waitFor(
            [&] {
                return site.requests().size() >= kAuctions && downloads.RunningCount() == 0 &&
                       downloads.WaitingCount() == 0;
            },
            600000);
        const qint64 ms = timer.elapsed();
        int updated = 0, errors = 0, other = 0;
        for (const QString& s : statuses) {
            if (s.endsWith(QLatin1String(" updated.")))
                ++updated;
            else if (s.startsWith(QLatin1String("Error")) || s.contains(QLatin1String("error")))
                ++errors;
            else
                ++other;
        }
        std::printf("%-6s %s in %.1f s: %d updated, %d error lines, %d other lines; peak memory %.0f MB\n", run,
                    done ? "done" : "NOT DONE", double(ms) / 1000.0, updated, errors, other, peakMb());
    }
    LWProcesses::mMain::Context().SetLinker(nullptr);
    LWParseEngine::mMain::Context().SetLinker(nullptr);
    return 0;
}
