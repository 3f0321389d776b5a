// The connection renewal of "RESETDATABASE": a fresh connection from the data manager (schema
// check and view lists included) handed to every component. It runs on the UI thread after
// the scheduler tick that books it, so its cost is the delay a following tick can see.
#include "LWSnipeManager/cDataReset.h"
#include "LWSnipeManager/mMain.h"
#include "LWTypeLibrary/cSharer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_Renewal(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("LOTWISE_HOME", home.path().toUtf8());
    LWSnipeManager::OpenDatabase(LWSnipeManager::DatabasePath()); // the database exists, as it does at a renewal
    for (int i = 0; i < 8; ++i)
        LWSnipeManager::gSharers.Add(std::make_shared<LWTypeLibrary::cSharer>(), QStringLiteral("Component %1").arg(i));
    auto reset = std::make_shared<LWSnipeManager::cDataReset>();
    for (auto _ : state)
        reset->Renew();
    LWSnipeManager::ResetProgramState();
}
BENCHMARK(BM_Renewal)->Unit(benchmark::kMillisecond);

} // namespace
