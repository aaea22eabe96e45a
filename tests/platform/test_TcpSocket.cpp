/*
 * Runs TTcpSocket against a real loopback listener that each test drives by hand with raw socket
 * calls. The client connects, writes and reads, while the server side accepts, sends and closes as
 * the scenario needs. The tests check that a read returns only the bytes that have arrived, that a
 * read with nothing pending fails after the per-wait time-out, and that a peer closing part-way
 * through a value raises ETcpError. They also check that an absolute deadline ends reads even
 * while data keeps coming, and that a refused connection leaves the socket unusable.
 */
#include "platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A listening socket on 127.0.0.1 that the test answers by hand.
class Listener {
public:
    // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads back
    // which one it chose, so no test needs a fixed port number.
    Listener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 1);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
    }
    ~Listener()
    {
        if (peer_ >= 0)
            ::close(peer_);
        ::close(fd_);
    }
    std::uint16_t port() const { return port_; }
    // The accepted descriptor is kept in peer_ so that the destructor closes it; a failed accept
    // returns -1, which the tests catch with ASSERT_GE.
    int accept() { return peer_ = ::accept(fd_, nullptr, nullptr); }
    void closePeer()
    {
        ::close(peer_);
        // Resetting to -1 stops the destructor from closing the same descriptor a second time.
        peer_ = -1;
    }

private:
    int fd_ = -1;
    int peer_ = -1;
    std::uint16_t port_ = 0;
};

TEST(TcpSocket, ReadsWhatArrivesAndFailsOnTimeOutOrClose)
{
    Listener server;
    TTcpSocket client;
    // A per-wait limit of 200 ms and a deadline of 0, which the later tests use when they want no
    // deadline in force.
    client.SetTimeouts(200, 0);
    client.Connect(QStringLiteral("127.0.0.1"), server.port(), 1000);
    ASSERT_TRUE(client.Connected());
    const int peer = server.accept();
    ASSERT_GE(peer, 0);

    client.WriteAll("ping", 4);
    char got[8] = {};
    ASSERT_EQ(::recv(peer, got, 4, MSG_WAITALL), 4);
    EXPECT_EQ(std::string(got, 4), "ping");

    ASSERT_EQ(::send(peer, "abcdef", 6, 0), 6);
    char buffer[64] = {};
    client.ReadExactly(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    // After ReadExactly has taken "ab", only "cdef" has arrived, so ReadSome returns those 4 bytes
    // even though the buffer has room for 64.
    EXPECT_EQ(client.ReadSome(buffer, 64), 4) << "what has arrived, not more";

    const std::int64_t start = TTcpSocket::NowMs();
    // Nothing more is sent, so the read must wait out the 200 ms limit and throw; the 2000 ms
    // bound shows that it did not block for good.
    EXPECT_THROW(client.ReadExactly(buffer, 1), ETcpError);
    EXPECT_LT(TTcpSocket::NowMs() - start, 2000);

    ::send(peer, "x", 1, 0);
    server.closePeer();
    // Only "x" arrives before the peer closes, so a read that needs two bytes gets one byte and
    // then end of stream; it must throw rather than return a short value.
    EXPECT_THROW(client.ReadExactly(buffer, 2), ETcpError) << "closed in the middle of a value";
}

TEST(TcpSocket, TheDeadlineBoundsEveryWait)
{
    Listener server;
    TTcpSocket client;
    // The 10 s per-wait limit alone would allow a long wait, so only the deadline 150 ms ahead can
    // make the read throw within the 2000 ms checked below.
    client.SetTimeouts(10000, TTcpSocket::NowMs() + 150);
    client.Connect(QStringLiteral("127.0.0.1"), server.port(), 1000);
    server.accept();
    char b;
    const std::int64_t start = TTcpSocket::NowMs();
    EXPECT_THROW(client.ReadExactly(&b, 1), ETcpError);
    EXPECT_LT(TTcpSocket::NowMs() - start, 2000);
}

// A peer that keeps sending never holds the reader past its deadline: the
// deadline ends the reads long before this peer stops and closes, though a
// byte is waiting at every read.
TEST(TcpSocket, TheDeadlineEndsReadingFromAPeerThatNeverStops)
{
    Listener server;
    TTcpSocket client;
    client.SetTimeouts(10000, 0);
    client.Connect(QStringLiteral("127.0.0.1"), server.port(), 1000);
    const int peer = server.accept();
    ASSERT_GE(peer, 0);
    std::atomic<bool> stop{false};
    // The sends are non-blocking, and MSG_NOSIGNAL stops a closed client from raising SIGPIPE. The
    // thread never stalls: when the buffer is full it sleeps 200 µs and retries, until it is told
    // to stop or 5 s have passed.
    std::thread sender([peer, &stop] {
        const std::string frame(4096, 'x');
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!stop && std::chrono::steady_clock::now() < end) {
            if (::send(peer, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::shutdown(peer, SHUT_RDWR);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the reader's buffer fills
    // The deadline is set only once the buffer is full, so every ReadSome finds a byte waiting and
    // the loop can end only through the deadline.
    client.SetTimeouts(10000, TTcpSocket::NowMs() + 150);
    QString error;
    try {
        char byte = 0;
        for (;;)
            client.ReadSome(&byte, 1); // far slower than the peer sends
    } catch (const ETcpError& e) {
        error = e.message();
    }
    stop = true;
    sender.join();
    // The time-out message shows that the deadline ended the loop, not the peer shutting down
    // after its 5 s.
    EXPECT_EQ(error, QStringLiteral("Socket error: time-out"));
}

TEST(TcpSocket, ARefusedConnectionRaises)
{
    std::uint16_t port = 0;
    {
        // The listener is destroyed when this block ends, so nothing listens on its port and the
        // connect below is refused.
        Listener gone;
        port = gone.port();
    }
    TTcpSocket client;
    EXPECT_THROW(client.Connect(QStringLiteral("127.0.0.1"), port, 1000), ETcpError);
    EXPECT_FALSE(client.Connected());
    char b;
    // A socket whose connect failed still throws on a read instead of reading from an unset
    // descriptor.
    EXPECT_THROW(client.ReadExactly(&b, 1), ETcpError);
}

} // namespace
