/*
 * Implements a blocking TCP client on a nonblocking socket: each transfer tries the system call
 * first and only on EAGAIN waits in poll, so every wait goes through WaitFor and is bounded by
 * both the per-wait time-out and the overall deadline. Connect lends its own time-out to the
 * connect wait and restores the previous one afterwards, whether it succeeds or fails. ReadExactly
 * loops over ReadSome, which raises instead of returning zero, so a peer closing mid-read ends in
 * ETcpError.
 */
#include "platform/TcpSocket.h"

#include "common/Exceptions.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what)
{
    // Every socket failure carries the same prefix, e.g. Fail("time-out") raises "Socket error:
    // time-out".
    throw ETcpError(QStringLiteral("Socket error: %1").arg(QString::fromLatin1(what)));
}

} // namespace

ETcpError::ETcpError(const QString& message) : EInOutError(message) {}

TTcpSocket::~TTcpSocket() { Close(); }

std::int64_t TTcpSocket::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TTcpSocket::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Resetting to -1 makes a second Close, including the destructor's, do nothing.
    fd_ = -1;
}

// Raises once the deadline has passed: a peer that keeps the bytes coming
// never lets a transfer wait, so each transfer checks before it starts.
void TTcpSocket::CheckDeadline() const
{
    if (deadlineMs_ > 0 && deadlineMs_ - NowMs() <= 0)
        Fail("time-out");
}

// Waits until the socket is ready for `events`; raises on a time-out.
int TTcpSocket::WaitFor(short events)
{
    for (;;) {
        CheckDeadline();
        // The wait is the shorter of the per-wait time-out and what is left of the deadline, but
        // at least 1 ms so poll never gets zero or a negative wait; e.g. time-out 15000 with 300
        // ms left waits 300.
        int wait = timeoutMs_;
        if (deadlineMs_ > 0) {
            const std::int64_t left = deadlineMs_ - NowMs();
            if (left < wait)
                wait = static_cast<int>(std::max<std::int64_t>(left, 1));
        }
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, wait);
        if (r > 0)
            return p.revents;
        if (r == 0)
            Fail("time-out");
        // A signal interrupting poll repeats the loop, which checks the deadline again first.
        if (errno != EINTR)
            Fail("poll");
    }
}

void TTcpSocket::Connect(const QString& host, std::uint16_t port, int timeoutMs)
{
    Close();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (::getaddrinfo(name.constData(), service.constData(), &hints, &found) != 0 || found == nullptr)
        Fail("unknown host");
    sockaddr_in address{};
    // Only the first resolved address is used; the AF_INET hint makes it a sockaddr_in.
    std::memcpy(&address, found->ai_addr, sizeof address);
    ::freeaddrinfo(found);

    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0)
        Fail("socket");
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const int saved = timeoutMs_;
    timeoutMs_ = timeoutMs;
    try {
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            if (errno != EINPROGRESS)
                Fail("connect");
            // The nonblocking connect is still pending: writability marks its end, and SO_ERROR
            // tells whether it succeeded.
            WaitFor(POLLOUT);
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                Fail("connect");
        }
    } catch (...) {
        // On any failure the saved time-out is restored and the socket closed, so Connected() is
        // false afterwards.
        timeoutMs_ = saved;
        Close();
        throw;
    }
    timeoutMs_ = saved;
}

void TTcpSocket::WriteAll(const void* bytes, std::int64_t count)
{
    if (fd_ < 0)
        Fail("not connected");
    auto* p = static_cast<const char*>(bytes);
    while (count > 0) {
        CheckDeadline();
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd_, p, static_cast<std::size_t>(count), MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            count -= n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFor(POLLOUT);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        Fail("write");
    }
}

void TTcpSocket::ReadExactly(void* bytes, std::int64_t count)
{
    auto* p = static_cast<char*>(bytes);
    while (count > 0) {
        const std::int64_t n = ReadSome(p, count);
        p += n;
        count -= n;
    }
}

std::int64_t TTcpSocket::ReadSome(void* bytes, std::int64_t max)
{
    if (fd_ < 0)
        Fail("not connected");
    for (;;) {
        CheckDeadline();
        const ssize_t n = ::recv(fd_, bytes, static_cast<std::size_t>(max), 0);
        if (n > 0)
            return n;
        if (n == 0)
            Fail("connection closed");
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            WaitFor(POLLIN);
        else if (errno != EINTR)
            Fail("read");
    }
}
