// The item grid of a 2,000-line VAT invoice in mixed mode: binding the lines
// and rebuilding (columns, rows, controls, summary), and a rebuild of a
// bound grid, in a shown 767 x 400 frame on the offscreen platform. The
// currency list comes from an in-process request server.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "editors/products_grid_frame.h"
#include "invoice_builder.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "support/in_process_server.h"

namespace {

constexpr int kLines = 2000;

struct TBenchInvoice {
    TBenchInvoice() {
        RegisterCurrencyClasses();
        ReleaseCurrencies();
        Server.Tables[kCurrenciesQuery] = {{"321", "326"}, {"ID", "ISO code"}, {"3", "6"}, {}};
        auto currency = std::make_unique<TCurrency>();
        currency->Id = 1;
        currency->IsoCode = u"PLN";
        currency->Sign = u"zł";
        Server.Stored[{ObjectType::kCurrency, 1}] = std::move(currency);
        Server.Tables[kCurrenciesQuery].Rows.push_back({"1", "PLN"});
        Invoice.GetData()->Currency = 1;
        for (int i = 0; i < kLines; ++i) {
            AddLine(Invoice, {i % 3 == 0 ? 8.0 : 23.0, "12.34", i % 3 == 0 ? "13.33" : "15.18",
                              i % 5 == 0 ? kBasisGross : kBasisNet, 1.0 + i % 7,
                              u"Towar numer " + textconv::Utf8ToUtf16(std::to_string(i))});
        }
        Frame.resize(767, 400);
        Frame.show();
        QApplication::processEvents();
    }
    ~TBenchInvoice() { ReleaseCurrencies(); }

    TInProcessServer Server;
    TRegularInvoice Invoice;
    TProductsGridFrame Frame;
};

// Made on first use, destroyed before the application object.
std::unique_ptr<TBenchInvoice> gBench;

TBenchInvoice& Bench() {
    if (!gBench)
        gBench = std::make_unique<TBenchInvoice>();
    return *gBench;
}

void BM_BindAndRebuild2000Lines(benchmark::State& state) {
    TBenchInvoice& bench = Bench();
    for (auto _ : state) {
        bench.Frame.SetObjectList(nullptr);
        bench.Frame.SetObjectList(bench.Invoice.GetRecords());
        bench.Frame.Rebuild();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BindAndRebuild2000Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gBench.reset();
    return 0;
}
