#include "framework/core/my_application.h"

#include "framework/core/data_format_ids.h"

namespace {

TMyApplication* gInstalled = nullptr;

TMyApplication& DefaultApplication() {
    static TMyApplication application;
    return application;
}

}  // namespace

TMyApplication::TMyApplication() {
    FDataFormatId = std::string(kNewestDataFormatId);
    FBackupId = std::string(kNewestBackupId);
}

TMyApplication* MyApp() {
    return gInstalled != nullptr ? gInstalled : &DefaultApplication();
}

TMyApplication* SetMyApp(TMyApplication* application) {
    TMyApplication* previous = MyApp();
    gInstalled = application;
    return previous;
}
