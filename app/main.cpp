#include "app/window_registrations.h"
#include "platform/context/application_context.h"
#include "shell/startup/legacy_data_conversion.h"
#include "shell/startup/startup.h"

// The process entry: the run's application context, then the start-up runs
// the program, the layers registering their windows and outputs first.
int main(int argc, char** argv) {
    // Kept to the process's end: what Qt and the static destructors run
    // after main may still read the run's state.
    InstallApplicationContext(new TApplicationContext);
    RegisterEarlierDataConversion();
    return RunApplication(argc, argv, [](TRunSession& session, const TSteadyClock& steady) {
        RegisterAllWindows(session, steady);
    });
}
