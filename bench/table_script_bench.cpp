// The table writer over a list of 50,000 rows x 10 columns, for each of the
// four output kinds: what printing, PDF, XHTML and spreadsheet export of a
// long list cost before the engine or the file sees it. The goal is well
// under 500 ms per document.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "layout/table_script_writer.h"

namespace {

constexpr int kRows = 50000;
constexpr int kColumns = 10;

// A register of sales documents as a list window hands it over: names with
// Polish letters and now and then a character to escape, numbers, dates.
TTableScriptParams ListTable(TTableScriptType kind) {
    TTableScriptParams params;
    params.Kind = kind;
    params.ColCount = kColumns;
    params.HeaderRow = true;
    params.SummaryRow = true;
    params.Title = "Rejestr sprzedaży";
    params.ColWidths = {0.05, 0.1, 0.1, 0.25, 0.1, 0.08, 0.08, 0.08, 0.08, 0.08};
    params.ColAligns = {2, 0, 1, 0, 0, 2, 2, 2, 2, 1};
    params.ColTypes = {2, 0, 8, 0, 0, 5, 5, 5, 5, 1};
    params.Cells.reserve(static_cast<size_t>(kRows + 1) * kColumns);
    for (int c = 0; c < kColumns; ++c)
        params.Cells.push_back("Kolumna " + std::to_string(c + 1));
    for (int r = 1; r <= kRows; ++r) {
        const std::string n = std::to_string(r);
        params.Cells.push_back(n);
        params.Cells.push_back("FV " + n + "/2024");
        params.Cells.push_back(kind == tsXLS ? "2024-03-09T00:00:00.000" : "2024-03-09");
        params.Cells.push_back(r % 7 == 0 ? "Kowalski & Syn \"Łódź\" sp. j."
                                          : "Przedsiębiorstwo Żuraw sp. z o.o.");
        params.Cells.push_back("725-18-01-126");
        params.Cells.push_back(n + ".00");
        params.Cells.push_back("23");
        params.Cells.push_back(std::to_string(r / 4) + ".60");
        params.Cells.push_back(std::to_string(r + r / 4) + ".60");
        params.Cells.push_back(r % 2 == 0 ? "1" : "0");
    }
    return params;
}

void BM_TableScript(benchmark::State& state) {
    const auto kind = static_cast<TTableScriptType>(state.range(0));
    const TTableScriptParams table = ListTable(kind);
    for (auto _ : state) {
        // The writer escapes the cells in place: each run starts afresh.
        state.PauseTiming();
        TTableScriptParams params = table;
        state.ResumeTiming();
        if (!MakeTableScript(params))
            state.SkipWithError("the writer refused the table");
        benchmark::DoNotOptimize(params.Output.data());
        state.PauseTiming();
        params = TTableScriptParams();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_TableScript)
    ->ArgName("kind")
    ->Arg(tsHTML)
    ->Arg(tsDocRender)
    ->Arg(tsXLS)
    ->Arg(tsPDF)
    ->Unit(benchmark::kMillisecond);
