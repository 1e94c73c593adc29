// The main of every window test binary: the program's own QApplication (with
// its exception boundary), its message boxes and its cursor hook, on the
// offscreen platform unless the caller chose another. Each test starts from
// the process state a process of its own would have (process_state.h), so
// the binary runs whole, in any order.

#include <gtest/gtest.h>

#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/message_boxes.h"
#include "support/scratch_folder.h"
#include "windows/gui_test_support.h"
#include "windows/process_state.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Every command of a window writes the data file of its services: a
    // test that gives no data folder of its own writes into one of the
    // binary's run, never into the user's.
    const TScratchFolder dataFolder;
    if (qEnvironmentVariableIsEmpty("ZELMORA_HOME"))
        qputenv("ZELMORA_HOME", QByteArray::fromStdString(dataFolder.Folder().string()));
    testing::InitGoogleTest(&argc, argv);
    TGuiApplication app(argc, argv, TestSteadyClock());
    InstallMessageBoxesAndCursor();
    ResetProcessStateBeforeEachTest();
    InstallDiscardChangesByDefault();
    return RUN_ALL_TESTS();
}
