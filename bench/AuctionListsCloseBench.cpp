// The auctions window holding 1,000,000 auctions, offscreen: what the window's thread spends
// closing the window (its close and its deletion) and changing the auctions list to a small
// folder. Both let the rows that go free on a worker. The periodic refresh of the list's time
// left, icons and colours, which the thread runs every second on the same rows, is shown beside.
// Timed: the window's thread's own CPU time (ms); wall_ms: the same stretch on the clock.
#include "BenchSupport.h"
#include "LWDataManager/cDataManager.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/frmAuctions.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>

namespace {

constexpr int kAuctions = 1000000;

struct Database : lw::bench::FreshDatabase {
    Database() {
        conn->Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                     "INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, WAuc_Bids, "
                                     "WAuc_StartDate, WAuc_EndTime, WAuc_Category) SELECT CAST(100000000 + x AS TEXT), "
                                     "'Item number ' || x, x % 500 + 0.25, x % 20, '2026-12-01 10:00:00', "
                                     "datetime('2026-12-20', '+' || (x % 100000) || ' minutes'), 0 FROM c")
                          .arg(kAuctions - 1));
        conn->Execute(QStringLiteral("INSERT INTO Categories (Cat_Name, Cat_WatchCategory) VALUES ('Lamps', 1)"));
        const auto rs = conn->Execute(QStringLiteral("SELECT Cat_Index FROM Categories WHERE Cat_Name = 'Lamps'"));
        lamps = rs->Collect(0).toString() + QStringLiteral("CAT");
        LWViewManager::mMain::SetConnection(conn);
    }
    QString lamps;
};
Database& db() {
    static Database d;
    return d;
}

QPointer<LWViewManager::frmAuctions> openMany() {
    QPointer<LWViewManager::frmAuctions> window = LWViewManager::frmAuctions::Instance();
    window->resize(1200, 800);
    window->show();
    window->CurrentAuctionFolder = QStringLiteral("AllAuctions");
    window->Activate();
    QCoreApplication::processEvents();
    LWViewManager::ReadPool().waitForDone(); // the leftovers of the read are gone
    return window;
}

// Times `work` on the window opened anew for each iteration; the freeing it hands over is
// waited for outside the timing.
void timed(benchmark::State& state, const std::function<void(LWViewManager::frmAuctions*)>& work) {
    db();
    double wallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<LWViewManager::frmAuctions> window = openMany();
        if (window->AuctionRows()->rowCount() != kAuctions)
            state.SkipWithError("the list does not hold every auction");
        state.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        const double at = lw::bench::ThreadCpuMs();
        work(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop deletes it
        state.SetIterationTime((lw::bench::ThreadCpuMs() - at) / 1000.0);
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LWViewManager::ReadPool().waitForDone();
        state.ResumeTiming();
    }
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
}

void BM_CloseAuctionsWindowOfAMillion(benchmark::State& state) {
    timed(state, [](LWViewManager::frmAuctions* window) { window->close(); });
}
BENCHMARK(BM_CloseAuctionsWindowOfAMillion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_ChangeFromAMillionToASmallFolder(benchmark::State& state) {
    timed(state, [](LWViewManager::frmAuctions* window) { window->FillAuctions(db().lamps); });
}
BENCHMARK(BM_ChangeFromAMillionToASmallFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_RowStatesOfAMillion(benchmark::State& state) {
    timed(state, [](LWViewManager::frmAuctions* window) {
        window->RefreshRowStates(QStringLiteral("WatchAuction"));
        QCoreApplication::processEvents(); // the repaint of the visible rows
    });
}
BENCHMARK(BM_RowStatesOfAMillion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
