#pragma once

// What the reusable dialogs share: running a long-lived dialog modally over
// the window of its caller, and the process-wide instance of a dialog class.
// GUI thread only.

#include <QDialog>
#include <memory>
#include <string>

#include "shell/toolkit/window_registry.h"

// Runs `dialog` modally (exec) as a child window of `owner`'s window, then
// gives it back its previous parent, so that a dialog kept for the whole run
// neither dies with a caller nor outlives it as its child. As that window's
// dialog it is centred over it and the window manager keeps it above it
// (run without a parent it would come up centred on the screen, and with no
// window manager even under the window it blocks). A null owner stands for
// the window the user is in (OpenerWindow); with none, it runs where it
// stands. Every modal run of a window of the program goes through here. The
// dialog's result.
int ExecOver(QDialog& dialog, const QWidget* owner);

// The window that opens a window now: the modal window on top, else the
// active window; never `opened` itself nor one of its children. Null when
// there is none.
QWidget* OpenerWindow(const QWidget& opened);

// Registers the shared dialogs of the shell with the window registry: the
// value, calendar and save-file dialogs and the three progress windows.
void RegisterDialogWindows();

// The window of `className` that the window registry keeps; when no factory
// is registered for the class yet, one that makes a TWindow is registered
// first. Throws what the factory throws.
template <typename TWindow>
TWindow* KeptWindow(const std::string& className) {
    if (!IsWindowRegistered(className))
        RegisterWindow(className, [] { return std::make_unique<TWindow>(); });
    return GetWindowAs<TWindow>(className);
}
// The same for a window that reads the services: made with `services` (those
// of the window that opens it), a kept one keeping those it was made with.
template <typename TWindow>
TWindow* KeptWindow(const std::string& className, const TApplicationServices& services) {
    if (!IsWindowRegistered(className))
        RegisterServicesWindow(className, [](const TApplicationServices& handed) {
            return std::make_unique<TWindow>(handed);
        });
    return GetWindowAs<TWindow>(className, services);
}
