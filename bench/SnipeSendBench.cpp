// When a snipe's bid reaches the site: for 20 snipes, the time from the planned moment
// (the end less the snipe's seconds, by the site's clock) to the arrival of the bid's
// confirmation request (AcceptBid) at the fake site. Real clock, real scheduler ticking
// every 2.5 s, real download manager, the component's processes as the program runs them.
//
// The design allows up to one tick plus the two requests. Two runs:
//   quiet   nothing else to do;
//   loaded  the download queue full of slow page reads (five running, hundreds waiting),
//           the 25-minute database renewal falling due on every tick, and an alert check
//           on every tick (a query round every sixth), both shared before this component.
// Prints minimum, median and maximum in milliseconds for each run. Every bid commits its
// "being sent" mark between the form's answer and the confirmation, synced to the marks'
// own file beside the database; last, the time of that commit alone is shown (what the
// mark adds to each bid's way to the site).
#include "LWDataManager/cDataManager.h"
#include "LWParseEngine/SendingMarks.h"
#include "LWParseEngine/cEBayClock.h"
#include "LWParseEngine/cNetManager.h"
#include "LWParseEngine/cSendGuard.h"
#include "LWParseEngine/mMain.h"
#include "LWParseEngine/ui/cSharer.h"
#include "LWProcessManager/DownloadManagerCore.h"
#include "LWProcessManager/LinkerRouting.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWProcesses/mMain.h"
#include "LWProcesses/ui/cSharer.h"
#include "LWSnipeManager/cDataReset.h"
#include "LWSnipeManager/cShareManager.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cLWGetSetting.h"
#include "LWTypeLibrary/cLinker.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Secrets.h"
#include "platform/ado/Connection.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSite.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitFor.h"
#include "tests/support/SiteHosts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using LWTypeLibrary::IProcess;

constexpr int kSnipes = 20;

// The shell's renewal, made due again on every tick: each tick books a renewal of the
// database connection for every component, as the 25th minute does.
class RenewalEveryTick : public IProcess {
public:
    void Execute() override {
        lw::test::FakeClock aged(lw::Clock::instance().now().addSecs(-30 * 60));
        lw::Clock::setInstance(&aged);
        m_reset = std::make_shared<LWSnipeManager::cDataReset>();
        lw::Clock::setInstance(nullptr);
        m_reset->Execute();
    }
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("RESETDATABASE"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override { return {}; }
    QString Name() const override { return QStringLiteral("Reset Database"); }

private:
    std::shared_ptr<LWSnipeManager::cDataReset> m_reset;
};

// The alert checker's load: completion on every tick, a round of queries every sixth.
class AlertCheck : public IProcess {
public:
    explicit AlertCheck(LWTypeLibrary::cLinker& linker) : m_linker(linker) {}
    void Execute() override {
        if (++m_count >= 6) {
            m_count = 0;
            if (auto db = LWProcesses::mMain::Context().Connection())
                for (const char* sql :
                     {"SELECT COUNT(*) FROM WatchAuctions WHERE WAuc_EndTime < '2100-01-01'",
                      "SELECT COUNT(*) FROM Snipes WHERE Sni_Status = 'ERROR SENDING'", "SELECT * FROM ISnipes"})
                    db->Execute(QLatin1String(sql), {}, nullptr, lw::ado::adCmdText);
        }
        m_linker.ProcessComplete(Key());
    }
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("ALERTCHECK"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override { return {}; }
    QString Name() const override { return QStringLiteral("Check for Alerts"); }

private:
    LWTypeLibrary::cLinker& m_linker;
    int m_count = 0;
};

// The first primary process of every tick: when the tick began.
// Also counts the connections the renewal handed over.
class TickMark : public IProcess {
public:
    QDateTime last;
    int renewals = 0;
    void Execute() override {
        last = lw::Clock::instance().now();
        const LWTypeLibrary::ConnectionPtr now = LWProcesses::mMain::Context().Connection();
        if (m_connection && now != m_connection)
            ++renewals;
        m_connection = now;
    }
    void Cancel() override {}
    QString Key() const override { return QStringLiteral("TICKMARK"); }
    QString Subject() const override { return LWTypeLibrary::PrimaryProcessesSubject; }
    QString Description() const override { return {}; }
    QString Name() const override { return {}; }

private:
    LWTypeLibrary::ConnectionPtr m_connection;
};

struct Result {
    std::vector<qint64> latencies; // ms
    std::vector<qint64> afterTick; // ms from the start of the tick that sent it to the AcceptBid
    int acceptBids = 0;
    int renewals = 0;
    int maxWaiting = 0;
};

Result runScenario(bool loaded) {
    Result result;
    lw::test::TempHome home;
    LWSnipeManager::ResetProgramState();
    LWProcesses::mMain::ResetForTesting();
    LWParseEngine::cEBayClock::ResetForTesting();
    LWParseEngine::cNetManager::ResetForTesting();
    LWParseEngine::cSendGuard::ResetForTesting();

    lw::test::FakeSite site;
    site.listen();
    site.setClockOffset(3);
    lw::test::PointSiteHostsAt(site);
    LWTypeLibrary::LWSetSetting(QStringLiteral("ProcessManager"), QStringLiteral("AlwaysConnected"),
                                QStringLiteral("True"));

    LWSnipeManager::cShareManager host;
    const lw::ado::ConnectionPtr db = host.Connection();
    LWTypeLibrary::cLinker& linker = *host.Linker();
    LWSnipeManager::Context().SetLinker(&linker);
    LWProcessManager::DownloadManagerCore downloads(5);
    LWProcessManager::ProcessManagerCore scheduler;
    LWProcessManager::RouteLinker(linker, &downloads, &scheduler);
    QObject::connect(&downloads, &LWProcessManager::DownloadManagerCore::waitingAdded,
                     [&] { result.maxWaiting = std::max(result.maxWaiting, downloads.WaitingCount()); });

    auto parse = std::make_shared<LWParseEngine::cSharer>();
    auto component = std::make_shared<LWProcesses::cSharer>();
    host.Share(parse);
    host.Share(component);
    LWSnipeManager::gSharers = host.Sharers();
    auto tickMark = std::make_shared<TickMark>();
    scheduler.Add(tickMark);
    if (loaded) {
        scheduler.Add(std::make_shared<RenewalEveryTick>());
        scheduler.Add(std::make_shared<AlertCheck>(linker));
    }
    for (const auto& p : host.Processes())
        scheduler.Add(p);

    // The clock measured once, before the queue fills.
    linker.ExecuteProcess(QStringLiteral("SYNCHCLOCK"));
    lw::test::waitFor([] { return LWParseEngine::cEBayClock::Offset() == 3; });

    auto run = [&](const QString& sql, const QVariantList& params) {
        db->Execute(sql, params, nullptr, lw::ado::adCmdText);
    };
    run(QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password) VALUES ('dave', ?)"),
        {lw::protectSecret("d-pass")});
    const QDateTime siteStart = site.siteTime();
    const QDateTime first = siteStart.addSecs(20);
    QHash<QString, QDateTime> planned;
    for (int i = 0; i < kSnipes; ++i) {
        const QString item = QString::number(500 + i);
        const QDateTime moment = first.addSecs(i);
        planned.insert(item, moment);
        lw::test::FakeAuction a;
        a.item = item;
        a.end = moment.addSecs(10);
        site.addAuction(a);
        run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_EndTime) VALUES (?, ?)"), {item, a.end});
        run(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_SnipeTime) VALUES (?, "
                           "'dave', 12, 10)"),
            {item});
    }
    QTimer updates;
    if (loaded) {
        // Hundreds of watched auctions whose pages come slowly keep the queue full.
        for (int i = 0; i < 400; ++i)
            run(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item) VALUES (?)"), {QString::number(900000 + i)});
        lw::test::FakeFault slow;
        slow.kind = lw::test::FakeFault::Slow;
        slow.delayMs = 2000;
        site.setFault(QStringLiteral("ViewItem"), slow);
        QObject::connect(&updates, &QTimer::timeout,
                         [&] { linker.ExecuteProcess(QStringLiteral("WATCHAUCTIONUPDATE")); });
        updates.start(5000);
        linker.ExecuteProcess(QStringLiteral("WATCHAUCTIONUPDATE"));
    }
    QHash<QString, QDateTime> handedOver;
    QObject::connect(linker.events(), &LWTypeLibrary::cLinkerEvents::DownloadRequested,
                     [&](const LWTypeLibrary::IDownloadablePtr& d) {
                         const QString key = d->ItemData().Key;
                         if (key.startsWith(QLatin1String("SNIPEREQUEST:")))
                             handedOver.insert(key.section(u':', 1, 1), tickMark->last);
                     });
    QObject::connect(&site, &lw::test::FakeSite::requestArrived, [&](const lw::test::FakeRequest& r) {
        if (r.command != QLatin1String("AcceptBid"))
            return;
        ++result.acceptBids;
        const QDateTime now = lw::Clock::instance().now();
        const QString item = r.value(QStringLiteral("item"));
        result.latencies.push_back(planned.value(item).msecsTo(now.addSecs(site.clockOffset())));
        result.afterTick.push_back(handedOver.value(item).msecsTo(now));
    });
    linker.ExecuteProcess(QStringLiteral("REFRESHSNIPES"));
    scheduler.RefreshRecords();
    lw::test::waitFor([&] { return result.acceptBids >= kSnipes; }, 90000);
    result.renewals = tickMark->renewals;
    updates.stop();
    downloads.Cancel();
    LWSnipeManager::gSharers.Clear();
    LWSnipeManager::Context().SetLinker(nullptr);
    LWProcesses::mMain::ResetForTesting();
    LWParseEngine::mMain::Context().SetLinker(nullptr);
    LWParseEngine::mMain::Context().SetConnection(nullptr);
    return result;
}

void report(const char* name, Result r) {
    std::sort(r.latencies.begin(), r.latencies.end());
    std::sort(r.afterTick.begin(), r.afterTick.end());
    if (r.latencies.size() < size_t(kSnipes)) {
        std::printf("%-7s only %zu of %d bids arrived\n", name, r.latencies.size(), kSnipes);
        return;
    }
    const size_t n = r.latencies.size();
    const double median = n % 2 ? double(r.latencies[n / 2]) : (r.latencies[n / 2 - 1] + r.latencies[n / 2]) / 2.0;
    std::printf("%-7s %d bids  planned moment -> AcceptBid at the site: min %lld ms, median %.0f ms, max %lld ms"
                "  (connection renewals %d, largest waiting queue %d)\n",
                name, r.acceptBids, static_cast<long long>(r.latencies.front()), median,
                static_cast<long long>(r.latencies.back()), r.renewals, r.maxWaiting);
    std::printf("%-7s        of which from the start of the sending tick: min %lld ms, median %lld ms, max %lld ms\n",
                "", static_cast<long long>(r.afterTick.front()), static_cast<long long>(r.afterTick[n / 2]),
                static_cast<long long>(r.afterTick.back()));
}

} // namespace

// The mark's commit, as a bid makes it, on the database the program builds.
void reportMarkCost() {
    lw::test::TempHome home;
    LWSnipeManager::ResetProgramState();
    LWSnipeManager::cShareManager host;
    const lw::ado::ConnectionPtr db = host.Connection();
    constexpr int kMarks = 50;
    std::vector<double> ms;
    for (int i = 0; i < kMarks; ++i) {
        const QString item = QString::number(700 + i);
        QElapsedTimer timer;
        timer.start();
        LWParseEngine::SendingMarks::Mark(db, item, QStringLiteral("dave"), lw::Clock::instance().now());
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        LWParseEngine::SendingMarks::KeepOutcome(db, {item, QStringLiteral("dave"), QStringLiteral("ERROR SENDING"),
                                                      lw::Clock::instance().now(), QStringLiteral("bench")});
    }
    std::sort(ms.begin(), ms.end());
    std::printf("mark    %d commits of the being-sent mark: min %.2f ms, median %.2f ms, max %.2f ms\n", kMarks,
                ms.front(), ms[ms.size() / 2], ms.back());
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lw::setProgramFolderForTesting(QStringLiteral(LW_BIN_DIR));
    report("quiet", runScenario(false));
    report("loaded", runScenario(true));
    reportMarkCost();
    return 0;
}
