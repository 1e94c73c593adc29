#pragma once

// Starts tests/support/http_server.py on 127.0.0.1 with a free port, serving
// one folder, and stops it when the object goes away. A real HTTP peer, so
// client code is tested against the protocol, not a mock of it. Given a
// certificate and key (PEM files) it speaks HTTPS instead.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace testsupport {

class TLoopbackHttpServer {
  public:
    explicit TLoopbackHttpServer(const std::string& folder, const std::string& certFile = {},
                                 const std::string& keyFile = {})
        : scheme_(certFile.empty() ? "http" : "https") {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string script =
                std::string(ZELMORA_SOURCE_DIR) + "/tests/support/http_server.py";
            if (certFile.empty())
                execlp("python3", "python3", script.c_str(), folder.c_str(),
                       static_cast<char*>(nullptr));
            else
                execlp("python3", "python3", script.c_str(), folder.c_str(), certFile.c_str(),
                       keyFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        stdinFd_ = toChild[1];
        FILE* out = fdopen(fromChild[0], "r");
        char line[64] = {};
        if (out == nullptr || fgets(line, sizeof line, out) == nullptr) {
            Stop();
            throw std::runtime_error("the test HTTP server did not start");
        }
        fclose(out);
        port_ = std::stoi(line);
    }
    ~TLoopbackHttpServer() { Stop(); }
    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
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

    std::string scheme_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
