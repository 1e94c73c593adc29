#include "layout/printer_page.h"

#include <QPageLayout>
#include <QPrinter>

#include <cmath>

namespace {

std::shared_ptr<const TPrinterPage>& Registered() {
    static std::shared_ptr<const TPrinterPage> printer;
    return printer;
}

// The sheet in device pixels, from the paper's exact size: Qt's own
// device-pixel rectangle goes through whole points and can lose a pixel or
// two (A4 would come out 2479 pixels wide at 300 dpi instead of 2480).
QSizeF SheetPx(const QPrinter& printer) {
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return mm * (printer.resolution() / 25.4);
}

}  // namespace

int TQtPrinterPage::PhysicalWidthPx() const {
    return static_cast<int>(std::lround(SheetPx(printer_).width()));
}

int TQtPrinterPage::PhysicalHeightPx() const {
    return static_cast<int>(std::lround(SheetPx(printer_).height()));
}

int TQtPrinterPage::DpiX() const {
    return printer_.resolution();
}

int TQtPrinterPage::DpiY() const {
    return printer_.resolution();
}

QPrinter& ProgramPrinter() {
    // Never destroyed: destroying a QPrinter after the application object is
    // gone is not safe.
    static QPrinter* const own = new QPrinter(QPrinter::HighResolution);
    return *own;
}

const TPrinterPage& CurrentPrinter() {
    if (const auto& printer = Registered())
        return *printer;
    static const TQtPrinterPage page(ProgramPrinter());
    return page;
}

std::shared_ptr<const TPrinterPage> SetCurrentPrinter(std::shared_ptr<const TPrinterPage> printer) {
    std::shared_ptr<const TPrinterPage> previous = std::move(Registered());
    Registered() = std::move(printer);
    return previous;
}
