#pragma once

#include "sync/wls/wlsTypes.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QSocketNotifier;
class TwlsCustomConnection;
class TwlsMessageWindow;

using TwlsConnectionDataEvent = std::function<void(QObject* Sender, const std::uint8_t* Buffer, std::uint32_t Size)>;
using TwlsNotifyEvent = std::function<void(QObject* Sender)>;

// Read and write sizes of a connection's socket or port; changed only while it is idle.
class TwlsBuffers {
public:
    explicit TwlsBuffers(TwlsCustomConnection* connection) : connection_(connection) {}
    std::uint32_t ReadBuffer() const { return read_; }
    std::uint32_t WriteBuffer() const { return write_; }
    void SetReadBuffer(std::uint32_t size);
    void SetWriteBuffer(std::uint32_t size);
    void Assign(const TwlsBuffers* other);

private:
    void Check(std::uint32_t size) const;
    TwlsCustomConnection* connection_;
    std::uint32_t read_ = 4096;
    std::uint32_t write_ = 4096;
};

// A file descriptor closed when its last holder lets go, so that the GUI thread
// can write to a socket while the worker that reads it may be letting it go.
class TwlsHandle {
public:
    explicit TwlsHandle(int fd) : fd_(fd) {}
    ~TwlsHandle();
    TwlsHandle(const TwlsHandle&) = delete;
    TwlsHandle& operator=(const TwlsHandle&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

using TwlsSharedHandle = std::shared_ptr<TwlsHandle>;

// Base of every connection: a hidden window for the worker's messages, the
// pending block of received bytes and the worker thread that fills it. Bytes
// reach the GUI thread as OnData. The pending block is bounded: a worker that
// finds it full stops reading until the GUI has taken it, so a peer that sends
// faster than the GUI takes its events is slowed by the transport's own flow
// control instead of growing memory.
//
// Writing never waits: what the socket does not take at once is kept and goes
// out as the socket's notifier tells of room, on the GUI thread, while the
// window goes on. A peer that takes nothing for WriteTimeout ends the connection.
class TwlsCustomConnection : public QObject {
public:
    explicit TwlsCustomConnection(QObject* parent = nullptr);
    ~TwlsCustomConnection() override;

    TwlsConnectionDataEvent OnData;

    TwlsBuffers& Buffers() { return buffers_; }
    const TwlsBuffers& Buffers() const { return buffers_; }
    void SetBuffers(const TwlsBuffers* buffers);

    virtual bool CanChangeSettings() const = 0;
    virtual std::int32_t TransportKind() const = 0;
    virtual bool IsConnected() const = 0;

    // Received bytes not yet delivered, and the most the worker lets wait.
    std::size_t PendingSize() const;
    std::size_t PendingLimit() const;

    // Bytes handed to Write that the socket or port has not taken yet.
    std::size_t WriteBacklog() const { return static_cast<std::size_t>(outgoing_.size() - outgoingSent_); }
    // Fired on the GUI thread each time the socket or port has taken more of the backlog.
    TwlsNotifyEvent OnWritten;
    // The longest a write waits for the peer to take a byte, in milliseconds.
    int WriteTimeout() const { return writeTimeoutMs_; }
    void SetWriteTimeout(int ms) { writeTimeoutMs_ = ms; }

protected:
    // A subclass hook: True means the bytes are taken and OnData is not fired.
    virtual bool HandleData(const std::uint8_t* buffer, std::uint32_t size);
    virtual void WndProc(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);

    // The window, registered with the library so that it hears of unloading and stack changes.
    void CreateWindow();
    void DestroyWindow();
    TwlsMessageWindow* Window() const { return window_.get(); }
    void Post(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    void StartWorker(std::function<void()> body);
    void StopWorker();
    bool WorkerRunning() const { return worker_.joinable(); }
    // Readable once the worker is told to stop.
    int StopFd() const { return stopFd_; }
    void DropPending();
    // Worker side: waits until cond holds under the connection lock, or the
    // worker is told to stop (false).
    bool WaitFor(const std::function<bool()>& cond);
    // Runs change under the connection lock and wakes a waiting worker.
    void Notify(const std::function<void()>& change);

    enum class TReadEnd { Stopped, Closed };
    // The worker's read loop over one socket or port: blocks of up to
    // ReadBuffer bytes go to the pending block until the peer closes, the
    // handle fails, or the worker is stopped.
    TReadEnd ReadUntilClosed(int fd);
    // Hands bytes to the socket (or, with socket false, the port) of `handle`:
    // what it takes now goes at once, the rest once it has room. 0, or 2 when
    // the socket has failed.
    std::int32_t QueueWrite(const TwlsSharedHandle& handle, const std::uint8_t* buffer, std::uint32_t size,
                            bool socket);
    // Forgets what waits to be written: the connection has ended.
    void DropWrites();
    // The socket failed while bytes waited, or took none for WriteTimeout: the
    // connection ends as if the peer had gone.
    virtual void WriteFailed() = 0;

private:
    void Deliver();
    bool WaitForRoom();
    // Sends what the socket takes now; false when it has failed.
    bool SendQueued(bool& progressed);
    void FlushWrites();

    // What waits to be written, from outgoingSent_ on, and where it goes.
    QByteArray outgoing_;
    qsizetype outgoingSent_ = 0;
    TwlsSharedHandle writeHandle_;
    bool writeSocket_ = true;
    QSocketNotifier* writable_ = nullptr; // a child: it may go while it signals
    QTimer writeDeadline_;
    int writeTimeoutMs_ = 30000;

    TwlsBuffers buffers_;
    std::unique_ptr<TwlsMessageWindow> window_;
    mutable std::mutex pendingLock_;
    std::condition_variable room_;
    QByteArray pending_;
    bool stopping_ = false;
    std::thread worker_;
    int stopFd_ = -1;
};
