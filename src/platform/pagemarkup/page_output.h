#pragma once

// Laid-out pages sent to their outputs: a printer, or a PDF file with the
// pages drawn as vectors (text stays text) or as page images at a chosen
// resolution. The preview draws with TPagePainter::PaintScaled on the
// layout that DeviceLayoutOptions gives for the current printer.
//
// Every job runs to its end on the calling (GUI) thread. A PDF job lays out
// and draws one page at a time, dropping each page once it is drawn; the
// file is built in memory and written in one atomic step at the end, so a
// job that is cancelled or fails leaves neither a file nor a temporary file
// behind, and an existing file of the same name stays as it was.

#include "platform/files/atomic_file.h"
#include "platform/pagemarkup/layout_tree.h"
#include "platform/pagemarkup/markup_tree.h"
#include "platform/pagemarkup/page_layout.h"

#include <QPageLayout>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

class QPrinter;

namespace pagemarkup {

// An output that cannot be made: a PDF file that cannot be written, a
// printer that will not start a job, page parameters that make no page.
class EPageOutputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    // A file that could not be written: `error` is the errno of the step
    // that failed.
    EPageOutputError(const std::string& what, std::string path, int error)
        : std::runtime_error(what), FPath(std::move(path)), FError(error) {}
    // The file and errno of a failed write; empty and 0 otherwise.
    const std::string& Path() const { return FPath; }
    int Error() const { return FError; }

  private:
    std::string FPath;
    int FError = 0;
};

// Called before each page is drawn, with the page's 1-based number and the
// number of pages in the document, and with page 0 (and count 0) every
// twentieth of a second or so while the pages are being laid out; returning
// false cancels the job. This is where a progress window shows the page and
// lets its Cancel button through.
using TPageCallback = std::function<bool(int page, int pageCount)>;

// What a PDF job asks of its pages. The sizes are those of the paper standing
// upright (portrait); in landscape the page is `heightMm` wide and `widthMm`
// high. `dpi` is the resolution of the page images, and the drawing grid of
// vector pages.
struct TPdfPageParams {
    bool landscape = false;
    int heightMm = 297;
    int widthMm = 210;
    int dpi = 300;
    bool asImages = false;
};

// Layout options for a device page: its paper size in its current
// orientation (for `autodimensions="on"`) and its unprintable strips (for
// `adjustpadding="on"`).
TLayoutOptions DeviceLayoutOptions(const QPageLayout& device);

// The paper of the laid-out pages (every page has the first one's size),
// without margins; landscape when the page is wider than high.
QPageLayout DocumentPageLayout(const TLayoutResult& result);

// Lays the document out for a page of `params` (the markup's own size holds
// when it fixes one with `autodimensions="off"`) and writes every page into
// `fileName` as a PDF titled with the document title. Returns false when the
// callback cancelled: nothing was written. Throws EPageOutputError when the
// parameters make no page or the file cannot be written (the old file, if
// any, is kept), EPageMarkupError from layout. The file is written through
// `calls`.
bool WritePdfPages(const TMarkupDocument& document, const QString& fileName,
                   const TPdfPageParams& params, const TPageCallback& callback = {},
                   files::TFileCalls& calls = files::SystemFileCalls());

// Lays the document out for the printer's paper and prints it, the print job
// named after the document title. A document that fixes its page size turns
// the printer's paper to that size and orientation for its job; when the job
// ends the printer has its paper and page settings as before. Prints the pages
// from the printer's fromPage() to toPage() when a range is set, else all.
// Returns false when the callback cancelled: the job is aborted, and a
// printer that prints to a PDF file leaves no file. Throws EPageOutputError
// when the printer cannot start or continue the job.
bool PrintPages(const TMarkupDocument& document, QPrinter& printer,
                const TPageCallback& callback = {});

}  // namespace pagemarkup
