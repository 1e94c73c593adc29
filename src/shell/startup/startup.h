#pragma once

// The program's start-up: everything between the process start and the
// running event loop, in a fixed order (later steps use what earlier ones
// loaded):
//   the business classes, number conventions, request server, message boxes
//   and language-load listener; the embedded GUI languages; the user's GUI
//   language from the settings file, or the chooser when it names none; the
//   splash window; the single-instance lock of the data folder; the document
//   languages; the settings; the data file (or the conversion of earlier
//   data); the optional exchange-rate update.
// The entry routine then makes the main window, closes the splash window,
// applies the stored view mode and runs the event loop.
//
// The windows the start-up shows itself (the chooser and the splash window)
// go through TStartupUi, so tests can script them; message boxes go through
// the registered translation::TMessageBoxes.

#include <QString>
#include <memory>
#include <string>

class TSingleInstance;

// The start-up's own windows.
class TStartupUi {
  public:
    virtual ~TStartupUi() = default;
    // Shows the GUI language chooser; answers the chosen code, which the
    // chooser has loaded as the GUI language.
    virtual int ChooseLanguage(int guiLanguage) = 0;
    virtual void ShowSplash() = 0;
    // Shows a stage of the start-up on the splash window at once.
    virtual void SetSplashLabel(const QString& text) = 0;
    virtual void CloseSplash() = 0;
};

// The chooser and splash window of the shell.
std::unique_ptr<TStartupUi> MakeWindowStartupUi();

// What InitApplication leaves for the entry routine.
struct TStartupState {
    // False when the program must end now (another copy runs, the user
    // chose to exit); the process then ends with code 0.
    bool proceed = true;
    // The GUI language the start-up established.
    int guiLanguage = -1;
    // Held from the lock step to the end of the process.
    std::unique_ptr<TSingleInstance> instance;
};

// The services the start-up sets up first: the business classes, the number
// conventions of the active language and the user's locale, the request
// server, the shell application object with its message boxes, cursor hook
// and language-load listener. Call once the TGuiApplication exists.
void InstallRuntime();

// Runs the start-up steps (see above). Throws what the steps do not handle
// themselves (a conversion run, a settings file that cannot be read is
// handled; see startup.cpp); the entry routine shows it.
TStartupState InitApplication(TStartupUi& ui);

// The entry routine: a TGuiApplication, InitApplication, the main window,
// the view mode, the event loop. An exception that leaves the start-up is
// shown with ErrorMsg. Returns the process's exit code (0).
int RunApplication(int& argc, char** argv);

// Loads the data file of the data folder into the storage. A missing file
// leaves the database empty. A file that cannot be loaded is reported
// (INIT/ErrorInvalidDataFile for a damaged one, ErrorInaccessibleDataFile
// otherwise), its bytes are copied to "<file>_bck" atomically, and the
// program runs with an empty database; when that copy fails, the data file
// is protected (SetDataFileProtected) for the rest of the run, so no save
// can destroy the only copy. Then the built-in currencies are loaded when
// the currency store is empty.
void LoadDataFileAtStartup();

// The built-in currency list when the currency store is empty; then the
// cached currency dictionary and list are built.
void LoadDefaultCurrencies();

// When ExchangeRatesAutoUpdate is set: asks INIT/ExchangeRatesUpdatePrompt
// and on Yes posts the rate update of yesterday (under the wait cursor). A
// failed download is reported by the rate source itself; an error the
// request raises is shown once. Never throws.
void UpdateExchangeRatesAtStartup(TStartupUi& ui);

// Installs the downloading rate source on the request server, on the server
// named by the setting GENERAL/ExchangeRatesServer.
void InstallDownloadingRateSource();
