#include "layout/printer_page.h"

#include <QPageLayout>
#include <QPrinter>

#include <cmath>

namespace {

// The sheet in device pixels, from the paper's exact size: Qt's own
// device-pixel rectangle goes through whole points and can lose a pixel or
// two (A4 would come out 2479 pixels wide at 300 dpi instead of 2480).
QSizeF SheetPx(const QPrinter& printer) {
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return mm * (printer.resolution() / 25.4);
}

}  // namespace

QPageLayout SheetPageLayout(const TPrinterPage& page) {
    const double widthMm = page.DpiX() > 0 ? page.PhysicalWidthPx() * 25.4 / page.DpiX() : 210.0;
    const double heightMm = page.DpiY() > 0 ? page.PhysicalHeightPx() * 25.4 / page.DpiY() : 297.0;
    const bool landscape = widthMm > heightMm;
    const QSizeF upright = landscape ? QSizeF(heightMm, widthMm) : QSizeF(widthMm, heightMm);
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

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
