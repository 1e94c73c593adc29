#include "app/window_registrations.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/startup/startup.h"

// The process entry: the layers register their windows, then the start-up
// runs the program.
int main(int argc, char** argv) {
    RegisterAllWindows();
    RegisterEarlierDataConversion();
    return RunApplication(argc, argv);
}
