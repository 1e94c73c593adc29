// Every reader of a number from outside or from the user, over a text of N
// zeros and a 7 (100 kB and 1 MB): the typed-number rule, the field reader
// (the CSV import's and every window's), the stored values and the request
// protocol, the settings file, an exchange-rate table, the earlier
// versions' amounts. Each must be linear in N (the fitted complexity is
// printed after each reader's rows) and read 1 MB in well under 0.2 s.
//
// The field reader dropped the zeros before a number one at a time from the
// front, moving the rest of the text each time: a CSV cell of 900,000 zeros
// froze the import for 5 to 28 s; the typed-number rule copied each
// character into a string of its own. Release build, one machine, before
// (one iteration each) and after, ms:
//
//                                           before          after
//     BM_TypedNumber/102400                 21.6            1.84
//     BM_TypedNumber/1048576                149             18.3
//     BM_FieldReader/102400                 66.6            1.23
//     BM_FieldReader/1048576                9508            13.4
//     BM_PercentFieldReader/1048576         10217           16.1
//     the others, 1048576                   2 to 17         the same

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/core/canonical_text.h"
#include "framework/core/display_numbers.h"
#include "framework/core/number_field.h"
#include "framework/network/post_array.h"
#include "framework/storage/csv_import_format.h"
#include "legacy/legacy_text.h"
#include "model/number_fields.h"
#include "platform/rates/rate_table.h"
#include "shell/settings/ini_file.h"

namespace {

std::string Padded(const benchmark::State& state) {
    return std::string(static_cast<size_t>(state.range(0)), '0') + "7";
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100 << 10)
        ->Arg(1 << 20)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
}

void BM_TypedNumber(benchmark::State& state) {
    const std::string text = Padded(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTypedCurrency(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TypedNumber)->Apply(Sizes);

void BM_FieldReader(benchmark::State& state) {
    const std::string text = Padded(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFieldNumber(text, kProductPriceField));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FieldReader)->Apply(Sizes);

void BM_PercentFieldReader(benchmark::State& state) {
    const std::string text = Padded(state) + " %";
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFieldNumber(text, kDiscountField));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PercentFieldReader)->Apply(Sizes);

void BM_CsvCell(benchmark::State& state) {
    const std::string text = Padded(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(CanonicalTextToFloat(*Network::CsvPlainNumber(text, ',')));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CsvCell)->Apply(Sizes);

void BM_StoredValues(benchmark::State& state) {
    const std::string text = Padded(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CanonicalTextToFloat(text));
        benchmark::DoNotOptimize(SafeStrToInt(text));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoredValues)->Apply(Sizes);

void BM_RequestInteger(benchmark::State& state) {
    const std::vector<std::string> lines{"value=" + Padded(state)};
    for (auto _ : state) {
        Network::TPostArray request;
        request.Parse(lines);
        benchmark::DoNotOptimize(request.GetInteger("value"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RequestInteger)->Apply(Sizes);

void BM_SettingsNumber(benchmark::State& state) {
    // A settings line is at most 1 MiB: the zeros leave room for the key.
    const std::string text =
        std::string(std::min<size_t>(state.range(0), kMaxIniLineLength - 16), '0') + "7";
    const std::string bytes = "[Numbers]\r\nValue=" + text + "\r\n";
    for (auto _ : state) {
        TIniFile file;
        file.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(file.ReadInteger("Numbers", "Value", 0));
        benchmark::DoNotOptimize(file.ReadFloat("Numbers", "Value", 0));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SettingsNumber)->Apply(Sizes);

void BM_RateTable(benchmark::State& state) {
    const std::string table =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><tabela_kursow typ=\"A\"><pozycja>"
        "<kod_waluty>EUR</kod_waluty><przelicznik>" +
        Padded(state) + "</przelicznik><kurs_sredni>" + Padded(state) +
        ",25</kurs_sredni></pozycja></tabela_kursow>";
    for (auto _ : state)
        benchmark::DoNotOptimize(rates::ParseRateTable(table));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RateTable)->Apply(Sizes);

void BM_EarlierVersionsAmount(benchmark::State& state) {
    const std::string text = Padded(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(Legacy::StrToCurrEx(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EarlierVersionsAmount)->Apply(Sizes);

}  // namespace
