/*
 * Stands in for the platform stack with Unix domain stream sockets in the test's temporary folder,
 * and provides helpers to pump the Qt event loop and to read and connect raw sockets. FakeStack
 * shares a FakeState with the test, and holds its lock while it records listens and the records it
 * publishes or removes. WlsLoaded installs a factory making such stacks before loading the API,
 * and restores the default factory after.
 */
#include "WlsTestSupport.h"

#include "sync/wls/wlsLoaders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wlstest {

namespace {

bool LocalAddress(const QString& path, sockaddr_un& a)
{
    const QByteArray p = QFile::encodeName(path);
    // The path plus its terminating NUL must fit: with a 108-byte sun_path a 107-byte path fits
    // and a 108-byte one fails. The memset below provides the NUL.
    if (p.size() >= static_cast<int>(sizeof a.sun_path))
        return false;
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
    return true;
}

} // namespace

std::int32_t FakeStack::Listen(bool, bool, std::uint8_t channel, int& fd, std::uint8_t& bound)
{
    std::lock_guard guard(s_->lock);
    ++s_->listenCalls;
    sockaddr_un a{};
    if (!LocalAddress(s_->listenPath, a))
        return 2;
    ::unlink(a.sun_path);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A backlog of 1 is enough, since the tests connect one peer at a time.
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 1) != 0) {
        if (s >= 0)
            ::close(s);
        return 2;
    }
    fd = s;
    bound = channel ? channel : s_->assignedChannel; // any channel: the kernel picks one at listen()
    return 0;
}

std::int32_t FakeStack::RegisterRecord(const QByteArray& record, const TwlsUUID&, const QString&, std::uint32_t& handle)
{
    std::lock_guard guard(s_->lock);
    // A nonzero registerResult is returned as it is, and nothing is recorded.
    if (s_->registerResult)
        return s_->registerResult;
    s_->records.push_back(record);
    // The handle is the record's one-based position in records.
    handle = static_cast<std::uint32_t>(s_->records.size());
    return 0;
}

void FakeStack::UnregisterRecord(std::uint32_t)
{
    std::lock_guard guard(s_->lock);
    // Only counted; the record stays in records.
    ++s_->unpublished;
}

std::int32_t FakeStack::Connect(const QString&, std::uint8_t, bool, bool, std::uint32_t, int, int& fd)
{
    sockaddr_un a{};
    if (!LocalAddress(s_->connectPath, a))
        return wlsConnectErrorCode(ENAMETOOLONG);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        const int e = errno;
        ::close(s);
        // No socket at the path (ENOENT) is reported as a refused connection, as from a peer that
        // is not listening.
        return wlsConnectErrorCode(e == ENOENT ? ECONNREFUSED : e);
    }
    fd = s;
    return 0;
}

bool PumpUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The predicate is checked first, so one that already holds returns true without pumping.
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        // Each round handles events for at most 20 ms and then sleeps 1 ms, so the time-out is
        // checked often.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

int ConnectLocal(const QString& path)
{
    sockaddr_un a{};
    if (!LocalAddress(path, a))
        return -1;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

QByteArray ReadSome(int fd, int n)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Stops at n bytes, at end of file or an error, or after 5 s; polling for 50 ms at a time lets
    // the time limit be checked.
    while (out.size() < n && t.elapsed() < 5000) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buf[4096];
        // Asks for no more than is still missing, so bytes beyond n stay in the socket: for n = 65
        // the first read asks for 65.
        const ssize_t r = ::read(fd, buf, std::min<std::size_t>(sizeof buf, static_cast<std::size_t>(n - out.size())));
        if (r <= 0)
            break;
        out.append(buf, static_cast<int>(r));
    }
    return out;
}

void WlsLoaded::SetUp()
{
    // Both socket paths lie in the per-test temporary folder, so tests never share sockets.
    state->listenPath = dir.filePath(QStringLiteral("rfcomm"));
    state->connectPath = dir.filePath(QStringLiteral("peer"));
    auto s = state;
    // The factory holds a copy of the shared state, so every stack the loader makes reports into
    // this test's FakeState.
    TwlsBlueZLoader::SetStackFactory([s] { return std::make_unique<FakeStack>(s); });
    api = std::make_unique<TwlsAPI>();
    ASSERT_EQ(api->Load(), 0);
}

void WlsLoaded::TearDown()
{
    api.reset();
    // Puts the default factory back so the fake does not carry over into code that runs later.
    TwlsBlueZLoader::SetStackFactory(TwlsBlueZLoader::DefaultStackFactory());
}

} // namespace wlstest
