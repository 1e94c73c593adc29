#pragma once

// The services a window test hands the windows it makes and the use cases it
// calls: the pieces the test set up for its run (its settings, database,
// application object and file system), the program's clock (which reads the
// moment a test fixed) and the editors of the test's window registry. Each
// test's windows then write where the test's own pieces say, as the
// program's windows write where the start-up's services say.

#include "shell/services/application_services.h"
#include "shell/toolkit/document_editors.h"

inline TApplicationServices TestWindowServices() {
    return WindowServices();
}
