#pragma once

#include "common/Exceptions.h"

#include <QString>

#include <cstdint>

// A blocking TCP client connection on POSIX sockets. Every wait is bounded: a
// connect, a read or a write that does not finish within its time-out (or past
// the deadline given) raises ETcpError, as does a connection that breaks or is
// closed by the peer in the middle of a read.
// A socket failure: time-out, refused or broken connection.
class ETcpError : public EInOutError {
public:
    explicit ETcpError(const QString& message);
};

class TTcpSocket {
public:
    TTcpSocket() = default;
    ~TTcpSocket();
    TTcpSocket(const TTcpSocket&) = delete;
    TTcpSocket& operator=(const TTcpSocket&) = delete;

    // Resolves the host (IPv4 only) and connects within timeoutMs.
    void Connect(const QString& host, std::uint16_t port, int timeoutMs);
    bool Connected() const { return fd_ >= 0; }
    void Close();

    // Each single wait is at most timeoutMs, and no wait runs past the deadline
    // (milliseconds of a steady clock, see NowMs; 0 = none).
    void SetTimeouts(int timeoutMs, std::int64_t deadlineMs)
    {
        timeoutMs_ = timeoutMs;
        deadlineMs_ = deadlineMs;
    }

    void WriteAll(const void* bytes, std::int64_t count);
    // Exactly count bytes.
    void ReadExactly(void* bytes, std::int64_t count);
    // Between 1 and max bytes: what has arrived, waiting for the first.
    std::int64_t ReadSome(void* bytes, std::int64_t max);

    static std::int64_t NowMs();

private:
    void CheckDeadline() const;
    int WaitFor(short events);

    int fd_ = -1;
    int timeoutMs_ = 15000;
    std::int64_t deadlineMs_ = 0;
};
