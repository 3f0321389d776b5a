// The site search window's saved searches: storing a list of 30 when the window closes, and
// reading them back when the stored count says far more than there are.
#include "LWSnipeManager/SiteSearch.h"
#include "platform/Registry.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Home {
    Home() { qputenv("LOTWISE_HOME", dir.path().toUtf8()); }
    QTemporaryDir dir;
};

QList<LWSnipeManager::SearchFields> searches(int n) {
    QList<LWSnipeManager::SearchFields> list;
    for (int i = 0; i < n; ++i) {
        LWSnipeManager::SearchFields f;
        f.Name = QStringLiteral("search %1").arg(i);
        f.Text = QStringLiteral("brass lamp %1").arg(i);
        list << f;
    }
    return list;
}

void BM_StoreThirtySavedSearches(benchmark::State& state) {
    Home home;
    const auto list = searches(30);
    for (auto _ : state)
        LWSnipeManager::StoreSavedSearches(list);
}
BENCHMARK(BM_StoreThirtySavedSearches)->Unit(benchmark::kMillisecond);

void BM_LoadThreeSavedSearchesUnderACountOf20000(benchmark::State& state) {
    Home home;
    LWSnipeManager::StoreSavedSearches(searches(3));
    lw::Registry::setValue(lw::RegistryHive::CurrentUser, LWSnipeManager::SavedSearchesKey(), QStringLiteral("Count"),
                           lw::RegistryValue::string(QStringLiteral("20000")));
    for (auto _ : state)
        benchmark::DoNotOptimize(LWSnipeManager::LoadSavedSearches());
}
BENCHMARK(BM_LoadThreeSavedSearchesUnderACountOf20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
