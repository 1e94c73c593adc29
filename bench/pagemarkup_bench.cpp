#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "markup_fixtures.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/pagemarkup/page_output.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

void EnsureApp() {
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_pagemarkup";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

std::string InvoiceMarkup() {
    return MarkupFixture("invoice.xml");
}

// A list printout on a landscape A4 page.
std::string ListMarkup(int rows) {
    return ListMarkupOnPage(
        "autodimensions=\"off\" adjustpadding=\"on\" width=\"297mm\" height=\"210mm\"", rows);
}

void BM_LayoutInvoicePage(benchmark::State& state) {
    EnsureApp();
    const auto doc = pagemarkup::TMarkupDocument::Parse(InvoiceMarkup());
    for (auto _ : state)
        benchmark::DoNotOptimize(pagemarkup::LayoutDocument(doc));
}
BENCHMARK(BM_LayoutInvoicePage)->Unit(benchmark::kMillisecond);

void BM_ParseAndLayoutInvoicePage(benchmark::State& state) {
    EnsureApp();
    const std::string markup = InvoiceMarkup();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup)));
}
BENCHMARK(BM_ParseAndLayoutInvoicePage)->Unit(benchmark::kMillisecond);

void BM_LayoutList5000Rows(benchmark::State& state) {
    EnsureApp();
    const auto doc = pagemarkup::TMarkupDocument::Parse(ListMarkup(5000));
    std::size_t pages = 0;
    for (auto _ : state) {
        const auto result = pagemarkup::LayoutDocument(doc);
        pages = result.pages.size();
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LayoutList5000Rows)->Unit(benchmark::kMillisecond);

// Markup to a finished PDF file: parse, layout, drawing, the file written
// and flushed. Reports ms per page.
void PdfJob(benchmark::State& state, const std::string& markup, bool asImages, int dpi) {
    EnsureApp();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.pdf"));
    pagemarkup::TPdfPageParams params;
    params.asImages = asImages;
    params.dpi = dpi;
    int pages = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pages = 0;
        pagemarkup::WritePdfPages(pagemarkup::TMarkupDocument::Parse(markup), file, params,
                                  [&](int, int) {
                                      ++pages;
                                      return true;
                                  });
    }
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] =
        wall.count() / (static_cast<double>(state.iterations()) * std::max(pages, 1));
}

void BM_InvoiceVectorPdf(benchmark::State& state) {
    PdfJob(state, MarkupFixture("invoice.xml"), false, 300);
}
BENCHMARK(BM_InvoiceVectorPdf)->Unit(benchmark::kMillisecond);

void BM_InvoiceImagePdf(benchmark::State& state) {
    PdfJob(state, MarkupFixture("invoice.xml"), true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_InvoiceImagePdf)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_RemittanceVectorPdf(benchmark::State& state) {
    PdfJob(state, MarkupFixture("remittance.xml"), false, 300);
}
BENCHMARK(BM_RemittanceVectorPdf)->Unit(benchmark::kMillisecond);

// Lists of 100 to 10,000 rows: the time per page should not grow with the
// length of the list.
void BM_ListVectorPdf(benchmark::State& state) {
    PdfJob(state, ListMarkup(static_cast<int>(state.range(0))), false, 300);
}
BENCHMARK(BM_ListVectorPdf)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Parsing alone, linear in the length of the markup.
void BM_ParseList(benchmark::State& state) {
    const std::string markup = ListMarkup(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pagemarkup::TMarkupDocument::Parse(markup));
}
BENCHMARK(BM_ParseList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
