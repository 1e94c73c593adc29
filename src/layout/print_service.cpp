#include "layout/print_service.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSizeF>

#include <utility>

TPrintService::TPrintService() : TPrintService(TOptions{}) {}

TPrintService::TPrintService(TOptions options) : FOptions(std::move(options)) {}

QPrinter& TPrintService::Printer() const {
    return FOptions.printer != nullptr ? *FOptions.printer : ProgramPrinter();
}

bool TPrintService::HasPrinter() const {
    if (FOptions.hasPrinter)
        return *FOptions.hasPrinter;
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

const TPrinterPage& TPrintService::Sheet() const {
    if (FOptions.sheet)
        return *FOptions.sheet;
    if (!HasPrinter())
        return A4Sheet();
    if (!FPrinterSheet)
        FPrinterSheet.emplace(Printer());
    return *FPrinterSheet;
}

QPageLayout TPrintService::PageLayout() const {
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
