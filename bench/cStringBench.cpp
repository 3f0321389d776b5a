// Collecting a page file line by line: the time per line must not grow with the text
// collected (the collected text is not copied for every piece).
#include "LWTypeLibrary/cString.h"

#include <benchmark/benchmark.h>

namespace {

const QString kLine = QStringLiteral("<td class=\"bid\">US $12.50</td><td>3 bids</td><td>2d 4h 10m</td>\r\n");

void BM_AppendLines(benchmark::State& state) {
    for (auto _ : state) {
        LWTypeLibrary::cString s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.Append(kLine);
        benchmark::DoNotOptimize(s.Value());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendLines)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
