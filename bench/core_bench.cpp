/*
 * Times canonical number text both ways, a double written out and a fixed text read back, in two
 * separate benchmarks.
 */
#include <benchmark/benchmark.h>

#include "framework/core/canonical_text.h"

namespace {

void BM_FloatToCanonicalText(benchmark::State& state) {
    double v = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloatToCanonicalText(v, -1));
        // Each pass converts a new number.
        v += 0.01;
    }
}
BENCHMARK(BM_FloatToCanonicalText);

void BM_CanonicalTextToFloat(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(CanonicalTextToFloat("1234.5678"));
}
BENCHMARK(BM_CanonicalTextToFloat);

}  // namespace
