#pragma once

// The update of the central bank's exchange rates: DoUpdate fetches the
// rate tables of a date into the tables its caller holds (the window its
// own, the server's rate source its own, the currency's rate window a
// download's worth) from the server the caller names (the setting
// GENERAL/ExchangeRatesServer of its own settings), and reports a failure in a message box;
// TCurrExchngRatesUpdateWnd is the small window that can run it while showing what it does.
//
// The download runs on a worker thread with a time limit for the whole of
// it; the GUI thread waits in a local event loop that holds back user input
// (RunInBackground), so windows keep painting. A wait that lasts shows a
// small window ("RatesDownloadWaitWnd") whose Cancel ends the download at
// once, as CancelRateDownloads does. GUI thread only.

#include <QDialog>
#include <chrono>
#include <string>

#include "framework/core/canonical_text.h"
#include "platform/rates/rate_table.h"
#include "shell/toolkit/base_form.h"
#include "shell/toolkit/services_window.h"

class QLabel;
class QTimer;

// How the downloads are made; process-wide, read at the start of each one.
struct TRateDownloadSetup {
    // The limit of one whole download: the directory and the tables.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};
    // A PEM file of CAs trusted besides the system's store; empty for none.
    std::string caFile;
};
TRateDownloadSetup& RateDownloadSetup();

// How many update failures DoUpdate has shown in a message box, or ended by
// a cancel, since the program started; a caller compares it before and after
// a request to know whether the user already knows why an update did not
// happen.
int RateFailureReports();

// Sets the cancel flag of every download that runs: each ends at once,
// answering false without a message. The program's shutdown calls it.
void CancelRateDownloads();

class TCurrExchngRatesUpdateWnd : public QDialog, public TBaseForm, public TServicesWindow {
    Q_OBJECT

  public:
    explicit TCurrExchngRatesUpdateWnd(const TApplicationServices& services,
                                       QWidget* parent = nullptr);
    ~TCurrExchngRatesUpdateWnd() override;

    // Fills `tables` with those of `date` from `server` (the scheme and host
    // of the bank's server): `letter`
    // 0 both tables (A, then B), 'A' / 'a' table A, 'B' / 'b' table B. True
    // when at least one table arrived: those replace the held tables, and a
    // table that did not arrive is named, with why, in a warning box (section
    // CURREXCHNGRATESUPDATEWND) that also names the tables taken. Any other
    // letter answers false at once, with no message and no network access.
    // When nothing arrived: no table listed by that date shows
    // ErrorTablesNotFound (with a window) or ErrorTablesNotFoundNoWnd, a
    // failed download or unreadable table ErrorException or
    // ErrorExceptionNoWnd with what did not come and why, in the interface
    // language; the held tables then stay as they were. With a window, an
    // error is followed by its delayed close. A cancelled download (the wait
    // window's Cancel, or the program closing) answers false silently.
    // `reason`, when given, receives the plain-English reason of a failure.
    // Throws only what is no download failure (out of memory), and
    // std::invalid_argument for kNullDate: the caller knows its day (its
    // clock's, or the one the user gave), the download never guesses one.
    static bool DoUpdate(TCurrExchngRatesUpdateWnd* window, const std::string& server, char letter,
                         TDateTime date, rates::TRateTables& tables, std::string* reason = nullptr);

    // Sets `url` to the address of the newest table of the kind ('a' or 'b')
    // published on or before `date` on `server`; leaves it as it was when
    // the directory lists none. The directory is fetched as in DoUpdate.
    // Throws http::EHttpError when it cannot be fetched, and
    // std::invalid_argument for kNullDate as DoUpdate does.
    static void FindXMLPath(const std::string& server, char letter, std::string& url,
                            TDateTime date);

    char Letter() const { return FLetter; }
    void SetLetter(char letter) { FLetter = letter; }
    TDateTime Date() const { return FDate; }
    void SetDate(TDateTime date) { FDate = date; }
    // What the last update run by the window answered.
    bool Updated() const { return FUpdated; }
    // The tables the window's updates filled.
    const rates::TRateTables& Tables() const { return FTables; }

    // Letter 0 and the moment of the services' clock.
    void FormCreate();
    // Runs DoUpdate with the window, its letter and its date, then closes
    // the window shortly after (the update's result is its result code).
    void FormActivate();
    // Closes the window after 500 ms, when it is visible.
    void DoDelayedClose();
    void TimerTimer();

    QLabel* LMessage = nullptr;
    QTimer* Timer = nullptr;

  protected:
    // Each showing runs the update once, after the window has painted.
    void showEvent(QShowEvent* event) override;

  private:
    char FLetter = 0;
    TDateTime FDate = kNullDate;
    rates::TRateTables FTables;
    bool FUpdated = false;
};
