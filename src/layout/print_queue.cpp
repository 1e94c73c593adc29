#include "layout/print_queue.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

#include "platform/context/application_context.h"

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

std::shared_ptr<const TPrintSystem>& Installed() {
    struct TPart {
        std::shared_ptr<const TPrintSystem> system{};
    };
    std::shared_ptr<const TPrintSystem>& system = ApplicationContext().Part<TPart>().system;
    return system;
}

}  // namespace

TPrinterCondition QueueCondition(const QString& name) {
    // Asked afresh: the list of printers is read from the system each time.
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (name.isEmpty() || info.isNull())
        return TPrinterCondition::Missing;
    // Qt reports a stopped queue (the printer paused) as its error state.
    return info.state() == QPrinter::Error ? TPrinterCondition::Paused : TPrinterCondition::Ready;
}

const TPrintSystem& PrintSystem() {
    if (const auto& system = Installed())
        return *system;
    static const TQtPrintSystem own;
    return own;
}

std::shared_ptr<const TPrintSystem> SetPrintSystem(std::shared_ptr<const TPrintSystem> system) {
    return std::exchange(Installed(), std::move(system));
}
