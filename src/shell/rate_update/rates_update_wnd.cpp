#include "shell/rate_update/rates_update_wnd.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/currency_requests.h"
#include "framework/core/clock.h"
#include "platform/context/application_context.h"
#include "platform/http/http_client.h"
#include "platform/rates/rate_download.h"
#include "platform/translation/lookup.h"
#include "platform/translation/message_box.h"
#include "shell/settings/my_settings.h"
#include "shell/toolkit/background_task.h"
#include "shell/toolkit/date_formats.h"
#include "shell/toolkit/gui_application.h"

namespace {

constexpr const char* kSection = "CURREXCHNGRATESUPDATEWND";
constexpr int kDelayedCloseMilliseconds = 500;

// The cancel flags of the downloads that run now (a download may start
// while another waits, from a timer).
std::vector<std::atomic<bool>*>& RunningDownloads() {
    struct TPart {
        std::vector<std::atomic<bool>*> running{};
    };
    std::vector<std::atomic<bool>*>& running = ApplicationContext().Part<TPart>().running;
    return running;
}

// One download's cancel flag, reachable by CancelRateDownloads while it runs.
class TRunningDownload {
  public:
    TRunningDownload() { RunningDownloads().push_back(&cancel); }
    ~TRunningDownload() { std::erase(RunningDownloads(), &cancel); }
    TRunningDownload(const TRunningDownload&) = delete;
    TRunningDownload& operator=(const TRunningDownload&) = delete;

    std::atomic<bool> cancel{false};
};

// A download of the tables from `server` into `tables`, ended by `running`.
rates::TRateDownload MakeDownload(const std::string& server, const TRunningDownload& running,
                                  rates::TRateTables& tables) {
    http::TGetOptions transfer;
    transfer.timeout = RateDownloadSetup().timeout;
    transfer.caFile = RateDownloadSetup().caFile;
    transfer.cancel = &running.cancel;
    return rates::TRateDownload(tables, server, std::move(transfer));
}

// The day of the tables asked for. A null date would leave the download to
// take a day of its own, apart from the clock its caller reads.
rates::TDate Day(TDateTime date) {
    const std::optional<rates::TDate> day = Network::RatesDay(date);
    if (!day)
        throw std::invalid_argument("The exchange-rate download was asked for no day.");
    return *day;
}

QString Text(const char* key) {
    return QString::fromStdU16String(GLS_LngStrW(kSection, key));
}

// The text of `key` with its "%s" filled from `args`, in order.
QString Text(const char* key, const QStringList& args) {
    const std::u16string none;
    std::vector<std::u16string> filled;
    for (const QString& arg : args)
        filled.push_back(arg.toStdU16String());
    filled.resize(3);
    return QString::fromStdU16String(GLS_LngStrW(kSection, key,
                                                 GLS_StrArgsW(filled[0], filled[1], filled[2]),
                                                 static_cast<int>(args.size())));
}

QString ShownDate(const std::string& isoDate) {
    return FormatShortDate(QDate::fromString(QString::fromStdString(isoDate), Qt::ISODate));
}

// Why the part did not come, in the interface language; `host` is the
// server's name.
QString MissingReason(const rates::TMissingPart& part, const QString& day, const QString& host) {
    using http::EHttpFailure;
    switch (part.reason) {
        case rates::EMissingReason::kNotListed:
            return Text("ReasonNotListed", {day});
        case rates::EMissingReason::kUnreadable:
            return Text("ReasonUnreadable");
        case rates::EMissingReason::kDownload:
            break;
    }
    switch (part.http) {
        case EHttpFailure::kStatus:
            return Text("ReasonHttpStatus", {QString::number(part.httpStatus)});
        case EHttpFailure::kTimeout: {
            const long long seconds =
                std::max<long long>(1, (RateDownloadSetup().timeout.count() + 999) / 1000);
            return Text("ReasonTimeout", {QString::number(seconds)});
        }
        case EHttpFailure::kCertificate:
            return Text("ReasonCertificate");
        case EHttpFailure::kInsecureRedirect:
            return Text("ReasonInsecureRedirect");
        case EHttpFailure::kTooLarge:
            return Text("ReasonTooLarge");
        case EHttpFailure::kHostNotFound:
            return Text("ReasonHostNotFound", {host});
        case EHttpFailure::kConnectRefused:
            return Text("ReasonConnectRefused", {host});
        case EHttpFailure::kCancelled:
        case EHttpFailure::kOther:
            break;
    }
    // The transfer library's own words say what broke; they come in English,
    // after the sentence, as details.
    return Text("ReasonNetwork", {QString::fromStdString(part.detail)});
}

// One line for each part that did not come: which, and why.
QString MissingText(const std::vector<rates::TMissingPart>& missing, TDateTime date,
                    const std::string& server) {
    const QString day = FormatShortDate(DateTimeToQDate(date));
    const QUrl address(QString::fromStdString(server));
    const QString host = address.host().isEmpty() ? QString::fromStdString(server) : address.host();
    QStringList lines;
    for (const rates::TMissingPart& part : missing) {
        const QString reason = MissingReason(part, day, host);
        const QString file = QString::fromStdString(part.file);
        if (part.kind == 0)
            lines << Text("MissingDirectory", {file, reason});
        else if (file.isEmpty())
            lines << Text("MissingTableNotListed", {QString(QChar(part.kind)), reason});
        else
            lines << Text("MissingTable", {QString(QChar(part.kind)), file, reason});
    }
    return lines.join('\n');
}

// The tables that arrived, one line each: kind, number and date.
QString ArrivedText(const rates::TRateTables& tables) {
    QStringList lines;
    for (const rates::TRateTable& table : tables.Snapshot())
        lines << Text("ArrivedTable",
                      {QString::fromStdString(table.kind), QString::fromStdString(table.number),
                       ShownDate(table.publishedOn)});
    return lines.join('\n');
}

// The window a download shows when it lasts: what it waits for, and a
// Cancel that ends it at once.
class TRatesWaitWnd : public QDialog {
  public:
    explicit TRatesWaitWnd(std::atomic<bool>& cancel) : FCancel(cancel) {
        setObjectName("RatesDownloadWaitWnd");
        setWindowTitle(Text("CurrExchngRatesUpdateWnd"));
        // No minimize or maximize: the window lives for the wait only.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
        auto* message = new QLabel(Text("LMessage"), this);
        message->setObjectName("LMessage");
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignCenter);
        auto* button = new QPushButton(Text("BCancel"), this);
        button->setObjectName("BCancel");
        FButton = button;
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(button);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 20, 24, 16);
        layout->addWidget(message);
        layout->addLayout(buttons);
        setMinimumWidth(400);
        connect(button, &QPushButton::clicked, this, [this] { reject(); });
    }

    // Esc and the title bar's close mean Cancel too. The window stays until
    // the download has ended (the wait hides it then), so it never goes
    // while the work still runs.
    void reject() override {
        FCancel = true;
        FButton->setEnabled(false);
    }

  private:
    std::atomic<bool>& FCancel;
    QPushButton* FButton = nullptr;
};

int& FailureReports() {
    struct TPart {
        int reports = 0;
    };
    int& reports = ApplicationContext().Part<TPart>().reports;
    return reports;
}

// The error box of `key` (its "NoWnd" form without a window), then the
// window's delayed close.
void ShowError(TCurrExchngRatesUpdateWnd* window, const std::string& key,
               const std::string* reason) {
    const std::string fullKey = window != nullptr ? key : key + "NoWnd";
    const std::u16string text =
        reason != nullptr
            ? GLS_LngStrW(kSection, fullKey, QString::fromStdString(*reason).toStdU16String())
            : GLS_LngStrW(kSection, fullKey);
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
    struct TPart {
        TRateDownloadSetup setup{};
    };
    TRateDownloadSetup& setup = ApplicationContext().Part<TPart>().setup;
    return setup;
}

void CancelRateDownloads() {
    for (std::atomic<bool>* cancel : RunningDownloads())
        cancel->store(true);
}

TCurrExchngRatesUpdateWnd::TCurrExchngRatesUpdateWnd(const TApplicationServices& services,
                                                     QWidget* parent)
    : QDialog(parent), TBaseForm(this), TServicesWindow(services) {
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
    FDate = Services().Clock.Moment();
}

void TCurrExchngRatesUpdateWnd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TCurrExchngRatesUpdateWnd::FormActivate() {
    try {
        FUpdated = DoUpdate(this, Services().Settings.ExchangeRatesServer, FLetter, FDate, FTables);
        // A failure has already asked for the close.
        if (FUpdated)
            DoDelayedClose();
    } catch (...) {
        ShowCurrentException();
        DoDelayedClose();
    }
}

void TCurrExchngRatesUpdateWnd::DoDelayedClose() {
    if (isVisible())
        Timer->start(kDelayedCloseMilliseconds);
}

void TCurrExchngRatesUpdateWnd::TimerTimer() {
    Timer->stop();
    done(FUpdated ? QDialog::Accepted : QDialog::Rejected);
}

bool TCurrExchngRatesUpdateWnd::DoUpdate(TCurrExchngRatesUpdateWnd* window,
                                         const std::string& server, char letter, TDateTime date,
                                         rates::TRateTables& tables, std::string* reason) {
    if (window != nullptr)
        window->repaint();
    const bool known =
        letter == 0 || letter == 'A' || letter == 'a' || letter == 'B' || letter == 'b';
    if (!known)
        return false;

    const rates::TDate day = Day(date);
    TRunningDownload running;
    rates::TRateDownload download = MakeDownload(server, running, tables);
    bool updated = false;
    {
        TRatesWaitWnd wait(running.cancel);
        RunInBackground([&] { updated = download.DoUpdate(letter, day); }, running.cancel, &wait);
    }
    if (updated) {
        // What arrived is kept; the user learns what did not, and that the
        // rates of the rest were taken.
        if (!download.Missing().empty()) {
            ++FailureReports();
            const QString text = Text("WarningTablesMissing") + "\n\n" +
                                 MissingText(download.Missing(), date, server) + "\n\n" +
                                 Text("TablesKept") + "\n" + ArrivedText(tables);
            translation::ShowMessageBox(text.toStdU16String(), translation::kMbWarning);
        }
        return true;
    }

    if (reason != nullptr)
        *reason = download.LastError();
    switch (download.Failure()) {
        case rates::ERateUpdateFailure::kTableNotFound:
            ShowError(window, "ErrorTablesNotFound", nullptr);
            break;
        case rates::ERateUpdateFailure::kDownloadFailed: {
            const std::string missing = MissingText(download.Missing(), date, server).toStdString();
            ShowError(window, "ErrorException", &missing);
            break;
        }
        case rates::ERateUpdateFailure::kCancelled:
            // The user (or the program's closing) ended it: no message, and
            // no caller is to guess at one either.
            ++FailureReports();
            if (window != nullptr)
                window->DoDelayedClose();
            break;
        case rates::ERateUpdateFailure::kNone:
        case rates::ERateUpdateFailure::kUnknownKind:
            break;
    }
    return false;
}

void TCurrExchngRatesUpdateWnd::FindXMLPath(const std::string& server, char letter,
                                            std::string& url, TDateTime date) {
    const rates::TDate day = Day(date);
    TRunningDownload running;
    // Only the directory is read: no table is taken.
    rates::TRateTables none;
    const rates::TRateDownload download = MakeDownload(server, running, none);
    std::string found;
    TRatesWaitWnd wait(running.cancel);
    RunInBackground([&] { found = download.FindXMLPath(letter, day); }, running.cancel, &wait);
    if (!found.empty())
        url = found;
}
