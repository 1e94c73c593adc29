#include <QApplication>
#include <exception>
#include <functional>
#include <memory>

#include "database/run_database.h"
#include "database/store_catalogue.h"
#include "framework/core/clock.h"
#include "framework/core/file_system.h"
#include "framework/core/my_application.h"
#include "platform/translation/lookup.h"
#include "shell/main_window/main_window.h"
#include "shell/services/application_services.h"
#include "shell/services/run_session.h"
#include "shell/settings/my_settings.h"
#include "shell/startup/single_instance.h"
#include "shell/startup/startup.h"
#include "shell/toolkit/command_end.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/gui_application.h"
#include "shell/toolkit/keys_for_opening_window.h"
#include "shell/toolkit/menus.h"
#include "shell/toolkit/window_manager.h"

int RunApplication(
    int& argc, char** argv,
    const std::function<void(TRunSession& session, const TSteadyClock& steady)>& registerWindows) {
    // What times the pauses of typing (the typed-ahead guard, the keys of an
    // opening window, a hint's reading pause): made first, gone last.
    const TSystemSteadyClock steady;
    // What the use cases and windows keep of this run (the outputs the
    // layers register, the remembered secrets): the run's own, gone with it.
    TRunSession session;
    registerWindows(session, steady);
    // The run's database, before anything reads it and gone after the
    // windows.
    Dbstorage::TRunDatabase database;
    // The run's file system: the early read of the data file, the start-up's
    // loads and saves and every window read and write files through it.
    TRealFileSystem files;
    // Before Qt starts, so that the data file is read while it does.
    std::exception_ptr runtimeFailed;
    TEarlyStartup early;
    try {
        InstallRuntime();
        early = BeginStartup(files, database.Storage().FormatIds());
    } catch (...) {
        runtimeFailed = std::current_exception();
    }
    TGuiApplication application(argc, argv, steady);
    // What the use cases read of this run, made once and handed down: the
    // start-up's loads and saves, and the main window, which hands it on.
    const TProgramClock clock;
    const TWindowServices windowServices(Settings(), database.Storage(), *MyApp(), clock, files,
                                         database, session);
    const TApplicationServices& services = windowServices.Services();
    // Every command ends with its changes of stored data in the data file,
    // once the start-up has read that file; gone before the services.
    const TDataFileWritesAtCommandEnd writes(services);
    std::unique_ptr<TFV192VRK12> window;
    try {
        if (runtimeFailed)
            std::rethrow_exception(runtimeFailed);
        std::unique_ptr<TStartupUi> ui = MakeWindowStartupUi();
        // The main window is built while the data file is read, when it is.
        TStartupState state = InitApplication(services, *ui, std::move(early), [&] {
            window = std::make_unique<TFV192VRK12>(services);
        });
        if (!state.proceed)
            return 0;
        ui->SetSplashLabel(QString::fromStdU16String(GLS_LngStrW("INIT", "InitializingGUI")));
        if (window == nullptr)
            window = std::make_unique<TFV192VRK12>(services);
        GetEditMenu();
        GetXDI()->SetMode(services.Settings.View == 1 ? 1 : 0);
        window->show();
        // The splash holds the focus, and the keys typed while the program
        // started, until the main window has it.
        TakeInputFocus(window.get());
        ui->CloseSplash();
        application.exec();
    } catch (...) {
        ShowCurrentException();
    }
    window.reset();
    // The certificate of the last signing is forgotten with the run.
    session.ForgetPDFCertificate();
    return 0;
}
