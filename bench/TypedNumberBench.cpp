// Reading one typed number as a save judges it: the point form alone (how every field was
// read before) against the point form beside the desktop's reading, on a German desktop and
// in the C locale, for a text taken ("12.50") and one refused ("1.000"). A save judges a
// handful of fields; either way must stay far below what a user could notice.
#include "LWTypeLibrary/TypedNumber.h"

#include <benchmark/benchmark.h>

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);

void BM_PointFormOnly(benchmark::State& state) {
    const QString typed = state.range(0) ? QStringLiteral("1.000") : QStringLiteral("12.50");
    for (auto _ : state)
        benchmark::DoNotOptimize(LWTypeLibrary::PointNumber(typed));
}
BENCHMARK(BM_PointFormOnly)->Arg(0)->Arg(1);

void BM_TypedNumber(benchmark::State& state) {
    const QString typed = state.range(0) ? QStringLiteral("1.000") : QStringLiteral("12.50");
    const QLocale desktop = state.range(1) ? kGerman : QLocale::c();
    for (auto _ : state)
        benchmark::DoNotOptimize(LWTypeLibrary::ReadTypedNumber(typed, LWTypeLibrary::NumberReach::Whole, desktop));
}
BENCHMARK(BM_TypedNumber)->ArgsProduct({{0, 1}, {0, 1}});

} // namespace

BENCHMARK_MAIN();
