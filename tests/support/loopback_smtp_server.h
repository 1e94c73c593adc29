#pragma once

// Starts tests/support/smtp_server.py on 127.0.0.1 with a free port in the
// mode asked, writing what it receives into a folder, and stops it when the
// object goes. A real SMTP peer (aiosmtpd), so the client is tested against
// the protocol and real TLS, not a mock of them. Also: the test
// certificates (made fresh with openssl) and the reading of a received
// message with Python's own e-mail parser.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_script.h"
#include "support/scratch_folder.h"

namespace testsupport {

// Fresh certificates of make_test_certificates.sh in a folder of their own.
// A transfer trusts the test CA only where it is named
// (mail::TSmtpAccount::ExtraAuthoritiesFile, or TrustedCertificateFile as a
// user's file).
class TTestCertificates {
  public:
    TTestCertificates() : folder_("zelmora-certs-") {
        const std::string command = "bash '" + SupportScript("make_test_certificates.sh") + "' '" +
                                    folder_.Folder().string() + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("making the test certificates failed");
    }
    TTestCertificates(const TTestCertificates&) = delete;
    TTestCertificates& operator=(const TTestCertificates&) = delete;

    // The path of one of the files, e.g. "server.pem".
    std::string Path(const std::string& name) const { return folder_.Path(name); }

  private:
    TScratchFolder folder_;
};

class TLoopbackSmtpServer {
  public:
    // `args` are smtp_server.py's arguments after the folder; `password` goes
    // to the server through its environment, never on a command line. The
    // server's own complaints (a refused TLS handshake) go to a file beside
    // its log, not into the test's output.
    TLoopbackSmtpServer(const std::string& folder, std::vector<std::string> args,
                        const std::string& password = {})
        : folder_(folder),
          server_("smtp_server.py", WithFolder(folder, std::move(args)),
                  {{"SMTP_TEST_PASSWORD", password}}, folder + "/stderr.txt") {}

    int Port() const { return server_.Port(); }

    // The server's log of commands so far (empty when nothing came).
    std::string Log() const { return ReadAll(folder_ + "/log.txt"); }
    // How many lines of the log are `line` (e.g. "CONNECT", "CLOSED").
    int Logged(const std::string& line) const {
        std::istringstream lines(Log());
        int count = 0;
        for (std::string each; std::getline(lines, each);)
            count += each == line ? 1 : 0;
        return count;
    }
    // Waits until the log holds `count` lines `line`; false only when that
    // did not happen within `limit`, which is long: only a client that hangs
    // reaches it.
    bool WaitLogged(const std::string& line, int count,
                    std::chrono::milliseconds limit = std::chrono::minutes(2)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Logged(line) < count) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The n-th message received (from 1), empty when there is none.
    std::string Message(int n) const {
        return ReadAll(folder_ + "/msg-" + std::to_string(n) + ".eml");
    }
    std::string Envelope(int n) const {
        return ReadAll(folder_ + "/msg-" + std::to_string(n) + ".json");
    }
    std::string MessagePath(int n) const { return folder_ + "/msg-" + std::to_string(n) + ".eml"; }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    static std::vector<std::string> WithFolder(const std::string& folder,
                                               std::vector<std::string> args) {
        args.insert(args.begin(), folder);
        return args;
    }

    std::string folder_;
    TLoopbackScript server_;
};

// The fields of a received message as Python's e-mail package reads them
// (read_email.py); repeated names (attachments) get "#2", "#3"... appended.
inline std::map<std::string, std::string> ReadEmail(const std::string& path) {
    const std::string command =
        SystemPython() + " '" + SupportScript("read_email.py") + "' '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("cannot run read_email.py");
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("read_email.py failed on " + path);
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        std::string value;
        for (size_t i = eq + 1; i + 1 < line.size(); i += 2)
            value.push_back(static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16)));
        std::string key = name;
        for (int k = 2; fields.count(key) != 0; ++k)
            key = name + "#" + std::to_string(k);
        fields[key] = value;
    }
    return fields;
}

}  // namespace testsupport
