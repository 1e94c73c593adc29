#include "shell/toolkit/command_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <utility>

#include "platform/context/application_context.h"
#include "shell/services/application_services.h"
#include "shell/toolkit/gui_application.h"

namespace {

struct TCommandEnd {
    std::function<void()> Work;
    bool Running = false;
    bool Settles = false;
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

void EndOfCommand(bool settles) noexcept {
    if (!OnGuiThread())
        return;
    TCommandEnd& end = CommandEnd();
    if (end.Running || !end.Work)
        return;
    end.Running = true;
    end.Settles = settles;
    try {
        // A copy: the work may replace itself.
        const std::function<void()> work = end.Work;
        work();
    } catch (...) {
        ShowCurrentException();
    }
    end.Running = false;
    end.Settles = false;
}

bool CommandEndSettles() {
    const TCommandEnd& end = CommandEnd();
    return end.Running && end.Settles;
}

bool IsUserInputEvent(int type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::Close:
        case QEvent::ContextMenu:
        case QEvent::Drop:
        case QEvent::InputMethod:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

TDataFileWritesAtCommandEnd::TDataFileWritesAtCommandEnd(const TApplicationServices& services)
    : FPrevious(CommandEnd().Work) {
    // A window holding these services changes their database and settings:
    // its changes reach their data file and settings file, and those of the services written before
    // still reach theirs.
    SetCommandEndWork([&services, previous = FPrevious] {
        WriteChangedData(services);
        // The settings cost a comparison of their whole stored form: once
        // the command has settled, not after every event.
        if (CommandEndSettles())
            WriteChangedSettings(services);
        if (previous)
            previous();
    });
}

TDataFileWritesAtCommandEnd::~TDataFileWritesAtCommandEnd() {
    SetCommandEndWork(std::move(FPrevious));
}
