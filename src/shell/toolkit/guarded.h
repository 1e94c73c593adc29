#pragma once

// Runs what the event loop called (a slot, an event handler) so that an
// exception, the host's handlers' included, is shown in a message box and
// never unwinds through Qt's own frames.

#include "shell/toolkit/gui_application.h"

template <class TAction>
void Guarded(TAction&& action) noexcept {
    try {
        action();
    } catch (...) {
        ShowCurrentException();
    }
}
