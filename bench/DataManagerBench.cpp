// Opening the database: creating a fresh one, and re-opening one at the current version (which
// the scheduler does every 25 minutes inside its tick, in front of the snipe check).
// Targets: fresh under 1 s, re-opening under 100 ms.
#include "LWDataManager/cDataManager.h"

#include "platform/ado/Connection.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QString freshPath(QTemporaryDir& dir) {
    qputenv("LOTWISE_HOME", dir.path().toUtf8());
    return dir.filePath(QStringLiteral("database.mdb"));
}

void quietReporter(const QString&, const QString&) {}

void BM_CreateFreshDatabase(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = freshPath(dir);
        state.ResumeTiming();
        LWDataManager::cDataManager manager(quietReporter);
        auto connection = manager.getConnection(path);
        benchmark::DoNotOptimize(connection);
        state.PauseTiming();
        connection.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateFreshDatabase)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ReopenCurrentDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = freshPath(dir);
    LWDataManager::cDataManager(quietReporter).getConnection(path);
    for (auto _ : state) {
        LWDataManager::cDataManager manager(quietReporter);
        auto connection = manager.getConnection(path);
        benchmark::DoNotOptimize(connection);
    }
}
BENCHMARK(BM_ReopenCurrentDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
