#include "layout/print_queue.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

class TQtPrintSystem : public TPrintSystem {
  public:
    TPrinterCondition Condition(const QPrinter& printer, QString& name) const override {
        name = printer.printerName();
        if (printer.outputFormat() != QPrinter::NativeFormat) {
            // A printer into a file is named by its file.
            if (name.isEmpty())
                name = printer.outputFileName();
            return TPrinterCondition::Ready;
        }
        return QueueCondition(name);
    }
};

}  // namespace

TPrinterCondition QueueCondition(const QString& name) {
    // Asked afresh: the list of printers is read from the system each time.
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return TPrinterCondition::Missing;
    // Qt reports a stopped queue (the printer paused) as its error state.
    return info.state() == QPrinter::Error ? TPrinterCondition::Paused : TPrinterCondition::Ready;
}

const TPrintSystem& SystemPrintQueues() {
    static const TQtPrintSystem queues;
    return queues;
}
