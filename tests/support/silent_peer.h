#pragma once

// A TCP peer on loopback that takes every connection and never sends a byte
// (not even a TLS handshake's answer), noting each connection it took and
// each one the client ended (closed or reset). A test of "the cancel ended
// the transfer" asserts on these facts instead of on how long it took: the
// client went away, and did not come back.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class TSilentPeer {
  public:
    TSilentPeer() {
        FListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (FListener < 0 || bind(FListener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(FListener, 8) != 0 ||
            getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("cannot listen on loopback");
        FPort = ntohs(address.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TSilentPeer() {
        FStop = true;
        FThread.join();
        for (const int connection : FConnections)
            close(connection);
        close(FListener);
    }
    TSilentPeer(const TSilentPeer&) = delete;
    TSilentPeer& operator=(const TSilentPeer&) = delete;

    int Port() const { return FPort; }
    std::string Address(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(FPort);
    }

    int Taken() const {
        std::lock_guard lock(FLock);
        return FTaken;
    }
    int Ended() const {
        std::lock_guard lock(FLock);
        return FEnded;
    }

    // Waits until `taken` connections came and `ended` of them were ended
    // by the client; false only when that did not happen within `limit`,
    // which is long: only a client that hangs reaches it.
    bool WaitFor(int taken, int ended,
                 std::chrono::milliseconds limit = std::chrono::minutes(2)) const {
        std::unique_lock lock(FLock);
        return FChanged.wait_for(lock, limit, [&] { return FTaken >= taken && FEnded >= ended; });
    }

  private:
    void Serve() {
        std::vector<pollfd> watched;
        while (!FStop) {
            watched.assign(1, pollfd{FListener, POLLIN, 0});
            for (const int connection : FOpen)
                watched.push_back(pollfd{connection, POLLIN, 0});
            if (poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            if ((watched[0].revents & POLLIN) != 0) {
                const int connection = accept(FListener, nullptr, nullptr);
                if (connection >= 0) {
                    FOpen.push_back(connection);
                    FConnections.push_back(connection);
                    Note(1, 0);
                }
            }
            for (size_t i = 1; i < watched.size(); ++i) {
                if (watched[i].revents == 0)
                    continue;
                char buffer[4096];
                // What the client says is read and dropped; its end (0, or
                // an error after a reset) is what is noted.
                if (recv(watched[i].fd, buffer, sizeof buffer, 0) > 0)
                    continue;
                std::erase(FOpen, watched[i].fd);
                Note(0, 1);
            }
        }
    }
    void Note(int taken, int ended) {
        {
            std::lock_guard lock(FLock);
            FTaken += taken;
            FEnded += ended;
        }
        FChanged.notify_all();
    }

    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::vector<int> FOpen;         // the serving thread's only
    std::vector<int> FConnections;  // closed when the peer goes
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    int FTaken = 0;
    int FEnded = 0;
    std::thread FThread;
};

}  // namespace testsupport
