#pragma once

// The hourglass guard held around long operations. The screen cursor is
// reached through a hook that the window layer installs at start-up; until
// then the cursor is only remembered here, so the guard is harmless in tools
// and tests without windows. GUI thread only.

#include <functional>

// Cursor ids the core code uses; the window layer maps them to its cursors.
inline constexpr int kDefaultCursor = 0;
inline constexpr int kWaitCursor = 1;

struct TCursorHook {
    std::function<int()> current;   // the cursor now shown
    std::function<void(int)> show;  // shows a cursor
};

// Installs the window layer's hook; a hook that lacks either function goes
// back to remembering the cursor here.
void InstallCursorHook(TCursorHook hook);

// The screen cursor as the hook (or the remembered state) tells it.
int ScreenCursor();
void SetScreenCursor(int cursor);

// Shows the hourglass for its lifetime and then puts back the cursor that was
// shown when it was made. Guards nest: the outermost one restores the
// cursor from before.
class TWaitCursor {
  public:
    TWaitCursor();
    virtual ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

  private:
    int saved_;
};
