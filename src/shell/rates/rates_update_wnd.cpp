/*
 * Fetches exchange-rate tables on a background task and reports failures in a message box, with or
 * without a window. Showing the window queues one update; its outcome becomes the dialog's result
 * code when a short timer closes it. Both entry points, the update and the address lookup,
 * register a cancel flag, build a download tied to that flag and wait in RunInBackground. The list
 * of flags and the failure counter are process-wide and unlocked, so they belong to the GUI
 * thread.
 */
#include "shell/rates/rates_update_wnd.h"

#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <vector>

#include "database/currency_requests.h"
#include "framework/core/clock.h"
#include "platform/http/http_client.h"
#include "platform/rates/rate_download.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/background_task.h"
#include "shell/gui_application.h"
#include "shell/settings/my_settings.h"

namespace {

constexpr const char* kSection = "CURREXCHNGRATESUPDATEWND";
constexpr int kDelayedCloseMilliseconds = 500;

// The cancel flags of the downloads that run now (a download may start
// while another waits, from a timer).
std::vector<std::atomic<bool>*>& RunningDownloads() {
    static std::vector<std::atomic<bool>*> running;
    return running;
}

// One download's cancel flag, reachable by CancelRateDownloads while it runs.
class TRunningDownload {
  public:
    // The list holds the flag's address, so the object must stay where it was built; hence the
    // deleted copies. Leaving the scope, also by an exception, takes the address out again.
    TRunningDownload() { RunningDownloads().push_back(&cancel); }
    ~TRunningDownload() { std::erase(RunningDownloads(), &cancel); }
    TRunningDownload(const TRunningDownload&) = delete;
    TRunningDownload& operator=(const TRunningDownload&) = delete;

    std::atomic<bool> cancel{false};
};

// A download of the tables from the configured server, ended by `running`.
rates::TRateDownload MakeDownload(const TRunningDownload& running) {
    http::TGetOptions transfer;
    transfer.timeout = RateDownloadSetup().timeout;
    transfer.caFile = RateDownloadSetup().caFile;
    // The download keeps a pointer to the flag, so `running` must outlive it: callers declare it
    // first, and it is destroyed last.
    transfer.cancel = &running.cancel;
    return rates::TRateDownload(rates::RateTables(), Settings().ExchangeRatesServer,
                                std::move(transfer));
}

// A null date stands for today; any other date is converted as given.
std::optional<rates::TDate> Day(TDateTime date) {
    return Network::RatesDay(date == kNullDate ? Today() : date);
}

int& FailureReports() {
    static int reports = 0;
    return reports;
}

// The error box of `key` (its "NoWnd" form without a window), then the
// window's delayed close.
void ShowError(TCurrExchngRatesUpdateWnd* window, const std::string& key,
               const std::string* reason) {
    // For example, "ErrorException" becomes "ErrorExceptionNoWnd" when there is no window.
    const std::string fullKey = window != nullptr ? key : key + "NoWnd";
    const std::u16string text =
        reason != nullptr
            ? GLS_LngStrW(kSection, fullKey, QString::fromStdString(*reason).toStdU16String())
            : GLS_LngStrW(kSection, fullKey);
    // Counted before the box opens, so code that runs while it is shown already sees the new
    // number.
    ++FailureReports();
    translation::ShowMessageBox(text, translation::kMbError);
    if (window != nullptr)
        window->DoDelayedClose();
}

}  // namespace

int RateFailureReports() {
    return FailureReports();
}

TRateDownloadSetup& RateDownloadSetup() {
    static TRateDownloadSetup setup;
    return setup;
}

void CancelRateDownloads() {
    // Only sets the flags; each entry leaves the list when its own download's scope ends.
    for (std::atomic<bool>* cancel : RunningDownloads())
        cancel->store(true);
}

TCurrExchngRatesUpdateWnd::TCurrExchngRatesUpdateWnd(QWidget* parent)
    : QDialog(parent), TBaseForm(this) {
    setObjectName("CurrExchngRatesUpdateWnd");
    setWindowTitle(QString::fromUtf8("Aktualizacja przeliczników kursowych"));
    LMessage = new QLabel(this);
    LMessage->setObjectName("LMessage");
    LMessage->setAlignment(Qt::AlignCenter);
    LMessage->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(LMessage);
    setMinimumSize(440, 100);
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    FormCreate();
}

TCurrExchngRatesUpdateWnd::~TCurrExchngRatesUpdateWnd() = default;

void TCurrExchngRatesUpdateWnd::FormCreate() {
    FLetter = 0;
    FDate = Now();
}

void TCurrExchngRatesUpdateWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not start another update. The zero timer lets the showing finish first.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TCurrExchngRatesUpdateWnd::FormActivate() {
    try {
        FUpdated = DoUpdate(this, FLetter, FDate);
        // A failure has already asked for the close.
        if (FUpdated)
            DoDelayedClose();
    } catch (...) {
        // Nothing may escape from here into Qt's event loop, which called this through a timer.
        ShowCurrentException();
        DoDelayedClose();
    }
}

void TCurrExchngRatesUpdateWnd::DoDelayedClose() {
    // Starting a timer that already runs restarts its 500 ms, so repeated calls still close the
    // window once.
    if (isVisible())
        Timer->start(kDelayedCloseMilliseconds);
}

void TCurrExchngRatesUpdateWnd::TimerTimer() {
    Timer->stop();
    done(FUpdated ? QDialog::Accepted : QDialog::Rejected);
}

bool TCurrExchngRatesUpdateWnd::DoUpdate(TCurrExchngRatesUpdateWnd* window, char letter,
                                         TDateTime date, std::string* reason) {
    // Paints at once, before the wait begins.
    if (window != nullptr)
        window->repaint();
    const bool known =
        letter == 0 || letter == 'A' || letter == 'a' || letter == 'B' || letter == 'b';
    if (!known)
        return false;

    TRunningDownload running;
    rates::TRateDownload download = MakeDownload(running);
    const std::optional<rates::TDate> day = Day(date);
    bool updated = false;
    // The task writes `updated` through a reference to this frame; it is read only after
    // RunInBackground returns.
    RunInBackground([&] { updated = download.DoUpdate(letter, day); }, running.cancel);
    if (updated)
        return true;

    // Filled before any box opens, and for a cancelled download too.
    if (reason != nullptr)
        *reason = download.LastError();
    switch (download.Failure()) {
        case rates::ERateUpdateFailure::kTableNotFound:
            ShowError(window, "ErrorTablesNotFound", nullptr);
            break;
        case rates::ERateUpdateFailure::kDownloadFailed:
            ShowError(window, "ErrorException", &download.LastError());
            break;
        case rates::ERateUpdateFailure::kCancelled:
            // The program is closing (or the caller gave up): no message.
            if (window != nullptr)
                window->DoDelayedClose();
            break;
        case rates::ERateUpdateFailure::kNone:
        case rates::ERateUpdateFailure::kUnknownKind:
            break;
    }
    return false;
}

void TCurrExchngRatesUpdateWnd::FindXMLPath(char letter, std::string& url, TDateTime date) {
    TRunningDownload running;
    const rates::TRateDownload download = MakeDownload(running);
    const std::optional<rates::TDate> day = Day(date);
    // The task fills a local string, so `url` changes only here afterwards, and only when an
    // address was found.
    std::string found;
    RunInBackground([&] { found = download.FindXMLPath(letter, day); }, running.cancel);
    if (!found.empty())
        url = found;
}
