#include "layout/printer_page.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <memory>
#include <utility>

#include "fake_printer.h"
#include "layout/doc_renderer_script_base.h"
#include "layout/print_service.h"
#include "platform/pagemarkup/gui_app.h"

namespace {

TEST(PrinterPage, QtPrinterReportsItsSheetInWholeDevicePixels) {
    EnsureGuiApp();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    const auto page = std::make_shared<TQtPrinterPage>(printer);
    const struct {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        int widthPx, heightPx;
        double widthMm, heightMm;
    } cases[] = {
        // 210 mm is 2480.3 pixels at 300 dpi: the device has 2480, a hair
        // under 210 mm, and the sheet floors to 209 mm as on any real printer.
        {QPageSize::A4, QPageLayout::Portrait, 2480, 3508, 209, 297},
        {QPageSize::A4, QPageLayout::Landscape, 3508, 2480, 297, 209},
        {QPageSize::A5, QPageLayout::Portrait, 1748, 2480, 147, 209},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthPx);
        // The adapter reads the printer at each call: set after it was made.
        printer.setPageSize(QPageSize(c.size));
        printer.setPageOrientation(c.orientation);
        EXPECT_EQ(page->PhysicalWidthPx(), c.widthPx);
        EXPECT_EQ(page->PhysicalHeightPx(), c.heightPx);
        EXPECT_EQ(page->DpiX(), 300);
        EXPECT_EQ(page->DpiY(), 300);
        double width = 0, height = 0;
        GetPrintablePageDimensionsMm(*page, width, height);
        EXPECT_EQ(width, c.widthMm);
        EXPECT_EQ(height, c.heightMm);
    }
    // A5 passes only the A5 check; A4 at 300 dpi, 209 mm wide, passes both.
    EXPECT_TRUE(IsPaperA5(*page));
    EXPECT_FALSE(IsPaperA4(*page));
    printer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_TRUE(IsPaperA4(*page));
}

// The start-up's service: a printer of its own, on a system with a printer
// (whatever this machine has).
TEST(PrinterPage, WithoutAChosenPrinterTheServicesOwnIsUsed) {
    EnsureGuiApp();
    TPrintService::TOptions printOptions;
    printOptions.hasPrinter = true;
    const TPrintService print(std::move(printOptions));
    QPrinter& printer = print.Printer();
    EXPECT_EQ(&print.Printer(), &printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(print.Sheet(), width, height);
    EXPECT_EQ(width, 209);
    EXPECT_EQ(height, 147);
    EXPECT_TRUE(IsPaperA5(print.Sheet()));
    EXPECT_FALSE(IsPaperA4(print.Sheet()));
    // The engine gets the printer's own page, landscape A5.
    const QPageLayout page = print.PageLayout();
    EXPECT_EQ(page.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(page.pageSize().id(), QPageSize::A5);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

// Without any printer on the system the page is A4 portrait, for the scripts'
// metrics, the paper checks and the engine alike.
TEST(PrinterPage, WithoutAPrinterOnTheSystemThePageIsA4Portrait) {
    EnsureGuiApp();
    TPrintService::TOptions printOptions;
    printOptions.hasPrinter = false;
    const TPrintService print(std::move(printOptions));
    EXPECT_FALSE(print.HasPrinter());
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(print.Sheet(), width, height);
    EXPECT_EQ(width, 210);
    EXPECT_EQ(height, 297);
    EXPECT_TRUE(IsPaperA4(print.Sheet()));
    const QPageLayout page = print.PageLayout();
    EXPECT_EQ(page.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(page.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(page.minimumMargins(), QMarginsF(0, 0, 0, 0));
}

// What a service lays pages out on, by what it was given: its own printer
// (A5 landscape at 300 dpi), a sheet or none, a printer on the system or
// none.
TEST(PrintService, LaysOutOnTheSheetItWasGivenElseItsPrintersElseA4) {
    EnsureGuiApp();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    const auto letter = std::make_shared<layouttest::TFakePrinter>(2159, 2794, 254, 254);
    const struct {
        const char* what;
        std::shared_ptr<const TPrinterPage> sheet;
        bool hasPrinter;
        double widthMm, heightMm;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
    } cases[] = {
        // The printer's own page, its unprintable strips and all.
        {"the printer's", nullptr, true, 209, 147, QPageSize::A5, QPageLayout::Landscape},
        {"A4 without a printer", nullptr, false, 210, 297, QPageSize::A4, QPageLayout::Portrait},
        {"a sheet given", letter, true, 215, 279, QPageSize::Letter, QPageLayout::Portrait},
        {"a sheet given, no printer", letter, false, 215, 279, QPageSize::Letter,
         QPageLayout::Portrait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TPrintService::TOptions options;
        options.printer = &printer;
        options.sheet = c.sheet;
        options.hasPrinter = c.hasPrinter;
        const TPrintService print(std::move(options));
        EXPECT_EQ(&print.Printer(), &printer);
        EXPECT_EQ(print.HasPrinter(), c.hasPrinter);
        double width = 0, height = 0;
        GetPrintablePageDimensionsMm(print.Sheet(), width, height);
        EXPECT_EQ(width, c.widthMm);
        EXPECT_EQ(height, c.heightMm);
        const QPageLayout page = print.PageLayout();
        EXPECT_EQ(page.pageSize().id(), c.paper);
        EXPECT_EQ(page.orientation(), c.orientation);
        EXPECT_FALSE(print.JobRunning());
    }
    // The printer's sheet is read afresh: a change made in a set-up dialog
    // shows at once.
    TPrintService::TOptions options;
    options.printer = &printer;
    options.hasPrinter = true;
    const TPrintService print(std::move(options));
    printer.setPageOrientation(QPageLayout::Portrait);
    double width = 0, height = 0;
    GetPrintablePageDimensionsMm(print.Sheet(), width, height);
    EXPECT_EQ(width, 147);
    EXPECT_EQ(height, 209);
    EXPECT_EQ(print.PageLayout().orientation(), QPageLayout::Portrait);
}

// Without a printer given, a service owns one: the same at every call, and
// another service's is another, so what a set-up dialog of one run changes
// no other sees.
TEST(PrintService, WithoutAPrinterGivenTheServiceOwnsOne) {
    EnsureGuiApp();
    const TPrintService print;
    const TPrintService other;
    EXPECT_EQ(&print.Printer(), &print.Printer());
    EXPECT_NE(&print.Printer(), &other.Printer());
    print.Printer().setPageOrientation(QPageLayout::Landscape);
    EXPECT_EQ(other.Printer().pageLayout().orientation(), QPageLayout::Portrait);
}

}  // namespace
