#include "framework/core/wait_cursor.h"

#include <utility>

namespace {

TCursorHook& Hook() {
    static TCursorHook hook;
    return hook;
}

bool HookInstalled() {
    return Hook().current && Hook().show;
}

int& RememberedCursor() {
    static int cursor = kDefaultCursor;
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

TWaitCursor::TWaitCursor() : saved_(ScreenCursor()) {
    SetScreenCursor(kWaitCursor);
}

TWaitCursor::~TWaitCursor() {
    SetScreenCursor(saved_);
}
