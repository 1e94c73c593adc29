#pragma once

// The three output jobs of page markup: a preview in the print preview
// window, a print job on the program's printer, and a PDF file. Each takes
// the markup as the scripts' line list (joined by CR LF), as the bytes of a
// device (read from its start), or as one string, and runs one job to its
// end on the GUI thread: parse, lay out for the device, output.
//
// With showProgress the progress window (TPreviewProgressWnd) is shown from
// the start of the job to its end, application-modal; between the job's
// steps and before each page the job lets pending events through, and its
// Cancel button stops the job. Each job runs on the print service it is
// given (layout/print_service.h): on its sheet and printer, with its job
// state. Only one job runs at a time per service: a job started while
// another runs on it (from input that got through, or from a page callback)
// returns at once with "nothing done" and touches nothing.
//
// Markup that cannot be parsed or laid out ends the job at once: the
// engine's message is shown in an error box, nothing is printed or written,
// and the job answers as cancelled. Other failures (a printer that cannot
// start, a file that cannot be written) throw after the cleanup; a PDF job
// leaves neither a file nor a temporary file when it fails or is cancelled.

#include <QString>

#include <string>

#include "layout/print_preview_wnd.h"
#include "layout/print_service.h"
#include "platform/files/atomic_file.h"
#include "shell/services/document_output.h"

class QIODevice;

// Shows the document, laid out on `print`'s sheet, in `window`, or in the
// common preview window when null, modally. kPreviewPrint (1) when the
// window was closed through its Print button, else kPreviewClosed (2), also
// when nothing could be shown.
int PreviewDocument(TPrintService& print, const TMarkupLines& markup, bool showProgress,
                    TPrintPreviewWnd* window = nullptr);
int PreviewDocument(TPrintService& print, QIODevice& markup, bool showProgress,
                    TPrintPreviewWnd* window = nullptr);
int PreviewDocument(TPrintService& print, const std::string& markup, bool showProgress,
                    TPrintPreviewWnd* window = nullptr);

// Prints the document on `print`'s printer, the print job named after the
// document title. True only when every page went out; a cancel aborts the
// job. When `print` has no printer on the system it shows why it cannot
// print (ErrorNoPrinter) and answers false. Its queues are asked first: a
// printer they no longer have gets nothing and the user is told which
// (PrinterMissing); a paused one takes the job and the user is told that it
// holds it (PrinterPaused); a job the printer does not take is named with
// the printer's reason (PrinterFailed).
bool PrintDocument(TPrintService& print, const TMarkupLines& markup, bool showProgress);
bool PrintDocument(TPrintService& print, QIODevice& markup, bool showProgress);
bool PrintDocument(TPrintService& print, const std::string& markup, bool showProgress);

// Writes the document as a PDF file with the page, resolution and mode of
// `params`. With params.AskForFile the save dialog comes first (Cancel
// answers false); the chosen name, or else `fileName`, goes into
// params.FileName. True only when the file was written. The dialog starts
// in `pdfFolder`, the folder of the previous choice, when it is given, and
// keeps the folder of its choice there (AskPdfFileName). The file is
// written through `calls`.
bool SaveDocumentToPDF(TPrintService& print, const TMarkupLines& markup,
                       const std::string& fileName, TPDFParams& params, bool showProgress,
                       QString* pdfFolder = nullptr,
                       files::TFileCalls& calls = files::SystemFileCalls());
bool SaveDocumentToPDF(TPrintService& print, QIODevice& markup, const std::string& fileName,
                       TPDFParams& params, bool showProgress, QString* pdfFolder = nullptr,
                       files::TFileCalls& calls = files::SystemFileCalls());
bool SaveDocumentToPDF(TPrintService& print, const std::string& markup, const std::string& fileName,
                       TPDFParams& params, bool showProgress, QString* pdfFolder = nullptr,
                       files::TFileCalls& calls = files::SystemFileCalls());

// `print`'s sheet in whole mm in portrait order, landscape when it is wider
// than high, 300 dpi, image mode and file dialog off.
void InitPDFParamsFromPrinter(const TPrintService& print, TPDFParams& params);
