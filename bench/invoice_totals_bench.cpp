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

// The line arithmetic alone over 1,000 lines of the amounts documents hold
// (the fast path of the double steps, below 2^36 counts), and over lines of
// 2^36 counts and more, where a value near a half is worked out exactly.
// `scale` multiplies the prices.
void LineArithmetic(benchmark::State& state, Money scale) {
    for (auto _ : state) {
        Money sum = 0;
        for (int i = 0; i < 1000; ++i) {
            const Money price = ((i % 997) * 10000 + (i % 100) * 100) * scale;
            const double quantity = 1.0 + i % 7;
            const double rate = kRates[i % 5];
            const double discount = (i % 3) * 0.05;
            Money net = 0, tax = 0, gross = 0, unit = 0;
            if (i % 2 == 0)
                LineFromNet(price, rate, quantity, discount, net, tax, gross, unit, 2);
            else
                LineFromGross(price, rate, quantity, discount, net, tax, gross, unit, 2);
            sum += net + tax + gross + unit + ConvertByRate(gross, 2, 4.3217, 1);
        }
        benchmark::DoNotOptimize(sum);
    }
}
void BM_LineArithmetic(benchmark::State& state) {
    LineArithmetic(state, 1);
}
BENCHMARK(BM_LineArithmetic)->Unit(benchmark::kMicrosecond);
void BM_LineArithmeticOfLargeAmounts(benchmark::State& state) {
    LineArithmetic(state, 100003);
}
BENCHMARK(BM_LineArithmeticOfLargeAmounts)->Unit(benchmark::kMicrosecond);

}  // namespace
