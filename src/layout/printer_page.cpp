#include "layout/printer_page.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <utility>

#include "platform/context/application_context.h"

namespace {

std::shared_ptr<const TPrinterPage>& Registered() {
    struct TPart {
        std::shared_ptr<const TPrinterPage> printer{};
    };
    std::shared_ptr<const TPrinterPage>& printer = ApplicationContext().Part<TPart>().printer;
    return printer;
}

// The sheet in device pixels, from the paper's exact size: Qt's own
// device-pixel rectangle goes through whole points and can lose a pixel or
// two (A4 would come out 2479 pixels wide at 300 dpi instead of 2480).
QSizeF SheetPx(const QPrinter& printer) {
    const QSizeF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    return mm * (printer.resolution() / 25.4);
}

std::optional<bool>& ForcedPrinterPresence() {
    struct TPart {
        std::optional<bool> present{};
    };
    std::optional<bool>& present = ApplicationContext().Part<TPart>().present;
    return present;
}

// At 254 dpi one mm is exactly ten pixels, so the whole-mm checks see
// 210 x 297.
class TA4Page : public TPrinterPage {
  public:
    int PhysicalWidthPx() const override { return 2100; }
    int PhysicalHeightPx() const override { return 2970; }
    int DpiX() const override { return 254; }
    int DpiY() const override { return 254; }
};

}  // namespace

const TPrinterPage& A4Sheet() {
    static const TA4Page a4;
    return a4;
}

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

QPrinter& ProgramPrinter() {
    // Never destroyed: destroying a QPrinter after the application object is
    // gone is not safe.
    static QPrinter* const own = new QPrinter(QPrinter::HighResolution);
    return *own;
}

bool SystemHasPrinter() {
    if (const std::optional<bool>& forced = ForcedPrinterPresence())
        return *forced;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::optional<bool> ForceSystemHasPrinter(std::optional<bool> present) {
    return std::exchange(ForcedPrinterPresence(), present);
}

const TPrinterPage& CurrentPrinter() {
    if (const auto& printer = Registered())
        return *printer;
    if (!SystemHasPrinter())
        return A4Sheet();
    static const TQtPrinterPage page(ProgramPrinter());
    return page;
}

QPageLayout CurrentPageLayout() {
    if (!Registered() && SystemHasPrinter())
        return ProgramPrinter().pageLayout();
    return SheetPageLayout(CurrentPrinter());
}

std::shared_ptr<const TPrinterPage> SetCurrentPrinter(std::shared_ptr<const TPrinterPage> printer) {
    std::shared_ptr<const TPrinterPage> previous = std::move(Registered());
    Registered() = std::move(printer);
    return previous;
}
