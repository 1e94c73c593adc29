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
// Cancel button stops the job. Only one job runs at a time: a job started
// while another runs (from input that got through, or from a page callback)
// returns at once with "nothing done" and touches nothing.
//
// Markup that cannot be parsed or laid out ends the job at once: the
// engine's message is shown in an error box, nothing is printed or written,
// and the job answers as cancelled. Other failures (a printer that cannot
// start, a file that cannot be written) throw after the cleanup; a PDF job
// leaves neither a file nor a temporary file when it fails or is cancelled.

#include <QString>

#include <functional>
#include <string>

#include "layout/print_preview_wnd.h"
#include "layout/print_queue.h"
#include "platform/files/atomic_file.h"
#include "shell/services/document_output.h"

class QIODevice;

// Shows the document in `window`, or in the common preview window when
// null, modally. kPreviewPrint (1) when the window was closed through its
// Print button, else kPreviewClosed (2), also when nothing could be shown.
int PreviewDocument(const TMarkupLines& markup, bool showProgress,
                    TPrintPreviewWnd* window = nullptr);
int PreviewDocument(QIODevice& markup, bool showProgress, TPrintPreviewWnd* window = nullptr);
int PreviewDocument(const std::string& markup, bool showProgress,
                    TPrintPreviewWnd* window = nullptr);

// Prints the document on the program's printer (ProgramPrinter), the print
// job named after the document title. True only when every page went out; a
// cancel aborts the job. Without any printer on the system it shows why it
// cannot print (ErrorNoPrinter) and answers false. `printSystem` is asked
// first: a printer it no longer has gets nothing
// and the user is told which (PrinterMissing); a paused one takes the job
// and the user is told that it holds it (PrinterPaused); a job the printer
// does not take is named with the printer's reason (PrinterFailed).
bool PrintDocument(const TMarkupLines& markup, bool showProgress,
                   const TPrintSystem& printSystem = SystemPrintQueues());
bool PrintDocument(QIODevice& markup, bool showProgress,
                   const TPrintSystem& printSystem = SystemPrintQueues());
bool PrintDocument(const std::string& markup, bool showProgress,
                   const TPrintSystem& printSystem = SystemPrintQueues());

// Writes the document as a PDF file with the page, resolution and mode of
// `params`. With params.AskForFile the save dialog comes first (Cancel
// answers false); the chosen name, or else `fileName`, goes into
// params.FileName. True only when the file was written. The dialog starts
// in `pdfFolder`, the folder of the previous choice, when it is given, and
// keeps the folder of its choice there (AskPdfFileName). The file is
// written through `calls`.
bool SaveDocumentToPDF(const TMarkupLines& markup, const std::string& fileName, TPDFParams& params,
                       bool showProgress, QString* pdfFolder = nullptr,
                       files::TFileCalls& calls = files::SystemFileCalls());
bool SaveDocumentToPDF(QIODevice& markup, const std::string& fileName, TPDFParams& params,
                       bool showProgress, QString* pdfFolder = nullptr,
                       files::TFileCalls& calls = files::SystemFileCalls());
bool SaveDocumentToPDF(const std::string& markup, const std::string& fileName, TPDFParams& params,
                       bool showProgress, QString* pdfFolder = nullptr,
                       files::TFileCalls& calls = files::SystemFileCalls());

// The current printer's page in whole mm in portrait order, landscape when
// it is wider than high, 300 dpi, image mode and file dialog off.
void InitPDFParamsFromPrinter(TPDFParams& params);

// The title of the last job's document (at most 256 characters, trimmed);
// it stays after the job.
// Tests check the title a job gave its document through it.
QString LastDocumentTitle();

// Whether a job is running now.
// Tests wait on it for a job to end.
bool RenderJobRunning();

// Called with the page's 1-based number and the page count before each page
// of a print or PDF job, ahead of the cancel check (tests use it to press
// Cancel or start a second job mid-way). Returns the one it replaces.
using TJobPageObserver = std::function<void(int page, int pageCount)>;
TJobPageObserver SetJobPageObserver(TJobPageObserver observer);
