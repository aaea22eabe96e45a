#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// A TCP listener on 127.0.0.1 for the test server and its catalogue site: a
// thread of its own accepts one connection at a time and hands it to `serve`,
// which answers it; the connection is closed after.
class TLoopbackListener {
public:
    ~TLoopbackListener() { Stop(); }

    // Listens at `port` (0: any free port) and returns the port it got; throws
    // std::runtime_error when it cannot listen.
    std::uint16_t Start(std::uint16_t port, int backlog, std::function<void(int fd)> serve);
    void Stop();
    std::uint16_t Port() const { return port_; }

private:
    void Run();

    std::function<void(int fd)> serve_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};
