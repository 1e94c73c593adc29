/*
 * Answers what to print on, which sheet to lay out for and which queues to ask, taking a value
 * given in the options before asking the system. The printer and its sheet are made on first use
 * and then kept, so references handed out stay good while the service lives.
 */
#include "layout/print_service.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSizeF>

#include <utility>

TPrintService::TPrintService() : TPrintService(TOptions{}) {}

TPrintService::TPrintService(TOptions options) : FOptions(std::move(options)) {}

TPrintService::~TPrintService() {
    // Destroying a QPrinter after the application object is gone is not
    // safe: then the process is ending, and the printer is left to it.
    if (FOwnPrinter && QCoreApplication::instance() == nullptr)
        (void)FOwnPrinter.release();
}

QPrinter& TPrintService::Printer() const {
    if (FOptions.printer != nullptr)
        return *FOptions.printer;
    if (!FOwnPrinter)
        FOwnPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FOwnPrinter;
}

bool TPrintService::HasPrinter() const {
    if (FOptions.hasPrinter)
        return *FOptions.hasPrinter;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

const TPrinterPage& TPrintService::Sheet() const {
    if (FOptions.sheet)
        return *FOptions.sheet;
    // Checked before Printer(), so that without a printer no QPrinter is made just to learn the
    // sheet's size.
    if (!HasPrinter())
        return A4Sheet();
    if (!FPrinterSheet)
        FPrinterSheet.emplace(Printer());
    return *FPrinterSheet;
}

QPageLayout TPrintService::PageLayout() const {
    // Follows the same choice as Sheet(), so layout and sheet describe the same paper.
    if (!FOptions.sheet && HasPrinter())
        return Printer().pageLayout();
    return SheetPageLayout(Sheet());
}

const TPrintSystem& TPrintService::Queues() const {
    return FOptions.queues != nullptr ? *FOptions.queues : SystemPrintQueues();
}

TJobPageObserver TPrintService::SetJobPageObserver(TJobPageObserver observer) {
    return std::exchange(FJob.observer, std::move(observer));
}
