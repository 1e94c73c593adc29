// The print preview: switching pages of an A4 invoice at 100 %, a repaint of
// the visible area at 500 %, and a 5,000-row list made ready to show (parse
// and layout for the printer's page). The window runs offscreen at its
// first, maximised size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <string>

#include "layout/print_preview_wnd.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "markup_fixtures.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/pagemarkup/page_output.h"

namespace {

void EnsureApp() {
    if (QCoreApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_preview";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// The invoice twice, on two pages.
std::string TwoInvoicePages() {
    std::string m = MarkupFixture("invoice.xml");
    const auto bodyStart = m.find("<body>") + 6, bodyEnd = m.rfind("</body>");
    const std::string body = m.substr(bodyStart, bodyEnd - bodyStart);
    m.insert(bodyEnd, "<pagebreak/>" + body);
    return m;
}

// A list printout on a page of the printer's size.
std::string ListMarkup(int rows) {
    return ListMarkupOnPage("autodimensions=\"on\" adjustpadding=\"on\"", rows);
}

pagemarkup::TLayoutResult LayOut(const std::string& markup) {
    return pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup),
                                      pagemarkup::DeviceLayoutOptions(SheetPageLayout(A4Sheet())));
}

// The print service the previews are shown with: the program's printer.
const TPrintService& BenchPrintService() {
    static const TPrintService print;
    return print;
}

// The preview window showing `layout` at its first, maximised size.
std::unique_ptr<TPrintPreviewWnd> ShownPreview(const pagemarkup::TLayoutResult& layout) {
    auto window = std::make_unique<TPrintPreviewWnd>(BenchPrintService());
    const double dpi = window->Image->logicalDpiX();
    window->SetPage(static_cast<int>(210 * dpi / 25.4), static_cast<int>(297 * dpi / 25.4));
    window->SetDocument(&layout);
    window->show();
    QApplication::processEvents();
    return window;
}

void BM_PreviewSwitchInvoicePage(benchmark::State& state) {
    EnsureApp();
    const pagemarkup::TLayoutResult layout = LayOut(TwoInvoicePages());
    auto window = ShownPreview(layout);
    bool next = true;
    for (auto _ : state) {
        (next ? window->BNext : window->BFirst)->click();
        next = !next;
        // What the screen shows: the scroll box's visible area painted.
        benchmark::DoNotOptimize(window->ScrollBox->viewport()->grab());
    }
}
BENCHMARK(BM_PreviewSwitchInvoicePage)->Unit(benchmark::kMillisecond);

void BM_PreviewRepaintAt500Percent(benchmark::State& state) {
    EnsureApp();
    const pagemarkup::TLayoutResult layout = LayOut(TwoInvoicePages());
    auto window = ShownPreview(layout);
    for (int i = 0; i < 16; ++i)
        window->SBZoomIn->click();
    // Into the middle of the page, where the item table is.
    window->ScrollBox->horizontalScrollBar()->setValue(window->Image->width() / 4);
    window->ScrollBox->verticalScrollBar()->setValue(window->Image->height() / 5);
    QApplication::processEvents();
    for (auto _ : state)
        benchmark::DoNotOptimize(window->ScrollBox->viewport()->grab());
    state.counters["visible_px"] =
        window->ScrollBox->viewport()->width() * window->ScrollBox->viewport()->height();
}
BENCHMARK(BM_PreviewRepaintAt500Percent)->Unit(benchmark::kMillisecond);

void BM_List5000RowsReadyToShow(benchmark::State& state) {
    EnsureApp();
    const std::string markup = ListMarkup(5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LayOut(markup));
}
BENCHMARK(BM_List5000RowsReadyToShow)->Unit(benchmark::kMillisecond);

}  // namespace
