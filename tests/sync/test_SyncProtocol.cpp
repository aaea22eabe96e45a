// The protocol machine on its own, fed byte by byte: how the PC's package is cut
// into chunks, what a new connection forgets, and what bytes arriving while a
// step runs or a merge waits can and cannot do.
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "sync/USyncProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

QByteArray Marker() { return QByteArray(reinterpret_cast<const char*>(SyncWire::Acknowledgement.data()), 8); }

QByteArray Header(std::uint8_t command, std::int32_t length)
{
    QByteArray h;
    h.append(char(1)).append(char(1));
    h.append(reinterpret_cast<const char*>(SyncWire::PhoneHandshake.data()), 62);
    h.append(char(command)).append(QByteArray(5, '\0'));
    for (int i = 0; i < 4; ++i)
        h.append(char((static_cast<std::uint32_t>(length) >> (8 * i)) & 0xFF));
    return h;
}

// A merge that only counts its calls; it can stop for the review once.
class StubMerge : public TSyncMerge {
public:
    void Begin() override { ++begun; }
    void SynchronizeAll(const QStringList&, int&, int& stop) override
    {
        ++runs;
        stop = stopOnce ? 1 : 0;
        stopOnce = false;
        if (during)
            during();
    }
    void RestampAllDatabases() override { ++restamped; }
    void End() override {}
    int begun = 0, runs = 0, restamped = 0;
    bool stopOnce = false;
    std::function<void()> during;
};

struct Harness {
    mqtest::TempWorkDir dir;
    StubMerge merge;
    TReklama reklama{QString()};
    std::vector<QByteArray> writes;
    int failed = 0, finished = 0;
    std::unique_ptr<TSyncProtocol> p;
    mq::PreparedAnswers answers;

    TSyncProtocolHooks hooks;

    Harness()
    {
        hooks.Write = [this](const QByteArray& b) {
            writes.emplace_back(b.constData(), b.size()); // the bytes are only lent for the call
            return true;
        };
        hooks.Failed = [this] { ++failed; };
        hooks.Finished = [this] { ++finished; };
        Restart();
    }
    // The protocol made again, with the hooks as they stand now.
    void Restart() { p = std::make_unique<TSyncProtocol>(merge, hooks, &reklama); }
    void Feed(const QByteArray& b) { p->AppendReceived(b.constData(), b.size()); }
    // A database folder whose package is exactly `size` bytes.
    void PackageOf(int size)
    {
        const int payload = size - (1 + 13 + 13 + 1);
        dir.write(QStringLiteral("DATA/VCL/V001.VCB"), QByteArray(payload - 1, 'v'));
        dir.write(QStringLiteral("DATA/VCL/V001.TRE"), QByteArray(1, 't'));
    }
};

TEST(SyncProtocol, ThePcPackageGoesInWholeChunksAndOneRemainder)
{
    struct Case {
        int size;
        std::vector<qsizetype> chunks;
    };
    const Case cases[] = {{8000, {4000, 4000}}, {3999, {3999}}, {8001, {4000, 4000, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Harness t;
        t.PackageOf(c.size);
        t.p->Connected();
        ASSERT_EQ(t.writes.size(), 1u);
        EXPECT_EQ(t.writes[0].size(), SyncWire::GreetingSize);
        t.Feed(Header(SyncWire::CommandOnlyReceives, 0));
        EXPECT_EQ(t.merge.restamped, 1);
        ASSERT_EQ(t.writes.size(), 2u); // no acknowledgement for "only receive": the PC header at once
        EXPECT_EQ(t.writes[1].size(), SyncWire::PcHeaderSize);
        EXPECT_EQ(t.writes[1].right(4), QByteArray::fromRawData(reinterpret_cast<const char*>(&c.size), 4));
        t.Feed(QByteArray(1, '\x05') + Marker());
        std::vector<qsizetype> sizes;
        for (std::size_t i = 2; i < t.writes.size(); ++i)
            sizes.push_back(t.writes[i].size());
        EXPECT_EQ(sizes, c.chunks);
        t.Feed(Marker());
        EXPECT_EQ(t.writes.back(), Marker());
        EXPECT_EQ(t.finished, 1);
        EXPECT_FALSE(t.p->Active());
    }
}

// A stream that sends slowly: the package is handed to it only as it sends,
// its progress follows what went, and what the phone says meanwhile waits for
// the whole package (or, a flood, ends the sync).
TEST(SyncProtocol, ThePackageGoesOutAsTheStreamSendsIt)
{
    for (const bool flood : {false, true}) {
        SCOPED_TRACE(flood ? "the phone floods meanwhile" : "the phone acknowledges early");
        Harness t;
        qsizetype backlog = 0;
        std::vector<int> progress;
        t.hooks.Write = [&](const QByteArray& b) {
            t.writes.emplace_back(b.constData(), b.size());
            backlog += b.size();
            return true;
        };
        t.hooks.Backlog = [&] { return backlog; };
        t.hooks.Progress = [&](int p) { progress.push_back(p); };
        t.Restart();
        constexpr int kSize = 200000;
        t.PackageOf(kSize);
        t.p->Connected();
        t.Feed(Header(SyncWire::CommandOnlyReceives, 0));
        t.Feed(QByteArray(1, '\x05') + Marker());
        const auto handed = [&] {
            qsizetype n = 0;
            for (std::size_t i = 2; i < t.writes.size(); ++i)
                n += t.writes[i].size();
            return n;
        };
        const qsizetype first = handed();
        EXPECT_GT(first, 0);
        EXPECT_LT(first, kSize / 2);
        if (flood) {
            t.Feed(QByteArray(SyncWire::MaxHeldWhileWaiting + 1, 'x'));
            EXPECT_FALSE(t.p->Active());
            EXPECT_EQ(t.failed, 1);
            continue;
        }
        t.Feed(Marker()); // before the package is out: it waits
        EXPECT_TRUE(t.p->Active());
        while (handed() < kSize) {
            const qsizetype before = handed();
            backlog = 0; // the stream has sent all it had
            t.p->Written();
            ASSERT_GT(handed(), before);
        }
        EXPECT_EQ(t.finished, 0); // the last chunk waits to be sent
        backlog = 0;
        t.p->Written();
        EXPECT_EQ(t.finished, 1);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), 100);
        EXPECT_GT(std::count_if(progress.begin(), progress.end(), [](int p) { return p > 5 && p < 94; }), 2);
    }
}

TEST(SyncProtocol, WithNoDatabaseThePcAnnouncesZeroAndSendsNoPackageBytes)
{
    Harness t;
    t.p->Connected();
    t.Feed(Header(SyncWire::CommandOnlyReceives, 0));
    EXPECT_EQ(t.writes.back().right(4), QByteArray(4, '\0'));
    const std::size_t before = t.writes.size();
    t.Feed(QByteArray(1, '\0') + Marker());
    EXPECT_EQ(t.writes.size(), before);
    t.Feed(Marker());
    EXPECT_EQ(t.finished, 1);
}

TEST(SyncProtocol, ANewConnectionForgetsTheExchangeBefore)
{
    Harness t;
    t.PackageOf(100);
    t.p->Connected();
    t.Feed(Header(SyncWire::CommandOnlyReceives, 0)); // the PC waits for the reply to its header
    EXPECT_EQ(t.p->SendState, 2);
    t.p->Connected();
    EXPECT_EQ(t.p->SendState, 0);
    EXPECT_EQ(t.p->ReceiveState, 5);
    EXPECT_EQ(t.p->ExpectedLength, SyncWire::HeaderSize);
    EXPECT_EQ(t.failed, 1); // the first phone's sync is undone
    EXPECT_EQ(t.writes.back().size(), SyncWire::GreetingSize);
}

TEST(SyncProtocol, AnnouncedLengthsThatNoPackageHasAreRefused)
{
    for (const std::int32_t length : {0, 1, -5, SyncWire::MaxPackageSize + 1}) {
        SCOPED_TRACE(length);
        Harness t;
        t.p->Connected();
        t.Feed(Header(SyncWire::CommandSendsPackage, length));
        EXPECT_FALSE(t.p->Active());
        EXPECT_EQ(t.failed, 1);
        EXPECT_EQ(t.writes.size(), 1u); // no acknowledgement
        ASSERT_EQ(t.answers.asked().size(), 1u);
        EXPECT_EQ(t.answers.asked()[0].text, UiTexts::SyncPhoneMisbehaved);
    }
    Harness t;
    t.p->Connected();
    t.Feed(Header(7, 0)); // no such command
    EXPECT_FALSE(t.p->Active());
}

// Bytes and hang-ups that arrive while the merge pumps events wait until it returns.
TEST(SyncProtocol, EventsDuringTheMergeWaitForIt)
{
    Harness t;
    t.p->Connected();
    const QByteArray package = QByteArray::fromHex("007f");
    t.Feed(Header(SyncWire::CommandSendsPackage, 2));
    EXPECT_EQ(t.writes.back(), Marker());
    bool inside = false;
    t.merge.during = [&] {
        inside = true;
        t.Feed(Marker()); // the phone acknowledges before the PC asked
        t.p->Disconnected();
        EXPECT_TRUE(t.p->Active());
    };
    t.Feed(package);
    EXPECT_TRUE(inside);
    EXPECT_EQ(t.merge.runs, 1);
    EXPECT_FALSE(t.p->Active());
    EXPECT_EQ(t.failed, 1);
    EXPECT_EQ(t.answers.asked().back().text, UiTexts::SyncConnectionLost);
}

// A failing merge or a disk fault ends the sync; the user reads why.
TEST(SyncProtocol, AFailureTellsItsReason)
{
    struct Case {
        const char* name;
        std::function<void()> fault;
        QString reason;
    };
    const Case cases[] = {
        {"program error", [] { throw EInOutError(QStringLiteral("Cannot write file DATA/VCL/V001.VCB")); },
         QStringLiteral("Cannot write file DATA/VCL/V001.VCB")},
        {"library error", [] { throw std::runtime_error("out of room"); }, QStringLiteral("out of room")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness t;
        t.p->Connected();
        t.Feed(Header(SyncWire::CommandSendsPackage, 2));
        t.merge.during = c.fault;
        t.Feed(QByteArray::fromHex("007f"));
        EXPECT_FALSE(t.p->Active());
        EXPECT_EQ(t.failed, 1);
        ASSERT_EQ(t.answers.asked().size(), 1u);
        EXPECT_EQ(t.answers.asked()[0].text, UiTexts::SyncFailed.arg(c.reason));
    }
}

TEST(SyncProtocol, WhileTheReviewWaitsOnlyTheConfirmationGoesOn)
{
    Harness t;
    t.merge.stopOnce = true;
    t.p->Connected();
    t.Feed(Header(SyncWire::CommandSendsPackage, 2));
    t.Feed(QByteArray::fromHex("007f"));
    EXPECT_TRUE(t.p->WaitsForReview());
    t.Feed(QByteArray::fromHex("007f")); // as many bytes as the package had
    t.Feed(Marker());
    EXPECT_EQ(t.merge.runs, 1);
    t.p->MainComunicationWrite();
    EXPECT_EQ(t.merge.runs, 1);
    t.p->MainComunicationRead();
    EXPECT_EQ(t.merge.runs, 2);
    EXPECT_EQ(t.p->ReceiveState, 7);
    EXPECT_EQ(t.writes.back(), Marker());
    t.p->MainComunicationRead(); // nothing waits for the user now
    EXPECT_EQ(t.merge.runs, 2);
}

} // namespace
