// Reading one typed number as a save judges it: the point form alone (how every field was
// read before) against the point form beside the desktop's reading, in the C locale and on a
// German and an Austrian desktop, for a text taken ("12.50") and one that reads as two
// amounts there ("1.000"). A save judges a handful of fields; either way must stay far below
// what a user could notice.
#include "LWTypeLibrary/TypedNumber.h"

#include <benchmark/benchmark.h>

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kAustrian(QLocale::German, QLocale::Austria);

void BM_PointFormOnly(benchmark::State& state) {
    const QString typed = state.range(0) ? QStringLiteral("1.000") : QStringLiteral("12.50");
    for (auto _ : state)
        benchmark::DoNotOptimize(LWTypeLibrary::PointNumber(typed));
}
BENCHMARK(BM_PointFormOnly)->Arg(0)->Arg(1);

void BM_TypedNumber(benchmark::State& state) {
    const QString typed = state.range(0) ? QStringLiteral("1.000") : QStringLiteral("12.50");
    const QLocale desktop = state.range(1) == 2 ? kAustrian : state.range(1) ? kGerman : QLocale::c();
    for (auto _ : state)
        benchmark::DoNotOptimize(LWTypeLibrary::ReadTypedNumber(typed, desktop));
}
BENCHMARK(BM_TypedNumber)->ArgsProduct({{0, 1}, {0, 1, 2}});

} // namespace

BENCHMARK_MAIN();
