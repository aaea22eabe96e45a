#pragma once

#include "sync/wls/wlsAPI.h"
#include "sync/wls/wlsBlueZ.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

namespace wlstest {

// What the stand-in stack did and how it answers; shared with the test.
struct FakeState {
    std::atomic<bool> radio{true};
    QString listenPath;  // where Listen makes its local socket
    QString connectPath; // where Connect goes
    std::uint8_t assignedChannel = 7;
    std::mutex lock;
    std::vector<QByteArray> records; // published, in order
    int unpublished = 0;
    std::int32_t registerResult = 0;
    QByteArray serviceAttributes;
    int listenCalls = 0;
};

// The platform stack over local stream sockets: the same worker, events and
// limits as over RFCOMM, without a radio.
class FakeStack : public TwlsBlueZStack {
public:
    explicit FakeStack(std::shared_ptr<FakeState> state) : s_(std::move(state)) {}
    bool Open() override { return true; }
    bool RadioPresent() override { return s_->radio; }
    std::int32_t SetDiscoverable(bool) override { return 0; }
    std::int32_t Listen(bool, bool, std::uint8_t channel, int& fd, std::uint8_t& bound) override;
    QString PeerAddress(int) override { return QStringLiteral("(00:11:22:33:44:55)"); }
    std::int32_t RegisterRecord(const QByteArray& record, const TwlsUUID&, const QString&,
                                std::uint32_t& handle) override;
    void UnregisterRecord(std::uint32_t) override;
    std::int32_t RemoteName(const QString&, QString& name) override
    {
        name = QStringLiteral("Phone");
        return 0;
    }
    std::int32_t ServiceSearch(const QString&, const TwlsUUID*, QByteArray& attributes, int) override
    {
        attributes = s_->serviceAttributes;
        return 0;
    }
    std::int32_t Pair(const QString&, const QString&) override { return 0; }
    std::int32_t Connect(const QString&, std::uint8_t, bool, bool, std::uint32_t, int, int& fd) override;

private:
    std::shared_ptr<FakeState> s_;
};

// Pumps the GUI thread's events until pred holds or the time is up.
bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 5000);
void Pump(int ms);

// A local stream socket connected to path; -1 on failure.
int ConnectLocal(const QString& path);
// Reads exactly n bytes (or until EOF / 5 s); what came.
QByteArray ReadSome(int fd, int n);

// The library loaded with the stand-in stack (a radio present).
class WlsLoaded : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir dir;
    std::shared_ptr<FakeState> state = std::make_shared<FakeState>();
    std::unique_ptr<TwlsAPI> api;
};

} // namespace wlstest
