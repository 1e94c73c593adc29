#pragma once

// Registers the layout layer at start-up: the print preview, its progress
// window, the layout designer (with the sample invoice behind its Example
// button) and the signature windows with the window registry, and the
// layer's document output (print, preview and PDF jobs, signing,
// payment-document printing, the table writer) in the run's session. Call
// once, before the windows are used.

#include <functional>
#include <memory>

#include "platform/files/atomic_file.h"
#include "shell/services/document_output.h"

class TBasicDataObject;
class TMySettings;
class TPrinterPage;
class TPrintService;
class TRunSession;
namespace Network {
class TRequestServer;
}  // namespace Network

// The output goes into `session` (replacing the one it held). Its PDF files
// are written through `fileCalls` (null: the system's own calls). The
// output's jobs, the preview windows and the designer's example run on
// `print` (null: a print service with a printer of its own that asks the
// system whether it has one; the run's printer, which the print set-up
// dialogs change).
void RegisterLayoutWindows(TRunSession& session,
                           std::shared_ptr<files::TFileCalls> fileCalls = nullptr,
                           std::shared_ptr<TPrintService> print = nullptr);
// Only the windows of a signed PDF ("TDigitalSignatureWnd",
// "TDigitalSignatureWndEx", "TCertificatePasswordWnd"), which
// RegisterLayoutWindows registers too: for the tests that put an output of
// their own in the session.
void RegisterSignatureWindows();

// Writes the markup of one payment document (cash voucher or remittance
// form) with its layout script and the print settings of `settings`, on
// `sheet`, its currency read from `server`.
using TPaymentDocumentScript = std::function<void(
    const TPrinterPage& sheet, Network::TRequestServer& server, const TMySettings& settings,
    const TBasicDataObject& paymentDocument, TMarkupLines& markup)>;

// The layer's document output, as RegisterLayoutWindows puts it in the
// session, printing payment documents with `paymentScript` (the program's:
// MakePaymentDocumentMarkup). Without a script, printing a payment document
// says that it is not available. Its PDF files are written through
// `fileCalls` (null: the system's own calls); its jobs run on `print` (null:
// as RegisterLayoutWindows).
std::shared_ptr<TDocumentOutput> MakeLayoutDocumentOutput(
    TPaymentDocumentScript paymentScript, std::shared_ptr<files::TFileCalls> fileCalls = nullptr,
    std::shared_ptr<TPrintService> print = nullptr);
