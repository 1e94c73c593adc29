// The main of every window test binary: the program's own QApplication (with
// its exception boundary), its message boxes and its cursor hook, on the
// offscreen platform unless the caller chose another. Each test starts from
// the process state a process of its own would have (process_state.h), so
// the binary runs whole, in any order.

#include <gtest/gtest.h>

#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "windows/gui_test_support.h"
#include "windows/process_state.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&argc, argv);
    TGuiApplication app(argc, argv, TestSteadyClock());
    InstallMessageBoxesAndCursor();
    ResetProcessStateBeforeEachTest();
    InstallDiscardChangesByDefault();
    return RUN_ALL_TESTS();
}
