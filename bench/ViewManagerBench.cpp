// The view manager on a database of 10,000 snipes, offscreen.
// Targets: a data view to its first paint under 300 ms; the per-second time-left update under
// 15 ms and the periodic re-query under 300 ms of UI-thread time; CSV export under 1 s;
// 20 alerts tested under 50 ms; a cross-join alert cut at the checker's bound, so that the
// check adds no more than the bound plus 5 ms to the tick it shares with the snipe check.
#include "LWDataManager/cDataManager.h"
#include "LWViewManager/ViewProcedures.h"
#include "LWViewManager/ViewSql.h"
#include "LWViewManager/cAlertChecker.h"
#include "LWViewManager/cViewAlerts.h"
#include "LWViewManager/mMain.h"
#include "LWViewManager/ui/cViewWindow.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QTableView>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSnipes = 10000;

// One database for every benchmark of the run.
struct Database {
    QTemporaryDir dir;
    lw::ado::ConnectionPtr conn;
    Database() {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        conn = LWDataManager::cDataManager([](const QString&, const QString&) {
               }).getConnection(dir.filePath(QStringLiteral("database.mdb")));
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

void BM_DataViewToFirstPaint(benchmark::State& state) {
    db();
    for (auto _ : state) {
        LWViewManager::frmDataView* window = openSnipes();
        paint(window);
        state.PauseTiming();
        window->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DataViewToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TimeLeftUpdatePerSecond(benchmark::State& state) {
    LWViewManager::frmDataView* window = openSnipes();
    paint(window);
    for (auto _ : state) {
        window->UpdateTimeLeft();
        paint(window);
    }
    window->close();
}
BENCHMARK(BM_TimeLeftUpdatePerSecond)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeriodicRequery(benchmark::State& state) {
    LWViewManager::frmDataView* window = openSnipes();
    paint(window);
    for (auto _ : state) {
        window->RefreshGrid(true);
        paint(window);
    }
    window->close();
}
BENCHMARK(BM_PeriodicRequery)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// One full check (the sixth tick) of the given alerts; nothing is triggered twice.
void runChecks(benchmark::State& state) {
    LWViewManager::cAlertChecker checker([] { return nullptr; });
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i < LWViewManager::cAlertChecker::RunsPerCheck; ++i)
            checker.Execute();
        state.ResumeTiming();
        checker.Execute();
    }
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

void BM_CrossJoinAlertCutAtTheBound(benchmark::State& state) {
    db();
    storeAlerts({{QStringLiteral("Cross"), true, QStringLiteral("SELECT COUNT(*) FROM Snipes a, Snipes b"),
                  QStringLiteral("Snipe")}});
    runChecks(state);
    state.counters["bound_ms"] = LWViewManager::cAlertChecker::CheckBoundMs;
}
BENCHMARK(BM_CrossJoinAlertCutAtTheBound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
