// A data view of 1,000,000 rows of four columns, offscreen: what the window's thread spends
// taking in the records of a re-query (a refresh) and closing the view. Each lets the records
// it no longer shows go on a worker, so closing holds the thread no longer than a refresh.
// Timed: the window's thread's own CPU time (ms); wall_ms: the same stretch on the clock.
#include "BenchSupport.h"
#include "LWDataManager/cDataManager.h"
#include "LWViewManager/BackgroundRead.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmDataView.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kRows = 1000000;

struct Database : lw::bench::FreshDatabase {
    Database() {
        conn->Execute(QStringLiteral("CREATE TABLE Many (Item TEXT, Description TEXT, Price REAL, Bidder TEXT)"));
        conn->Execute(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                                     "INSERT INTO Many SELECT CAST(2000000 + x AS TEXT), 'Lot ' || x, x % 90 + 0.5, "
                                     "'alice' FROM c")
                          .arg(kRows - 1));
        LWViewManager::mMain::SetConnection(conn);
    }
};
Database& db() {
    static Database d;
    return d;
}

void untilRead(LWViewManager::frmDataView* window) {
    while (window->AutoRefreshing())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

QPointer<LWViewManager::frmDataView> openMany() {
    LWViewManager::cViewWindow view;
    view.AddGrid(db().conn, QStringLiteral("SELECT * FROM Many"), 1, QStringLiteral("All Snipes"),
                 QStringLiteral("Snipe"));
    QPointer<LWViewManager::frmDataView> window = view.Show(QString(), QString());
    untilRead(window);
    return window;
}

// The re-query of the open view, a record changed before each: the thread's time from the start
// of the re-query until its records are shown (the read itself runs on a worker meanwhile).
void BM_RefreshOfAMillionRows(benchmark::State& state) {
    QPointer<LWViewManager::frmDataView> window = openMany();
    double wallMs = 0;
    int step = 0;
    for (auto _ : state) {
        db().conn->Execute(QStringLiteral("UPDATE Many SET Price = ? WHERE Item = '2000007'"), {1000 + ++step});
        double cpu = 0;
        QElapsedTimer wall;
        wall.start();
        double at = lw::bench::ThreadCpuMs();
        window->AutoRefresh();
        cpu += lw::bench::ThreadCpuMs() - at;
        while (window->AutoRefreshing()) {
            // Waiting for the worker is no work of the thread's.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        at = lw::bench::ThreadCpuMs();
        QCoreApplication::sendPostedEvents();
        cpu += lw::bench::ThreadCpuMs() - at;
        state.SetIterationTime(cpu / 1000.0);
    }
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LWViewManager::WaitForReads(60000);
    LWViewManager::ReadPool().waitForDone();
}
BENCHMARK(BM_RefreshOfAMillionRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Closing the view: its close and its deletion, as the event loop deletes it.
void BM_CloseAViewOfAMillionRows(benchmark::State& state) {
    double wallMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<LWViewManager::frmDataView> window = openMany();
        LWViewManager::ReadPool().waitForDone(); // the first read's leftovers are gone
        state.ResumeTiming();
        QElapsedTimer wall;
        wall.start();
        const double at = lw::bench::ThreadCpuMs();
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double cpu = lw::bench::ThreadCpuMs() - at;
        wallMs += double(wall.nsecsElapsed()) / 1e6;
        state.SetIterationTime(cpu / 1000.0);
        state.PauseTiming();
        LWViewManager::ReadPool().waitForDone(); // the freeing, before the next view is read
        state.ResumeTiming();
    }
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CloseAViewOfAMillionRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
