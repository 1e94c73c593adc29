#include "platform/pagemarkup/page_output.h"

#include "platform/pagemarkup/page_painter.h"
#include "platform/pdf/atomic_file.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <optional>
#include <string>

namespace pagemarkup {

namespace {

constexpr double kMmPerInch = 25.4;

// The page as laid out, in mm, for Qt's page size: upright size plus an
// orientation, so that an A4 page laid sideways is still named A4.
QPageLayout PageLayoutMm(double widthMm, double heightMm) {
    const bool landscape = widthMm > heightMm;
    const QSizeF upright = landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm);
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

bool SamePaper(const QPageLayout& a, const QPageLayout& b) {
    const QRectF ra = a.fullRect(QPageLayout::Millimeter), rb = b.fullRect(QPageLayout::Millimeter);
    return std::abs(ra.width() - rb.width()) < 0.5 && std::abs(ra.height() - rb.height()) < 0.5;
}

bool GoOn(const TPageCallback& callback, int page, int pageCount) {
    return !callback || callback(page, pageCount);
}

}  // namespace

TLayoutOptions DeviceLayoutOptions(const QPageLayout& device) {
    TLayoutOptions options;
    const QRectF paper = device.fullRect(QPageLayout::Millimeter);
    options.devicePageWidthMm = paper.width();
    options.devicePageHeightMm = paper.height();
    QPageLayout mm = device;
    mm.setUnits(QPageLayout::Millimeter);
    const QMarginsF strips = mm.minimumMargins();
    options.deviceMarginMm[0] = strips.left();
    options.deviceMarginMm[1] = strips.top();
    options.deviceMarginMm[2] = strips.right();
    options.deviceMarginMm[3] = strips.bottom();
    return options;
}

QPageLayout DocumentPageLayout(const TLayoutResult& result) {
    if (result.pages.empty())
        return PageLayoutMm(210, 297);
    const TBox& sheet = result.pages.front().sheet;
    return PageLayoutMm(sheet.width / kUnitsPerMm, sheet.height / kUnitsPerMm);
}

namespace {

// The layout options of a job: the device's page, and the callback asked
// (with page 0) while the pages are laid out.
TLayoutOptions JobLayoutOptions(const QPageLayout& device, const TPageCallback& callback) {
    TLayoutOptions options = DeviceLayoutOptions(device);
    if (callback)
        options.keepGoing = [&callback] { return callback(0, 0); };
    return options;
}

}  // namespace

bool WritePdfPages(const TMarkupDocument& document, const QString& fileName,
                   const TPdfPageParams& params, const TPageCallback& callback,
                   files::TFileCalls& calls) {
    if (params.widthMm <= 0 || params.heightMm <= 0 || params.dpi <= 0)
        throw EPageOutputError("The PDF page needs a positive width, height and resolution.");
    const double widthMm = params.landscape ? params.heightMm : params.widthMm;
    const double heightMm = params.landscape ? params.widthMm : params.heightMm;

    // Each page is drawn as soon as it is laid out and then dropped; only
    // the file's bytes grow with the document.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(document.Title());
        writer.setCreator(QStringLiteral("Zelmora"));
        writer.setResolution(params.dpi);
        QPainter painter;
        std::optional<TPagePainter> pagePainter;
        const double pixelsPerMm = params.dpi / kMmPerInch;
        bool cancelled = false;
        try {
            LayoutDocumentPages(
                document, JobLayoutOptions(PageLayoutMm(widthMm, heightMm), callback),
                [&](TLayoutResult& result) {
                    const TLayoutPage& page = result.pages.front();
                    if (!GoOn(callback, page.number, result.pageCount))
                        throw ELayoutCancelled();
                    if (!pagePainter) {
                        // Every page has the first one's paper.
                        writer.setPageLayout(DocumentPageLayout(result));
                        if (!painter.begin(&writer))
                            throw EPageOutputError("The PDF document could not be started.");
                        pagePainter.emplace(result);
                    } else {
                        writer.newPage();
                    }
                    if (params.asImages) {
                        // One picture per page at the asked resolution,
                        // covering the paper; its pixels are whole, so it may
                        // be a fraction of a pixel short of the paper's edge
                        // and is stretched to it.
                        const TBox& sheet = page.sheet;
                        const QImage image = RenderPageImage(result, page, params.dpi);
                        painter.drawImage(QRectF(0, 0, sheet.width / kUnitsPerMm * pixelsPerMm,
                                                 sheet.height / kUnitsPerMm * pixelsPerMm),
                                          image);
                    } else {
                        pagePainter->PaintScaled(painter, 0, pixelsPerMm);
                    }
                });
        } catch (const ELayoutCancelled&) {
            cancelled = true;
        }
        if (cancelled) {
            if (painter.isActive())
                painter.end();
            return false;
        }
        if (!pagePainter)
            throw EPageOutputError("The PDF document has no pages.");
        if (!painter.end())
            throw EPageOutputError("The PDF document could not be finished.");
    }
    std::string error;
    if (!pdf::WriteFileAtomically(QFile::encodeName(fileName).toStdString(),
                                  {std::string_view(bytes.constData(), bytes.size())}, error,
                                  files::TNewFileAccess::Shared, calls)) {
        const int reason = errno;
        throw EPageOutputError("Could not write " + fileName.toStdString() + ": " + error,
                               fileName.toStdString(), reason);
    }
    return true;
}

namespace {

// The printer's paper and page settings as they were before a job, put back
// when the job ends however it ends: a document that turns or resizes the
// paper does so for its own job, and the next document (a list laid out on
// the printer's page) finds the paper the user set.
class TPrinterPageKeeper {
  public:
    explicit TPrinterPageKeeper(QPrinter& printer)
        : printer_(printer), layout_(printer.pageLayout()), fullPage_(printer.fullPage()) {}
    ~TPrinterPageKeeper() {
        printer_.setPageLayout(layout_);
        printer_.setFullPage(fullPage_);
    }
    TPrinterPageKeeper(const TPrinterPageKeeper&) = delete;
    TPrinterPageKeeper& operator=(const TPrinterPageKeeper&) = delete;

  private:
    QPrinter& printer_;
    const QPageLayout layout_;
    const bool fullPage_;
};

}  // namespace

bool PrintPages(const TMarkupDocument& document, QPrinter& printer, const TPageCallback& callback) {
    const TPrinterPageKeeper keeper(printer);
    printer.setFullPage(true);
    TLayoutResult result;
    try {
        result = LayoutDocument(document, JobLayoutOptions(printer.pageLayout(), callback));
    } catch (const ELayoutCancelled&) {
        return false;  // nothing was started
    }
    const QPageLayout paper = DocumentPageLayout(result);
    if (!SamePaper(paper, printer.pageLayout())) {
        printer.setPageOrientation(paper.orientation());
        printer.setPageSize(paper.pageSize());
    }
    printer.setDocName(document.Title());
    const int pageCount = static_cast<int>(result.pages.size());
    int first = 1, last = pageCount;
    if (printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = printer.toPage() > 0 ? std::min(pageCount, printer.toPage()) : pageCount;
    }
    const bool toPdfFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString outputFile = printer.outputFileName();

    QPainter painter;
    if (!painter.begin(&printer))
        throw EPageOutputError("The printer could not start the print job.");
    TPagePainter pagePainter(result);
    const double pixelsPerMm = printer.resolution() / kMmPerInch;
    for (int page = first; page <= last; ++page) {
        if (!GoOn(callback, page, pageCount)) {
            printer.abort();
            painter.end();
            // A printer into a file has no spooler to take the job back, and
            // the file was emptied when the job began: a partial document
            // must not pass for the whole one.
            if (toPdfFile)
                QFile::remove(outputFile);
            return false;
        }
        if (page > first && !printer.newPage()) {
            printer.abort();
            painter.end();
            throw EPageOutputError("The printer could not start a new page.");
        }
        pagePainter.PaintScaled(painter, page - 1, pixelsPerMm);
    }
    if (!painter.end())
        throw EPageOutputError("The printer could not finish the print job.");
    return true;
}

}  // namespace pagemarkup
