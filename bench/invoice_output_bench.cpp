// Writing a sales document: Make of a correction note (goal: under 1 ms);
// a one-page VAT invoice from the document in memory to a finished PDF file
// (Make, parse, layout, the file written), as vector pages (goal: median
// under 10 ms on one core) and as images at 300 and 150 dpi, each with its
// bytes per page; Make of a 500-line invoice (goal: under 30 ms) and that
// invoice to a vector PDF.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <string>

#include "invoice_builder.h"

#include "layout/invoice_script.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "layout/render_jobs.h"
#include "model/correction_note.h"
#include "model/customer.h"
#include "model/document_kind.h"
#include "model/regular_invoice.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/translation/language_registry.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "support/in_process_server.h"
#include "test_currencies.h"

namespace {

void LoadLanguages() {
    static const bool loaded = [] {
        translation::LoadEmbeddedGUILanguages();
        translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
        translation::LoadEmbeddedDocLang(translation::kLangEnglish, translation::kResDocEnglish);
        translation::ActivateGUILang(translation::kLangPolish);
        return true;
    }();
    (void)loaded;
}

void BM_MakeCorrectionNote(benchmark::State& state) {
    LoadLanguages();
    TMySettings settings;
    settings.GUILanguage = translation::kLangPolish;
    TMySettings* previous = SetSettings(&settings);
    TCrtNote note;
    note.GetData()->Number = u"NK 3/2026";
    note.GetData()->Language = translation::kLangEnglish;
    note.GetData()->Remarks = u"Prosimy o potwierdzenie otrzymania noty.";
    note.GetIssuer()->Name = u"Jan Żółkiewski & Syn";
    note.GetIssuer()->Address = u"Rynek 1\r\n00-001 Warszawa";
    note.GetIssuer()->Email = u"biuro@zolkiewski.example";
    note.GetRecipient()->Name = u"Piekarnia \"Pod Kłosem\" s.c.";
    note.GetRecipient()->Address = u"ul. Długa 5\r\n31-147 Kraków";
    TCrtDocumentData& corrected = *note.GetCorrectedData();
    corrected.Number = u"FV 117/2026";
    corrected.GetSeller()->Name = u"Piekarnia \"Pod Kłosem\" s.c.";
    corrected.GetSeller()->Address = u"ul. Długa 5\r\n31-147 Kraków";
    corrected.GetPurchaser()->Name = u"Jan Żółkiewski & Syn";
    *note.GetIncorrectContent() = u"Nabywca: Jan Żółkiewski <i Syn>";
    *note.GetCorrectedContent() = u"Nabywca: Jan Żółkiewski & Syn";
    // A note names no currency; its script is handed a server all the same.
    TInProcessServer server;
    layouttest::ServeNoCurrencies(server);
    TMarkupLines lines;
    for (auto _ : state) {
        // The A4 sheet of a system without printers: no print system asked.
        TInvoiceScript script(A4Sheet(), server);
        script.Document = &note;
        script.PrintMode = 1;
        script.ApplySettings(settings);
        script.Make(lines);
        benchmark::DoNotOptimize(lines.data());
    }
    SetSettings(previous);
}
BENCHMARK(BM_MakeCorrectionNote)->Unit(benchmark::kMicrosecond);

// Rendering needs the application object; offscreen, as in the tests.
void EnsureApp() {
    if (QCoreApplication::instance() != nullptr)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_invoice_output";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// A VAT invoice in Polish with `lines` lines at 23, 8, 0 % and exempt.
void FillInvoice(TRegularInvoice& invoice, int lines) {
    invoice.GetData()->Kind = StoredKind(kDocVat);
    invoice.GetData()->Number = u"FV 12/2026";
    invoice.GetData()->Language = translation::kLangPolish;
    const double rates[] = {23, 8, 0, -1};
    for (int i = 0; i < lines; ++i)
        AddLine(invoice,
                {rates[i % 4], std::to_string(10 + i) + ".50", "0", kBasisNet,
                 static_cast<double>(i % 9 + 1),
                 u"Towar " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)), u"szt."});
}

// The settings, the printer-less A4 sheet, the languages and a server with
// the zloty for one run: an invoice's amount in words reads its currency
// from the database.
class TOutputRun {
  public:
    TOutputRun() {
        LoadLanguages();
        EnsureApp();
        FSettings.GUILanguage = translation::kLangPolish;
        FPrevious = SetSettings(&FSettings);
        layouttest::ServeNoCurrencies(FServer);
        layouttest::AddCurrency(FServer, layouttest::kZloty);
    }
    ~TOutputRun() { SetSettings(FPrevious); }
    TOutputRun(const TOutputRun&) = delete;
    TOutputRun& operator=(const TOutputRun&) = delete;

    TMarkupLines Make(TBasicInvoice& document) {
        TInvoiceScript script(A4Sheet(), FServer);
        script.Document = &document;
        script.PrintMode = 1;
        script.ApplySettings(FSettings);
        TMarkupLines lines;
        script.Make(lines);
        return lines;
    }

  private:
    TMySettings FSettings;
    TMySettings* FPrevious = nullptr;
    TInProcessServer FServer;
};

// The document to a PDF file each iteration; reports the file's bytes.
void ToPdf(benchmark::State& state, int lines, bool asImages, int dpi) {
    TOutputRun run;
    TRegularInvoice invoice;
    FillInvoice(invoice, lines);
    QTemporaryDir folder;
    const std::string file = folder.filePath("invoice.pdf").toStdString();
    TPDFParams params;
    params.ImageMode = asImages;
    params.Resolution = dpi;
    for (auto _ : state) {
        TPrintService print;  // the PDF job reads no printer
        if (!SaveDocumentToPDF(print, run.Make(invoice), file, params, false))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(QString::fromStdString(file)).size());
}

void BM_VatInvoiceToVectorPdf(benchmark::State& state) {
    ToPdf(state, 6, false, 300);
}
BENCHMARK(BM_VatInvoiceToVectorPdf)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same page without the PDF: Make, parse and layout, to tell how much of
// the vector figure the PDF writer takes.
void BM_VatInvoiceMakeAndLayout(benchmark::State& state) {
    TOutputRun run;
    TRegularInvoice invoice;
    FillInvoice(invoice, 6);
    for (auto _ : state) {
        std::string markup;
        for (const std::string& line : run.Make(invoice))
            markup += line + "\r\n";
        const pagemarkup::TLayoutResult layout =
            pagemarkup::LayoutDocument(pagemarkup::TMarkupDocument::Parse(markup));
        benchmark::DoNotOptimize(layout.pages.data());
    }
}
BENCHMARK(BM_VatInvoiceMakeAndLayout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_VatInvoiceToImagePdf(benchmark::State& state) {
    ToPdf(state, 6, true, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_VatInvoiceToImagePdf)
    ->Arg(300)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_Make500LineInvoice(benchmark::State& state) {
    TOutputRun run;
    TRegularInvoice invoice;
    FillInvoice(invoice, 500);
    for (auto _ : state) {
        TMarkupLines lines = run.Make(invoice);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_Make500LineInvoice)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_500LineInvoiceToVectorPdf(benchmark::State& state) {
    ToPdf(state, 500, false, 300);
}
BENCHMARK(BM_500LineInvoiceToVectorPdf)->Unit(benchmark::kMillisecond);

}  // namespace
