// Reading and writing one setting through the file-backed registry, with a hive file of a
// realistic size (a few hundred settings). Settings are read on timers, so a read must stay
// far below a scheduler tick.
#include "LWTypeLibrary/cLWGetSetting.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Home {
    Home() {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        for (int s = 0; s < 20; ++s)
            for (int k = 0; k < 20; ++k)
                LWTypeLibrary::LWSetSetting(QStringLiteral("Section%1\\Sub").arg(s), QStringLiteral("Key%1").arg(k),
                                            QStringLiteral("value %1").arg(k));
    }
    QTemporaryDir dir;
};

Home& home() {
    static Home h;
    return h;
}

void BM_GetSetting(benchmark::State& state) {
    home();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            LWTypeLibrary::LWGetSetting(QStringLiteral("Section7\\Sub"), QStringLiteral("Key9"), QString()));
}
BENCHMARK(BM_GetSetting);

void BM_SetSetting(benchmark::State& state) {
    home();
    int i = 0;
    for (auto _ : state)
        LWTypeLibrary::LWSetSetting(QStringLiteral("Section7\\Sub"), QStringLiteral("Key9"), QString::number(i++));
}
BENCHMARK(BM_SetSetting);

} // namespace

BENCHMARK_MAIN();
