// Converting an earlier invoices.dat of 20,000 invoices with five lines each,
// beside 200 customers and 200 products, into a fresh database. Reported per
// document (every record of the run counted).

#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "legacy/conversion_driver.h"
#include "legacy/legacy_errors.h"
#include "legacy/legacy_files.h"
#include "legacy/legacy_invoices.h"
#include "model/model_registration.h"

namespace {

namespace fs = std::filesystem;

class TNoQuestions : public Legacy::TConversionQuestions {
  public:
    bool SkipUnreadableFile(const std::string&, TLegacyFilePart, const std::exception&) override {
        return false;
    }
    bool CreateRemittanceForms() override { return false; }
};

// The earlier files of the run, written once from the fixtures' records.
fs::path WriteEarlierFiles() {
    const fs::path folder = fs::temp_directory_path() / "zelmora_legacy_bench";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string fixtures = ZELMORA_SOURCE_DIR "/tests/legacy/fixtures/";
    TLegacy_CurrencyContainer currencies;
    currencies.LoadFromFile(RealFileSystem(), fixtures + "currencies_fv160.dat");
    currencies.SaveToFile(RealFileSystem(), (folder / "currencies.dat").string());

    TLegacy_CustomerContainer customers;
    customers.LoadFromFile(RealFileSystem(), fixtures + "customers_fv161.dat");
    TLegacy_CustomerContainer manyCustomers;
    TLegacy_ProductContainer products;
    products.LoadFromFile(RealFileSystem(), fixtures + "products_fv161.dat");
    TLegacy_ProductContainer manyProducts;
    for (int i = 0; i < 200; ++i) {
        manyCustomers.Add(customers.GetPointer(i % customers.GetCount())->Prolifer(true).release());
        manyProducts.Add(products.GetPointer(i % products.GetCount())->Prolifer(true).release());
    }
    manyCustomers.SaveToFile(RealFileSystem(), (folder / "customers.dat").string());
    manyProducts.SaveToFile(RealFileSystem(), (folder / "products.dat").string());

    TLegacy_InvoiceContainer fixtureDocuments(&currencies);
    fixtureDocuments.LoadFromFile(RealFileSystem(), fixtures + "invoices_fv161.dat");
    auto* model = dynamic_cast<TLegacy_RegularInvoice*>(fixtureDocuments.GetPointer(0));
    while (model->Records.GetCount() < 5)
        model->Records.Add(model->Records.GetPointer(0)->Prolifer(true).release());
    TLegacy_InvoiceContainer documents;
    for (int i = 0; i < 20000; ++i)
        documents.Add(model->Prolifer(true).release());
    documents.SaveToFile(RealFileSystem(), (folder / "invoices.dat").string());
    documents.Clear();
    fixtureDocuments.Clear();
    return folder;
}

void BM_ConvertEarlierFiles(benchmark::State& state) {
    RegisterModelClasses();
    const fs::path folder = WriteEarlierFiles();
    TNoQuestions questions;
    const TProgramClock clock;
    for (auto _ : state) {
        Dbstorage::TDBStorage storage;
        storage.LoadDefaultCurrencies();
        Legacy::TLegacyConverter converter{clock};
        converter.Convert(RealFileSystem(), folder.string(), questions, storage);
        benchmark::DoNotOptimize(storage.Count(15));
    }
    // Shown as the time one document takes.
    state.counters["per_document"] =
        benchmark::Counter(20000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fs::remove_all(folder);
}
BENCHMARK(BM_ConvertEarlierFiles)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
