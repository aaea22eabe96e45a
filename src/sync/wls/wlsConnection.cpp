/*
 * Supplies the machinery shared by connections: an owning descriptor, buffer sizes, a message
 * window, a worker thread with a stop eventfd, and a bounded receive queue guarded by one lock.
 * The worker fills pending_ in ReadUntilClosed and posts DataPending. Deliver drains the queue and
 * hands the bytes to HandleData or OnData, and a full queue pauses the reader until the next
 * drain. Writes never block: QueueWrite sends what the descriptor takes at once and leaves the
 * rest to a writability notifier. A single-shot deadline bounds that wait and ends the connection
 * through WriteFailed.
 */
#include "sync/wls/wlsConnection.h"

#include "sync/wls/wlsAPI.h"
#include "sync/wls/wlsExceptions.h"
#include "sync/wls/wlsMessageWindow.h"

#include <QSocketNotifier>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

// Closes the descriptor when the last share of the handle goes; a negative value is never closed.
TwlsHandle::~TwlsHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void TwlsBuffers::Check(std::uint32_t size) const
{
    // connection_ may be null, in which case the idle check is skipped. A size of zero always
    // throws.
    if (connection_ && !connection_->CanChangeSettings())
        throw wlsEConnectionActive();
    if (size == 0)
        throw wlsEInvalidArgument(QStringLiteral("Invalid buffer size."));
}

void TwlsBuffers::SetReadBuffer(std::uint32_t size)
{
    Check(size);
    read_ = size;
}

void TwlsBuffers::SetWriteBuffer(std::uint32_t size)
{
    Check(size);
    write_ = size;
}

void TwlsBuffers::Assign(const TwlsBuffers* other)
{
    if (!other)
        throw wlsEInvalidArgument(QStringLiteral("Buffers object is not valid."));
    // Each field goes through its setter and that setter's checks.
    SetReadBuffer(other->read_);
    SetWriteBuffer(other->write_);
}

TwlsCustomConnection::TwlsCustomConnection(QObject* parent) : QObject(parent), buffers_(this)
{
    // The deadline is single-shot and is restarted by writes that make progress. When it fires,
    // the queue has made no progress in time, so the queued bytes are dropped and WriteFailed
    // runs.
    writeDeadline_.setSingleShot(true);
    connect(&writeDeadline_, &QTimer::timeout, this, [this] {
        DropWrites();
        WriteFailed();
    });
}

// Stops and joins any worker before destroying the window.
TwlsCustomConnection::~TwlsCustomConnection()
{
    StopWorker();
    DestroyWindow();
}

void TwlsCustomConnection::SetBuffers(const TwlsBuffers* buffers) { buffers_.Assign(buffers); }

std::size_t TwlsCustomConnection::PendingSize() const
{
    std::lock_guard guard(pendingLock_);
    return static_cast<std::size_t>(pending_.size());
}

std::size_t TwlsCustomConnection::PendingLimit() const
{
    // The queue may hold 16 read buffers but never less than 64 KiB. A 1024-byte buffer gives 64
    // KiB, and an 8192-byte buffer gives 128 KiB.
    return std::max<std::size_t>(std::size_t{64} * 1024, std::size_t{16} * buffers_.ReadBuffer());
}

// By default nothing is consumed here, so Deliver passes the data on to OnData.
bool TwlsCustomConnection::HandleData(const std::uint8_t*, std::uint32_t) { return false; }

void TwlsCustomConnection::WndProc(std::uint32_t msg, std::uintptr_t, std::intptr_t)
{
    if (msg == wlsMsg::DataPending)
        Deliver();
}

void TwlsCustomConnection::Deliver()
{
    QByteArray block;
    {
        std::lock_guard guard(pendingLock_);
        // The swap takes the whole backlog in one step and empties the queue under the lock. The
        // reader is woken right after, since it may be waiting for room.
        block.swap(pending_);
    }
    room_.notify_all();
    // Data that arrives while not connected is discarded. So is a DataPending whose bytes an
    // earlier call already took.
    if (!IsConnected() || block.isEmpty())
        return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(block.constData());
    const auto size = static_cast<std::uint32_t>(block.size());
    if (!HandleData(data, size) && OnData)
        OnData(this, data, size);
}

void TwlsCustomConnection::CreateWindow()
{
    // The window calls back into the virtual WndProc, so subclasses see every posted message.
    window_ = std::make_unique<TwlsMessageWindow>(
        [this](std::uint32_t m, std::uintptr_t w, std::intptr_t l) { WndProc(m, w, l); });
    TwlsAPI::RegisterWindow(window_.get());
}

void TwlsCustomConnection::DestroyWindow()
{
    if (!window_)
        return;
    TwlsAPI::UnregisterWindow(window_.get());
    window_.reset();
}

void TwlsCustomConnection::Post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Without a window, the message is silently lost.
    if (window_)
        window_->Post(msg, wParam, lParam);
}

void TwlsCustomConnection::StartWorker(std::function<void()> body)
{
    // Each worker gets a fresh eventfd. stopping_ is cleared under the lock before the thread
    // starts, so the thread cannot see a stale stop.
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    {
        std::lock_guard guard(pendingLock_);
        stopping_ = false;
    }
    worker_ = std::thread(std::move(body));
}

void TwlsCustomConnection::StopWorker()
{
    // Setting stopping_ releases the condition waits, and writing the eventfd wakes the poll and
    // any stack call that watches StopFd. Both happen before the join, since the worker may be
    // blocked in either.
    if (worker_.joinable()) {
        {
            std::lock_guard guard(pendingLock_);
            stopping_ = true;
        }
        room_.notify_all();
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t w = ::write(stopFd_, &one, sizeof one);
        worker_.join();
    }
    // The eventfd is closed even when no worker ran, and is set to -1 so a second call does
    // nothing.
    if (stopFd_ >= 0) {
        ::close(stopFd_);
        stopFd_ = -1;
    }
}

void TwlsCustomConnection::DropPending()
{
    {
        std::lock_guard guard(pendingLock_);
        // Discards undelivered bytes and wakes a reader that is waiting for room.
        pending_.clear();
    }
    room_.notify_all();
}

bool TwlsCustomConnection::WaitFor(const std::function<bool()>& cond)
{
    std::unique_lock lock(pendingLock_);
    // Returns false when woken by a stop, whether or not the condition also holds.
    room_.wait(lock, [&] { return stopping_ || cond(); });
    return !stopping_;
}

// State shared with the worker is changed here, under the lock, and then waiters are woken so that
// any wait depending on that state checks its condition again.
void TwlsCustomConnection::Notify(const std::function<void()>& change)
{
    {
        std::lock_guard guard(pendingLock_);
        change();
    }
    room_.notify_all();
}

bool TwlsCustomConnection::WaitForRoom()
{
    std::unique_lock lock(pendingLock_);
    const std::size_t limit = PendingLimit();
    // This is back-pressure: the reader stops reading once the undelivered bytes reach the limit.
    // It resumes when Deliver empties the queue, or returns when a stop arrives.
    room_.wait(lock, [&] { return stopping_ || static_cast<std::size_t>(pending_.size()) < limit; });
    return !stopping_;
}

TwlsCustomConnection::TReadEnd TwlsCustomConnection::ReadUntilClosed(int fd)
{
    // Each read takes at most ReadBuffer bytes.
    std::vector<char> buffer(buffers_.ReadBuffer());
    for (;;) {
        // Room is checked before each poll, so the queue can exceed the limit by at most one read.
        if (!WaitForRoom())
            return TReadEnd::Stopped;
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // The stop eventfd is polled next to the data so that a blocked wait can be ended. An
        // interrupted poll retries, and any other poll failure counts as closed.
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return TReadEnd::Closed;
        }
        // A stop wins over data that became readable in the same wake-up.
        if (fds[1].revents & POLLIN)
            return TReadEnd::Stopped;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return TReadEnd::Closed; // the peer closed, hung up, or the handle failed
        {
            std::lock_guard guard(pendingLock_);
            // Several reads may pile up here before one Deliver takes them all together.
            pending_.append(buffer.data(), static_cast<int>(n));
        }
        Post(wlsMsg::DataPending);
    }
}

std::int32_t TwlsCustomConnection::QueueWrite(const TwlsSharedHandle& handle, const std::uint8_t* buffer,
                                              std::uint32_t size, bool socket)
{
    // A different handle, as after a reconnect, discards the old queue and notifier.
    if (handle != writeHandle_) {
        DropWrites();
        writeHandle_ = handle;
        writeSocket_ = socket;
    }
    // Bytes already waiting mean the descriptor was full. New bytes join the end to keep their
    // order, and the notifier sends them later.
    const bool waiting = WriteBacklog() > 0;
    outgoing_.append(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    if (waiting)
        return wlsResult::Ok; // behind bytes that wait for room
    bool progressed = false;
    // A hard error drops everything and returns StackFailed to the caller without calling
    // WriteFailed.
    if (!SendQueued(progressed)) {
        DropWrites();
        return wlsResult::StackFailed;
    }
    if (WriteBacklog() > 0) {
        if (!writable_) {
            // The notifier is created once per write handle, on that handle's descriptor, and is
            // re-enabled whenever a backlog forms. The deadline starts here.
            writable_ = new QSocketNotifier(handle->Fd(), QSocketNotifier::Write, this);
            connect(writable_, &QSocketNotifier::activated, this, [this] { FlushWrites(); });
        }
        writable_->setEnabled(true);
        writeDeadline_.start(writeTimeoutMs_);
    }
    return wlsResult::Ok;
}

bool TwlsCustomConnection::SendQueued(bool& progressed)
{
    const int fd = writeHandle_->Fd();
    while (outgoingSent_ < outgoing_.size()) {
        const char* from = outgoing_.constData() + outgoingSent_;
        const auto left = static_cast<std::size_t>(outgoing_.size() - outgoingSent_);
        // Sockets use send with MSG_NOSIGNAL, so a closed peer yields an error instead of SIGPIPE,
        // and MSG_DONTWAIT, so a full socket returns EAGAIN. Other descriptors use write.
        const ssize_t n = writeSocket_ ? ::send(fd, from, left, MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(fd, from, left);
        // A partial send advances the offset: with 10 bytes queued and 6 taken, the last 4 stay
        // queued past the offset.
        if (n > 0) {
            outgoingSent_ += n;
            progressed = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full descriptor is not an error: the rest stays queued and true is returned.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // A zero return or any other error counts as failure.
        return false;
    }
    outgoing_.clear();
    outgoingSent_ = 0;
    return true;
}

void TwlsCustomConnection::FlushWrites()
{
    // When the write handle has already been dropped, nothing is left to send.
    if (!writeHandle_)
        return;
    bool progressed = false;
    if (!SendQueued(progressed)) {
        DropWrites();
        WriteFailed();
        return;
    }
    // An empty queue idles the notifier and cancels the deadline.
    if (WriteBacklog() == 0) {
        writable_->setEnabled(false);
        writeDeadline_.stop();
    } else if (progressed) {
        writeDeadline_.start(writeTimeoutMs_); // the deadline counts from the last byte taken
    }
    // Last: the handler may write again, or end the connection.
    if (progressed && OnWritten)
        OnWritten(this);
}

void TwlsCustomConnection::DropWrites()
{
    // The notifier may be the one whose signal runs this.
    if (writable_) {
        // It is disabled at once so it fires no more. The next QueueWrite that needs one creates a
        // new notifier.
        writable_->setEnabled(false);
        writable_->deleteLater();
        writable_ = nullptr;
    }
    writeDeadline_.stop();
    // Releasing this share lets the handle close once every other holder has let go too.
    writeHandle_.reset();
    outgoing_.clear();
    outgoingSent_ = 0;
}
