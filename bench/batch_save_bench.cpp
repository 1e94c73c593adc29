// A save run of the document register: one-page VAT invoices saved as PDF
// files (image pages at 300 dpi, the register's quick "Save documents (PDF)
// / Original") through the register's own run, offscreen, with the
// program's real document output, into a new folder each run.
//
// The time of every document is noted, and split into
//   - the document script (TInvoiceScript::Make), timed on its own over the
//     same documents, since the run makes it inline;
//   - the rendering: the document output's PDF job (parse, layout, page
//     image, PDF) without its file writing;
//   - the file writing: the system calls of the atomic replacement (create,
//     write, fsync, rename, folder sync), timed through the file-call seam;
//   - the overhead: the rest of the run (loading the row's document, the file
//     name, the progress window, the event processing, the file writing).
// The goal: the overhead under 10 % of the run.
//
//   bench_batch_save [documents] [runs]      (default 100 3)

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "database/run_database.h"
#include "framework/core/clock.h"
#include "framework/objects/object_factory.h"
#include "layout/invoice_script.h"
#include "layout/layout_registration.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "lists/list_month_filter_wnd.h"
#include "lists/reports/report_dialog_registration.h"
#include "lists/select_result_frame.h"
#include "model/document_kind.h"
#include "model/regular_invoice.h"
#include "model/sale_document.h"
#include "platform/files/atomic_file.h"
#include "platform/translation/language_registry.h"
#include "register_window.h"
#include "registers/batch_docs_wnds.h"
#include "registers/invoices_list_wnd.h"
#include "registers/register_windows.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/window_registry.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "synthetic_database.h"
#include "synthetic_result.h"

namespace {

using TBenchClock = std::chrono::steady_clock;

double MsBetween(TBenchClock::time_point from, TBenchClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Times the system calls of the atomic file writes.
class TTimedFileCalls : public files::TFileCalls {
    // Runs one file call and adds its time to ms; the result is held in a local so that the clock
    // can be read between the call and the return.
    template <typename TCall>
    auto Timed(TCall call) {
        const TBenchClock::time_point start = TBenchClock::now();
        auto result = call();
        ms += MsBetween(start, TBenchClock::now());
        return result;
    }

  public:
    int Open(const char* path, int flags, mode_t mode) override {
        // The qualified name calls the base class's real system call; an unqualified Open would
        // come back to this override.
        return Timed([&] { return files::TFileCalls::Open(path, flags, mode); });
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        return Timed([&] { return files::TFileCalls::Write(fd, data, size); });
    }
    int Fsync(int fd) override {
        return Timed([&] { return files::TFileCalls::Fsync(fd); });
    }
    int Rename(const char* from, const char* to) override {
        return Timed([&] { return files::TFileCalls::Rename(from, to); });
    }
    // A running total that is not set back between documents or runs. Readers take the difference
    // of two readings, as SaveDocumentToPDF does.
    double ms = 0;
};

// The program's document output, with the time of every PDF job noted.
class TTimedOutput : public TDocumentOutput {
  public:
    // Takes a share of the real output, which the session no longer holds at that point. `files`
    // must be the object that the layout registration was given, or no writing time would be seen
    // here.
    TTimedOutput(std::shared_ptr<TDocumentOutput> real, TTimedFileCalls& files)
        : FReal(std::move(real)), FFiles(files) {}
    bool PrintDocument(const TMarkupLines& markup, bool progress) override {
        return FReal->PrintDocument(markup, progress);
    }
    int PreviewDocument(const TMarkupLines& markup, bool progress, QWidget* window) override {
        return FReal->PreviewDocument(markup, progress, window);
    }
    // Notes one job in three lists that stay in step, an entry each per call, failed or not. The
    // file time is how far the shared total moved during the job: a job of 120 ms in which the
    // total goes from 30 to 45 counts as 15 ms of writing and 105 ms of rendering.
    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                           TPDFParams& params, bool progress) override {
        const double filesBefore = FFiles.ms;
        const TBenchClock::time_point start = TBenchClock::now();
        const bool saved = FReal->SaveDocumentToPDF(markup, fileName, params, progress);
        const TBenchClock::time_point end = TBenchClock::now();
        const double writing = FFiles.ms - filesBefore;
        render.push_back(MsBetween(start, end) - writing);
        fileWriting.push_back(writing);
        // The end time, not a duration: main works out the time per document from the gaps between
        // these.
        finished.push_back(end);
        failed += saved ? 0 : 1;
        return saved;
    }
    void InitPDFParamsFromPrinter(TPDFParams& params) override {
        FReal->InitPDFParamsFromPrinter(params);
    }
    void SignPDF(const TPDFSignatureParams& params) override { FReal->SignPDF(params); }
    bool PrintPaymentDocument(const TBasicDataObject& document, const TMySettings& settings,
                              Network::TRequestServer& server) override {
        return FReal->PrintPaymentDocument(document, settings, server);
    }
    QPrinter* Printer() override { return FReal->Printer(); }
    const TPrinterPage& Sheet() const override { return FReal->Sheet(); }

    std::vector<double> render, fileWriting;
    std::vector<TBenchClock::time_point> finished;
    int failed = 0;

  private:
    std::shared_ptr<TDocumentOutput> FReal;
    TTimedFileCalls& FFiles;
};

double Sum(const std::vector<double>& values) {
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum;
}

// Nearest rank: `share` runs from 0 (smallest) to 1 (largest), and the 0.5 rounds to the closest
// index. With 300 values, 0.9 gives 0.9 * 299 + 0.5 = 269.6, so index 269. The vector is taken by
// value, so sorting leaves the caller's order alone; it must not be empty.
double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5)];
}

// The document script of every listed document, timed apart: ms per
// document.
double ScriptMs(TInvoicesListWnd& window) {
    constexpr uint32_t kIdField = 151;
    TSelectResultFrame& frame = *window.SelectResultFrame;
    std::vector<std::unique_ptr<TBasicDataObject>> documents;
    // Loading is done for the whole list before the clock starts, so that it does not count as
    // script time; in the run it belongs to the overhead.
    for (int row = 0; row < frame.GetRowCount(); ++row) {
        documents.push_back(CreateDataObject(DocumentKindToTypeId(kDocVat), false));
        // The id has to be in place before LoadFrom, which is given no id of its own.
        documents.back()->Id =
            static_cast<uint32_t>(frame.GetRecord(row)->FieldByColumn(kIdField).GetAsInteger());
        documents.back()->LoadFrom(window.Services().Database.Server(), 0);
    }
    const TBenchClock::time_point start = TBenchClock::now();
    for (const auto& object : documents) {
        TMarkupLines markup;
        // A new script for each document, so its construction and ApplySettings are part of the
        // measured time.
        TInvoiceScript script(A4Sheet(), window.Services().Database.Server());
        script.Document = dynamic_cast<TBasicInvoice*>(object.get());
        script.PrintMode = 1;
        script.Copies = 1;
        script.ApplySettings(Settings());
        script.Make(markup);
    }
    // The mean over the listed documents, so the list must hold at least one.
    return MsBetween(start, TBenchClock::now()) / static_cast<double>(documents.size());
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is made, so this must come before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int documents = argc > 1 ? std::atoi(argv[1]) : 100;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    // atoi gives 0 for text that is not a number, so such arguments end here too. At least one run
    // is needed for the divisions and medians at the end.
    if (documents < 2 || runs < 1) {
        std::fprintf(stderr, "usage: bench_batch_save [documents >= 2] [runs >= 1]\n");
        return 2;
    }
    QApplication app(argc, argv);
    Dbstorage::TDBStorage& storage = PrepareBenchmarkStorage();
    storage.ClearAll();
    storage.LoadDefaultCurrencies();
    for (int i = 1; i <= documents; ++i) {
        TRegularInvoice invoice;
        // Five lines keep the invoice on one page, which the printed heading promises.
        BuildSyntheticInvoice(invoice, i, 5);
        invoice.CreateWithChildren(TestDatabase().Client(), std::nullopt, std::nullopt);
    }
    translation::LoadEmbeddedDocLang(translation::kLangPolish, translation::kResDocPolish);
    translation::ActivateGUILang(translation::kLangEnglish);
    // Kept windows that time pauses read it to the process's end.
    static const TSystemSteadyClock steady;
    RegisterShellWindows(steady);
    RegisterReportDialogs();
    RegisterRegisterWindows();
    RegisterDialogWindows();
    // One object with two users: the layout registration writes files through it, and the timed
    // output below reads its total.
    auto timedCalls = std::make_shared<TTimedFileCalls>();
    TTimedFileCalls& fileCalls = *timedCalls;
    TPrintService::TOptions noPrinter;
    // Without a printer the run does not depend on what the machine has installed.
    noPrinter.hasPrinter = false;
    RegisterLayoutWindows(TestSession(), timedCalls, std::make_shared<TPrintService>(noPrinter));
    auto output =
        std::make_shared<TTimedOutput>(TestSession().SetDocumentOutput(nullptr), fileCalls);
    TestSession().SetDocumentOutput(output);

    Settings().Type = 1;
    TInvoicesListWnd window(TestWindowServices());
    ShowListOnAllDates(window);
    window.RunQuery();
    window.ShowQueryResult();
    QApplication::processEvents();
    TSaveDocsWnd& options = *GetWindowAs<TSaveDocsWnd>("TSaveDocsWnd", window.Services());
    options.CBSignDigitally->setChecked(false);
    // No one can answer a prompt in an offscreen run.
    options.CBOverwritePrompt->setChecked(false);

    std::vector<double> perDocument, runMs, overheadShare;
    double scriptTotal = 0, renderTotal = 0, writingTotal = 0, overheadTotal = 0;
    for (int run = 0; run < runs; ++run) {
        // Lives to the end of the pass, so deleting the saved files falls outside the timed part.
        QTemporaryDir folder;
        options.EDirectory->setText(folder.path());
        window.SelectResultFrame->SelectAll();
        // The action states follow the selection, and trigger() does nothing on a disabled action.
        window.UpdateActionStates();
        output->render.clear();
        output->fileWriting.clear();
        output->finished.clear();
        const TBenchClock::time_point start = TBenchClock::now();
        // The action is picked by its position, so a change to the order of BatchActions must be
        // followed here. The timing relies on the whole save being finished when trigger()
        // returns.
        window.BatchActions[4]->trigger();  // ASaveOrg
        const double whole = MsBetween(start, TBenchClock::now());
        // `finished` also has an entry for each failed job, so the failures are taken off.
        const int saved = static_cast<int>(output->finished.size()) - output->failed;
        if (saved != window.SelectResultFrame->GetRowCount()) {
            std::fprintf(stderr, "only %d of %d documents were saved\n", saved,
                         window.SelectResultFrame->GetRowCount());
            return 1;
        }
        // The first interval starts at the trigger and so includes the preparation of the run.
        // Ends at 130 and 250 ms give documents of 130 and 120 ms; what follows the last document
        // counts only in `whole`.
        TBenchClock::time_point previous = start;
        for (const TBenchClock::time_point& end : output->finished) {
            perDocument.push_back(MsBetween(previous, end));
            previous = end;
        }
        const double count = static_cast<double>(output->finished.size());
        // ScriptMs gives the time of one document and runs after `whole` was taken, so it does not
        // lengthen the run it is compared with.
        const double script = ScriptMs(window) * count;
        const double render = Sum(output->render);
        const double writing = Sum(output->fileWriting);
        // Writing is not subtracted, because `render` already leaves it out; it stays inside the
        // overhead. A run of 12000 ms with 500 of script and 10700 of rendering has 800 of
        // overhead, a share of 6.7 %, whatever part of the 800 was writing.
        const double overhead = whole - script - render;
        runMs.push_back(whole);
        overheadShare.push_back(overhead / whole * 100);
        // Each run adds its mean per document; the division by `n` when printing turns the sums
        // into means over the runs.
        scriptTotal += script / count;
        renderTotal += render / count;
        writingTotal += writing / count;
        overheadTotal += overhead / count;
    }
    const double n = runs;
    std::printf("register save run, %d one-page invoices to image PDF at 300 dpi, %d runs\n",
                documents, runs);
    std::printf("  whole run, median                      %9.1f ms\n", Median(runMs));
    // The documents of every run are pooled here, 300 values with the defaults, while the whole
    // run and the overhead share have one value per run.
    std::printf("  per document: min %.1f, median %.1f, p90 %.1f, max %.1f ms\n",
                Percentile(perDocument, 0), Percentile(perDocument, 0.5),
                Percentile(perDocument, 0.9), Percentile(perDocument, 1));
    std::printf("  mean per document over the runs:\n");
    std::printf("    document script (timed apart)        %7.2f ms\n", scriptTotal / n);
    std::printf("    rendering (PDF job, no file writing) %7.2f ms\n", renderTotal / n);
    std::printf("    overhead around them                 %7.2f ms\n", overheadTotal / n);
    std::printf("      of which file writing              %7.2f ms\n", writingTotal / n);
    // The goal is only printed beside the figure; missing it does not change the exit code.
    std::printf("  overhead share of the run, median      %7.2f %%   (goal < 10 %%)\n",
                Median(overheadShare));
    return 0;
}
