// The item grid of a 2,000-line VAT invoice in mixed mode, in a shown
// 767 x 400 frame on the offscreen platform: binding the lines and
// rebuilding (columns, rows, controls, summary); sorting the lines by name;
// one typed gross price with its row, values and summary rewritten; picking
// 200 products. The currency list and the products come from an in-process
// request server.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <memory>
#include <string>
#include <vector>

#include "editors/products_grid_frame.h"
#include "framework/core/clock.h"
#include "invoice_builder.h"
#include "lists/grid/smart_list_cell.h"
#include "lists/grid/smart_list_view.h"
#include "model/amount_text.h"
#include "model/currency.h"
#include "model/model_registration.h"
#include "platform/textconv/unicode.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"

namespace {

constexpr int kLines = 2000;
constexpr int kPicked = 200;

// What the program's event loop does between two user actions: posted
// events are handled and the widgets released meanwhile (the grid's old row
// bars) are deleted. processEvents alone, outside a running event loop,
// leaves the deferred deletions queued, so that every iteration would add
// 2,000 dead row widgets to the next one's work.
void Settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct TBenchInvoice {
    TBenchInvoice() {
        RegisterModelClasses();
        RegisterCurrencyClasses();
        ReleaseCurrencies(Server);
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
        for (uint32_t id = 1; id <= kPicked; ++id) {
            auto product = std::make_unique<TProduct>();
            product->Id = id;
            product->Name = u"Produkt " + textconv::Utf8ToUtf16(std::to_string(id));
            product->Unit = u"szt.";
            product->TaxRate = 23;
            product->NetPrice = 100000 + id;
            product->CalcBy = kBasisNet;
            product->PriceDecimals = 2;
            product->ComputeOtherPrice();
            Server.Stored[{ObjectType::kProduct, id}] = std::move(product);
            Picked.push_back(id);
        }
        Frame.resize(767, 400);
        Frame.show();
        Settle();
    }
    ~TBenchInvoice() { ReleaseCurrencies(Server); }

    TInProcessServer Server;
    TRegularInvoice Invoice;
    // The settings and the clock an editor would hand the grid.
    TMySettings OwnSettings;
    const TProgramClock Clock;
    TProductsGridFrame Frame{OwnSettings, Server, Clock};
    std::vector<uint32_t> Picked;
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
        Settle();
    }
}
BENCHMARK(BM_BindAndRebuild2000Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The frame bound and rebuilt once, for the editing benchmarks.
TBenchInvoice& BoundBench() {
    TBenchInvoice& bench = Bench();
    if (bench.Frame.GetDocument() == nullptr) {
        bench.Frame.SetObjectList(bench.Invoice.GetRecords());
        bench.Frame.Rebuild();
        Settle();
    }
    return bench;
}

// Every iteration sorts lines named in descending order; the names are
// written (untimed) before each run.
void BM_Sort2000Lines(benchmark::State& state) {
    TBenchInvoice& bench = BoundBench();
    TRegularInvoiceRecordsList& lines = *bench.Invoice.GetRecords();
    for (auto _ : state) {
        state.PauseTiming();
        for (int32_t i = 0; i < lines.GetCount(); ++i) {
            lines.GetRecord(i)->GetProduct()->Name =
                u"Towar " + textconv::Utf8ToUtf16(std::to_string(100000 - i));
        }
        bench.Frame.RefillRows();
        bench.Frame.List->Items->Select(bench.Frame.List->Items->GetItems(0), 0);
        state.ResumeTiming();
        bench.Frame.BSortClick();
        Settle();
    }
}
BENCHMARK(BM_Sort2000Lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One keystroke's worth: the gross price cell of a line in the middle
// takes a typed price (read by its column), the row is read back, the net
// price, values and summary follow.
void BM_TypedPrice(benchmark::State& state) {
    TBenchInvoice& bench = BoundBench();
    TSmartListItem* row = bench.Frame.List->Items->GetItems(kLines / 2);
    int n = 0;
    for (auto _ : state) {
        const int column = bench.Frame.ColGrossPrice;
        row->SetValues(column, row->GetCell(column)->TypedValue(QString::fromStdString(
                                   CurrencyToText(150000 + (n++ % 100), 2))));
        Settle();
    }
}
BENCHMARK(BM_TypedPrice)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 200 products picked into the 2,000-line invoice; the new lines are
// removed again (untimed).
void BM_Pick200Products(benchmark::State& state) {
    TBenchInvoice& bench = BoundBench();
    for (auto _ : state) {
        bench.Frame.AddPickedProducts(bench.Picked);
        Settle();
        state.PauseTiming();
        TSmartListItems& rows = *bench.Frame.List->Items;
        while (rows.GetCount() > kLines)
            rows.Delete(rows.GetItems(rows.GetCount() - 1));
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Pick200Products)->Unit(benchmark::kMillisecond)->Iterations(5);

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
