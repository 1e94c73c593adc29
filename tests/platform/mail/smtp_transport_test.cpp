/*
 * Sends messages to loopback SMTP servers and checks both sides: the error the client throws, and
 * what the server logged and stored. The TLS fixture shares one set of certificates and builds
 * accounts that trust the test CA; the fixture derived from it drops that trust, so a test must
 * name a certificate file. The later tests run without TLS and cover message bytes, phases, size
 * limits, bad addresses and aborting. Where a send must be refused, the server's log shows how far
 * the client got, since a password or an envelope sent too early would not show in the error.
 */
#include "platform/mail/smtp_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/mail/mime_message.h"
#include "support/loopback_smtp_server.h"
#include "support/scratch_folder.h"

namespace {

using mail::TTlsMode;
using testsupport::TLoopbackSmtpServer;

constexpr char kLogin[] = "biuro";
// \xc5\x82 is the UTF-8 form of a letter outside ASCII, so the logins do not run on a purely ASCII
// password.
constexpr char kPassword[] = "Tajne-Has\xc5\x82o-42";

TEST(SmtpTransport, TlsModeFollowsThePort) {
    struct Case {
        bool useTls;
        int port;
        TTlsMode mode;
    };
    const Case cases[] = {
        {true, 25, TTlsMode::StartTls},  {true, 587, TTlsMode::StartTls},
        {true, 465, TTlsMode::Implicit}, {true, 2525, TTlsMode::Implicit},
        {false, 25, TTlsMode::Plain},    {false, 465, TTlsMode::Plain},
        {false, 587, TTlsMode::Plain},   {false, 2525, TTlsMode::Plain},
    };
    // With TLS wanted, ports 25 and 587 start in the clear and upgrade; 465 and a port without a
    // convention, here 2525, use TLS from the first byte. Without it the port has no say, not even
    // 465.
    for (const Case& c : cases)
        EXPECT_EQ(mail::ChooseTlsMode(c.useTls, c.port), c.mode) << c.useTls << " " << c.port;
}

// One folder with fresh certificates for all TLS tests of this binary.
class SmtpTransportTls : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { certs_ = new testsupport::TTestCertificates; }
    // Setting the pointer to null matters because the derived suite below uses the same static
    // member with a set of its own.
    static void TearDownTestSuite() {
        delete certs_;
        certs_ = nullptr;
    }

    // Builds the server's arguments. The certificate and its key share a base name:
    // Tls("implicit", "otherhost") takes otherhost.pem and otherhost.key. The password is not
    // among them; tests hand it to the server's constructor separately.
    std::vector<std::string> Tls(const std::string& mode, const std::string& cert = "server") {
        return {
            mode,      "--cert", certs_->Path(cert + ".pem"), "--key", certs_->Path(cert + ".key"),
            "--login", kLogin};
    }

    // Describes what the client demands, which need not match what the server offers: a test may
    // ask for StartTls from a server that has none. The port has to come from a server already
    // running.
    mail::TSmtpAccount Account(int port, TTlsMode tls, const std::string& password = kPassword) {
        mail::TSmtpAccount account;
        account.Host = "127.0.0.1";
        account.Port = port;
        account.Tls = tls;
        account.Login = kLogin;
        account.Password = password;
        if (trustTestAuthority_)
            account.ExtraAuthoritiesFile = certs_->Path("ca.pem");
        return account;
    }

    // Builds a complete message with a new id and the current date, so two calls do not give the
    // same text. Tests that compare bytes use a fixed message instead.
    static std::string Message() {
        mail::TMimeMessage m;
        m.From = {"Biuro", "biuro@firma.pl"};
        m.To = {"", "klient@example.com"};
        m.Subject = "Faktura";
        m.MessageId = mail::MakeMessageId("biuro@firma.pl");
        m.Date = mail::CurrentDateText();
        m.HtmlBody = "<html><body>Dzie\xc5\x84 dobry</body></html>";
        return mail::EncodeMessage(m);
    }

    // The error text of a failed send, "" when it succeeded.
    std::string Failure(const mail::TSmtpAccount& account) {
        // Only ESmtpError becomes a text; another exception leaves this method and fails the test.
        try {
            mail::SendMessage(account, "biuro@firma.pl", "klient@example.com", Message(), {});
        } catch (const mail::ESmtpError& e) {
            return e.what();
        }
        return {};
    }

    static testsupport::TTestCertificates* certs_;
    // googletest makes a new fixture object for each test, so every test has its own folder
    // although the certificates are shared.
    TScratchFolder folder_;
    // The test CA is trusted as the system's authorities are, by the
    // accounts Account() makes.
    bool trustTestAuthority_ = true;
};

testsupport::TTestCertificates* SmtpTransportTls::certs_ = nullptr;

TEST_F(SmtpTransportTls, StartTlsWithATrustedCertificateDelivers) {
    TLoopbackSmtpServer server(folder_.Folder().string(), Tls("starttls"), kPassword);
    EXPECT_EQ(Failure(Account(server.Port(), TTlsMode::StartTls)), "");
    EXPECT_NE(server.Envelope(1).find("klient@example.com"), std::string::npos);
    EXPECT_FALSE(server.Message(1).empty());
    const std::string log = server.Log();
    // The upgrade must come before the login, or the password would cross the network in the
    // clear. If STARTTLS is missing, find gives npos, the largest size_t, and the check fails as
    // well.
    EXPECT_LT(log.find("STARTTLS"), log.find("AUTH"));
    EXPECT_NE(log.find("accepted"), std::string::npos);
}

TEST_F(SmtpTransportTls, ImplicitTlsDelivers) {
    TLoopbackSmtpServer server(folder_.Folder().string(), Tls("implicit"), kPassword);
    // Here TLS starts with the connection, so there is no STARTTLS command whose place in the log
    // could be checked.
    EXPECT_EQ(Failure(Account(server.Port(), TTlsMode::Implicit)), "");
    EXPECT_FALSE(server.Message(1).empty());
    EXPECT_NE(server.Log().find("accepted"), std::string::npos) << server.Log();
}

TEST_F(SmtpTransportTls, NoStartTlsOfferedMeansNothingIsSent) {
    TLoopbackSmtpServer server(folder_.Folder().string(), {"plain", "--login", kLogin}, kPassword);
    // The account demands StartTls but the server does not offer it. The client must give up and
    // not carry on unencrypted.
    const std::string error = Failure(Account(server.Port(), TTlsMode::StartTls));
    EXPECT_NE(error, "");
    const std::string log = server.Log();
    // EHLO in the log proves that the client did connect and stopped because of the missing offer.
    // Without this line an unreachable server would pass the test too.
    EXPECT_NE(log.find("EHLO"), std::string::npos);
    EXPECT_EQ(log.find("AUTH"), std::string::npos) << log;
    EXPECT_EQ(log.find("MAIL"), std::string::npos) << log;
    EXPECT_TRUE(server.Message(1).empty());
}

TEST_F(SmtpTransportTls, UntrustedOrMisnamedCertificatesAreRefused) {
    for (const char* cert : {"selfsigned", "otherhost"}) {
        for (const char* mode : {"starttls", "implicit"}) {
            // Each combination gets a folder of its own, so the log and message checked below come
            // from this server and not from an earlier round.
            TScratchFolder folder;
            TLoopbackSmtpServer server(folder.Folder().string(), Tls(mode, cert), kPassword);
            const TTlsMode tls =
                std::string(mode) == "starttls" ? TTlsMode::StartTls : TTlsMode::Implicit;
            // Account() trusts the test CA here, and the send must fail all the same: one
            // certificate is not signed by that CA, the other is issued for another host name.
            EXPECT_NE(Failure(Account(server.Port(), tls)), "") << cert << " " << mode;
            const std::string log = server.Log();
            // The refusal has to come during the TLS handshake, before the login and the envelope.
            EXPECT_EQ(log.find("AUTH"), std::string::npos) << cert << " " << mode;
            EXPECT_EQ(log.find("MAIL"), std::string::npos) << cert << " " << mode;
            EXPECT_TRUE(server.Message(1).empty());
        }
    }
}

// A server whose certificate no system authority vouches for: issued by a
// company's own CA, or signed by itself. Only the certificate file the
// account names makes it trusted; the server is verified either way.
class SmtpTransportOwnCertificate : public SmtpTransportTls {
  protected:
    // Hides the base's method and does the same work; the tear-down is inherited. Both suites use
    // the one certs_ pointer, which works because googletest runs a suite's tests together,
    // between its set-up and its tear-down.
    static void SetUpTestSuite() { certs_ = new testsupport::TTestCertificates; }
    // With the flag off Account() leaves ExtraAuthoritiesFile unset, so a test's
    // TrustedCertificateFile is the one trust it adds.
    SmtpTransportOwnCertificate() { trustTestAuthority_ = false; }

    // Failure keeps the value Other after a delivery too, so Error has to be looked at first.
    struct TOutcome {
        std::string Error;  // "" when delivered
        mail::TSmtpFailure Failure = mail::TSmtpFailure::Other;
    };
    // Works as Failure() of the base does, but keeps the kind of failure beside the text.
    TOutcome Send(const mail::TSmtpAccount& account) {
        try {
            mail::SendMessage(account, "biuro@firma.pl", "klient@example.com", Message(), {});
        } catch (const mail::ESmtpError& e) {
            return {e.what(), e.Failure()};
        }
        return {};
    }
};

TEST_F(SmtpTransportOwnCertificate, DeliveredOnlyWithTheServersOrIssuersCertificateTrusted) {
    const struct {
        const char* serverCert;
        const char* trusted;  // "" = none
        const char* refusal;  // what OpenSSL says when refused; null = delivered
    } cases[] = {
        {"server", "", "unable to get local issuer certificate"},
        {"server", "ca.pem", nullptr},
        {"server", "server.pem", nullptr},  // the server's own certificate
        {"selfsigned", "", "self-signed certificate"},
        {"selfsigned", "selfsigned.pem", nullptr},
        {"selfsigned", "ca.pem", "self-signed certificate"},
        // Trusting the issuer does not trust a certificate for another name.
        {"otherhost", "ca.pem", "SSL: no alternative certificate subject name matches"},
    };
    // Seven rows in two modes make 14 servers. The trust rules must hold both for a connection
    // encrypted from the start and for one upgraded later.
    for (const char* mode : {"starttls", "implicit"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.serverCert + " trusting '" + c.trusted + "'");
            TScratchFolder folder;
            TLoopbackSmtpServer server(folder.Folder().string(), Tls(mode, c.serverCert),
                                       kPassword);
            mail::TSmtpAccount account =
                Account(server.Port(),
                        std::string(mode) == "starttls" ? TTlsMode::StartTls : TTlsMode::Implicit);
            // For a row without a trusted file the account's field stays untouched; Path() would
            // otherwise turn the empty name into a path.
            if (*c.trusted != '\0')
                account.TrustedCertificateFile = certs_->Path(c.trusted);
            const TOutcome outcome = Send(account);
            const std::string log = server.Log();
            if (c.refusal == nullptr) {
                EXPECT_EQ(outcome.Error, "");
                EXPECT_FALSE(server.Message(1).empty()) << log;
                continue;
            }
            // The kind alone would not tell an unknown issuer from a wrong host name, so the
            // library's own wording is checked as well.
            EXPECT_NE(outcome.Error.find(c.refusal), std::string::npos) << outcome.Error;
            EXPECT_EQ(outcome.Failure, mail::TSmtpFailure::Certificate);
            // A certificate that fails verification must end the session before the password or
            // the envelope goes out.
            EXPECT_EQ(log.find("AUTH"), std::string::npos) << log;
            EXPECT_EQ(log.find("MAIL"), std::string::npos) << log;
            EXPECT_TRUE(server.Message(1).empty());
        }
    }
}

TEST_F(SmtpTransportOwnCertificate, ATrustedFileThatCannotBeReadStopsBeforeConnecting) {
    TScratchFolder files;
    // One path names no file, the other a file that exists but holds no certificate; both must
    // fail in the same way. The temporary stream closes with this statement, so the text is on
    // disk before it is read.
    std::ofstream(files.Path("text.pem")) << "not a certificate\n";
    for (const std::string& path : {files.Path("gone.pem"), files.Path("text.pem")}) {
        SCOPED_TRACE(path);
        TScratchFolder folder;
        TLoopbackSmtpServer server(folder.Folder().string(), Tls("implicit"), kPassword);
        mail::TSmtpAccount account = Account(server.Port(), TTlsMode::Implicit);
        account.TrustedCertificateFile = path;
        const TOutcome outcome = Send(account);
        // The error names the file, so a user can tell which setting to correct.
        EXPECT_NE(outcome.Error.find(path), std::string::npos) << outcome.Error;
        EXPECT_EQ(outcome.Failure, mail::TSmtpFailure::CertificateFile);
        // The file is checked before the network is used: an empty log means that not even a
        // connection was made.
        EXPECT_EQ(server.Log(), "");
    }
}

TEST_F(SmtpTransportTls, WrongPasswordGivesTheServersReasonWithoutThePassword) {
    TLoopbackSmtpServer server(folder_.Folder().string(), Tls("starttls"), kPassword);
    const std::string wrong = "Zle-haslo-77";
    const std::string error = Failure(Account(server.Port(), TTlsMode::StartTls, wrong));
    // 535 is the SMTP reply for a failed login, so the server's own answer has reached the error
    // text.
    EXPECT_NE(error.find("535"), std::string::npos) << error;
    // Neither the password tried nor the one the server expects may appear, since error texts tend
    // to end up in logs and on screens.
    EXPECT_TRUE(error.find(wrong) == std::string::npos &&
                error.find(kPassword) == std::string::npos)
        << "the error text holds a password";
    EXPECT_EQ(server.Log().find("MAIL"), std::string::npos);
}

TEST(SmtpTransport, PlainDeliveryCarriesTheEnvelopeAndMessageUnchanged) {
    TScratchFolder folder;
    TLoopbackSmtpServer server(folder.Folder().string(), {"plain"});
    mail::TSmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = server.Port();
    // The body starts with a dot. SMTP doubles such a dot on the wire and the receiver removes
    // one, so the message arrives equal only if both steps took place.
    const std::string message = "Subject: x\r\n\r\n.starts with a dot\r\nbody\r\n";
    std::vector<mail::TSmtpPhase> phases;
    uint64_t uploaded = 0;
    mail::TSmtpCallbacks callbacks;
    // Both lambdas write to locals by reference; phases and uploaded must outlive the SendMessage
    // call.
    callbacks.Phase = [&](mail::TSmtpPhase p) { phases.push_back(p); };
    callbacks.Progress = [&](uint64_t n) { uploaded = n; };
    mail::SendMessage(account, "a@firma.pl", "b@example.com", message, callbacks);
    EXPECT_EQ(server.Message(1), message);
    EXPECT_NE(server.Envelope(1).find("\"mail_from\": \"a@firma.pl\""), std::string::npos);
    EXPECT_NE(server.Envelope(1).find("[\"b@example.com\"]"), std::string::npos);
    // Each phase once, in order. The wait for the server's acceptance of a
    // message this small may end before the transfer looks again, so it is
    // the one phase that may be passed unreported.
    std::vector<mail::TSmtpPhase> expected = {
        mail::TSmtpPhase::Connecting, mail::TSmtpPhase::AwaitingServer, mail::TSmtpPhase::Sending,
        mail::TSmtpPhase::AwaitingAcceptance, mail::TSmtpPhase::Disconnecting};
    // The phase is taken out of the expected list only when it was not reported. When it was, it
    // must still stand fourth, between Sending and Disconnecting.
    if (std::find(phases.begin(), phases.end(), mail::TSmtpPhase::AwaitingAcceptance) ==
        phases.end())
        std::erase(expected, mail::TSmtpPhase::AwaitingAcceptance);
    EXPECT_EQ(phases, expected);
    // The comparison is not exact, which leaves room for bytes added in transit, such as the
    // doubled dot.
    EXPECT_GE(uploaded, message.size());
}

// A server that refuses the message says why, and its reason (not the
// goodbye after it) is what the failure carries. A server that announced a
// SIZE limit is sent no message over it: whether it looks at the size the
// client gives (aiosmtpd refuses the sender then) or not (the message is
// held back before a byte of it goes).
TEST(SmtpTransport, ARefusalCarriesTheServersReasonAndTheSizeLimitIsKept) {
    const std::string small = "Subject: x\r\n\r\nbody\r\n";
    // What aiosmtpd announces when it is given no limit of the test's.
    constexpr uint64_t kAiosmtpdDefaultSize = 33554432;
    // 10 characters of subject, 4 of line ends, 32000 of body and a last CR LF make 32016 bytes,
    // well over the limit of 1000 used below. The small message has 20.
    const std::string large = "Subject: x\r\n\r\n" + std::string(32000, 'a') + "\r\n";
    const struct {
        std::vector<std::string> args;
        // Points at small or large above, both of which outlive the table.
        const std::string* message;
        mail::TSmtpFailure failure;
        const char* reply;  // what the carried reply holds
        // Expected in the --refuse-data rows too: the server announces its default of 32 * 1024 *
        // 1024 bytes even when it refuses for another reason.
        uint64_t limit;
        bool messageSent;  // any of it reached the server
    } cases[] = {
        {{"plain", "--refuse-data", "552 Message size exceeds fixed maximum message size"},
         &small,
         mail::TSmtpFailure::TooLarge,
         "552 Message size exceeds fixed maximum message size",
         kAiosmtpdDefaultSize,
         true},
        {{"plain", "--refuse-data", "554 Transaction failed: spam"},
         &small,
         mail::TSmtpFailure::Refused,
         "554 Transaction failed: spam",
         kAiosmtpdDefaultSize,
         true},
        {{"plain", "--size", "1000"},
         &large,
         mail::TSmtpFailure::TooLarge,
         "552 Error: message size exceeds fixed maximum message size",
         1000,
         false},
        {{"plain", "--size", "1000", "--lax-size"},
         &large,
         mail::TSmtpFailure::TooLarge,
         "",
         1000,
         false},
    };
    // The first two rows are refused after the message was transferred, the last two before. Both
    // 552 replies must be reported as TooLarge, while the 554 reply counts as Refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        TScratchFolder folder;
        TLoopbackSmtpServer server(folder.Folder().string(), c.args);
        mail::TSmtpAccount account;
        account.Host = "127.0.0.1";
        account.Port = server.Port();
        try {
            mail::SendMessage(account, "a@firma.pl", "b@example.com", *c.message, {});
            ADD_FAILURE() << "sent";
        } catch (const mail::ESmtpAborted& e) {
            ADD_FAILURE() << "aborted: " << e.what();
        } catch (const mail::ESmtpError& e) {
            const std::string text = e.what();
            EXPECT_EQ(e.Failure(), c.failure) << text;
            EXPECT_NE(e.ServerReply().find(c.reply), std::string::npos) << e.ServerReply();
            // 221 is the server's answer to QUIT. It comes after the refusal, so an error built
            // from the last reply would show it in place of the reason.
            EXPECT_EQ(text.find("221"), std::string::npos) << text;
            EXPECT_EQ(e.SizeLimit(), c.limit);
            // When the client itself holds the message back there is no refusal from the server to
            // quote, so the text is not checked.
            if (*c.reply != 0) {
                EXPECT_NE(text.find(c.reply), std::string::npos) << text;
            }
        }
        EXPECT_EQ(server.Message(1), "");
        // Compares two booleans: DATA must be in the log for the rows where the message was sent
        // and absent where it was not.
        EXPECT_EQ(server.Log().find("DATA ") != std::string::npos, c.messageSent) << server.Log();
    }
    // Under the limit the same server delivers.
    TScratchFolder folder;
    // The same limit of 1000 with the small message of 20 bytes: an announced limit alone must not
    // stop a delivery.
    TLoopbackSmtpServer server(folder.Folder().string(), {"plain", "--size", "1000", "--lax-size"});
    mail::TSmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = server.Port();
    mail::SendMessage(account, "a@firma.pl", "b@example.com", small, {});
    EXPECT_EQ(server.Message(1), small);
}

// An envelope address with a line break would end its MAIL or RCPT command
// and send commands of its own (another recipient, a reset and a new
// sender): it is refused before anything reaches the server, and a clean
// address after it still goes through.
TEST(SmtpTransport, AnEnvelopeAddressWithALineBreakIsRefusedBeforeConnecting) {
    TScratchFolder folder;
    TLoopbackSmtpServer server(folder.Folder().string(), {"plain"});
    mail::TSmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = server.Port();
    const std::string message = "Subject: x\r\n\r\nbody\r\n";
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"a@firma.pl", "b@example.com>\r\nRCPT TO:<evil@example.com"},
        {"a@firma.pl>\r\nRSET\r\nMAIL FROM:<ceo@firma.pl", "b@example.com"},
        {"a@firma.pl", "b@example.com\nRCPT TO:<evil@example.com>"},
        {"a@firma.pl\r", "b@example.com"},
        {"a@firma.pl", "b@exa\tmple.com"},
        {"a@firma.pl", "b@example.com> SIZE=1"},
    };
    // Besides CR LF the rows hold a bare LF, a lone CR, a tab and a closing ">" with a parameter
    // after it. Each one could end or extend the address within its command.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " / " + c.to);
        try {
            mail::SendMessage(account, c.from, c.to, message, {});
            ADD_FAILURE() << "sent";
        } catch (const mail::ESmtpError& e) {
            const std::string text = e.what();
            // All six rows expect the same wording, also those whose character is a tab or a ">".
            EXPECT_NE(text.find("holds a line break"), std::string::npos) << text;
            // The error must not repeat the address with its line breaks, or it would spread over
            // several lines wherever it is shown.
            EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        }
    }
    // One server took all six attempts, so an empty log here covers the whole table.
    EXPECT_EQ(server.Log(), "");
    EXPECT_EQ(server.Message(1), "");
    mail::SendMessage(account, "a@firma.pl", "b@example.com", message, {});
    // The valid message is number 1, which confirms that none of the refused ones was stored
    // before it.
    EXPECT_EQ(server.Message(1), message);
    EXPECT_EQ(server.Log().find("evil"), std::string::npos);
    EXPECT_NE(server.Envelope(1).find("[\"b@example.com\"]"), std::string::npos);
}

TEST(SmtpTransport, BadHostOrPortFailsBeforeConnecting) {
    mail::TSmtpAccount account;
    // A "/" or "@" in the host would change how a URL built from it is read: what follows would
    // become a path, or what precedes a user name.
    for (const char* host : {"", "host/path", "user@host", "a b"}) {
        account.Host = host;
        EXPECT_THROW(mail::SendMessage(account, "a@b.pl", "c@d.pl", "x", {}), mail::ESmtpError)
            << host;
    }
    // The host is valid from here on, so the throw below can only come from the port; 70000 is
    // above the highest TCP port, 65535.
    account.Host = "127.0.0.1";
    account.Port = 70000;
    EXPECT_THROW(mail::SendMessage(account, "a@b.pl", "c@d.pl", "x", {}), mail::ESmtpError);
}

TEST(SmtpTransport, NothingListeningFailsWithCurlsReason) {
    mail::TSmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = 1;  // nothing listens there
    try {
        mail::SendMessage(account, "a@b.pl", "c@d.pl", "x", {});
        FAIL() << "sent to a closed port";
    } catch (const mail::ESmtpAborted&) {
        // An abort has a type of its own, so a caller can tell a stop it asked for from a failed
        // connection.
        FAIL() << "reported as aborted";
    } catch (const mail::ESmtpError& e) {
        EXPECT_NE(std::string(e.what()), "");
    }
}

TEST(SmtpTransport, AbortFlagStopsASilentServer) {
    TScratchFolder folder;
    TLoopbackSmtpServer server(folder.Folder().string(), {"silent"});
    mail::TSmtpAccount account;
    account.Host = "127.0.0.1";
    account.Port = server.Port();
    std::atomic<bool> abort{false};
    mail::TSmtpCallbacks callbacks;
    // The account of the call gets a pointer and not a copy, so the flag must live until
    // SendMessage returns.
    callbacks.Abort = &abort;
    // Raised once the server has the connection, however slowly it came.
    std::thread stopper([&] {
        // Raising the flag before the connection exists would test a send that does not start, not
        // one stopped while it waits.
        server.WaitLogged("CONNECT", 1);
        abort = true;
    });
    // Without the flag the connection's time limit would end it, as a
    // failure of another kind.
    EXPECT_THROW(mail::SendMessage(account, "a@b.pl", "c@d.pl", "x", callbacks),
                 mail::ESmtpAborted);
    // EXPECT_THROW has caught whatever was thrown, so this line is reached in each case. The
    // thread uses server and abort by reference and must end before they do.
    stopper.join();
    // The flag ended the transfer: the server saw its one connection end.
    EXPECT_TRUE(server.WaitLogged("CLOSED", 1)) << server.Log();
    // A count of one shows that the client did not try again after the abort.
    EXPECT_EQ(server.Logged("CONNECT"), 1) << server.Log();
}

}  // namespace
