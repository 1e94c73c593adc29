/*
 * Binds the layout layer's print, preview, PDF, signing and table-script functions to the document
 * output that a run's session holds, and registers the layer's windows. RegisterLayoutWindows
 * settles on one print service and shares it between the preview windows, the designer's example
 * and the output, so all of them work on the same printer and sheet. The output's methods mostly
 * forward to global functions of the same name. The print, preview and PDF save jobs turn a
 * std::exception into a message box and a "not done" result.
 */
#include "layout/layout_registration.h"

#include <QPrinter>
#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "layout/designer_example.h"
#include "layout/designer_wnd.h"
#include "layout/digital_signature_wnd.h"
#include "layout/payment_document_markup.h"
#include "layout/pdf_signing.h"
#include "layout/preview_progress_wnd.h"
#include "layout/print_preview_wnd.h"
#include "layout/print_service.h"
#include "layout/printer_page.h"
#include "layout/render_jobs.h"
#include "layout/table_script_writer.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/services/application_services.h"
#include "shell/services/error_reasons.h"
#include "shell/services/run_session.h"
#include "shell/toolkit/window_registry.h"

namespace {

// Takes the text from ReasonOfError instead of what(), and converts it from UTF-8 to the UTF-16
// that the message box is given.
void ShowFailure(const std::exception& error) {
    translation::ShowMessageBox(QString::fromStdString(ReasonOfError(error)).toStdU16String(),
                                translation::kMbError);
}

// The jobs of this layer behind the shell's seam. The seam's callers take a
// result, not an exception: a failure of the printer or of the file is shown
// here and answered as "not done". Signing keeps its exception, whose text
// the callers show.
class TLayoutDocumentOutput : public TDocumentOutput {
  public:
    TLayoutDocumentOutput(TPaymentDocumentScript paymentScript,
                          std::shared_ptr<files::TFileCalls> fileCalls,
                          std::shared_ptr<TPrintService> print)
        : FPaymentScript(std::move(paymentScript)),
          FFileCalls(std::move(fileCalls)),
          FPrint(std::move(print)) {}

    bool PrintDocument(const TMarkupLines& markup, bool showProgress) override {
        try {
            // The leading :: is needed here and in the methods below: without it the name would
            // resolve to this member function, which hides the global one.
            return ::PrintDocument(*FPrint, markup, showProgress);
        } catch (const std::exception& error) {
            ShowFailure(error);
            return false;
        }
    }

    // A null previewWindow is allowed and goes on as a null window. A widget of another type
    // raises an exception that the catch below shows, so the caller gets kPreviewClosed, the same
    // answer as for any other failure here.
    int PreviewDocument(const TMarkupLines& markup, bool showProgress,
                        QWidget* previewWindow) override {
        try {
            TPrintPreviewWnd* window = nullptr;
            if (previewWindow != nullptr) {
                window = dynamic_cast<TPrintPreviewWnd*>(previewWindow);
                if (window == nullptr)
                    throw std::invalid_argument(
                        "The window given for the preview is no preview window.");
            }
            return ::PreviewDocument(*FPrint, markup, showProgress, window);
        } catch (const std::exception& error) {
            ShowFailure(error);
            return kPreviewClosed;
        }
    }

    bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                           TPDFParams& params, bool showProgress) override {
        try {
            // FPdfFolder goes by address so that the folder chosen in one save is still there for
            // the next, as long as this output lives.
            return ::SaveDocumentToPDF(*FPrint, markup, fileName, params, showProgress, &FPdfFolder,
                                       FFileCalls ? *FFileCalls : files::SystemFileCalls());
        } catch (const std::exception& error) {
            ShowFailure(error);
            return false;
        }
    }

    // Has no catch, unlike the jobs above: an exception raised here reaches the caller.
    void InitPDFParamsFromPrinter(TPDFParams& params) override {
        ::InitPDFParamsFromPrinter(*FPrint, params);
    }

    void SignPDF(const TPDFSignatureParams& params) override { ::SignPDF(params); }

    std::string SigningCertificateProblem(const std::string& certificateFile) override {
        return CertificateFileProblem(certificateFile);
    }

    bool PrintPaymentDocument(const TBasicDataObject& paymentDocument, const TMySettings& settings,
                              Network::TRequestServer& server) override {
        try {
            // Tested before the call because an empty std::function throws std::bad_function_call,
            // which would reach the user as a general failure and not as this specific message.
            if (!FPaymentScript) {
                translation::ShowMessageBox(GLS_LngStrW("PRINTING", "ErrorNoPaymentScript"),
                                            translation::kMbError);
                return false;
            }
            TMarkupLines markup;
            // The script fills the empty markup for the current sheet, so it must run before the
            // print job. If it throws, nothing is printed and the result is false.
            FPaymentScript(FPrint->Sheet(), server, settings, paymentDocument, markup);
            // Payment documents print without the progress display, as the caller has no parameter
            // for it.
            return ::PrintDocument(*FPrint, markup, false);
        } catch (const std::exception& error) {
            ShowFailure(error);
            return false;
        }
    }

    // The printer belongs to the print service. The pointer must not be deleted by the caller or
    // kept longer than the service.
    QPrinter* Printer() override { return &FPrint->Printer(); }

    bool HasPrinter() override { return FPrint->HasPrinter(); }

    const TPrinterPage& Sheet() const override { return FPrint->Sheet(); }

    void InitTableScriptParams(TTableScriptParams& params) override {
        ::InitTableScriptParams(FPrint->Sheet(), params);
    }

    bool MakeTableScript(TTableScriptParams& params) override { return ::MakeTableScript(params); }

    // Does nothing when the preview window isn't registered, so an output made without
    // RegisterLayoutWindows can still take this call.
    void SetPdfPreviewPageSizeMm(int widthMm, int heightMm) override {
        if (IsWindowRegistered("TPdfPreviewWnd"))
            GetWindowAs<TPdfPreviewWnd>("TPdfPreviewWnd")->SetPageSizeMm(widthMm, heightMm);
    }

  private:
    TPaymentDocumentScript FPaymentScript;
    // May be null; SaveDocumentToPDF then falls back to the system's calls.
    std::shared_ptr<files::TFileCalls> FFileCalls;
    // Never null when built through MakeLayoutDocumentOutput, and the methods dereference it
    // without a check.
    std::shared_ptr<TPrintService> FPrint;
    // The folder of the last file chosen in the PDF save dialog, for the run.
    QString FPdfFolder;
};

}  // namespace

// cppcheck-suppress unusedFunction ; app/window_registrations.h calls it at start-up
void RegisterLayoutWindows(TRunSession& session, std::shared_ptr<files::TFileCalls> fileCalls,
                           std::shared_ptr<TPrintService> print) {
    // Must come before the lambdas below, which copy the pointer: a null captured there would stay
    // null, and a default made later would serve the output alone.
    if (!print)
        print = std::make_shared<TPrintService>();
    // The windows hold the service as long as the registry may make them.
    RegisterWindow("TPrintPreviewWnd",
                   [print] { return std::make_unique<TPrintPreviewWnd>(*print); });
    RegisterWindow("TPdfPreviewWnd", [print] { return std::make_unique<TPdfPreviewWnd>(*print); });
    RegisterWindow("TPreviewProgressWnd", [] { return std::make_unique<TPreviewProgressWnd>(); });
    // Its Example lays the sample invoice out with the unsaved look.
    RegisterServicesWindow("TDesignerWnd", [print](const TApplicationServices& services) {
        // The inner lambda takes its own copy of the pointer, so the example callback keeps the
        // service alive independently of the factory that made the window.
        return std::make_unique<TDesignerWnd>(
            services, nullptr, [print](TDesignerWnd& designer, TMySettings& settings) {
                ShowDesignerExample(*print, designer, settings);
            });
    });
    RegisterSignatureWindows();
    // Comes after the registrations because it moves `print` away; a lambda capturing it later
    // would get a null pointer.
    session.SetDocumentOutput(MakeLayoutDocumentOutput(
        [](const TPrinterPage& sheet, Network::TRequestServer& server, const TMySettings& settings,
           const TBasicDataObject& document, TMarkupLines& markup) {
            MakePaymentDocumentMarkup(sheet, server, settings, document, markup);
        },
        std::move(fileCalls), std::move(print)));
}

void RegisterSignatureWindows() {
    RegisterWindow("TDigitalSignatureWnd", [] { return std::make_unique<TDigitalSignatureWnd>(); });
    RegisterWindow("TDigitalSignatureWndEx",
                   [] { return std::make_unique<TDigitalSignatureWndEx>(); });
    RegisterWindow("TCertificatePasswordWnd",
                   [] { return std::make_unique<TCertificatePasswordWnd>(); });
}

std::shared_ptr<TDocumentOutput> MakeLayoutDocumentOutput(
    TPaymentDocumentScript paymentScript, std::shared_ptr<files::TFileCalls> fileCalls,
    std::shared_ptr<TPrintService> print) {
    // Repeats the default for callers that come here directly. From RegisterLayoutWindows the
    // pointer is already set, so no second service is made.
    if (!print)
        print = std::make_shared<TPrintService>();
    return std::make_shared<TLayoutDocumentOutput>(std::move(paymentScript), std::move(fileCalls),
                                                   std::move(print));
}
