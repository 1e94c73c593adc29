/*
 * Checks that a TWaitCursor shows the wait cursor while it lives and then puts back the cursor it
 * found, with and without an installed hook. The cursor and the hook outlive a single guard, so
 * each test sets the state it starts from.
 */
#include "framework/core/wait_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WaitCursor, NestedGuardsRestoreTheCursorFromBefore) {
    SetScreenCursor(kDefaultCursor);
    {
        TWaitCursor outer;
        EXPECT_EQ(ScreenCursor(), kWaitCursor);
        {
            TWaitCursor inner;
            EXPECT_EQ(ScreenCursor(), kWaitCursor);
        }
        // The inner guard found the wait cursor, so that is what it restores.
        EXPECT_EQ(ScreenCursor(), kWaitCursor);
    }
    EXPECT_EQ(ScreenCursor(), kDefaultCursor);
}

TEST(WaitCursor, GoesThroughTheInstalledHook) {
    int shown = 7;  // some cursor of the window layer
    std::vector<int> calls;
    InstallCursorHook({[&] { return shown; },
                       [&](int c) {
                           shown = c;
                           calls.push_back(c);
                       }});
    {
        TWaitCursor outer;
        TWaitCursor inner;
    }
    EXPECT_EQ(shown, 7);
    // Two guards set the wait cursor, then the inner one restores it and the outer one restores 7.
    EXPECT_EQ(calls, (std::vector<int>{kWaitCursor, kWaitCursor, kWaitCursor, 7}));

    // The hook refers to local variables and must be gone before they are.
    InstallCursorHook({});
    SetScreenCursor(kDefaultCursor);
    {
        TWaitCursor guard;
        EXPECT_EQ(shown, 7) << "an uninstalled hook is no longer called";
        EXPECT_EQ(ScreenCursor(), kWaitCursor);
    }
    EXPECT_EQ(ScreenCursor(), kDefaultCursor);
}

}  // namespace
