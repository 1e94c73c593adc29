// Catalogue kinds over large stores: the lines of one invoice (kind 6) cost
// the same whatever the store holds, since they come from the owner index;
// the next number under a template (kind 25) walks every document once.

#include <benchmark/benchmark.h>

#include <string>

#include "database/query_catalogue.h"
#include "database/store_catalogue.h"
#include "framework/network/query_request.h"
#include "model/base_document.h"
#include "model/model_registration.h"
#include "model/regular_invoice.h"

namespace {

void LinesOfOneInvoice(benchmark::State& state) {
    RegisterPartyClasses();
    RegisterDocumentBaseClasses();
    RegisterSaleDocumentClasses();
    Dbstorage::TDBStorage storage;
    const auto lines = static_cast<uint32_t>(state.range(0));
    for (uint32_t i = 0; i < lines; ++i) {
        TRegInvoiceRecord line(nullptr, 0, true);
        line.Owner = 1 + i / 10;  // ten lines per invoice
        storage.Insert(line);
    }
    for (auto _ : state) {
        TQueryRequest request;
        request.Kind = Dbstorage::QueryKind::kRegularInvoiceLineIds;
        request.Params = {std::to_string(lines / 20)};
        storage.RunQuery(request);
        benchmark::DoNotOptimize(request.ValueList.TextBytes());
    }
}
BENCHMARK(LinesOfOneInvoice)->Arg(1'000)->Arg(100'000)->Arg(1'000'000);

void NextNumberUnderATemplate(benchmark::State& state) {
    RegisterPartyClasses();
    RegisterDocumentBaseClasses();
    Dbstorage::TDBStorage storage;
    for (int64_t i = 0; i < state.range(0); ++i) {
        TBasicDocumentData data(nullptr, 0, true);
        data.Kind = static_cast<uint32_t>(1 + i % 3);
        const std::string digits = std::to_string(i);
        data.Number = u"FV/" + std::u16string(digits.begin(), digits.end()) + u"/2024";
        storage.Insert(data);
    }
    for (auto _ : state) {
        TQueryRequest request;
        request.Kind = Dbstorage::QueryKind::kNextSeqNo;
        request.Params = {"1", "2024-06-30", "FV/", "/#YYYY#", "4"};
        storage.RunQuery(request);
        benchmark::DoNotOptimize(request.ValueList.TextBytes());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(NextNumberUnderATemplate)->Arg(1'000)->Arg(100'000);

}  // namespace
