// The register's batch printing and PDF saving: one document after another
// on the GUI thread, with the progress window's abort read before each row.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "database/run_database.h"
#include "editors/copy_headers_frame.h"
#include "framework/core/file_system.h"
#include "framework/core/wait_cursor.h"
#include "framework/objects/object_factory.h"
#include "framework/objects/select_result.h"
#include "layout/digital_signature_wnd.h"
#include "layout/invoice_script.h"
#include "lists/select_result_frame.h"
#include "model/base_document.h"
#include "model/sale_document.h"
#include "platform/files/atomic_file.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/lookup.h"
#include "registers/batch_docs_wnds.h"
#include "registers/document_batch_run.h"
#include "registers/document_list_fields.h"
#include "registers/invoices_list_wnd.h"
#include "shell/services/application_services.h"
#include "shell/services/document_output.h"
#include "shell/services/document_service_requests.h"
#include "shell/services/email_service.h"
#include "shell/services/error_reasons.h"
#include "shell/services/payment_documents.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/progress_wnd.h"
#include "shell/toolkit/window_registry.h"

namespace {

// Folds case by Unicode rules, so names with Polish letters compare equal too. It serves for
// comparing only; files are opened under their original spelling.
std::string Lower(const std::string& utf8) {
    return QString::fromUtf8(utf8).toLower().toStdString();
}

// The error-code overload gives false when the path cannot be queried, instead of throwing.
bool FileExists(const std::string& utf8) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::u8path(utf8), error);
}

// Turns the session's optional output into a reference, so that code which cannot go on without it
// stops with an exception rather than using a null pointer.
TDocumentOutput& RequiredOutput(const TRunSession& session) {
    TDocumentOutput* output = session.DocumentOutput();
    if (output == nullptr)
        throw std::runtime_error("Document output is not available.");
    return *output;
}

// Without any printer every document of a print run would fail alike, each
// with its own error box: say so once and print nothing.
bool PrinterAvailable(const TRunSession& session) {
    // No output at all is reported when the run asks it for the documents.
    TDocumentOutput* output = session.DocumentOutput();
    if (output == nullptr || output->HasPrinter())
        return true;
    ErrorMsg(QString::fromStdString(GLS_LngStr("ERRORS", "ErrorNoPrinter")));
    return false;
}

}  // namespace

// Loads the document of each row the run visits and hands it to `each`, which does the printing or
// saving. Setting `abort` there passes straight back to the run.
void TInvoicesListWnd::RunBatch(bool all, bool toPdf,
                                const std::function<void(TBasicInvoice&, bool& abort)>& each) {
    // The cast gives both branches the type TProgressWnd&; references to two different derived
    // windows would not combine in one conditional.
    TProgressWnd& progress =
        toPdf ? static_cast<TProgressWnd&>(KeptWindow<TSaveDocsProgressWnd>("TSaveDocsProgressWnd"))
              : KeptWindow<TPrintDocsProgressWnd>("TPrintDocsProgressWnd");
    // SaveList holds the files written by the current run only. Left uncleared, a file from an
    // earlier run would get a numbered name instead of the overwrite question.
    SaveList.clear();
    TDocumentBatchRun run;
    run.Window = this;
    run.Busy = &Busy;
    run.Progress = &progress;
    run.Frame = SelectResultFrame;
    run.AllRows = all;
    run.Section = kInvoicesListSection;
    // The same list that PrintOrSaveDocument and NoteFailed append to while the run is going.
    run.Failed = &FFailed;
    RunDocumentBatch(run, [&](const TSelectRecord& row, bool& abort) {
        const TSelectRecord* record = &row;
        int kind = GetKind();
        // Kind 0 covers rows of mixed kinds, so the row's own kind column decides which class to
        // create.
        if (kind == 0) {
            const TSelectField field = record->FieldByColumn(kDocumentKindField);
            kind = field ? field.GetAsInteger() : 0;
        }
        const TSelectField idField = record->FieldByColumn(kSaleDocumentIdField);
        // The object lives only for this row; `each` must not keep a reference to the document
        // after it returns.
        std::unique_ptr<TBasicDataObject> object =
            CreateDataObject(DocumentKindToTypeId(static_cast<TDocumentKind>(kind)), false);
        auto* document = dynamic_cast<TBasicInvoice*>(object.get());
        // Covers three cases at once: no object made, an object that is not a TBasicInvoice, and a
        // row without an id column.
        if (document == nullptr || !idField)
            throw std::logic_error("no document class for kind " + std::to_string(kind));
        // The id has to be set first, since LoadFrom is given only the server and 0 and gets no id
        // from its arguments.
        document->Id = static_cast<uint32_t>(idField.GetAsInteger());
        document->LoadFrom(Services().Database.Server(), 0);
        progress.SetMessage(QString::fromStdU16String(document->GetData()->Number.GetValue()));
        // A document that fails this check is reported as incomplete and never reaches `each`.
        if (document->CheckBlanks() != 0)
            return TBatchRowResult::kIncomplete;
        each(*document, abort);
        return TBatchRowResult::kDone;
    });
}

void TInvoicesListWnd::NoteFailed(const std::vector<std::u16string>& numbers) {
    FFailed.insert(FFailed.end(), numbers.begin(), numbers.end());
}

// Asks once for the whole run and leaves the answers in the fields that SignDocumentFile reads for
// each file. A cancelled dialog or an empty certificate name gives false and leaves the earlier
// answers untouched.
bool TInvoicesListWnd::AskSignatureOptions() {
    TSignatureOptions options;
    if (!RunSignatureOptionsWnd(this, "TDigitalSignatureWndEx", options) ||
        options.CertificateFile.empty())
        return false;
    FCertificateFile = options.CertificateFile;
    FSignatureReason = options.Reason;
    FSignatureLocation = options.Location;
    FSignatureContact = options.Contact;
    return true;
}

// Signs the file in place and returns true only when that worked. Each pass of the loop is one
// attempt, and Retry starts again from the certificate check. A false result leaves the file to
// the caller, who removes it.
bool TInvoicesListWnd::SignDocumentFile(const std::string& fileName, bool& abort) {
    for (;;) {
        // Runs before the session's password is read below, so that a password kept for another
        // certificate is not tried on this one.
        if (Lower(FCertificateFile) != Lower(Services().Session.PDFCertificateFile()))
            WipeSecret(Services().Session.PDFCertificatePassword());
        // A file that cannot sign is told, naming it, before its password
        // is asked; no document of the run could be signed with it.
        if (const std::string problem =
                RequiredOutput(Services().Session).SigningCertificateProblem(FCertificateFile);
            !problem.empty()) {
            ErrorMsg(QString::fromStdString(problem));
            abort = true;
            return false;
        }
        // The remembered password belongs to the remembered certificate; a
        // password typed now is used only when the prompt was shown.
        std::string password = Services().Session.PDFCertificatePassword();
        // Cancelling the prompt gives up this file only: `abort` is not set, so the run may go on
        // with the next document.
        if (password.empty() && !RunCertificatePasswordWnd(this, password))
            return false;
        TPDFSignatureParams params;
        params.InputFile = fileName;
        params.FieldName = kDigitalSignatureFieldName;
        params.OutputFile = fileName;
        params.CertificateFile = FCertificateFile;
        params.CertificatePassword = password;
        params.Reason = FSignatureReason;
        params.Location = FSignatureLocation;
        params.Contact = FSignatureContact;
        try {
            RequiredOutput(Services().Session).SignPDF(params);
        } catch (const std::exception& error) {
            // Both copies of the password are wiped before the message box, which can stay open
            // for as long as the user likes.
            WipeSecret(params.CertificatePassword);
            WipeSecret(password);
            const int answer = MsgBox(QString::fromStdString(ReasonOfError(error)),
                                      kMbAbortRetryIgnore | kMbIconStop);
            if (answer == kIdRetry)
                continue;
            // Abort ends the run, while Ignore only gives up this file; both return false, and the
            // caller then counts the document as failed.
            if (answer == kIdAbort)
                abort = true;
            return false;
        }
        WipeSecret(params.CertificatePassword);
        // Remembered only after a successful signature, so a mistyped password is asked for again
        // on Retry, and a working one spares later files the prompt.
        Services().Session.PDFCertificatePassword() = password;
        Services().Session.PDFCertificateFile() = FCertificateFile;
        WipeSecret(password);
        return true;
    }
}

// Lays the document out once, then either prints it or writes it as a PDF. Failures are noted by
// document number in FFailed instead of being returned, so the caller continues either way.
void TInvoicesListWnd::PrintOrSaveDocument(TBasicInvoice* document, int copyHeaders, int copyCount,
                                           bool toPdf, const std::string& directory,
                                           bool overwritePrompt, bool sign, bool& abort) {
    if (document == nullptr)
        return;
    TDocumentOutput& output = RequiredOutput(Services().Session);
    TMarkupLines markup;
    TInvoiceScript script(output.Sheet(), Services().Database.Server());
    script.Document = document;
    script.PrintMode = copyHeaders;
    // Clamped before the cast: a count of -1 would otherwise become 4294967295 copies.
    script.Copies = static_cast<unsigned>(std::max(copyCount, 0));
    script.ApplySettings(Services().Settings);
    // Make fills the markup from the script's state, so the document, copies and settings have to
    // be in place before it.
    script.Make(markup);
    const std::u16string number = document->GetData()->Number.GetValue();
    if (!toPdf) {
        if (!output.PrintDocument(markup, false))
            FFailed.push_back(number);
        return;
    }
    TPDFParams params;
    output.InitPDFParamsFromPrinter(params);
    params.ImageMode = false;  // vector pages, as the editors write them
    params.AskForFile = false;
    std::string folder = directory;
    // An empty directory stays empty, giving a relative file name; adding the slash there would
    // point to the root folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string base = folder + GetDocumentFileName(*document);
    std::string fileName = base + ".pdf";
    if (FileExists(fileName)) {
        // A name already written in this run belongs to another document of the batch, so it gets
        // a number and no question. A file that was there before the run is replaced, after asking
        // if overwritePrompt is set.
        if (std::find(SaveList.begin(), SaveList.end(), Lower(fileName)) != SaveList.end()) {
            // Takes the first free name: a second "A.pdf" becomes "A (1).pdf", or "A (2).pdf" if
            // that one exists as well.
            for (int n = 1;; ++n) {
                fileName = base + " (" + std::to_string(n) + ").pdf";
                if (!FileExists(fileName))
                    break;
            }
        } else if (overwritePrompt && MsgBox(QString::fromStdString(GLS_LngStr(
                                                 "GENERAL", "FileOverwritePrompt", fileName)),
                                             kMbYesNo | kMbDefButton2) != kIdYes) {
            // Declining skips the document without counting it as failed.
            return;
        }
        // The PDF output replaces an existing file only once the new one is
        // complete, so a failed write keeps the user's old file.
    }
    // A file to be signed is rendered and signed beside the chosen one and
    // only then put in its place: a signature refused or given up leaves
    // the user's file as it was, never an unsigned one in its place.
    params.Staged = sign;
    if (!output.SaveDocumentToPDF(markup, fileName, params, false)) {
        FFailed.push_back(number);
        return;
    }
    if (sign) {
        // The path the save left in params. An empty one means there is nothing to sign, and the
        // document ends in the failure branch below.
        const std::string staged = params.StagedFile;
        bool done = false;
        try {
            if (!staged.empty() && SignDocumentFile(staged, abort)) {
                TFileSystem& fileSystem = Services().Files;
                // Done while the file still has its staged name, so that its access is settled
                // before it appears under the user's name.
                fileSystem.SetReplacementPermissions(staged, fileName,
                                                     files::TNewFileAccess::Shared);
                fileSystem.Rename(staged, fileName);
                // Set right after the rename: from here on the file is in place, and an exception
                // from SyncFolder must not be handled as a failed signature.
                done = true;
                // "/x/a.pdf" gives the folder "/x/"; a name without a slash lies in the current
                // folder, ".".
                const size_t slash = fileName.rfind('/');
                fileSystem.SyncFolder(slash == std::string::npos ? "."
                                                                 : fileName.substr(0, slash + 1));
            }
        } catch (...) {
            // An exception from the signing or the rename would leave the staged file behind, so
            // it is removed before the exception goes on to the run.
            if (!done && !staged.empty())
                std::remove(staged.c_str());
            throw;
        }
        // Reached without an exception when signing was refused, ignored or aborted, or when there
        // was no staged file.
        if (!done) {
            if (!staged.empty())
                std::remove(staged.c_str());
            FFailed.push_back(number);
            return;
        }
    }
    // Added only for a file that was really written, in lower case to match the search above.
    SaveList.push_back(Lower(fileName));
}

// The direct route: selected rows only, with the copy count from the settings and no options
// dialog for the run. PrintOrSaveWithOptions is the one that asks.
void TInvoicesListWnd::PrintOrSaveSelected(int copyHeaders, bool toPdf) {
    if (toPdf ? !CanExportPdf() : !PrinterAvailable(Services().Session))
        return;
    if (!TInvoiceScript::CheckInvoicePaperSize(OutputSheet(Services().Session.DocumentOutput())))
        return;
    const int copyCount = Services().Settings.CopyCount;
    std::string directory;
    bool overwritePrompt = false;
    bool sign = false;
    if (toPdf) {
        TSaveDocsWnd& options = KeptWindow<TSaveDocsWnd>("TSaveDocsWnd", Services());
        // The folder of the last save, or the documents folder, which a new
        // data folder's user may not have: named, to be made or chosen.
        QString folder = options.GetDirectory();
        const bool ready = EnsureSaveFolder(folder);
        // The field takes over a changed folder even when the folder is not ready, because the
        // check that gives up comes after it.
        if (folder != options.GetDirectory())
            options.EDirectory->setText(folder);
        if (!ready)
            return;
        directory = folder.toStdString();
        // Stored before the signature question, so the folder is remembered even if the user
        // cancels there.
        Services().Settings.PDFMultipleSaveDirectory = directory;
        overwritePrompt = options.OverwritePrompt();
        sign = options.SignFiles();
        // Asked before the run starts, so cancelling leaves no document half done.
        if (sign && !AskSignatureOptions())
            return;
    }
    // The lambda holds references to locals of this method, so RunBatch has to finish before the
    // method returns.
    RunBatch(false, toPdf, [&](TBasicInvoice& document, bool& abort) {
        PrintOrSaveDocument(&document, copyHeaders, copyCount, toPdf, directory, overwritePrompt,
                            sign, abort);
        // Attached payment documents are only printed, never saved as PDF, and they are printed
        // even when the invoice itself failed to print.
        if (!toPdf)
            NoteFailed(PrintAttachedPaymentDocuments(Services(), document));
    });
}

void TInvoicesListWnd::PrintOrSaveWithOptions(bool toPdf) {
    if (toPdf ? !CanExportPdf() : !PrinterAvailable(Services().Session))
        return;
    if (!toPdf) {
        TPrintDocsWnd& options = KeptWindow<TPrintDocsWnd>("TPrintDocsWnd", Services());
        if (options.RunFor(*this) != QDialog::Accepted)
            return;
        // The choices are read once, before the run, so each document is handled with the same
        // ones.
        const bool all = options.RBAll->isChecked();
        const int copyHeaders = options.CopyHeadersFrame->GetValue();
        const int copyCount = options.CopyHeadersFrame->GetCopyCount();
        // The dialog's options say what to leave out, so they are inverted here into what to
        // print.
        const bool incoming = !options.IgnoreIncomingVouchers();
        const bool outgoing = !options.IgnoreOutgoingVouchers();
        const bool remittances = !options.IgnoreRemittanceForms();
        RunBatch(all, false, [&](TBasicInvoice& document, bool& abort) {
            // The empty folder and the two false flags belong to the PDF branch, which a print run
            // never enters.
            PrintOrSaveDocument(&document, copyHeaders, copyCount, false, {}, false, false, abort);
            if (incoming)
                NoteFailed(PrintAttachedIncomingVouchers(Services(), document));
            if (outgoing)
                NoteFailed(PrintAttachedOutgoingVouchers(Services(), document));
            if (remittances)
                NoteFailed(PrintAttachedRemittanceForms(Services(), document));
        });
        return;
    }
    TSaveDocsWnd& options = KeptWindow<TSaveDocsWnd>("TSaveDocsWnd", Services());
    if (options.RunFor(*this) != QDialog::Accepted)
        return;
    const bool all = options.AllVisible();
    const int copyHeaders = options.GetCopyHeaders();
    const int copyCount = options.GetCopyCount();
    const std::string directory = options.GetDirectory().toStdString();
    const bool overwritePrompt = options.OverwritePrompt();
    const bool sign = options.SignFiles();
    if (sign && !AskSignatureOptions())
        return;
    // The PDF run takes its folder, overwrite and signing choices from the dialog and, unlike the
    // print run above, adds no vouchers or remittance forms.
    RunBatch(all, true, [&](TBasicInvoice& document, bool& abort) {
        PrintOrSaveDocument(&document, copyHeaders, copyCount, true, directory, overwritePrompt,
                            sign, abort);
    });
}
