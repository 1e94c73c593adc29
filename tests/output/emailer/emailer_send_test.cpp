#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "output/emailer/emailer.h"
#include "platform/mail/smtp_transport.h"
#include "platform/translation/language_registry.h"
#include "platform/translation/lookup.h"
#include "shell/toolkit/progress_wnd.h"
#include "support/loopback_smtp_server.h"
#include "support/scratch_folder.h"

namespace {

using Emailer::TEmailer;
using testsupport::TLoopbackSmtpServer;

constexpr char kLogin[] = "biuro";
constexpr char kPassword[] = "S3kretne-Has\xc5\x82o";

// A progress window that remembers every position and message it was given.
class TRecordingProgressWnd : public TProgressWnd {
  public:
    void SetPosition(int position) override {
        Positions.push_back(position);
        TProgressWnd::SetPosition(position);
        if (OnPosition)
            OnPosition(position);
        if (AbortAt >= 0 && position >= AbortAt && !Aborted())
            BAbort->click();
    }
    void SetMessage(const QString& text) override {
        Messages.push_back(text.toStdString());
        TProgressWnd::SetMessage(text);
        if (OnMessage)
            OnMessage(text.toStdString());
    }
    std::function<void(const std::string&)> OnMessage;
    std::vector<int> Positions;
    std::vector<std::string> Messages;
    int AbortAt = -1;
    std::function<void(int)> OnPosition;
};

std::string Random(size_t size, unsigned seed) {
    std::mt19937_64 generator(seed);
    std::string data(size + 8, '\0');
    for (size_t i = 0; i < size; i += 8) {
        const uint64_t word = generator();
        std::memcpy(&data[i], &word, 8);
    }
    data.resize(size);
    return data;
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

// The error text of Send, "" when it returned.
std::string SendError(TEmailer& emailer, TProgressWnd& progress) {
    try {
        emailer.Send(progress);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

class EmailerSend : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { certs_ = new testsupport::TTestCertificates; }
    static void TearDownTestSuite() {
        delete certs_;
        certs_ = nullptr;
    }

    void Fill(TEmailer& e, int port) {
        e.Host = "127.0.0.1";
        e.Port = port;
        e.From = "biuro@firma.pl";
        e.Recipient = "klient@example.com";
        e.Subject = "Faktura";
        e.Content = "Dzie\xc5\x84 dobry";
        e.FontFace = "Arial";
        e.FontSize = 10;
        // The test CA vouches for the servers, as a system authority would.
        e.ExtraAuthoritiesFile = certs_->Path("ca.pem");
    }

    // UseSSL on a port other than 25 and 587 is implicit TLS.
    std::vector<std::string> ImplicitTls() {
        return {
            "implicit", "--cert", certs_->Path("server.pem"), "--key", certs_->Path("server.key"),
            "--login",  kLogin};
    }

    static testsupport::TTestCertificates* certs_;
    TScratchFolder folder_;
    TRecordingProgressWnd progress_;
};

testsupport::TTestCertificates* EmailerSend::certs_ = nullptr;

TEST_F(EmailerSend, MessageArrivesFieldByFieldOverTls) {
    TLoopbackSmtpServer server(folder_.Folder().string(), ImplicitTls(), kPassword);
    const std::string pdf = Random(30000, 1);
    TScratchFolder files;
    WriteFile(files.Path("tmp123.pdf"), pdf);

    TEmailer e;
    Fill(e, server.Port());
    e.UseSSL = true;
    e.Login = kLogin;
    e.Password = kPassword;
    e.DescriptiveName = "Biuro \xc5\xbb\xc3\xb3\xc5\x82w \"Rachunki\", sp. j.";
    e.Recipient = "Jan Kowalski <jan@example.com>";
    e.Subject =
        "Faktura VAT 1/2026 \xe2\x80\x93 za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 "
        "g\xc4\x99\xc5\x9bl\xc4\x85 ja\xc5\xba\xc5\x84";
    e.ReplyTo = "ksiegowosc@firma.pl";
    e.ReturnReceipt = true;
    e.Priority = 0;
    e.MailAgent = "Zelmora 1.9.2";
    e.Content =
        "[B]Szanowni Pa\xc5\x84stwo,[/B]\r\nw za\xc5\x82\xc4\x85"
        "czeniu faktura & rachunek.\r\n" +
        std::string(300, 'x');
    e.AttachmentPaths = {files.Path("tmp123.pdf")};
    e.AttachmentNames = {
        "Faktura 1_2026 \xc5\x81\xc3\xb3"
        "d\xc5\xba.pdf"};

    ASSERT_EQ(SendError(e, progress_), "");
    const auto f = testsupport::ReadEmail(server.MessagePath(1));
    EXPECT_EQ(f.at("from_name"), e.DescriptiveName);
    EXPECT_EQ(f.at("from_address"), "biuro@firma.pl");
    EXPECT_EQ(f.at("To"), "Jan Kowalski <jan@example.com>");
    EXPECT_EQ(f.at("Subject"), e.Subject);
    EXPECT_EQ(f.at("Reply-To"), "ksiegowosc@firma.pl");
    EXPECT_TRUE(std::regex_match(f.at("Message-ID"), std::regex("<[0-9A-Za-z]{16}@firma\\.pl>")))
        << f.at("Message-ID");
    EXPECT_EQ(f.at("X-Priority"), "1");
    EXPECT_EQ(f.at("Importance"), "high");
    EXPECT_EQ(f.at("X-Mailer"), "Zelmora 1.9.2");
    EXPECT_NE(f.at("Disposition-Notification-To").find("biuro@firma.pl"), std::string::npos);
    EXPECT_EQ(f.at("MIME-Version"), "1.0");
    EXPECT_EQ(f.at("content_type"), "multipart/mixed");
    EXPECT_EQ(f.at("html"), e.MarkupToHtml(e.Content));
    EXPECT_EQ(f.at("attachment_type"), "application/pdf");
    EXPECT_EQ(f.at("attachment_name"), e.AttachmentNames[0]);
    EXPECT_TRUE(f.at("attachment_data") == pdf) << "the attachment's bytes differ";
    EXPECT_LE(std::stoi(f.at("longest_line")), 78);
    EXPECT_EQ(e.MessageSize, static_cast<int64_t>(server.Message(1).size()));
    EXPECT_NE(server.Log().find("AUTH PLAIN accepted"), std::string::npos) << server.Log();
    EXPECT_NE(server.Envelope(1).find("[\"jan@example.com\"]"), std::string::npos);
    ASSERT_FALSE(progress_.Positions.empty());
    EXPECT_EQ(progress_.Positions.back(), 100);
    const std::vector<std::string> phases = {GLS_LngStr("EMAILER", "Connecting"),
                                             GLS_LngStr("EMAILER", "Sending"),
                                             GLS_LngStr("EMAILER", "Disconnecting")};
    for (const std::string& phase : phases)
        EXPECT_NE(std::find(progress_.Messages.begin(), progress_.Messages.end(), phase),
                  progress_.Messages.end())
            << phase;
}

TEST_F(EmailerSend, PriorityHeadersAndAttachmentNames) {
    TLoopbackSmtpServer server(folder_.Folder().string(), {"plain"});
    TScratchFolder files;
    WriteFile(files.Path("FV_7_2026.pdf"), "%PDF-1.4 x");
    struct Case {
        int priority;
        const char* xPriority;
        const char* importance;
    };
    const Case cases[] = {{0, "1", "high"}, {1, "", ""}, {2, "5", "low"}, {7, "", ""}};
    int n = 0;
    for (const Case& c : cases) {
        TEmailer e;
        Fill(e, server.Port());
        e.Priority = c.priority;
        e.AttachmentPaths = {files.Path("FV_7_2026.pdf")};
        ASSERT_EQ(SendError(e, progress_), "") << c.priority;
        const auto f = testsupport::ReadEmail(server.MessagePath(++n));
        EXPECT_EQ(f.count("X-Priority") ? f.at("X-Priority") : "", c.xPriority) << c.priority;
        EXPECT_EQ(f.count("Importance") ? f.at("Importance") : "", c.importance) << c.priority;
        EXPECT_EQ(
            f.count("Reply-To") + f.count("Disposition-Notification-To") + f.count("X-Mailer"), 0u);
        // Without a given name the attachment is named after its file.
        EXPECT_EQ(f.at("attachment_name"), "FV_7_2026.pdf");
        EXPECT_EQ(f.at("attachment_data"), "%PDF-1.4 x");
    }
}

TEST_F(EmailerSend, BadInputFailsBeforeAnyConnection) {
    TLoopbackSmtpServer server(folder_.Folder().string(), {"plain"});
    TScratchFolder files;
    WriteFile(files.Path("ok.pdf"), "%PDF");
    const std::string invalid = "The e-mail address %s is not valid.";
    auto invalidText = [&](const std::string& a) {
        return GLS_LngStr("EMAILER", "InvalidAddress", a);
    };
    struct Case {
        std::string what;
        std::function<void(TEmailer&)> change;
        std::string error;
    };
    const std::string missing = files.Path("missing.pdf");
    const std::string folderPath = files.Folder().string();
    const std::vector<Case> cases = {
        {"empty recipient", [](TEmailer& e) { e.Recipient = ""; }, invalidText("")},
        {"malformed recipient", [](TEmailer& e) { e.Recipient = "klient(at)example.com"; },
         invalidText("klient(at)example.com")},
        {"second recipient", [](TEmailer& e) { e.Recipient = "a@b.pl, c@d.pl"; },
         invalidText("a@b.pl, c@d.pl")},
        {"CR LF in recipient", [](TEmailer& e) { e.Recipient = "a@b.pl\r\nBcc: c@d.pl"; },
         invalidText("a@b.pl  Bcc: c@d.pl")},
        {"empty sender", [](TEmailer& e) { e.From = ""; }, invalidText("")},
        {"sender with a name", [](TEmailer& e) { e.From = "Biuro <biuro@firma.pl>"; },
         invalidText("Biuro <biuro@firma.pl>")},
        {"bad reply-to", [](TEmailer& e) { e.ReplyTo = "x@y.pl\nRCPT TO:<z@w.pl>"; },
         invalidText("x@y.pl RCPT TO:<z@w.pl>")},
        {"missing attachment",
         [&](TEmailer& e) {
             e.AttachmentPaths = {files.Path("ok.pdf"), missing};
         },
         GLS_LngStr("EMAILER", "CannotAttach", missing)},
        {"unreadable attachment", [&](TEmailer& e) { e.AttachmentPaths = {folderPath}; },
         GLS_LngStr("EMAILER", "CannotAttach", folderPath)},
    };
    ASSERT_NE(invalidText("x"), "") << "the EMAILER texts are missing";
    ASSERT_EQ(invalidText("x"), "The e-mail address x is not valid.");
    for (const Case& c : cases) {
        TEmailer e;
        Fill(e, server.Port());
        c.change(e);
        EXPECT_EQ(SendError(e, progress_), c.error) << c.what;
    }
    EXPECT_EQ(server.Log(), "");
}

TEST_F(EmailerSend, WrongPasswordIsASendingErrorWithoutThePassword) {
    TLoopbackSmtpServer server(folder_.Folder().string(), ImplicitTls(), kPassword);
    TEmailer e;
    Fill(e, server.Port());
    e.UseSSL = true;
    e.Login = kLogin;
    e.Password = "Zupelnie-Inne-77";
    const std::string error = SendError(e, progress_);
    const std::string prefix =
        "The mail server 127.0.0.1 refused the login or password; the "
        "message was not sent.\n\nTechnical details: ";
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error.substr(0, 120);
    EXPECT_NE(error.find("535"), std::string::npos);
    EXPECT_TRUE(error.find(e.Password) == std::string::npos &&
                error.find(kPassword) == std::string::npos)
        << "the error text holds a password";
    EXPECT_TRUE(server.Message(1).empty());
}

// Makes the interface's language `code` active for the scope, English again
// after it.
class TInterfaceLanguage {
  public:
    explicit TInterfaceLanguage(int code) {
        EXPECT_TRUE(translation::GUILanguages().FindByCode(code)->Load());
        EXPECT_TRUE(translation::ActivateGUILang(code));
    }
    ~TInterfaceLanguage() {
        EXPECT_TRUE(translation::GUILanguages().FindByCode(translation::kLangEnglish)->Load());
        EXPECT_TRUE(translation::ActivateGUILang(translation::kLangEnglish));
    }
    TInterfaceLanguage(const TInterfaceLanguage&) = delete;
    TInterfaceLanguage& operator=(const TInterfaceLanguage&) = delete;
};

// A failed transfer says what happened, naming the server and its port, in
// the interface's language, then the transfer library's own text: a port
// nobody listens on, a server (a real peer on loopback) that takes the
// connection and never says a word within the connection time.
TEST_F(EmailerSend, AFailedTransferSaysWhatHappenedBeforeTheLibrarysText) {
    TLoopbackSmtpServer silent(folder_.Folder().string(), {"silent"});
    int closedPort = 0;
    {
        TLoopbackSmtpServer gone(folder_.Folder().string(), {"plain"});
        closedPort = gone.Port();
    }
    const std::string closed = std::to_string(closedPort);
    const std::string quiet = std::to_string(silent.Port());
    struct Case {
        int language;
        const char* what;
        int port;
        std::string sentence;
        const char* libraryWords;
    };
    const Case cases[] = {
        {translation::kLangEnglish, "nobody listens", closedPort,
         "Could not connect to the mail server 127.0.0.1 (port " + closed +
             "); the message was not sent. Check the server name and port in the account "
             "settings.\n\nTechnical details: ",
         "Failed to connect"},
        {translation::kLangEnglish, "no greeting", silent.Port(),
         "The mail server 127.0.0.1 (port " + quiet +
             ") took the connection but did not answer within 1500 ms; the message was not sent.",
         "timed out"},
        {translation::kLangPolish, "nobody listens", closedPort,
         "Nie udało się połączyć z serwerem poczty 127.0.0.1 (port " + closed +
             "); wiadomość nie została wysłana. Sprawdź nazwę serwera i port w ustawieniach "
             "konta.\n\nSzczegóły techniczne: ",
         "Failed to connect"},
        {translation::kLangPolish, "no greeting", silent.Port(),
         "Serwer poczty 127.0.0.1 (port " + quiet +
             ") przyjął połączenie, ale nie odpowiedział w ciągu 1500 ms; wiadomość nie została "
             "wysłana.",
         "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", language " + std::to_string(c.language));
        const TInterfaceLanguage language(c.language);
        TEmailer e;
        Fill(e, c.port);
        e.ConnectTimeout = 1500;
        // The sentence names the limit that ended it (a watchdog's end says
        // other words).
        const std::string error = SendError(e, progress_);
        EXPECT_EQ(error.rfind(c.sentence, 0), 0u) << error;
        const size_t details = error.find("\n\n");
        ASSERT_NE(details, std::string::npos) << error;
        EXPECT_NE(error.find(c.libraryWords, details), std::string::npos) << error;
    }
}

// A server that refuses the message is named with its own reason, in a
// sentence of the interface's language (never its goodbye after the
// refusal); a message over the SIZE limit the server announced is not sent
// and the sentence gives both sizes.
TEST_F(EmailerSend, AServersRefusalReachesTheUserInTheInterfacesLanguage) {
    const std::string reason = "552 Message size exceeds fixed maximum message size";
    struct Case {
        int language;
        std::vector<std::string> args;
        std::string attachment;  // bytes of a PDF attached, none when empty
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {translation::kLangPolish,
         {"plain", "--refuse-data", reason},
         "",
         {"Wiadomość jest za duża dla serwera poczty 127.0.0.1 (port ",
          "Odpowiedź serwera: „" + reason + "”.", "Szczegóły techniczne: "}},
        {translation::kLangEnglish,
         {"plain", "--refuse-data", reason},
         "",
         {"The message is too large for the mail server 127.0.0.1 (port ",
          "The server's reply: \"" + reason + "\"."}},
        {translation::kLangPolish,
         {"plain", "--refuse-data", "554 5.7.1 Rejected as spam"},
         "",
         {"Serwer poczty 127.0.0.1 (port ", ") odmówił przyjęcia wiadomości",
          "„554 5.7.1 Rejected as spam”"}},
        {translation::kLangPolish,
         {"plain", "--size", "1000", "--lax-size"},
         std::string(30000, 'x'),
         {"Wiadomość z załącznikami ma ", "bajtów, a serwer poczty 127.0.0.1 (port ",
          ") przyjmuje wiadomości o wielkości do 1\u00a0000 bajtów; wiadomość nie została "
          "wysłana."}},
        {translation::kLangEnglish,
         {"plain", "--size", "1000"},
         std::string(30000, 'x'),
         {"The message with its attachments takes ",
          "takes messages of at most 1\u00a0000 bytes; it was not sent."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + ", language " + std::to_string(c.language));
        const TInterfaceLanguage language(c.language);
        TScratchFolder folder;
        TLoopbackSmtpServer server(folder.Folder().string(), c.args);
        TEmailer e;
        Fill(e, server.Port());
        if (!c.attachment.empty()) {
            const std::string path = folder.Path("faktura.pdf");
            WriteFile(path, c.attachment);
            e.AttachmentPaths = {path};
            e.AttachmentNames = {"faktura.pdf"};
        }
        const std::string error = SendError(e, progress_);
        for (const std::string& words : c.words)
            EXPECT_NE(error.find(words), std::string::npos) << error;
        EXPECT_EQ(error.find("221"), std::string::npos) << error;
        EXPECT_EQ(server.Message(1), "");
    }
}

TEST_F(EmailerSend, SilentServerEndsWithTheWatchdog) {
    TLoopbackSmtpServer server(folder_.Folder().string(), {"silent"});
    TEmailer e;
    Fill(e, server.Port());
    e.WatchdogPeriod = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendError(e, progress_),
              "The mail server 127.0.0.1 (port " + std::to_string(server.Port()) +
                  ") stopped answering: nothing came from it for 2 s. The connection was closed; "
                  "the message was not sent.");
    // Never before its period; one ignoring it would end with the
    // connection's limit instead, in other words.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(progress_.LStatus->text().toStdString(), GLS_LngStr("EMAILER", "Disconnecting"));
    // The connection was ended, and not tried again.
    EXPECT_TRUE(server.WaitLogged("CLOSED", 1)) << server.Log();
    EXPECT_EQ(server.Logged("CONNECT"), 1) << server.Log();
}

TEST_F(EmailerSend, AbortButtonStopsASlowTransfer) {
    TLoopbackSmtpServer server(folder_.Folder().string(), {"slow", "--rate", "100000"});
    TScratchFolder files;
    WriteFile(files.Path("big.pdf"), Random(1500000, 2));  // about 2 MB encoded
    TEmailer e;
    Fill(e, server.Port());
    e.AttachmentPaths = {files.Path("big.pdf")};
    progress_.AbortAt = 1;
    EXPECT_EQ(SendError(e, progress_), GLS_LngStr("EMAILER", "InterruptedOnDemand"));
    ASSERT_TRUE(progress_.Aborted());
    EXPECT_GE(e.MessageSize, 2000000);
    // The button ended the transfer in the middle of the message: the
    // server never saw its end (an abort that only took effect there would
    // have let it through) and saw the connection end; no retry.
    EXPECT_EQ(server.Log().find("DATA "), std::string::npos) << server.Log();
    EXPECT_TRUE(server.WaitLogged("CLOSED", 1)) << server.Log();
    EXPECT_EQ(server.Logged("CONNECT"), 1) << server.Log();
}

// The progress window follows what the transfer waits for, and Escape in
// it ends the wait there, as its button does: a real SMTP peer that takes
// the connection and never greets, and one that takes the whole message and
// never answers it. Only Escape can end either (the watchdog's period is
// far beyond the test).
TEST_F(EmailerSend, TheProgressFollowsTheWaitAndEscapeEndsIt) {
#if defined(__SANITIZE_THREAD__)
    // The progress window is shown and painted here, and Qt paints through a
    // pool of threads whose locks the thread checker cannot see (Qt is not
    // built for it): it reports races inside Qt. The regular build runs it;
    // the abort from another thread is checked here by the abort button's test.
    GTEST_SKIP() << "paints a window through Qt's uninstrumented painting threads";
#endif
    const std::string connecting = GLS_LngStr("EMAILER", "Connecting");
    const std::string greeting = GLS_LngStr("EMAILER", "AwaitingServer");
    const std::string sending = GLS_LngStr("EMAILER", "Sending");
    const std::string answer = GLS_LngStr("EMAILER", "AwaitingAcceptance");
    ASSERT_EQ(greeting, "Connected; waiting for the server's answer...");
    ASSERT_EQ(answer, "Message sent; waiting for the server to accept it...");
    const struct {
        const char* mode;
        std::string escapeAt;
        std::vector<std::string> shown;
    } cases[] = {
        // The empty line first: the sender's reset of the window.
        {"silent", greeting, {"", connecting, greeting}},
        {"stall", answer, {"", connecting, greeting, sending, answer}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        TScratchFolder mailbox;
        TLoopbackSmtpServer server(mailbox.Folder().string(), {c.mode});
        TEmailer e;
        Fill(e, server.Port());
        e.WatchdogPeriod = std::chrono::minutes(10);
        TRecordingProgressWnd progress;
        progress.show();
        bool stayed = false;
        progress.OnMessage = [&](const std::string& text) {
            if (text != c.escapeAt || progress.Aborted())
                return;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&progress, &escape);
            stayed = progress.isVisible();
        };
        EXPECT_EQ(SendError(e, progress), GLS_LngStr("EMAILER", "InterruptedOnDemand"));
        EXPECT_TRUE(progress.Aborted());
        EXPECT_TRUE(stayed);
        EXPECT_EQ(progress.Messages, c.shown);
        // Escape ended the transfer: the server saw its one connection end.
        EXPECT_TRUE(server.WaitLogged("CLOSED", 1)) << server.Log();
        EXPECT_EQ(server.Logged("CONNECT"), 1) << server.Log();
        EXPECT_TRUE(server.Message(1).empty());
    }
}

TEST_F(EmailerSend, SteadyProgressIsNotCutByTheWatchdog) {
    TLoopbackSmtpServer server(folder_.Folder().string(), {"slow", "--rate", "150000"});
    TScratchFolder files;
    WriteFile(files.Path("doc.pdf"), Random(450000, 3));  // about 610 KB encoded: 4 s
    TEmailer e;
    Fill(e, server.Port());
    e.AttachmentPaths = {files.Path("doc.pdf")};
    e.WatchdogPeriod = std::chrono::seconds(2);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendError(e, progress_), "");
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_NE(server.Log().find("DATA "), std::string::npos);
}

TEST_F(EmailerSend, LargeAttachmentPercentagesRiseToHundred) {
    // The server stops reading about halfway through the message and goes
    // on only once the progress window has shown that percentage, so the
    // middle of the transfer is seen however the threads are scheduled:
    // while it holds, the bytes it took stay at the half. (Were the middle
    // never shown, the transfer would stall until the watchdog.)
    constexpr int64_t kHoldAt = 17 * 1000 * 1000;
    TScratchFolder files;
    WriteFile(files.Path("big.pdf"), Random(25 * 1000 * 1000, 4));
    TLoopbackSmtpServer server(folder_.Folder().string(),
                               {"slow", "--rate", "1e12", "--hold-at", std::to_string(kHoldAt)});
    TEmailer e;
    Fill(e, server.Port());
    e.AttachmentPaths = {files.Path("big.pdf")};
    int releasedAt = -1;
    progress_.OnPosition = [&](int position) {
        // MessageSize is known before the transfer starts.
        if (releasedAt < 0 && position >= kHoldAt * 100 / e.MessageSize && position < 100) {
            releasedAt = position;
            WriteFile(folder_.Path("release"), "");
        }
    };
    ASSERT_EQ(SendError(e, progress_), "");
    EXPECT_GT(e.MessageSize, int64_t{33} * 1000 * 1000);  // over 2^31 / 100: 64-bit arithmetic
    const std::string positions = ::testing::PrintToString(progress_.Positions);
    // The shown positions never fall, stay within 0..100, and the last is
    // the whole message.
    ASSERT_FALSE(progress_.Positions.empty());
    EXPECT_TRUE(std::is_sorted(progress_.Positions.begin(), progress_.Positions.end()))
        << positions;
    EXPECT_GE(progress_.Positions.front(), 0) << positions;
    EXPECT_EQ(progress_.Positions.back(), 100) << positions;
    // The middle was shown while the transfer ran: the server went on only
    // after it, and it was about the half.
    EXPECT_GE(releasedAt, 45) << positions;
    EXPECT_LE(releasedAt, 55) << positions;
    const std::string log = server.Log();
    ASSERT_NE(log.find("HOLD "), std::string::npos) << log;
    EXPECT_LT(log.find("HOLD "), log.find("DATA ")) << log;
    // The server counts the message and the final ".\r\n".
    EXPECT_NE(log.find("DATA " + std::to_string(e.MessageSize + 3)), std::string::npos) << log;
}

}  // namespace
