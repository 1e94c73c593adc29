// The exchange-rate update against real HTTPS servers on loopback (a test CA
// made at test time) serving the bank's fixture tables: through the request
// server's sub-action 4, directly, and in its window.

#include "shell/rate_update/rates_update_wnd.h"
#include "database/run_database.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

#include "database/app_server_fixture.h"
#include "framework/core/canonical_text.h"
#include "framework/core/clock.h"
#include "framework/core/my_application.h"
#include "framework/network/database_client.h"
#include "model/currency.h"
#include "platform/textconv/unicode.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/message_box.h"
#include "shell/main_window/close_windows.h"
#include "shell/rate_update/reporting_rate_source.h"
#include "shell/services/application_services.h"
#include "shell/settings/my_settings.h"
#include "shell/shell_windows.h"
#include "shell/startup/startup.h"
#include "shell/toolkit/document_editors.h"
#include "shell/toolkit/message_boxes.h"
#include "shell/toolkit/window_registry.h"
#include "shell/toolkit/window_translation.h"
#include "support/interface_language.h"
#include "support/rate_server_folder.h"
#include "support/scratch_folder.h"
#include "support/silent_peer.h"
#include "support/test_certificates.h"
#include "support/test_database.h"
#include "support/window_services.h"
#include "windows/gui_test_support.h"

namespace {

using namespace std::chrono;
using testsupport::TRateServerFolder;
using testsupport::TSilentPeer;
using testsupport::TTestCertificates;

constexpr int32_t kCurrencyStore = 18;

class TRecordingBoxes : public translation::TMessageBoxes {
  public:
    int MsgBox(const std::u16string& text, int) override {
        shown.push_back(textconv::Utf16ToUtf8(text));
        return translation::kIdYes;
    }
    std::vector<std::string> shown;
};

struct Quote {
    std::string rate, denominator, date;
    bool operator==(const Quote&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Quote& q) {
    return out << q.rate << " / " << q.denominator << " / " << q.date;
}

TDateTime Date(int year, int month, int day) {
    TDateTime date = 0;
    EXPECT_TRUE(TryEncodeDate(year, month, day, date));
    return date;
}

class RatesUpdate : public AppServerTest {
  protected:
    static void SetUpTestSuite() { certificates_ = new TTestCertificates; }
    static void TearDownTestSuite() {
        delete certificates_;
        certificates_ = nullptr;
    }

    void SetUp() override {
        AppServerTest::SetUp();
        storage->LoadDefaultCurrencies();
        SetSettings(&settings_);
        translation::SetMessageBoxes(&boxes_);
        RateDownloadSetup().caFile = certificates_->CaFile();
        Network::InstallRateSource(*server, source_);
    }
    void TearDown() override {
        // The server outlives the fixture: it must not keep the fixture's
        // source.
        Network::InstallRateSource(*server, nullptr);
        DestroyKeptWindows();
    }

    // The rate server of the fixture tables, over HTTPS with a certificate
    // of the test CA, made the configured server.
    TRateServerFolder& Serve(const std::string& certificate = "server") {
        folder_ = std::make_unique<TRateServerFolder>(certificates_->CertFile(certificate),
                                                      certificates_->KeyFile(certificate));
        settings_.ExchangeRatesServer = folder_->Address();
        return *folder_;
    }

    // Sub-action 4 through the database client; the reply.
    static std::string PostRateUpdate(const char16_t* date) {
        Network::TDatabaseClient& client = TestDatabase().Client();
        Network::TRequest& request = client.Request();
        request.Clear();
        request.Add("action", u"51");
        request.Add("exaction", u"4");
        request.Add("ratesdate", date);
        return client.PostText();
    }

    std::map<std::string, Quote> Quotes() const {
        std::map<std::string, Quote> quotes;
        for (TBasicDataObject* stored : storage->GetStore(kCurrencyStore)->Objects()) {
            TCurrency c;
            c.Id = stored->Id;
            c.LoadFrom(client->RequiredServer(), 0);
            quotes[c.IsoCode.GetUTF8Text()] = {
                c.CurrentRate.GetUTF8Text(), c.Denominator.GetUTF8Text(), c.RateDate.GetUTF8Text()};
        }
        return quotes;
    }

    static TTestCertificates* certificates_;
    TMySettings settings_;
    TRecordingBoxes boxes_;
    std::unique_ptr<TRateServerFolder> folder_;
    // The server's source, and the tables of the updates a test runs itself.
    std::shared_ptr<TReportingRateSource> source_ =
        std::make_shared<TReportingRateSource>(settings_);
    rates::TRateTables tables_;
};

TTestCertificates* RatesUpdate::certificates_ = nullptr;

TEST_F(RatesUpdate, SubActionFourWritesTheTablesOfTheDateIntoTheCurrencies) {
    Serve();
    ASSERT_EQ(settings_.ExchangeRatesServer.substr(0, 8), "https://");
    const std::map<std::string, Quote> before = Quotes();

    // A Sunday: Friday's A table and Wednesday's B table.
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK");
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
    ASSERT_EQ(source_->Tables().Snapshot().size(), 2u);
    EXPECT_EQ(source_->Tables().Table(0)->number, "73/A/NBP/2007");
    EXPECT_EQ(source_->Tables().Table(1)->number, "15/B/NBP/2007");
    // The server's update fills its source's tables, no one else's.
    EXPECT_EQ(tables_.Snapshot().size(), 0u);

    const std::map<std::string, Quote> after = Quotes();
    // Each rate with the day of its table, not the day asked for.
    EXPECT_EQ(after.at("EUR"), (Quote{"3.841", "1", "2007-04-13"}));
    // Quoted in both tables: table A wins.
    EXPECT_EQ(after.at("USD"), (Quote{"2.8405", "1", "2007-04-13"}));
    EXPECT_EQ(after.at("AFN"), (Quote{"5.8431", "100", "2007-04-11"}));
    // A rate of 0 in the B table never reaches the currency.
    EXPECT_EQ(after.at("ALL"), before.at("ALL"));
    EXPECT_EQ(after.at("PLN"), before.at("PLN"));
}

TEST_F(RatesUpdate, ATableMissingByTheDateIsReportedAndTheHeldTablesStay) {
    Serve();
    ASSERT_TRUE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 0,
                                                    Date(2007, 4, 15), tables_));
    ASSERT_TRUE(boxes_.shown.empty());

    // No B table is listed before 2007-04-04.
    EXPECT_FALSE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 'B',
                                                     Date(2007, 4, 3), tables_));
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], "Cannot find exchange rates table.");
    ASSERT_EQ(tables_.Snapshot().size(), 2u);
    EXPECT_EQ(tables_.Table(1)->number, "15/B/NBP/2007");

    // Through the server: NO, one box, the currencies as they were.
    const std::map<std::string, Quote> before = Quotes();
    boxes_.shown.clear();
    EXPECT_EQ(PostRateUpdate(u"2007-04-03"), "NO");
    EXPECT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(Quotes(), before);
}

TEST_F(RatesUpdate, AnUnknownLetterAnswersFalseWithoutAskingTheServer) {
    // Nobody listens there: an attempt would end in an error box.
    TSilentPeer silent;
    settings_.ExchangeRatesServer = "https://127.0.0.1:1";
    for (const char letter : {'X', 'c', '1', ' '}) {
        EXPECT_FALSE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer,
                                                         letter, Date(2007, 4, 15), tables_));
    }
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(RatesUpdate, ACertificateTheTrustedCasDidNotSignIsRefused) {
    Serve("selfsigned");
    const std::map<std::string, Quote> before = Quotes();
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "NO");
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].rfind("The exchange rates could not be updated; the rates kept so "
                                    "far stay unchanged. ",
                                    0),
              0u)
        << boxes_.shown[0];
    EXPECT_NE(boxes_.shown[0].find("certificate could not be verified"), std::string::npos)
        << boxes_.shown[0];
    EXPECT_EQ(Quotes(), before);
    EXPECT_EQ(source_->Tables().Snapshot().size(), 0u);
}

TEST_F(RatesUpdate, ASilentServerTimesOutWhileTheGuiThreadKeepsTicking) {
    TSilentPeer silent;
    settings_.ExchangeRatesServer = silent.Address("https");
    RateDownloadSetup().timeout = seconds(2);
    const auto start = steady_clock::now();
    EXPECT_FALSE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 0,
                                                     Date(2007, 4, 15), tables_));
    // Never before the limit; a limit ignored would never end (the peer
    // never answers), and the message names the limit the download used.
    EXPECT_GE(steady_clock::now() - start, milliseconds(1900));
    EXPECT_TRUE(silent.WaitFor(1, 1)) << "the timed-out connection was left open";
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0],
              "The exchange rates could not be updated; the rates kept so far stay unchanged. The "
              "list of tables (dir.txt) could not be downloaded: the server did not answer within "
              "2 s.");

    // The GUI thread's events go on while the download waits: here only the
    // fifth tick of a timer ends the download, which would otherwise run
    // into its limit of a minute and report it in a box.
    boxes_.shown.clear();
    RateDownloadSetup().timeout = minutes(1);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] {
        if (++ticks == 5)
            CancelRateDownloads();
    });
    ticker.start(100);
    EXPECT_FALSE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 0,
                                                     Date(2007, 4, 15), tables_));
    ticker.stop();
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
}

TEST_F(RatesUpdate, CancellingEndsASlowDownloadAtOnceWithoutAMessage) {
    TSilentPeer silent;
    settings_.ExchangeRatesServer = silent.Address("https");
    // Longer than any run: a cancel that did not end the download would
    // end in the time-out's message box (or hang the test).
    RateDownloadSetup().timeout = minutes(10);
    // Cancelled once the server has the connection, however slowly it came.
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (silent.Taken() == 0 || cancelled)
            return;
        cancelled = true;
        CancelRateDownloads();
    });
    watch.start(10);
    EXPECT_FALSE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 0,
                                                     Date(2007, 4, 15), tables_));
    watch.stop();
    ASSERT_TRUE(cancelled);
    // The cancel ended the transfer: the server saw the connection end, and
    // no second attempt came.
    EXPECT_TRUE(silent.WaitFor(1, 1));
    EXPECT_EQ(silent.Taken(), 1);
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();

    // The next download is not cancelled.
    Serve();
    EXPECT_TRUE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 'a',
                                                    Date(2007, 4, 15), tables_));
}

// The wait window of a download when it shows now; null otherwise.
QWidget* ShownWaitWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "RatesDownloadWaitWnd" && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Clicks the Cancel of the first wait window that shows (looked for on a
// timer, as the wait runs in an event loop of its own) once `ready` says so,
// noting what it said.
class TCancelClicker {
  public:
    explicit TCancelClicker(QString screenshotName = {}, std::function<bool()> ready = {},
                            bool byEscape = false)
        : screenshotName_(screenshotName) {
        QObject::connect(&timer_, &QTimer::timeout, [this, ready, byEscape] {
            QWidget* wait = ShownWaitWindow();
            if (wait == nullptr || (ready && !ready()))
                return;
            timer_.stop();
            message = wait->findChild<QLabel*>("LMessage")->text();
            auto* button = wait->findChild<QPushButton*>("BCancel");
            cancel = button->text();
            modal = wait->isModal();
            if (!screenshotName_.isEmpty())
                screenshot = SaveScreenshot(wait, screenshotName_);
            if (byEscape)
                QTest::keyClick(wait, Qt::Key_Escape);
            else
                QTest::mouseClick(button, Qt::LeftButton);
            // The window stays until the download has ended.
            stayed = wait->isVisible();
            clicked = true;
        });
        timer_.start(20);
    }
    QString message, cancel, screenshot;
    bool modal = false;
    bool clicked = false;
    bool stayed = false;

  private:
    QString screenshotName_;
    QTimer timer_;
};

// A server that takes the connection and never answers: the wait shows a
// Cancel (in the interface language) that ends it at once, with no message,
// and the next download works.
TEST_F(RatesUpdate, AStalledDownloadShowsACancelThatEndsItAtOnce) {
    TSilentPeer silent;
    const struct {
        int language;
        const char* suffix;
        const char* message;
        const char* cancel;
    } cases[] = {
        {translation::kLangPolish, "pl", "Pobieranie kursów walut z serwera banku centralnego...",
         "Anuluj"},
        {translation::kLangEnglish, "en",
         "Downloading the exchange rates from the central bank's server...", "Cancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        const TScopedInterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        settings_.ExchangeRatesServer = silent.Address("https");
        // Far beyond the test's own patience: only the Cancel can end it
        // (a cancel ignored ends in the time-out's message box).
        RateDownloadSetup().timeout = minutes(10);
        const int before = silent.Taken();
        // Clicked (in English pressed Escape) once the server has the
        // connection, however slowly it came.
        const bool byEscape = c.language == translation::kLangEnglish;
        TCancelClicker clicker(
            QString("rates_download_wait_") + c.suffix, [&] { return silent.Taken() > before; },
            byEscape);
        EXPECT_FALSE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 0,
                                                         Date(2007, 4, 15), tables_));
        ASSERT_TRUE(clicker.clicked) << "no wait window with a Cancel";
        EXPECT_TRUE(clicker.stayed);
        // The Cancel ended the transfer: its one connection was ended by
        // the program, and no other attempt followed.
        EXPECT_TRUE(silent.WaitFor(before + 1, before + 1));
        EXPECT_EQ(silent.Taken(), before + 1);
        EXPECT_EQ(clicker.message, QString::fromUtf8(c.message));
        EXPECT_EQ(clicker.cancel, QString::fromUtf8(c.cancel));
        EXPECT_TRUE(clicker.modal);
        EXPECT_FALSE(clicker.screenshot.isEmpty());
        EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
        EXPECT_EQ(ShownWaitWindow(), nullptr);

        // Usable after it: the next download comes.
        Serve();
        EXPECT_TRUE(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, settings_.ExchangeRatesServer, 0,
                                                        Date(2007, 4, 15), tables_));
        EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
    }
    ReloadEnglishInterface();
}

// The start-up's windows as far as the rate update uses them: the splash's
// labels are noted.
class TStartupSplashUi : public TStartupUi {
  public:
    int ChooseLanguage(int language) override { return language; }
    void ShowSplash() override {}
    void SetSplashLabel(const QString& text) override { labels.push_back(text); }
    void CloseSplash() override {}
    TDamagedDataChoice AskDamagedDataFile(const QString&, bool) override {
        return TDamagedDataChoice::Quit;
    }
    std::vector<QString> labels;
};

// The start-up's own update, behind the splash: the same Cancel ends it, the
// start-up goes on without a message.
TEST_F(RatesUpdate, TheStartUpsUpdateEndsAtTheCancel) {
    TStartupSplashUi ui;
    TSilentPeer silent;
    settings_.ExchangeRatesServer = silent.Address("https");
    settings_.ExchangeRatesAutoUpdate = true;
    RateDownloadSetup().timeout = minutes(10);
    const std::map<std::string, Quote> before = Quotes();
    TCancelClicker clicker({}, [&] { return silent.Taken() > 0; });
    UpdateExchangeRatesAtStartup(settings_, TestDatabase().Client(), TestWindowServices().Clock,
                                 ui);
    ASSERT_TRUE(clicker.clicked) << "no wait window with a Cancel";
    // One connection, ended by the Cancel; no retry.
    EXPECT_TRUE(silent.WaitFor(1, 1));
    EXPECT_EQ(silent.Taken(), 1);
    // Only the question whether to update.
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0].rfind("Do you want to update the exchange rates", 0), 0u)
        << boxes_.shown[0];
    ASSERT_EQ(ui.labels.size(), 2u);
    EXPECT_TRUE(ui.labels.back().isEmpty());
    EXPECT_EQ(Quotes(), before);
}

// The rates the start-up fetched are those new documents take: the cached
// currencies (loaded with the data file) are loaded again.
TEST_F(RatesUpdate, TheStartUpsRatesReachTheCachedCurrencies) {
    TStartupSplashUi ui;
    Serve().Put("dir.txt", "a073z070413\r\nb015z070411\r\n");
    settings_.ExchangeRatesAutoUpdate = true;
    const auto euro = [] {
        for (int32_t i = 0; i < GetCurrencies(TestDatabase().Server()).GetCount(); ++i) {
            if (TCurrency* c = GetCurrencies(TestDatabase().Server()).GetCurrency(i);
                c && c->IsoCode.GetUTF8Text() == "EUR")
                return c;
        }
        return static_cast<TCurrency*>(nullptr);
    };
    ASSERT_NE(euro(), nullptr);
    EXPECT_EQ(euro()->CurrentRate.GetValue(), 1.0);

    UpdateExchangeRatesAtStartup(settings_, TestDatabase().Client(), TestWindowServices().Clock,
                                 ui);
    EXPECT_EQ(boxes_.shown.size(), 1u);  // the question only
    ASSERT_NE(euro(), nullptr);
    EXPECT_EQ(euro()->CurrentRate.GetValue(), 3.841);
    EXPECT_EQ(euro()->RateDate.GetValue(), Date(2007, 4, 13));
}

// Table B missing from the server (HTTP 404): the rates of table A that
// came are kept, with its day, and the message says in the interface
// language which table did not come, why, and what was taken.
TEST_F(RatesUpdate, AMissingTableBKeepsTheRatesOfTableAAndSaysWhichAndWhy) {
    TRateServerFolder& folder = Serve();
    std::filesystem::remove(folder.Tables() / "b015z070411.xml");
    const struct {
        int language;
        const char* message;
    } cases[] = {
        {translation::kLangPolish,
         "Nie udało się pobrać wszystkich tabel kursów walut.\n\n"
         "Nie udało się pobrać tabeli B (b015z070411.xml): serwer odpowiedział kodem HTTP 404.\n\n"
         "Przyjęto kursy z pobranych tabel:\n"
         "tabela A nr 73/A/NBP/2007 z dnia 13.04.2007"},
        {translation::kLangEnglish,
         "Not every exchange-rate table could be downloaded.\n\n"
         "Table B (b015z070411.xml) could not be downloaded: the server answered with HTTP "
         "status 404.\n\n"
         "The rates of the tables that were downloaded have been taken:\n"
         "table A no. 73/A/NBP/2007 of 13/04/2007"},
    };
    const std::map<std::string, Quote> before = Quotes();
    for (const auto& c : cases) {
        const TScopedInterfaceLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        boxes_.shown.clear();
        EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK");
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0], c.message);
        const std::map<std::string, Quote> after = Quotes();
        EXPECT_EQ(after.at("EUR"), (Quote{"3.841", "1", "2007-04-13"}));
        EXPECT_EQ(after.at("USD"), (Quote{"2.8405", "1", "2007-04-13"}));
        EXPECT_EQ(after.at("AFN"), before.at("AFN"));
    }
    ReloadEnglishInterface();
}

// A server that never answers, in Polish: which part did not come and why,
// with no English inside.
TEST_F(RatesUpdate, ATimeOutIsToldInTheInterfaceLanguage) {
    {
        const TScopedInterfaceLanguage language(translation::kLangPolish);
        ASSERT_TRUE(language.Loaded());
        TSilentPeer silent;
        settings_.ExchangeRatesServer = silent.Address("https");
        RateDownloadSetup().timeout = seconds(1);
        EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "NO");
        ASSERT_EQ(boxes_.shown.size(), 1u);
        EXPECT_EQ(boxes_.shown[0],
                  "Nie udało się zaktualizować kursów walut; dotychczasowe kursy pozostały bez "
                  "zmian. Nie udało się pobrać spisu tabel (dir.txt): serwer nie odpowiedział w "
                  "ciągu 1 s.");
    }
    ReloadEnglishInterface();
}

// A server that cannot be found or takes no connection is named, with what
// the user can check, in the interface's language: no words of the
// transfer library's.
TEST_F(RatesUpdate, AServerNotFoundOrNotTakingTheConnectionIsNamedInTheInterfaceLanguage) {
    const struct {
        int language;
        const char* server;
        const char* message;
    } cases[] = {
        {translation::kLangPolish, "https://127.0.0.1:1",
         "Nie udało się zaktualizować kursów walut; dotychczasowe kursy pozostały bez zmian. Nie "
         "udało się pobrać spisu tabel (dir.txt): serwer 127.0.0.1 nie przyjął połączenia "
         "(sprawdź połączenie z internetem i adres serwera kursów w ustawieniach)."},
        {translation::kLangEnglish, "https://127.0.0.1:1",
         "The exchange rates could not be updated; the rates kept so far stay unchanged. The list "
         "of tables (dir.txt) could not be downloaded: the server 127.0.0.1 did not take the "
         "connection (check the connection to the internet and the rates server's address in "
         "the settings)."},
        // A name under .invalid is never any host's.
        {translation::kLangPolish, "https://kursy.zelmora-test.invalid",
         "Nie udało się zaktualizować kursów walut; dotychczasowe kursy pozostały bez zmian. Nie "
         "udało się pobrać spisu tabel (dir.txt): nie znaleziono serwera "
         "kursy.zelmora-test.invalid (sprawdź połączenie z internetem i adres serwera kursów w "
         "ustawieniach)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        {
            const TScopedInterfaceLanguage language(c.language);
            ASSERT_TRUE(language.Loaded());
            boxes_.shown.clear();
            settings_.ExchangeRatesServer = c.server;
            RateDownloadSetup().timeout = seconds(20);
            EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "NO");
            ASSERT_EQ(boxes_.shown.size(), 1u);
            EXPECT_EQ(boxes_.shown[0], c.message);
        }
        ReloadEnglishInterface();
    }
}

// Both folders of the program in a scratch folder.
class TScratchApplication : public TMyApplication {
  public:
    explicit TScratchApplication(std::string folder) : FFolder(std::move(folder) + "/") {}
    std::string GetDirectory() const override { return FFolder; }
    std::string GetDataDirectory() const override { return FFolder; }

  private:
    std::string FFolder;
};

TEST_F(RatesUpdate, TheProgramsShutdownEndsARunningDownloadBeforeItSaves) {
    TScratchFolder home;
    TScratchApplication app(home.Folder().string());
    SetMyApp(&app);
    settings_.DoAutobackup = false;
    TSilentPeer silent;
    settings_.ExchangeRatesServer = silent.Address("https");
    RateDownloadSetup().timeout = minutes(10);
    const std::map<std::string, Quote> before = Quotes();

    // The main window's close while the rates are on their way (the server
    // has the connection).
    bool closing = false;
    bool shutDown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (silent.Taken() == 0 || closing)
            return;
        closing = true;
        shutDown = ShutdownApplication(TestWindowServices(), ShutdownWindowsOf(nullptr));
    });
    watch.start(10);
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "NO");
    watch.stop();
    ASSERT_TRUE(closing);
    // The shutdown ended the download: its connection ended, none followed.
    EXPECT_TRUE(silent.WaitFor(1, 1));
    EXPECT_EQ(silent.Taken(), 1);
    EXPECT_TRUE(shutDown);
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
    EXPECT_TRUE(std::filesystem::exists(home.Path("zm.dat")));
    EXPECT_EQ(Quotes(), before);
}

TEST_F(RatesUpdate, DirectoryLinesOfAnyOtherShapeAreSkipped) {
    TRateServerFolder& folder = Serve();
    // Each bad line would win over the good one before it if it were read.
    folder.Put("dir.txt",
               "a001z120102\r\n"
               "a001z12010x\r\n"
               "b001z120102\r\n"
               "a001z1201011\r\n"
               "a001z120101/../x\r\n");
    std::string url;
    TCurrExchngRatesUpdateWnd::FindXMLPath(settings_.ExchangeRatesServer, 'a', url,
                                           Date(2012, 1, 5));
    EXPECT_EQ(url, folder.Address() + "/Kursy/xml/a001z120102.xml");

    // None of the kind by the date: the URL stays as it was.
    url = "unchanged";
    TCurrExchngRatesUpdateWnd::FindXMLPath(settings_.ExchangeRatesServer, 'b', url,
                                           Date(2012, 1, 1));
    EXPECT_EQ(url, "unchanged");

    settings_.ExchangeRatesServer = folder.Address() + "/elsewhere";
    EXPECT_THROW(TCurrExchngRatesUpdateWnd::FindXMLPath(settings_.ExchangeRatesServer, 'a', url,
                                                        Date(2012, 1, 5)),
                 http::EHttpError);
}

TEST_F(RatesUpdate, TheWindowUpdatesItsTablesWhenShownAndClosesItself) {
    RegisterShellWindows(TestSteadyClock());
    Serve();
    auto* window =
        GetWindowAs<TCurrExchngRatesUpdateWnd>("TCurrExchngRatesUpdateWnd", TestWindowServices());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Letter(), 0);
    EXPECT_NE(window->Date(), kNullDate);
    EXPECT_EQ(window->windowTitle(), "Exchange rates update");
    EXPECT_EQ(window->LMessage->text(),
              "Downloading the exchange rates from the central bank's server...");
    EXPECT_FALSE(window->Timer->isActive());

    window->SetLetter('A');
    window->SetDate(Date(2007, 4, 15));
    QString screenshot;
    QTimer::singleShot(0, [&] { screenshot = SaveScreenshot(window, "rates_update_wnd"); });
    const auto start = steady_clock::now();
    EXPECT_EQ(window->exec(), QDialog::Accepted);
    EXPECT_GE(steady_clock::now() - start, milliseconds(450));  // the delayed close
    EXPECT_FALSE(screenshot.isEmpty());
    EXPECT_TRUE(window->Updated());
    EXPECT_TRUE(boxes_.shown.empty());
    ASSERT_EQ(window->Tables().Snapshot().size(), 1u);
    EXPECT_EQ(window->Tables().Table(0)->number, "73/A/NBP/2007");

    // A failure: the window's own message, then the delayed close.
    window->SetLetter('b');
    window->SetDate(Date(2007, 4, 3));
    EXPECT_EQ(window->exec(), QDialog::Rejected);
    EXPECT_FALSE(window->Updated());
    ASSERT_EQ(boxes_.shown.size(), 1u);
    EXPECT_EQ(boxes_.shown[0], "Cannot find exchange rates table.");
}

// Every download reads the server and the day its caller hands it: the run's
// settings name a server that answers nothing, and the run's day is not the
// one asked for.
TEST_F(RatesUpdate, TheDownloadAsksTheHandedServerForTheHandedDay) {
    RegisterShellWindows(TestSteadyClock());
    TMySettings handed;
    handed.ExchangeRatesServer = Serve().Address();
    settings_.ExchangeRatesServer = "https://127.0.0.1:1";
    // A Sunday at noon: the window's day gives Friday's A table.
    const TFixedClock clock(Date(2007, 4, 15) + 0.5);
    const TApplicationServices& test = TestWindowServices();
    const TApplicationServices services{handed,     test.Storage, test.Application, clock,
                                        test.Files, test.Editing, test.Database,    test.Session};
    auto* window = GetWindowAs<TCurrExchngRatesUpdateWnd>("TCurrExchngRatesUpdateWnd", services);
    ASSERT_NE(window, nullptr);
    window->SetLetter('A');
    EXPECT_EQ(window->exec(), QDialog::Accepted);
    EXPECT_TRUE(boxes_.shown.empty()) << boxes_.shown.front();
    ASSERT_EQ(window->Tables().Snapshot().size(), 1u);
    EXPECT_EQ(window->Tables().Table(0)->number, "73/A/NBP/2007");

    // The request server's source: the settings it was made with.
    Network::InstallRateSource(*server, std::make_shared<TReportingRateSource>(handed));
    EXPECT_EQ(PostRateUpdate(u"2007-04-15"), "OK");
    EXPECT_EQ(Quotes().at("EUR"), (Quote{"3.841", "1", "2007-04-13"}));

    // No day is guessed: the caller names one.
    for (const char letter : {'\0', 'a'}) {
        EXPECT_THROW(TCurrExchngRatesUpdateWnd::DoUpdate(nullptr, handed.ExchangeRatesServer,
                                                         letter, kNullDate, tables_),
                     std::invalid_argument);
    }
    std::string url = "unchanged";
    EXPECT_THROW(
        TCurrExchngRatesUpdateWnd::FindXMLPath(handed.ExchangeRatesServer, 'a', url, kNullDate),
        std::invalid_argument);
    EXPECT_EQ(url, "unchanged");
    EXPECT_TRUE(tables_.Snapshot().empty());
}

}  // namespace
