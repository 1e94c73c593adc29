#pragma once

// The program's start-up: everything between the process start and the
// running event loop, in a fixed order (later steps use what earlier ones
// loaded):
//   the business classes, number conventions, request server, message boxes
//   and language-load listener; the embedded GUI languages; the user's GUI
//   language from the settings file, or the chooser when it names none; the
//   splash window; the single-instance lock of the data folder; the document
//   languages; the settings; the data file (or the conversion of earlier
//   data; or, for a data file that does not load, the user's choice between
//   the newest loadable automatic backup, an empty database and quitting);
//   the optional exchange-rate update.
// The entry routine then makes the main window, closes the splash window,
// applies the stored view mode and runs the event loop.
//
// The lock is taken before Qt starts (BeginStartup), and with it held the
// data file is read on a worker thread into a storage of its own while Qt
// starts, the languages load and the splash window draws; the data file
// step waits for that read and takes its stores. What the user sees stays
// in the order above: a lock that another copy holds is reported at its
// place, and a data file that does not load is loaded again at its place,
// on the GUI thread, meeting the same error.
//
// The windows the start-up shows itself (the chooser, the splash window and
// the question about a data file that does not load) go through TStartupUi, so tests can script
// them; message boxes go through the registered translation::TMessageBoxes.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/data_format_ids.h"

class TClock;
class TFileSystem;
class TMySettings;
class TRunSession;
class TSteadyClock;
class TSingleInstance;
struct TApplicationServices;
namespace Dbstorage {
class TDataFilePreload;
class TRunDatabase;
}  // namespace Dbstorage
namespace Network {
class TDatabaseClient;
class TDBServer;
}  // namespace Network

// What the user chose about a data file that did not load.
enum class TDamagedDataChoice {
    // End the program; nothing is written.
    Quit,
    // Go on with the newest automatic backup that loads.
    RestoreBackup,
    // Go on with an empty database.
    StartEmpty,
};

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
    // Asks what to do about a data file that did not load, `text` telling
    // why and what each answer does. RestoreBackup is offered only when
    // `canRestore`; StartEmpty needs its own button; closing the question
    // answers Quit.
    virtual TDamagedDataChoice AskDamagedDataFile(const QString& text, bool canRestore) = 0;
};

// The chooser and splash window of the shell.
std::unique_ptr<TStartupUi> MakeWindowStartupUi();

// What InitApplication leaves for the entry routine.
struct TStartupState {
    // False when the program must end now (another copy runs, the user
    // chose to exit, also at a data file that does not load); the process
    // then ends with code 0.
    bool proceed = true;
    // The GUI language the start-up established.
    int guiLanguage = -1;
    // Held from the lock step to the end of the process.
    std::unique_ptr<TSingleInstance> instance;
};

// What BeginStartup settles before Qt starts, for InitApplication.
struct TEarlyStartup {
    TEarlyStartup();
    TEarlyStartup(TEarlyStartup&&) noexcept;
    TEarlyStartup& operator=(TEarlyStartup&&) noexcept;
    // Waits for a read that was started and not taken.
    ~TEarlyStartup();

    // The data folder's single-instance lock, taken unless another copy
    // holds it; null when BeginStartup did not run.
    std::unique_ptr<TSingleInstance> instance;
    // The data file being read on a worker thread; null unless the lock was
    // taken and the worker started.
    std::unique_ptr<Dbstorage::TDataFilePreload> preload;
};

// The services the start-up sets up first: the business classes, the number
// conventions of the active language and the user's locale, the shell
// application object with its message boxes, cursor hook
// and language-load listener. Needs no QApplication (nothing here shows or
// makes a window); call once.
void InstallRuntime();

// Takes the single-instance lock of the data folder and, when it is taken,
// starts reading the data file (with `ids`, those of the storage that will
// take its stores) through `fileSystem` on a worker thread. Call after
// InstallRuntime; needs no QApplication, so the entry routine calls it
// before Qt starts. Never throws: a lock not taken or a worker that cannot
// start leaves that step to InitApplication.
TEarlyStartup BeginStartup(TFileSystem& fileSystem, TDataFormatIds ids = {});

// Runs the start-up steps (see above), taking the lock and the data file's
// read from `early` where BeginStartup settled them. While that read is
// under way, `whileReading` (when given) runs on this thread right before
// the data file step waits for it: work that needs neither the data nor
// anything later steps do, and shows nothing (the entry routine builds the
// main window there). Throws what the steps do not handle themselves (a
// conversion run, a settings file that cannot be read is handled; see
// startup.cpp) and what `whileReading` throws; the entry routine shows it.
// The settings and the data file are read and written through `services`.
TStartupState InitApplication(const TApplicationServices& services, TStartupUi& ui,
                              TEarlyStartup early, const std::function<void()>& whileReading = {});

// The entry routine: the run's session and steady clock, handed first to
// `registerWindows` (the layers register their windows and put their
// outputs in the session; what times pauses keeps the clock), then a
// TGuiApplication with the same clock, InitApplication, the main window, the view mode, the
// event loop. An exception that leaves the start-up is shown with ErrorMsg.
// Returns the process's exit code (0).
int RunApplication(
    int& argc, char** argv,
    const std::function<void(TRunSession& session, const TSteadyClock& steady)>& registerWindows);

// Loads the data file of the data folder into the storage; a missing file
// leaves the database empty. A file that does not load (damaged, foreign,
// unreadable) is never written over without the user's choice: the data
// file is protected in the services' session at once, the newest automatic
// backup of the Autobackup folder that loads is looked for, and the user is
// asked (TStartupUi::AskDamagedDataFile, naming the backup's save time and
// how many documents, customers and products it holds) to restore it, to
// start with an empty database or to quit. Quit returns false with nothing
// written. Otherwise the damaged file is first copied to a name of its own
// (KeepDamagedCopy) and the storage takes the chosen data; only when the
// copy was made is the protection lifted and the data file written at once
// with the chosen data; when the copy fails, the user is told and the data
// file stays protected for the rest of the run. Then the built-in
// currencies are loaded when the currency store is empty. True when the
// start-up goes on. `preload`, when it reads this data file, is asked for
// the loaded stores first (TDataFilePreload::HandOverTo); when it has none,
// the file is loaded here.
bool LoadDataFileAtStartup(const TApplicationServices& services, TStartupUi& ui,
                           Dbstorage::TDataFilePreload* preload = nullptr);

// The built-in currency list when the currency store is empty; then the
// cached currency dictionary and list are built.
void LoadDefaultCurrencies(Dbstorage::TRunDatabase& database);

// When the settings' ExchangeRatesAutoUpdate is set: asks
// INIT/ExchangeRatesUpdatePrompt and on Yes posts the rate update of the day
// before the clock's day (under the wait cursor); on
// OK the cached currencies are loaded again, so new documents take the new
// rates. A failed download is reported by the rate source itself
// (ErrorTablesNotFound or ErrorExceptionNoWnd); an error the request raises
// is shown once. Never throws.
void UpdateExchangeRatesAtStartup(const TMySettings& settings, Network::TDatabaseClient& client,
                                  const TClock& clock, TStartupUi& ui);

// Installs the program's rate source (TReportingRateSource) on `server`:
// it downloads from the server that the setting GENERAL/ExchangeRatesServer
// of `settings` (the run's, outliving the server) names at the time of each
// update.
void InstallExchangeRateSource(Network::TDBServer& server, const TMySettings& settings);
