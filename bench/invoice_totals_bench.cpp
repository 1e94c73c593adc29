// Totals of a 1,000-line invoice in each calculation mode, with and without a
// second currency: the six totals and the per-rate table a printout reads.
// The line-count sweep shows that a total costs one walk over the lines.

#include <benchmark/benchmark.h>

#include <string>

#include "invoice_builder.h"
#include "model/calc_mode.h"
#include "model/money_arithmetic.h"

namespace {

const double kRates[] = {23, 8, 5, 0, -1};

void BuildInvoice(TRegularInvoice& invoice, int lines, TCalcMode mode, bool recalculated) {
    SetCalcMode(invoice, mode);
    if (recalculated)
        SetSecondCurrency(invoice, 2, 1, 4.3217, 1, kRecalcFromNet);
    for (int i = 0; i < lines; ++i) {
        const std::string cents = std::to_string(i % 100);
        TLineInput line{kRates[i % 5], std::to_string(i % 997) + "." + cents,
                        std::to_string(i % 991) + "." + cents, i % 2 == 0 ? kBasisNet : kBasisGross,
                        1.0 + i % 7};
        AddLine(invoice, line);
    }
}

void BM_TotalsAndRateTable(benchmark::State& state) {
    const TCalcMode mode = CalcModeOf(static_cast<uint32_t>(state.range(0)));
    const bool recalculated = state.range(1) != 0;
    TRegularInvoice invoice;
    BuildInvoice(invoice, 1000, mode, recalculated);
    for (auto _ : state) {
        Money sum = invoice.GetNetValue() + invoice.GetTaxAmount() + invoice.GetGrossValue();
        sum += invoice.GetRecalcNetValue() + invoice.GetRecalcTaxAmount() +
               invoice.GetRecalcGrossValue();
        for (int32_t i = 0; i < invoice.GetTaxRateCount(); ++i) {
            const double rate = invoice.GetTaxRate(i);
            sum += invoice.GetNetValueAtRate(rate) + invoice.GetTaxAmountAtRate(rate) +
                   invoice.GetGrossValueAtRate(rate);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TotalsAndRateTable)
    ->ArgNames({"mode", "recalc"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One gross total as the lines grow: linear in the lines.
void BM_GrossTotalByLines(benchmark::State& state) {
    TRegularInvoice invoice;
    BuildInvoice(invoice, static_cast<int>(state.range(0)), kCalcNet, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(invoice.GetGrossValue());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GrossTotalByLines)->RangeMultiplier(4)->Range(64, 16384)->Complexity(benchmark::oN);

}  // namespace
