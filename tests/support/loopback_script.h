#pragma once

// Runs one of the loopback servers of tests/support (a Python script) as a
// child process: the script prints the port it listens on as its first line
// and serves until its standard input closes. The process is ended and
// waited for when the object goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include "support/test_paths.h"

namespace testsupport {

// The Python that has the Debian packages (aiosmtpd) installed.
inline std::string SystemPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline std::string SupportScript(const std::string& name) {
    return std::string(ZELMORA_SOURCE_DIR) + "/tests/support/" + name;
}

class TLoopbackScript {
  public:
    // Starts tests/support/`script` with `args`; `env` is set in the child
    // only (secrets go there, never on a command line); the child's standard
    // error goes to `stderrPath` when it is given. Throws when the script
    // prints no port.
    TLoopbackScript(const std::string& script, std::vector<std::string> args,
                    const std::vector<std::pair<std::string, std::string>>& env = {},
                    const std::string& stderrPath = {}) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("pipe failed");
        std::vector<std::string> argv = {SystemPython(), SupportScript(script)};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            if (!stderrPath.empty()) {
                const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
                if (err >= 0)
                    dup2(err, 2);
            }
            for (const auto& [name, value] : env)
                setenv(name.c_str(), value.c_str(), 1);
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
            throw std::runtime_error("the test server " + script + " did not start");
        }
        fclose(out);
        port_ = std::stoi(line);
    }
    ~TLoopbackScript() { Stop(); }
    TLoopbackScript(const TLoopbackScript&) = delete;
    TLoopbackScript& operator=(const TLoopbackScript&) = delete;

    int Port() const { return port_; }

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

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
