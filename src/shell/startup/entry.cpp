#include <QApplication>
#include <exception>
#include <memory>

#include "platform/translation/lookup.h"
#include "shell/main_window/main_window.h"
#include "shell/services/document_output.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/single_instance.h"
#include "shell/startup/startup.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/menus.h"
#include "shell/toolkit/window_manager.h"

int RunApplication(int& argc, char** argv) {
    // Before Qt starts, so that the data file is read while it does.
    std::exception_ptr runtimeFailed;
    TEarlyStartup early;
    try {
        InstallRuntime();
        early = BeginStartup();
    } catch (...) {
        runtimeFailed = std::current_exception();
    }
    TGuiApplication application(argc, argv);
    std::unique_ptr<TFV192VRK12> window;
    try {
        if (runtimeFailed)
            std::rethrow_exception(runtimeFailed);
        std::unique_ptr<TStartupUi> ui = MakeWindowStartupUi();
        // The main window is built while the data file is read, when it is.
        TStartupState state = InitApplication(
            *ui, std::move(early), [&window] { window = std::make_unique<TFV192VRK12>(); });
        if (!state.proceed)
            return 0;
        ui->SetSplashLabel(QString::fromStdU16String(GLS_LngStrW("INIT", "InitializingGUI")));
        if (window == nullptr)
            window = std::make_unique<TFV192VRK12>();
        GetEditMenu();
        ui->CloseSplash();
        GetXDI()->SetMode(Settings().View == 1 ? 1 : 0);
        window->show();
        application.exec();
    } catch (...) {
        ShowCurrentException();
    }
    window.reset();
    // The certificate of the last signing is forgotten with the run.
    WipeSecret(PDFCertificatePassword());
    PDFCertificateFile().clear();
    return 0;
}
