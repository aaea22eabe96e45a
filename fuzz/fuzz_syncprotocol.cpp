// The PC's side of the phone protocol fed with arbitrary phone bytes: it never
// crashes or hangs, writes nothing outside the data folder, never keeps a sync
// the phone did not acknowledge with the right marker, and always ends idle or
// waiting for more bytes. The merge is a stand-in that changes a database, so
// that an undone sync shows.
//
// Input: one byte choosing the block size (1..64) in which the rest arrives,
// then the phone's bytes; the connection drops after the last block.
#include "common/EventPump.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UReklama.h"
#include "sync/USyncProtocol.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

const QByteArray kDatabase("the PC's database");

class ChangingMerge : public TSyncMerge {
public:
    void Begin() override {}
    void SynchronizeAll(const QStringList&, int&, int&) override
    {
        mq::WriteFileAtomic(mq::ResolvePath(QStringLiteral("DATA/VCL/V001.VCB")), QByteArray("merged"));
    }
    void RestampAllDatabases() override { SynchronizeAll({}, dummy_, dummy_); }
    void End() override {}

private:
    int dummy_ = 0;
};

struct World {
    QTemporaryDir dir;
    World()
    {
        mq::SetWorkDir(dir.path());
        mq::SetProcessMessagesHook([] {});
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World world;
    if (size < 1)
        return 0;
    QDir(world.dir.path()).removeRecursively();
    QDir().mkpath(world.dir.path());
    mq::WriteFileAtomic(mq::EnsureDir(QStringLiteral("DATA/VCL")) + QStringLiteral("/V001.VCB"), kDatabase);
    mq::WriteFileAtomic(mq::ResolvePath(QStringLiteral("DATA/VCL/V001.TRE")), QByteArray("tree"));

    ChangingMerge merge;
    TReklama reklama{QString()};
    bool finished = false;
    QByteArray sent;
    TSyncProtocolHooks hooks;
    hooks.Write = [&](const QByteArray& b) {
        sent += b;
        return true;
    };
    hooks.Finished = [&] { finished = true; };
    TSyncProtocol protocol(merge, hooks, &reklama);
    protocol.Connected();
    const std::size_t block = 1 + data[0] % 64;
    for (std::size_t at = 1; at < size; at += block)
        protocol.AppendReceived(reinterpret_cast<const char*>(data + at),
                                static_cast<qsizetype>(std::min(block, size - at)));
    protocol.Disconnected();
    Check(!protocol.Active());

    const QByteArray vcb = ReadDatabaseFile(mq::ResolvePath(QStringLiteral("DATA/VCL/V001.VCB")));
    if (finished) {
        Check(vcb == QByteArray("merged"));
        Check(sent.endsWith(QByteArray::fromHex("007F161821387162")));
    } else {
        Check(vcb == kDatabase); // nothing kept
    }
    // Nothing lands beside the data folder.
    for (const QString& name : QDir(world.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        Check(name == QStringLiteral("DATA"));
    return 0;
}
