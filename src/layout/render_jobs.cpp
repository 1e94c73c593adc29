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
#include <optional>
#include <string_view>

#include "layout/doc_renderer_script_base.h"
#include "layout/millimetres.h"
#include "layout/pdf_save_dialog.h"
#include "layout/picture_faults.h"
#include "layout/preview_progress_wnd.h"
#include "layout/print_preview_wnd.h"
#include "layout/print_queue.h"
#include "layout/printer_page.h"
#include "platform/context/application_context.h"
#include "platform/files/atomic_file.h"
#include "platform/files/system_error_text.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"
#include "platform/pagemarkup/page_output.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/error_reasons.h"
#include "shell/toolkit/dialog_support.h"

namespace {

using pagemarkup::EPageMarkupError;
using pagemarkup::TMarkupDocument;

struct TJobState {
    bool running = false;
    bool showProgress = false;
    QString title;
    TJobPageObserver observer;
};

TJobState& State() {
    struct TPart {
        TJobState state{};
    };
    TJobState& state = ApplicationContext().Part<TPart>().state;
    return state;
}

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
    TJob(bool showProgress, void (TPreviewProgressWnd::*setter)()) {
        TJobState& state = State();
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
        State().running = false;
        State().showProgress = false;
        // A long document's markup tree and pages are freed by now: give the
        // memory back to the system instead of holding the job's peak.
        malloc_trim(0);
    }
    TJob(const TJob&) = delete;
    TJob& operator=(const TJob&) = delete;

    bool Started() const { return FStarted; }

    void HideProgress() {
        if (State().showProgress)
            if (QWidget* progress = FindKeptWindow("TPreviewProgressWnd"))
                progress->hide();
    }
    void ShowProgressAgain() {
        if (State().showProgress)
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
    bool FStarted = false;
};

// Lets pending events through (a click on Cancel) and tells whether the job
// goes on.
bool ContinueJob() {
    if (!State().showProgress)
        return true;
    QCoreApplication::processEvents();
    const QWidget* progress = FindKeptWindow("TPreviewProgressWnd");
    return progress == nullptr || static_cast<const TPreviewProgressWnd*>(progress)->Continue();
}

bool PageCallback(int page, int pageCount) {
    if (State().observer)
        State().observer(page, pageCount);
    return ContinueJob();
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

TMarkupDocument ParseAndTitle(std::string_view bytes) {
    TMarkupDocument document = TMarkupDocument::Parse(bytes);
    State().title = document.Title().trimmed();
    return document;
}

int RunPreview(std::string_view bytes, bool showProgress, TPrintPreviewWnd* window) {
    TJob job(showProgress, &TPreviewProgressWnd::SetForPreview);
    if (!job.Started())
        return kPreviewClosed;
    try {
        const TMarkupDocument document = ParseAndTitle(bytes);
        job.WarnOfPicturesLeftOut(document);
        if (!ContinueJob())
            return kPreviewClosed;
        const pagemarkup::TLayoutResult layout = pagemarkup::LayoutDocument(
            document, pagemarkup::DeviceLayoutOptions(CurrentPageLayout()));
        if (!ContinueJob() || layout.pages.empty())
            return kPreviewClosed;
        if (window == nullptr)
            window = KeptWindow<TPrintPreviewWnd>("TPrintPreviewWnd");
        const double dpi = window->Image->logicalDpiX();
        const pagemarkup::TBox& sheet = layout.pages.front().sheet;
        window->SetPage(
            static_cast<int>(std::floor(sheet.width / pagemarkup::kUnitsPerMm * dpi / kMmPerInch)),
            static_cast<int>(
                std::floor(sheet.height / pagemarkup::kUnitsPerMm * dpi / kMmPerInch)));
        job.HideProgress();
        window->SetTitle(State().title.toStdString());
        window->SetDocument(&layout);
        struct TForget {
            TPrintPreviewWnd* window;
            ~TForget() { window->SetDocument(nullptr); }
        } forget{window};
        return window->exec() == kPreviewPrint ? kPreviewPrint : kPreviewClosed;
    } catch (const EPageMarkupError& error) {
        job.ReportMarkupError(error);
        return kPreviewClosed;
    }
}

bool RunPrint(std::string_view bytes, bool showProgress, const TPrintSystem& printSystem) {
    if (State().running)
        return false;
    if (!SystemHasPrinter()) {
        ShowError(GLS_LngStrW("ERRORS", "ErrorNoPrinter"));
        return false;
    }
    // A printer removed since it was chosen would take the job without a
    // word and print nothing; a paused one holds it: ask the print system
    // first, and say which printer and why.
    QPrinter& printer = ProgramPrinter();
    QString name;
    const TPrinterCondition condition = printSystem.Condition(printer, name);
    if (condition == TPrinterCondition::Missing) {
        ShowError(GLS_LngStrW("PRINTING", "PrinterMissing", name.toStdU16String()));
        return false;
    }
    TJob job(showProgress, &TPreviewProgressWnd::SetForPrinting);
    try {
        const TMarkupDocument document = ParseAndTitle(bytes);
        job.WarnOfPicturesLeftOut(document);
        if (!ContinueJob())
            return false;
        if (!pagemarkup::PrintPages(document, printer, PageCallback))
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
bool WritePdf(const TMarkupDocument& document, const std::string& target, TPDFParams& params,
              files::TFileCalls& calls) {
    pagemarkup::TPdfPageParams page;
    page.landscape = params.Landscape;
    page.heightMm = params.PageHeightMm;
    page.widthMm = params.PageWidthMm;
    page.dpi = params.Resolution;
    page.asImages = params.ImageMode;
    if (!params.Staged)
        return pagemarkup::WritePdfPages(document, QString::fromUtf8(target), page, PageCallback,
                                         calls);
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
        written = pagemarkup::WritePdfPages(document, QString::fromUtf8(staged), page, PageCallback,
                                            calls);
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

bool RunPdf(std::string_view bytes, const std::string& fileName, TPDFParams& params,
            bool showProgress, QString* pdfFolder, files::TFileCalls& calls) {
    TJob job(showProgress, &TPreviewProgressWnd::SetForPDF);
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
        if (!ContinueJob()) {
            job.ReportPdfCancelled(named);
            return false;
        }
        const bool written = [&] {
            const TMarkupDocument document = ParseAndTitle(bytes);
            job.WarnOfPicturesLeftOut(document);
            if (!ContinueJob()) {
                cancelled = named;
                return false;
            }
            std::string target = fileName;
            if (params.AskForFile) {
                // The save dialog must not sit under the progress window.
                job.HideProgress();
                const std::optional<std::string> chosen =
                    AskPdfFileName(fileName, State().title, pdfFolder);
                if (!chosen)
                    return false;
                target = *chosen;
                job.ShowProgressAgain();
            }
            params.FileName = target;
            if (target.empty())
                throw pagemarkup::EPageOutputError("No file name was given for the PDF document.");
            try {
                if (WritePdf(document, target, params, calls))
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

int PreviewDocument(const TMarkupLines& markup, bool showProgress, TPrintPreviewWnd* window) {
    return RunPreview(Join(markup), showProgress, window);
}

int PreviewDocument(QIODevice& markup, bool showProgress, TPrintPreviewWnd* window) {
    return RunPreview(ReadAll(markup), showProgress, window);
}

int PreviewDocument(const std::string& markup, bool showProgress, TPrintPreviewWnd* window) {
    return RunPreview(markup, showProgress, window);
}

bool PrintDocument(const TMarkupLines& markup, bool showProgress, const TPrintSystem& printSystem) {
    return RunPrint(Join(markup), showProgress, printSystem);
}

bool PrintDocument(QIODevice& markup, bool showProgress, const TPrintSystem& printSystem) {
    return RunPrint(ReadAll(markup), showProgress, printSystem);
}

bool PrintDocument(const std::string& markup, bool showProgress, const TPrintSystem& printSystem) {
    return RunPrint(markup, showProgress, printSystem);
}

bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName, TPDFParams& params,
                       bool showProgress, QString* pdfFolder, files::TFileCalls& calls) {
    return RunPdf(Join(markup), fileName, params, showProgress, pdfFolder, calls);
}

bool SaveDocumentToPDF(QIODevice& markup, const std::string& fileName, TPDFParams& params,
                       bool showProgress, QString* pdfFolder, files::TFileCalls& calls) {
    return RunPdf(ReadAll(markup), fileName, params, showProgress, pdfFolder, calls);
}

bool SaveDocumentToPDF(const std::string& markup, const std::string& fileName, TPDFParams& params,
                       bool showProgress, QString* pdfFolder, files::TFileCalls& calls) {
    return RunPdf(markup, fileName, params, showProgress, pdfFolder, calls);
}

void InitPDFParamsFromPrinter(TPDFParams& params) {
    InitPDFParams(params);
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(width, height);
    params.Landscape = width > height;
    params.PageWidthMm = static_cast<int>(params.Landscape ? height : width);
    params.PageHeightMm = static_cast<int>(params.Landscape ? width : height);
}

QString LastDocumentTitle() {
    return State().title;
}

bool RenderJobRunning() {
    return State().running;
}

TJobPageObserver SetJobPageObserver(TJobPageObserver observer) {
    return std::exchange(State().observer, std::move(observer));
}
