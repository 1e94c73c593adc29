#include "layout/render_jobs.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QPrinter>
#include <QString>

#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "layout/doc_renderer_script_base.h"
#include "layout/millimetres.h"
#include "layout/pdf_save_dialog.h"
#include "layout/picture_faults.h"
#include "layout/preview_progress_wnd.h"
#include "layout/print_preview_wnd.h"
#include "layout/print_queue.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "platform/files/atomic_file.h"
#include "platform/files/system_error_text.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/pagemarkup/page_output.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/error_reasons.h"
#include "shell/toolkit/dialog_support.h"
#include "shell/toolkit/window_registry.h"

namespace {

using pagemarkup::EPageMarkupError;
using pagemarkup::TMarkupDocument;

using TJobState = TPrintService::TJobState;

TPreviewProgressWnd* ProgressWindow() {
    return KeptWindow<TPreviewProgressWnd>("TPreviewProgressWnd");
}

void ShowError(const std::u16string& text) {
    translation::ShowMessageBox(text, translation::kMbError);
}

// One job from start to end: refuses to start beside a running job, shows
// the progress window when asked, and hides it and ends the job on every
// way out.
class TJob {
  public:
    TJob(TJobState& state, bool showProgress, void (TPreviewProgressWnd::*setter)())
        : FState(state) {
        if (state.running)
            return;
        FStarted = true;
        state.running = true;
        state.showProgress = showProgress;
        if (showProgress) {
            TPreviewProgressWnd* progress = ProgressWindow();
            (progress->*setter)();
            progress->show();
            QCoreApplication::processEvents();
        }
    }
    ~TJob() {
        if (!FStarted)
            return;
        HideProgress();
        FState.running = false;
        FState.showProgress = false;
        // A long document's markup tree and pages are freed by now: give the
        // memory back to the system instead of holding the job's peak.
        malloc_trim(0);
    }
    TJob(const TJob&) = delete;
    TJob& operator=(const TJob&) = delete;

    bool Started() const { return FStarted; }

    void HideProgress() {
        if (FState.showProgress)
            if (QWidget* progress = FindKeptWindow("TPreviewProgressWnd"))
                progress->hide();
    }
    void ShowProgressAgain() {
        if (FState.showProgress)
            ProgressWindow()->show();
    }
    // A picture the document names that cannot be drawn (a logo too large to
    // decode, a moved file) would be left out without a word: say which and
    // why before the document goes out without it.
    void WarnOfPicturesLeftOut(const TMarkupDocument& document) {
        const std::u16string text = PicturesLeftOutText(PicturesThatCannotBeDrawn(document));
        if (text.empty())
            return;
        HideProgress();
        translation::ShowMessageBox(text, translation::kMbWarning);
        ShowProgressAgain();
    }
    // The engine's message about markup it cannot take, shown once the
    // progress window is out of the way.
    void ReportMarkupError(const EPageMarkupError& error) {
        HideProgress();
        ShowError(QString::fromStdString(ReasonOfError(error)).toStdU16String());
    }

    // A PDF job stopped with Cancel wrote nothing: say so, once the
    // progress window is out of the way, so that no one looks for the file
    // (`target`, empty when none was chosen yet). The caller has let go of
    // the document and its pages by now: their memory goes back before the
    // message waits for the user.
    void ReportPdfCancelled(const std::string& target) {
        HideProgress();
        malloc_trim(0);
        translation::ShowMessageBox(target.empty()
                                        ? GLS_LngStrW("PRINTING", "PDFCancelledBeforeFile")
                                        : GLS_LngStrW("PRINTING", "PDFCancelled",
                                                      QString::fromUtf8(target).toStdU16String()),
                                    translation::kMbInformation);
    }

  private:
    TJobState& FState;
    bool FStarted = false;
};

// Lets pending events through (a click on Cancel) and tells whether the job
// goes on.
bool ContinueJob(const TJobState& state) {
    if (!state.showProgress)
        return true;
    QCoreApplication::processEvents();
    const QWidget* progress = FindKeptWindow("TPreviewProgressWnd");
    return progress == nullptr || static_cast<const TPreviewProgressWnd*>(progress)->Continue();
}

// The page callback of the layout engine's output for the job of `state`.
std::function<bool(int, int)> PageCallback(const TJobState& state) {
    return [&state](int page, int pageCount) {
        if (state.observer)
            state.observer(page, pageCount);
        return ContinueJob(state);
    };
}

std::string Join(const TMarkupLines& lines) {
    std::string bytes;
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes += "\r\n";
        bytes += lines[i];
    }
    return bytes;
}

std::string ReadAll(QIODevice& device) {
    if (!device.isSequential())
        device.seek(0);
    const QByteArray bytes = device.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The tree is built in the job's own bytes, which go with the parse: a
// report's markup is not held beside its tree while it is laid out.
TMarkupDocument ParseAndTitle(TJobState& state, std::string bytes) {
    TMarkupDocument document = TMarkupDocument::ParseInPlace(bytes);
    state.title = document.Title().trimmed();
    return document;
}

int RunPreview(TPrintService& print, std::string bytes, bool showProgress,
               TPrintPreviewWnd* window) {
    TJob job(print.Job(), showProgress, &TPreviewProgressWnd::SetForPreview);
    if (!job.Started())
        return kPreviewClosed;
    try {
        const TMarkupDocument document = ParseAndTitle(print.Job(), std::move(bytes));
        job.WarnOfPicturesLeftOut(document);
        if (!ContinueJob(print.Job()))
            return kPreviewClosed;
        const pagemarkup::TLayoutResult layout = pagemarkup::LayoutDocument(
            document, pagemarkup::DeviceLayoutOptions(print.PageLayout()));
        if (!ContinueJob(print.Job()) || layout.pages.empty())
            return kPreviewClosed;
        // The common preview window sets up and prints on the printer of
        // the service it was made for; a job on another service gets a
        // window of its own.
        std::unique_ptr<TPrintPreviewWnd> own;
        if (window == nullptr && IsWindowRegistered("TPrintPreviewWnd")) {
            auto* common = GetWindowAs<TPrintPreviewWnd>("TPrintPreviewWnd");
            if (&common->PrintService() == &print)
                window = common;
        }
        if (window == nullptr) {
            own = std::make_unique<TPrintPreviewWnd>(print);
            window = own.get();
        }
        const double dpi = window->Image->logicalDpiX();
        const pagemarkup::TBox& sheet = layout.pages.front().sheet;
        window->SetPage(
            static_cast<int>(std::floor(sheet.width / pagemarkup::kUnitsPerMm * dpi / kMmPerInch)),
            static_cast<int>(
                std::floor(sheet.height / pagemarkup::kUnitsPerMm * dpi / kMmPerInch)));
        job.HideProgress();
        window->SetTitle(print.Job().title.toStdString());
        window->SetDocument(&layout);
        struct TForget {
            TPrintPreviewWnd* window;
            ~TForget() { window->SetDocument(nullptr); }
        } forget{window};
        return ExecOver(*window, nullptr) == kPreviewPrint ? kPreviewPrint : kPreviewClosed;
    } catch (const EPageMarkupError& error) {
        job.ReportMarkupError(error);
        return kPreviewClosed;
    }
}

bool RunPrint(TPrintService& print, std::string bytes, bool showProgress) {
    if (print.JobRunning())
        return false;
    if (!print.HasPrinter()) {
        ShowError(GLS_LngStrW("ERRORS", "ErrorNoPrinter"));
        return false;
    }
    // A printer removed since it was chosen would take the job without a
    // word and print nothing; a paused one holds it: ask the print system
    // first, and say which printer and why.
    QPrinter& printer = print.Printer();
    QString name;
    const TPrinterCondition condition = print.Queues().Condition(printer, name);
    if (condition == TPrinterCondition::Missing) {
        ShowError(GLS_LngStrW("PRINTING", "PrinterMissing", name.toStdU16String()));
        return false;
    }
    TJob job(print.Job(), showProgress, &TPreviewProgressWnd::SetForPrinting);
    try {
        const TMarkupDocument document = ParseAndTitle(print.Job(), std::move(bytes));
        job.WarnOfPicturesLeftOut(document);
        if (!ContinueJob(print.Job()))
            return false;
        if (!pagemarkup::PrintPages(document, printer, PageCallback(print.Job())))
            return false;
        if (condition == TPrinterCondition::Paused) {
            job.HideProgress();
            translation::ShowMessageBox(
                GLS_LngStrW("PRINTING", "PrinterPaused", name.toStdU16String()),
                translation::kMbWarning);
        }
        return true;
    } catch (const EPageMarkupError& error) {
        job.ReportMarkupError(error);
        return false;
    } catch (const pagemarkup::EPageOutputError& error) {
        job.HideProgress();
        const auto& args = GLS_StrArgsW(
            name.toStdU16String(), QString::fromStdString(ReasonOfError(error)).toStdU16String());
        ShowError(GLS_LngStrW("PRINTING", "PrinterFailed", args, 2));
        return false;
    }
}

// Writes the laid-out document to `target`, staged beside it when the
// parameters ask; false when the user cancelled on the way.
bool WritePdf(const TJobState& state, const TMarkupDocument& document, const std::string& target,
              TPDFParams& params, files::TFileCalls& calls) {
    pagemarkup::TPdfPageParams page;
    page.landscape = params.Landscape;
    page.heightMm = params.PageHeightMm;
    page.widthMm = params.PageWidthMm;
    page.dpi = params.Resolution;
    page.asImages = params.ImageMode;
    if (!params.Staged)
        return pagemarkup::WritePdfPages(document, QString::fromUtf8(target), page,
                                         PageCallback(state), calls);
    // A new file beside the target; the target stays as it is.
    std::string staged;
    const int fd = files::CreateUniqueFile(files::TemporaryPrefix(target), staged, calls);
    if (fd < 0) {
        const int reason = errno;
        throw pagemarkup::EPageOutputError(
            "Could not write " + target + ": " + files::SystemErrorText(reason), target, reason);
    }
    ::close(fd);
    bool written = false;
    try {
        written = pagemarkup::WritePdfPages(document, QString::fromUtf8(staged), page,
                                            PageCallback(state), calls);
    } catch (...) {
        std::remove(staged.c_str());
        throw;
    }
    if (!written) {
        std::remove(staged.c_str());
        return false;
    }
    params.StagedFile = staged;
    return true;
}

bool RunPdf(TPrintService& print, std::string bytes, const std::string& fileName,
            TPDFParams& params, bool showProgress, QString* pdfFolder, files::TFileCalls& calls) {
    TJob job(print.Job(), showProgress, &TPreviewProgressWnd::SetForPDF);
    if (!job.Started())
        return false;
    // The file a cancelled job did not write: told once the document and
    // its pages, which a large report holds by the hundred megabytes, are
    // gone.
    std::optional<std::string> cancelled;
    try {
        // Cancel pressed as the progress window came up: the markup is not
        // even read.
        // A file still to be chosen was not chosen.
        const std::string named = params.AskForFile ? std::string() : fileName;
        if (!ContinueJob(print.Job())) {
            job.ReportPdfCancelled(named);
            return false;
        }
        const bool written = [&] {
            const TMarkupDocument document = ParseAndTitle(print.Job(), std::move(bytes));
            job.WarnOfPicturesLeftOut(document);
            if (!ContinueJob(print.Job())) {
                cancelled = named;
                return false;
            }
            std::string target = fileName;
            if (params.AskForFile) {
                // The save dialog must not sit under the progress window.
                job.HideProgress();
                const std::optional<std::string> chosen =
                    AskPdfFileName(fileName, print.Job().title, pdfFolder);
                if (!chosen)
                    return false;
                target = *chosen;
                job.ShowProgressAgain();
            }
            params.FileName = target;
            if (target.empty())
                throw pagemarkup::EPageOutputError("No file name was given for the PDF document.");
            try {
                if (WritePdf(print.Job(), document, target, params, calls))
                    return true;
                cancelled = target;
                return false;
            } catch (const pagemarkup::EPageOutputError& error) {
                // What happened, in the interface's language and naming
                // the file, before the output's own text.
                const std::string happened = error.Error() != 0
                                                 ? " " + WriteFailureSentence(target, error.Error())
                                                 : std::string();
                throw pagemarkup::EPageOutputError(
                    GLS_LngStr("PRINTING", "PDFNotWritten", target) + happened + " " +
                    GLS_LngStr("ERRORS", "TechnicalDetails", error.what()));
            }
        }();
        if (written)
            return true;
    } catch (const EPageMarkupError& error) {
        job.ReportMarkupError(error);
        return false;
    }
    if (cancelled)
        job.ReportPdfCancelled(*cancelled);
    return false;
}

}  // namespace

int PreviewDocument(TPrintService& print, const TMarkupLines& markup, bool showProgress,
                    TPrintPreviewWnd* window) {
    return RunPreview(print, Join(markup), showProgress, window);
}

int PreviewDocument(TPrintService& print, QIODevice& markup, bool showProgress,
                    TPrintPreviewWnd* window) {
    return RunPreview(print, ReadAll(markup), showProgress, window);
}

int PreviewDocument(TPrintService& print, const std::string& markup, bool showProgress,
                    TPrintPreviewWnd* window) {
    return RunPreview(print, markup, showProgress, window);
}

bool PrintDocument(TPrintService& print, const TMarkupLines& markup, bool showProgress) {
    return RunPrint(print, Join(markup), showProgress);
}

bool PrintDocument(TPrintService& print, QIODevice& markup, bool showProgress) {
    return RunPrint(print, ReadAll(markup), showProgress);
}

bool PrintDocument(TPrintService& print, const std::string& markup, bool showProgress) {
    return RunPrint(print, markup, showProgress);
}

bool SaveDocumentToPDF(TPrintService& print, const TMarkupLines& markup,
                       const std::string& fileName, TPDFParams& params, bool showProgress,
                       QString* pdfFolder, files::TFileCalls& calls) {
    return RunPdf(print, Join(markup), fileName, params, showProgress, pdfFolder, calls);
}

bool SaveDocumentToPDF(TPrintService& print, QIODevice& markup, const std::string& fileName,
                       TPDFParams& params, bool showProgress, QString* pdfFolder,
                       files::TFileCalls& calls) {
    return RunPdf(print, ReadAll(markup), fileName, params, showProgress, pdfFolder, calls);
}

bool SaveDocumentToPDF(TPrintService& print, const std::string& markup, const std::string& fileName,
                       TPDFParams& params, bool showProgress, QString* pdfFolder,
                       files::TFileCalls& calls) {
    return RunPdf(print, markup, fileName, params, showProgress, pdfFolder, calls);
}

void InitPDFParamsFromPrinter(const TPrintService& print, TPDFParams& params) {
    InitPDFParams(params);
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(print.Sheet(), width, height);
    params.Landscape = width > height;
    params.PageWidthMm = static_cast<int>(params.Landscape ? height : width);
    params.PageHeightMm = static_cast<int>(params.Landscape ? width : height);
}
