#pragma once

// Starts tests/support/smtp_server.py on 127.0.0.1 with a free port in the
// mode asked, writing what it receives into a folder, and stops it when the
// object goes. A real SMTP peer (aiosmtpd), so the client is tested against
// the protocol and real TLS, not a mock of them. Also: the test
// certificates (made fresh with openssl) and the reading of a received
// message with Python's own e-mail parser.

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

// The Python that has the Debian packages (aiosmtpd) installed.
inline std::string SystemPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline std::string SupportScript(const std::string& name) {
    return std::string(ZELMORA_SOURCE_DIR) + "/tests/support/" + name;
}

// Makes the certificates of make_test_certificates.sh in `folder`.
inline void MakeTestCertificates(const std::string& folder) {
    const std::string command =
        "bash '" + SupportScript("make_test_certificates.sh") + "' '" + folder + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("making the test certificates failed");
}

class TLoopbackSmtpServer {
  public:
    // `args` are smtp_server.py's arguments after the folder; `password` goes
    // to the server through its environment, never on a command line.
    TLoopbackSmtpServer(const std::string& folder, std::vector<std::string> args,
                        const std::string& password = {})
        : folder_(folder) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("pipe failed");
        const std::string python = SystemPython();
        const std::string script = SupportScript("smtp_server.py");
        std::vector<std::string> argv = {python, script, folder};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            // The server's own complaints (a refused TLS handshake) go to a
            // file beside its log, not into the test's output.
            const int err =
                open((folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0)
                dup2(err, 2);
            setenv("SMTP_TEST_PASSWORD", password.c_str(), 1);
            std::vector<char*> raw;
            for (std::string& a : argv)
                raw.push_back(a.data());
            raw.push_back(nullptr);
            execvp(raw[0], raw.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        stdinFd_ = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        char line[64] = {};
        if (out == nullptr || fgets(line, sizeof line, out) == nullptr) {
            if (out != nullptr)
                fclose(out);
            Stop();
            throw std::runtime_error("the test SMTP server did not start");
        }
        fclose(out);
        port_ = std::stoi(line);
    }
    ~TLoopbackSmtpServer() { Stop(); }
    TLoopbackSmtpServer(const TLoopbackSmtpServer&) = delete;
    TLoopbackSmtpServer& operator=(const TLoopbackSmtpServer&) = delete;

    int Port() const { return port_; }

    // The server's log of commands so far (empty when nothing came).
    std::string Log() const { return ReadAll(folder_ + "/log.txt"); }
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
    void Stop() {
        if (stdinFd_ >= 0) {
            close(stdinFd_);
            stdinFd_ = -1;
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    std::string folder_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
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
