#include "shell/toolkit/command_end.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

#include "platform/context/application_context.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/gui_application.h"

namespace {

struct TCommandEnd {
    std::function<void()> Work;
    bool Running = false;
};

TCommandEnd& CommandEnd() {
    return ApplicationContext().Part<TCommandEnd>();
}

bool OnGuiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && QThread::currentThread() == application->thread();
}

}  // namespace

std::function<void()> SetCommandEndWork(std::function<void()> work) {
    return std::exchange(CommandEnd().Work, std::move(work));
}

void EndOfCommand() noexcept {
    if (!OnGuiThread())
        return;
    TCommandEnd& end = CommandEnd();
    if (end.Running || !end.Work)
        return;
    end.Running = true;
    try {
        // A copy: the work may replace itself.
        const std::function<void()> work = end.Work;
        work();
    } catch (...) {
        ShowCurrentException();
    }
    end.Running = false;
}

TDataFileWritesAtCommandEnd::TDataFileWritesAtCommandEnd(const TApplicationServices& services)
    : FPrevious(CommandEnd().Work) {
    // A window holding these services changes their database and settings:
    // its changes reach their data file and settings file, and those of the services written before
    // still reach theirs.
    SetCommandEndWork([&services, previous = FPrevious] {
        WriteChangedFiles(services);
        if (previous)
            previous();
    });
}

TDataFileWritesAtCommandEnd::~TDataFileWritesAtCommandEnd() {
    SetCommandEndWork(std::move(FPrevious));
}
