// The view-definition lists at every opening of the database (three lists written anew, the
// alert list checked) and a read of the largest list, as a view does for each grid it opens.
// The opening runs every 25 minutes in front of the snipe check, so its share must stay small.
#include "LWDataManager/ViewLists.h"
#include "platform/ado/Recordset.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Home {
    Home() {
        qputenv("LOTWISE_HOME", dir.path().toUtf8());
        LWDataManager::refreshViewLists();
    }
    QTemporaryDir dir;
};

Home& home() {
    static Home h;
    return h;
}

// A normal opening: the files already hold the defaults.
void BM_RefreshViewLists(benchmark::State& state) {
    home();
    for (auto _ : state)
        LWDataManager::refreshViewLists();
}
BENCHMARK(BM_RefreshViewLists)->Unit(benchmark::kMillisecond);

// An opening after the view manager stored its widths and sorts: all three lists are written.
void BM_RefreshViewListsChanged(benchmark::State& state) {
    home();
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* key : {"VIEWTABLELIST", "VIEWCOLLIST", "RECORDVIEWLIST"})
            QFile::remove(LWDataManager::viewListPath(QString::fromLatin1(key)));
        state.ResumeTiming();
        LWDataManager::refreshViewLists();
    }
}
BENCHMARK(BM_RefreshViewListsChanged)->Unit(benchmark::kMillisecond);

void BM_GetViewColumns(benchmark::State& state) {
    home();
    for (auto _ : state)
        benchmark::DoNotOptimize(LWDataManager::getXMLFile(QStringLiteral("VIEWCOLLIST"))->RecordCount());
}
BENCHMARK(BM_GetViewColumns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
