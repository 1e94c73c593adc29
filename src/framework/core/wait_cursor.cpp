/*
 * Routes cursor reads and changes to the installed hook, or to a remembered number while either
 * hook function is absent. Both states live in the application context.
 */
#include "framework/core/wait_cursor.h"

#include <utility>

#include "platform/context/application_context.h"

namespace {

TCursorHook& Hook() {
    struct TPart {
        TCursorHook hook{};
    };
    TCursorHook& hook = ApplicationContext().Part<TPart>().hook;
    return hook;
}

bool HookInstalled() {
    return Hook().current && Hook().show;
}

int& RememberedCursor() {
    struct TPart {
        int cursor = kDefaultCursor;
    };
    int& cursor = ApplicationContext().Part<TPart>().cursor;
    return cursor;
}

}  // namespace

void InstallCursorHook(TCursorHook hook) {
    Hook() = std::move(hook);
}

int ScreenCursor() {
    return HookInstalled() ? Hook().current() : RememberedCursor();
}

void SetScreenCursor(int cursor) {
    if (HookInstalled())
        Hook().show(cursor);
    else
        RememberedCursor() = cursor;
}

// Saves the cursor before changing it; a nested guard therefore saves the hourglass and puts that
// back.
TWaitCursor::TWaitCursor() : saved_(ScreenCursor()) {
    SetScreenCursor(kWaitCursor);
}

TWaitCursor::~TWaitCursor() {
    SetScreenCursor(saved_);
}
