#include "shell/toolkit/gui_application.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QThread>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/translation/lookup.h"
#include "shell/services/error_reasons.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/keyboard_focus.h"
#include "shell/toolkit/keys_for_opening_window.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/typed_ahead_keys.h"
#include "shell/toolkit/window_activation.h"
#include "shell/toolkit/window_keys.h"
#include "shell/toolkit/window_opening.h"
#include "shell/toolkit/window_placement.h"

namespace {

std::vector<std::function<void()>>& CleanUps() {
    static std::vector<std::function<void()>> cleanUps;
    return cleanUps;
}

QString MessageOfCurrentException() {
    QString message;
    try {
        throw;
    } catch (const std::exception& error) {
        if (error.what()[0] != '\0')
            message = QString::fromStdString(ReasonOfError(error));
    } catch (...) {
    }
    if (message.trimmed().isEmpty()) {
        message = QString::fromStdU16String(GLS_LngStrW("EXCEPTIONS", "UnknownException"));
    }
    if (message.isEmpty()) {
        message = QStringLiteral("Unknown error.");
    }
    return message;
}

}  // namespace

bool IsUnclaimedAltCharacter(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::ControlModifier) ||
        modifiers.testFlag(Qt::MetaModifier))
        return false;
    // The key's own character: a third-level key (AltGr, which some
    // keyboards report with Alt) gives another one, "ą" or "@", and types.
    const QString text = event.text();
    if (text.size() != 1 || text[0].unicode() < 0x20 || text[0].unicode() >= 0x7f)
        return false;
    return text[0].toUpper().unicode() == event.key();
}

TGuiApplication::TGuiApplication(int& argc, char** argv, const TSteadyClock& steady)
    : QApplication(argc, argv) {
    // First: the filter installed first runs last.
    InstallReturnRule();
    InstallTypedAheadGuard(steady);
    InstallKeyboardFocusAids();
    InstallWindowPlacement();
    InstallKeysForOpeningWindow(steady);
    InstallWindowActivationReturn();
    InstallWindowOpeningState();
    InstallWindowKeys();
    // A loop about to wait for the user ends what the user asked before:
    // also a modal window's loop, whose opener has not returned yet.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [] { EndOfCommand(); });
}

TGuiApplication::~TGuiApplication() {
    std::vector<std::function<void()>> cleanUps = std::exchange(CleanUps(), {});
    for (auto it = cleanUps.rbegin(); it != cleanUps.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            ShowCurrentException();
        }
    }
}

bool TGuiApplication::notify(QObject* receiver, QEvent* event) {
    // Menu commands and mnemonics took their Alt combinations before the
    // key is delivered; what is left must not type its letter into the
    // focused field.
    if (event->type() == QEvent::KeyPress &&
        IsUnclaimedAltCharacter(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // The outermost event of the GUI thread is a command (or part of one)
    // that the loop handed over: once it is handled, the command has ended.
    // Events sent while it is handled are parts of it.
    const bool outermost = FDepth == 0 && QThread::currentThread() == thread();
    struct TDepth {
        int& depth;
        bool counted;
        ~TDepth() {
            if (counted)
                --depth;
        }
    } depth{FDepth, QThread::currentThread() == thread()};
    if (depth.counted)
        ++FDepth;
    bool handled = false;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    if (outermost)
        EndOfCommand(IsUserInputEvent(event->type()));
    return handled;
}

void ShowCurrentException() noexcept {
    QString message;
    try {
        message = MessageOfCurrentException();
        ErrorMsg(message);
    } catch (...) {
        std::cerr << message.toStdString() << '\n';
    }
}

void AtGuiShutdown(std::function<void()> cleanUp) {
    CleanUps().push_back(std::move(cleanUp));
}
