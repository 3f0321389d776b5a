// The view manager on a database of 10,000 snipes, offscreen.
// Targets: a data view to its first paint under 300 ms; the per-second time-left update under
// 15 ms; the periodic re-query of the 10,000-row view under 50 ms of UI-thread time (0 model
// work when nothing changed); a manual refresh under 300 ms; CSV export under 1 s; 20 alerts
// tested under 50 ms; a cross-join alert cut at the checker's bound, so that the check adds no
// more than the bound plus 5 ms to the tick it shares with the snipe check; the scheduler's
// tick with the alert check under 50 ms when an alert triggers and the real alerts window is
// made (after the tick), with 20 quick alerts and with ten slow ones. The UI thread's longest
// stretch under 50 ms with the 10,000-row view open when a notice of stored records of another
// table comes, and when the view of an alert too slow to count is opened; opening the view of
// an alert whose every step is one long function call under 10 ms of UI-thread time.
#include "BenchSupport.h"
#include "LWDataManager/cDataManager.h"
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cAlertChecker.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/mMain.h"
#include "LWProcessManager/ProcessManagerCore.h"
#include "LWTypeLibrary/RecordNotices.h"
#include "LWTypeLibrary/IProcess.h"
#include "LWViewManager/ui/cSharer.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "LWViewManager/ui/frmAlerts.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "tests/support/FakeClock.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QThread>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kSnipes = 10000;

// One database for every benchmark of the run.
struct Database : lw::bench::FreshDatabase {
    Database() {
        conn->Execute(
            QStringLiteral("INSERT INTO Users (Usr_UserName, Usr_Password, Usr_State) VALUES ('u', 'x', 'CA')"));
        conn->BeginTrans();
        for (int i = 0; i < kSnipes; ++i) {
            const QString item = QString::number(100000 + i);
            conn->Execute(QStringLiteral("INSERT INTO WatchAuctions (WAuc_Item, WAuc_Description, WAuc_Price, "
                                         "WAuc_EndTime) VALUES (?, ?, ?, ?)"),
                          {item, QStringLiteral("Item number %1").arg(i), i % 500 + 0.25,
                           QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 97)});
            conn->Execute(QStringLiteral("INSERT INTO Snipes (Sni_Auction, Sni_Bidder, Sni_MaximumBid, Sni_Status) "
                                         "VALUES (?, 'u', ?, ?)"),
                          {item, i % 700 + 0.5, i % 3 ? QStringLiteral("WATCHING") : QStringLiteral("ERROR SENDING")});
        }
        conn->CommitTrans();
        LWViewManager::mMain::SetConnection(conn);
    }
};
Database& db() {
    static Database d;
    return d;
}

LWViewManager::frmDataView* openSnipes() {
    LWViewManager::cViewWindow view;
    view.AddGrid(db().conn, QStringLiteral("SELECT * FROM [Isnipes]"), 1, QStringLiteral("All Snipes"),
                 QStringLiteral("Snipe"));
    LWViewManager::frmDataView* window = view.Show(QString(), QString());
    window->resize(1200, 800);
    return window;
}

void paint(LWViewManager::frmDataView* window) { window->Grid()->viewport()->grab(); }

// Runs the event loop until the window's read on a worker is in and shown; returns the UI
// thread's longest stretch (ms) meanwhile, painting included, and its CPU time in `cpuMs`.
double untilRead(LWViewManager::frmDataView* window, double* cpuMs = nullptr) {
    qint64 longest = 0;
    double mostCpu = 0;
    QElapsedTimer ui;
    do {
        QThread::usleep(500);
        const double cpu = lw::bench::ThreadCpuMs();
        ui.restart();
        QCoreApplication::processEvents();
        if (!window->AutoRefreshing())
            paint(window);
        longest = std::max(longest, ui.nsecsElapsed());
        mostCpu = std::max(mostCpu, lw::bench::ThreadCpuMs() - cpu);
    } while (window->AutoRefreshing());
    if (cpuMs)
        *cpuMs = mostCpu;
    return double(longest) / 1e6;
}

void BM_DataViewToFirstPaint(benchmark::State& state) {
    db();
    for (auto _ : state) {
        LWViewManager::frmDataView* window = openSnipes();
        untilRead(window); // a read longer than the window's quick read goes on on a worker
        state.PauseTiming();
        window->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataViewToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TimeLeftUpdatePerSecond(benchmark::State& state) {
    LWViewManager::frmDataView* window = openSnipes();
    untilRead(window);
    for (auto _ : state) {
        window->UpdateTimeLeft();
        paint(window);
    }
    window->close();
}
BENCHMARK(BM_TimeLeftUpdatePerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManualRefresh(benchmark::State& state) {
    LWViewManager::frmDataView* window = openSnipes();
    untilRead(window);
    for (auto _ : state) {
        window->RefreshGrid(true);
        untilRead(window);
    }
    window->close();
}
BENCHMARK(BM_ManualRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time of the calling thread: what the UI thread itself spends, whatever else the
// The periodic re-query as the timer runs it: the UI thread's share is starting the read and
// then taking the records in and painting them (nothing at all when they did not change); the
// read itself runs on a worker meanwhile. Timed: the UI thread's longest stretch (wall clock)
// plus the start; ui_cpu_ms is the UI thread's own CPU time per re-query. Arg 1: a record
// changes before each re-query.
void BM_PeriodicRequery(benchmark::State& state) {
    const bool changing = state.range(0) != 0;
    // The window's own per-second update (timed above) stays out of these figures.
    lw::test::ScopedFakeClock still;
    LWViewManager::frmDataView* window = openSnipes();
    untilRead(window);
    // The first re-query takes the records in once (the window's first reading keeps no hash).
    window->AutoRefresh();
    while (window->AutoRefreshing())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    double worstMs = 0, cpuMs = 0, dispatchCpu = 0;
    int step = 0;
    for (auto _ : state) {
        if (changing)
            db().conn->Execute(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = ? WHERE Sni_Auction = '100000'"),
                               {1000 + ++step});
        const size_t before = window->Model()->RowsHash();
        double cpu = lw::bench::ThreadCpuMs();
        QElapsedTimer ui;
        ui.start();
        window->AutoRefresh();
        const qint64 dispatch = ui.nsecsElapsed();
        cpu = lw::bench::ThreadCpuMs() - cpu;
        dispatchCpu += cpu;
        qint64 longest = 0;
        while (window->AutoRefreshing()) {
            QThread::usleep(500);
            const double c = lw::bench::ThreadCpuMs();
            ui.restart();
            QCoreApplication::processEvents();
            if (!window->AutoRefreshing() && window->Model()->RowsHash() != before)
                paint(window); // the new records are shown
            longest = std::max(longest, ui.nsecsElapsed());
            if (!window->AutoRefreshing())
                cpu += lw::bench::ThreadCpuMs() - c; // the stretch that took the records in
        }
        const double ms = double(dispatch + longest) / 1e6;
        worstMs = std::max(worstMs, ms);
        cpuMs += cpu;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_ui_ms"] = worstMs;
    state.counters["ui_cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["start_cpu_ms"] = benchmark::Counter(dispatchCpu, benchmark::Counter::kAvgIterations);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // its timer before the clock
}
BENCHMARK(BM_PeriodicRequery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// A notice of stored records (an account saved in its editor) while the 10,000-row snipes view
// is open: the UI thread's longest stretch from the notice until everything it set off is done.
// Arg 0: a table the view does not read (Categories); arg 1: one it reads (Snipes), which is
// read again on a worker.
void BM_NoticeWithTheViewOpen(benchmark::State& state) {
    const QString table = state.range(0) ? QStringLiteral("Snipes") : QStringLiteral("Categories");
    lw::test::ScopedFakeClock still;
    LWViewManager::frmDataView* window = openSnipes();
    untilRead(window);
    double worstMs = 0, worstCpu = 0;
    int step = 0;
    for (auto _ : state) {
        if (state.range(0))
            db().conn->Execute(QStringLiteral("UPDATE Snipes SET Sni_MaximumBid = ? WHERE Sni_Auction = '100000'"),
                               {2000 + ++step});
        QElapsedTimer ui;
        double cpu = lw::bench::ThreadCpuMs();
        ui.start();
        LWTypeLibrary::NotifyRecordsStored(table);
        qint64 longest = ui.nsecsElapsed();
        double mostCpu = lw::bench::ThreadCpuMs() - cpu;
        for (int pass = 0; pass < 3; ++pass) { // the notice comes from the event loop
            cpu = lw::bench::ThreadCpuMs();
            ui.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, ui.nsecsElapsed());
            mostCpu = std::max(mostCpu, lw::bench::ThreadCpuMs() - cpu);
        }
        double readCpu = 0;
        const double ms = std::max(double(longest) / 1e6, window->AutoRefreshing() ? untilRead(window, &readCpu) : 0.0);
        worstMs = std::max(worstMs, ms);
        worstCpu = std::max({worstCpu, mostCpu, readCpu});
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["worst_ui_ms"] = worstMs;
    state.counters["worst_ui_cpu_ms"] = worstCpu; // the UI thread's own CPU time in its longest stretch
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_NoticeWithTheViewOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// "View Records for Alert" on an alert whose query takes seconds (the alerts window lists it
// "NOT COUNTED (too slow)"): the UI thread's longest stretch from the command until its 10,000
// records are shown (opening the window, the read's start, taking the records in, painting).
void BM_OpenTheViewOfATooSlowAlert(benchmark::State& state) {
    db();
    lw::test::ScopedFakeClock still;
    double worstMs = 0, readMs = 0, worstOpening = 0, worstCpu = 0;
    for (auto _ : state) {
        QElapsedTimer ui, read;
        read.start();
        const double cpu = lw::bench::ThreadCpuMs();
        ui.start();
        LWViewManager::cViewWindow view;
        view.AddGrid(db().conn,
                     QStringLiteral("SELECT * FROM [Isnipes] WHERE (SELECT COUNT(*) FROM Snipes a, Snipes b) > 0"), 1,
                     QStringLiteral("Slow alert"), QStringLiteral("Snipe"));
        LWViewManager::frmDataView* window = view.Show(QString(), QString());
        window->resize(1200, 800);
        const double opening = double(ui.nsecsElapsed()) / 1e6;
        const double openingCpu = lw::bench::ThreadCpuMs() - cpu;
        double takingCpu = 0;
        const double taking = untilRead(window, &takingCpu);
        const double ms = std::max(opening, taking);
        worstOpening = std::max(worstOpening, opening);
        worstCpu = std::max({worstCpu, openingCpu, takingCpu});
        readMs += double(read.nsecsElapsed()) / 1e6;
        worstMs = std::max(worstMs, ms);
        state.SetIterationTime(ms / 1000.0);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["worst_ui_ms"] = worstMs;
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["worst_opening_ms"] = worstOpening; // the rest is taking the records in
    state.counters["worst_ui_cpu_ms"] = worstCpu;
}
BENCHMARK(BM_OpenTheViewOfATooSlowAlert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// "View Records for Alert" on an alert each of whose steps is one long function call over a
// value of megabytes, which no time limit can cut: the UI thread's share of opening it
// (worst_opening_ms), the rest being read on a worker.
void BM_OpenTheViewOfAnAlertOfLongSteps(benchmark::State& state) {
    db();
    lw::test::ScopedFakeClock still;
    double worstOpening = 0;
    for (auto _ : state) {
        QElapsedTimer ui;
        ui.start();
        LWViewManager::cViewWindow view;
        view.AddGrid(db().conn,
                     QStringLiteral("SELECT *, length(hex(zeroblob(5000000 + Sni_MaximumBid))) AS n FROM [Isnipes] "
                                    "WHERE Sni_Auction < '100004'"),
                     1, QStringLiteral("Long steps"), QStringLiteral("Snipe"));
        LWViewManager::frmDataView* window = view.Show(QString(), QString());
        const double opening = double(ui.nsecsElapsed()) / 1e6;
        worstOpening = std::max(worstOpening, opening);
        state.SetIterationTime(opening / 1000.0);
        untilRead(window);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["worst_opening_ms"] = worstOpening;
}
BENCHMARK(BM_OpenTheViewOfAnAlertOfLongSteps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_CsvExport(benchmark::State& state) {
    const QString path = db().dir.filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        auto rst = LWViewManager::OpenViewQuery(db().conn, QStringLiteral("SELECT * FROM [Isnipes]"));
        LWViewManager::SaveRecordsetCSV(*rst, path);
    }
}
BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void storeAlerts(const QList<LWViewManager::AlertDefinition>& alerts) {
    LWViewManager::cViewAlerts list;
    const auto& rst = list.Records();
    for (rst->MoveFirst(); !rst->Eof();)
        rst->Delete(), rst->MoveNext();
    for (const auto& a : alerts) {
        rst->AddNew();
        rst->Fields().Item(QStringLiteral("Name")).setValue(a.Name);
        rst->Fields().Item(QStringLiteral("Enabled")).setValue(a.Enabled);
        rst->Fields().Item(QStringLiteral("CommandText")).setValue(a.CommandText);
        rst->Fields().Item(QStringLiteral("Interface")).setValue(a.Interface);
        rst->Update();
    }
    list.Save();
}

// One full check of the given alerts: the sixth tick, which only starts it, and its queries on
// a worker until the result is in (tick_ms: the tick alone); nothing is triggered twice.
void runChecks(benchmark::State& state) {
    LWViewManager::cAlertChecker checker([] { return nullptr; });
    double worstTick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i < LWViewManager::cAlertChecker::RunsPerCheck; ++i)
            checker.Execute();
        state.ResumeTiming();
        QElapsedTimer tick;
        tick.start();
        checker.Execute();
        worstTick = std::max(worstTick, double(tick.nsecsElapsed()) / 1e6);
        while (checker.Checking())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    state.counters["worst_tick_ms"] = worstTick;
}

void BM_TwentyAlerts(benchmark::State& state) {
    db();
    QList<LWViewManager::AlertDefinition> alerts;
    for (int i = 0; i < 20; ++i)
        alerts << LWViewManager::AlertDefinition{
            QStringLiteral("Alert %1").arg(i), true,
            QStringLiteral("SELECT * FROM Snipes WHERE Sni_MaximumBid > %1 AND Sni_Status = 'CANCELLED'").arg(i * 10),
            QStringLiteral("Snipe")};
    storeAlerts(alerts);
    runChecks(state);
}
BENCHMARK(BM_TwentyAlerts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scheduler's tick as the program runs it, with the component's own alert checker and
// its real alerts window: one alert triggers anew before every check, so the window is made
// each time (it is closed between checks). The tick is timed; the window, made after it from
// the event loop, is reported apart (window_ms: the longest stretch the UI thread spent on it).
void tickWithWindow(benchmark::State& state) {
    LWViewManager::cSharer sharer;
    LWProcessManager::ProcessManagerCore scheduler;
    const auto processes = sharer.GetProcesses();
    scheduler.Add(processes.At(0));
    double worstTick = 0, worstWindow = 0, tickCpu = 0;
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db().conn->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'CANCELLED' WHERE Sni_Auction = ?"),
                           {QString::number(100001 + 3 * iteration++)});
        for (int i = 1; i < LWViewManager::cAlertChecker::RunsPerCheck; ++i)
            scheduler.Tick();
        QElapsedTimer tick;
        tick.start();
        const double cpu = lw::bench::ThreadCpuMs();
        state.ResumeTiming();
        scheduler.Tick();
        state.PauseTiming();
        tickCpu += lw::bench::ThreadCpuMs() - cpu;
        worstTick = std::max(worstTick, double(tick.nsecsElapsed()) / 1e6);
        qint64 longest = 0;
        QElapsedTimer ui;
        for (int i = 0; i < 2000 && (!LWViewManager::frmAlerts::Existing() || LWViewManager::frmAlerts::Existing()->Counting()); ++i) {
            ui.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, ui.nsecsElapsed());
            QThread::usleep(200);
        }
        worstWindow = std::max(worstWindow, double(longest) / 1e6);
        if (LWViewManager::frmAlerts* window = LWViewManager::frmAlerts::Existing())
            window->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["worst_tick_ms"] = worstTick;
    state.counters["tick_cpu_ms"] = benchmark::Counter(tickCpu, benchmark::Counter::kAvgIterations);
    state.counters["window_ms"] = worstWindow;
    db().conn->Execute(QStringLiteral("UPDATE Snipes SET Sni_Status = 'WATCHING' WHERE Sni_Status = 'CANCELLED'"));
}

void BM_TickWithTwentyAlertsOneTriggered(benchmark::State& state) {
    db();
    QList<LWViewManager::AlertDefinition> alerts;
    alerts << LWViewManager::AlertDefinition{QStringLiteral("Cancelled"), true,
                                             QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'CANCELLED'"),
                                             QStringLiteral("Snipe")};
    for (int i = 1; i < 20; ++i)
        alerts << LWViewManager::AlertDefinition{
            QStringLiteral("Alert %1").arg(i), true,
            QStringLiteral("SELECT * FROM Snipes WHERE Sni_MaximumBid > %1 AND Sni_Status = 'NONE'").arg(i * 10),
            QStringLiteral("Snipe")};
    storeAlerts(alerts);
    tickWithWindow(state);
}
BENCHMARK(BM_TickWithTwentyAlertsOneTriggered)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_TickWithTenSlowAlertsOneTriggered(benchmark::State& state) {
    db();
    QList<LWViewManager::AlertDefinition> alerts;
    alerts << LWViewManager::AlertDefinition{QStringLiteral("Cancelled"), true,
                                             QStringLiteral("SELECT * FROM Snipes WHERE Sni_Status = 'CANCELLED'"),
                                             QStringLiteral("Snipe")};
    for (int i = 1; i <= 10; ++i)
        alerts << LWViewManager::AlertDefinition{QStringLiteral("Slow %1").arg(i), true,
                                                 QStringLiteral("SELECT COUNT(*) FROM Snipes a, Snipes b"),
                                                 QStringLiteral("Snipe")};
    storeAlerts(alerts);
    tickWithWindow(state);
}
BENCHMARK(BM_TickWithTenSlowAlertsOneTriggered)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CrossJoinAlertCutAtTheBound(benchmark::State& state) {
    db();
    storeAlerts({{QStringLiteral("Cross"), true, QStringLiteral("SELECT COUNT(*) FROM Snipes a, Snipes b"),
                  QStringLiteral("Snipe")}});
    runChecks(state);
    state.counters["bound_ms"] = LWViewManager::cAlertChecker::CheckBoundMs;
}
BENCHMARK(BM_CrossJoinAlertCutAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
