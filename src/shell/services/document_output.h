#pragma once

// The seam through which the shell and the lists reach document output:
// printing, preview, PDF files and their signatures. The layout layer, which
// renders page markup, registers its implementation in the run's session
// (TRunSession::SetDocumentOutput) at start-up; until then the session holds
// none and callers report that output is not available. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "shell/services/printer_sheet.h"
#include "shell/services/table_script.h"

class QPrinter;
class QWidget;
class TBasicDataObject;
class TMySettings;
namespace Network {
class TRequestServer;
}  // namespace Network

// Page markup lines: each an 8-bit string of UTF-8; joined by CR LF they are
// the layout engine's input.
using TMarkupLines = std::vector<std::string>;

// How a PDF file is written.
struct TPDFParams {
    bool Landscape = false;
    int PageHeightMm = 297;  // portrait order: the longer side
    int PageWidthMm = 210;
    int Resolution = 300;     // dots per inch
    bool ImageMode = false;   // pages as bitmaps
    bool AskForFile = false;  // show a save dialog first
    std::string FileName;     // UTF-8; the file chosen in the save dialog
    // The pages go to a new file beside FileName (StagedFile, named as the
    // temporary files of atomic replacements are) and FileName is left as it
    // is: for a file that is still to be signed, which replaces FileName only
    // once signed. The caller renames or removes StagedFile.
    bool Staged = false;
    std::string StagedFile;  // UTF-8; set when the staged file was written
};

// What signing a PDF file needs. The passwords are secrets: never logged,
// shown or written anywhere.
struct TPDFSignatureParams {
    std::string InputFile;
    std::string InputPassword;
    std::string FieldName;
    std::string OutputFile;
    std::string CertificateFile;
    std::string CertificatePassword;
    std::string Reason;
    std::string Location;
    std::string Contact;
};

// The name of the signature field of the program's signed documents.
inline constexpr const char* kDigitalSignatureFieldName = "Digital signature";

class TDocumentOutput {
  public:
    virtual ~TDocumentOutput() = default;

    // Renders the markup on the current printer, one printer page per page,
    // with a progress window when asked; true on success.
    virtual bool PrintDocument(const TMarkupLines& markup, bool showProgress) = 0;
    // Shows the markup in `previewWindow`, or in the common preview window
    // when null, modally; its result: 1 when the user chose to print.
    virtual int PreviewDocument(const TMarkupLines& markup, bool showProgress,
                                QWidget* previewWindow) = 0;
    // Writes the markup as a PDF file; true when the file was written. With
    // params.AskForFile a save dialog starting at `fileName` comes first and
    // the chosen name goes into params.FileName (false when cancelled);
    // otherwise params.FileName becomes `fileName`.
    virtual bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName,
                                   TPDFParams& params, bool showProgress) = 0;
    // Orientation and printable page size in whole mm from the current
    // printer, 300 dpi, image mode and file dialog off.
    virtual void InitPDFParamsFromPrinter(TPDFParams& params) = 0;
    // Signs the file with the certificate; throws std::exception with a
    // translated message when signing fails.
    virtual void SignPDF(const TPDFSignatureParams& params) = 0;
    // Why `certificateFile` cannot sign, looked at without its password (no
    // such file, not a PKCS#12 file, ...), naming it in the interface's
    // language; empty when it may. An output that signs nothing itself
    // finds no fault.
    virtual std::string SigningCertificateProblem(const std::string& certificateFile);
    // Prints one payment document (cash voucher or remittance form) with its
    // layout script and the print settings of `settings` (those of the window
    // that prints), its currency read from `server` (the one the document is
    // read from), without a progress window; true on success.
    virtual bool PrintPaymentDocument(const TBasicDataObject& paymentDocument,
                                      const TMySettings& settings,
                                      Network::TRequestServer& server) = 0;
    // The printer PrintDocument prints on; the printer set-up dialog changes
    // it. Never null.
    virtual QPrinter* Printer() = 0;
    // Whether the system this output prints through has any printer; without
    // one PrintDocument refuses. An output that does not say is taken to
    // have one.
    virtual bool HasPrinter();
    // The sheet the documents of this output are laid out on: a script that
    // writes pages for it is handed this one. An output that does not say
    // lays out on A4 portrait.
    virtual const TPrinterPage& Sheet() const;

    // The table writer's defaults for params.Kind (InitTableScriptDefaults);
    // for tsDocRender the page is the printable area of Printer(), each side
    // rounded to whole mm.
    virtual void InitTableScriptParams(TTableScriptParams& params);
    // Appends the document of params.Kind to params.Output, escaping the
    // cells in place; false, with nothing written, when ColCount is 0 or the
    // cells do not fill whole rows. An output without a table writer writes
    // nothing and answers false.
    virtual bool MakeTableScript(TTableScriptParams& params);
    // The page size in mm of the next preview in the PDF preview window.
    virtual void SetPdfPreviewPageSizeMm(int widthMm, int heightMm);
};

// Portrait, 210 x 297 mm, 300 dpi, image mode and file dialog off, no file.
void InitPDFParams(TPDFParams& params);

// The sheet of `output`; with no output, A4 portrait, the sheet of a system
// without a printer (nothing is output then; the paper checks pass).
const TPrinterPage& OutputSheet(const TDocumentOutput* output);

// Overwrites the text's characters before emptying it, so that a secret
// does not linger in freed memory.
void WipeSecret(std::string& secret);
