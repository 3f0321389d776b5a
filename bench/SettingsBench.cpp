// Reading and writing one setting through the file-backed registry, with a hive file of a
// realistic size (a few hundred settings). Settings are read on timers, so a read must stay
// far below a scheduler tick.
#include "LWTypeLibrary/cLWGetSetting.h"
#include "platform/Registry.h"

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

// A setting written into a hive that holds the records of thousands of packages (four values
// each), as a start that could not remove them leaves it: every write changes the file, so the
// next one finds it changed.
void BM_SetSettingInALargeHive(benchmark::State& state) {
    QTemporaryDir dir;
    const QByteArray before = qgetenv("LOTWISE_HOME");
    qputenv("LOTWISE_HOME", dir.path().toUtf8());
    {
        lw::RegistryBatch batch;
        for (int r = 0; r < state.range(0); ++r)
            for (const char* name : {"Entry", "Folder", "Process", "At"})
                LWTypeLibrary::LWSetSetting(QStringLiteral("StartedPackages\\%1").arg(r), QString::fromLatin1(name),
                                            QStringLiteral("value of record %1").arg(r));
        batch.commit();
    }
    int i = 0;
    for (auto _ : state)
        LWTypeLibrary::LWSetSetting(QStringLiteral("Section7\\Sub"), QStringLiteral("Key9"), QString::number(i++));
    qputenv("LOTWISE_HOME", before);
}
BENCHMARK(BM_SetSettingInALargeHive)->Arg(100)->Arg(3000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
