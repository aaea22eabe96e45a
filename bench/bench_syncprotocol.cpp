// A whole phone exchange over a local socket pair: the simulated phone sends a
// package of 10 MB, the PC unpacks it, takes its snapshot and sends its own
// package of 10 MB back. The merge is a stand-in (it has its own benchmark).
// The floor is the work every exchange must do, with no protocol: the phone
// reads its files and the PC its own, 10 MB each way through the same kind of
// socket pair, the PC stores the phone's package and keeps its backup copy of
// its own files, and the phone stores the PC's package. Copying the 20 MB
// through the socket pair alone is shown beside it.
#include "BenchData.h"
#include "PhoneSim.h"

#include "common/EventPump.h"
#include "common/Paths.h"
#include "store/UReklama.h"
#include "sync/USyncProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

constexpr qsizetype kPackage = 10 * 1024 * 1024;

QByteArray RandomBytes(qsizetype n, unsigned seed)
{
    std::mt19937 rng(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = static_cast<char>(rng());
    return b;
}

// A database pair of about `bytes` that opens: the PC checks every database of
// the phone's package before it keeps any of it, so random bytes would be
// refused before the exchange that is measured.
void WriteDatabasePair(const QString& base, qsizetype bytes, unsigned seed)
{
    const auto make = [seed](int cards) {
        std::mt19937 rng(seed);
        TFolderTree tree;
        bench::GrowLargeTree(tree, rng, 50);
        const std::vector<TBranchPath> paths = tree.AllPaths();
        TDMan store;
        store.Header.Name = QStringLiteral("Exchange");
        std::uniform_int_distribution<std::size_t> pick(0, paths.size() - 1);
        for (int i = 0; i < cards; ++i) {
            TVocabulary c;
            c.BranchPath = paths[pick(rng)];
            c.Question = bench::RandomText(rng, 10, 60);
            c.Answer = bench::RandomText(rng, 10, 60);
            store.AddWord(c);
        }
        return std::make_pair(store.SaveToBytes(), tree.SaveToBytes(store));
    };
    constexpr int kSample = 2000;
    const qsizetype sample = make(kSample).first.size();
    const auto [cards, folders] = make(static_cast<int>(kSample * bytes / sample));
    bench::WriteFile(base + QStringLiteral(".VCB"), cards);
    bench::WriteFile(base + QStringLiteral(".TRE"), folders);
}

bool SendAll(int fd, const char* data, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, static_cast<std::size_t>(size - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    return true;
}

class NoMerge : public TSyncMerge {
public:
    void Begin() override {}
    void SynchronizeAll(const QStringList&, int&, int&) override {}
    void RestampAllDatabases() override {}
    void End() override {}
};

// Where the files go: memory where the machine offers it, so that the disk's
// speed does not hide the protocol's.
QString Scratch() { return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath(); }

void BM_FullExchange(benchmark::State& state)
{
    QTemporaryDir dir(Scratch() + QStringLiteral("/mq-bench-XXXXXX"));
    mq::SetWorkDir(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("DATA/VCL"));
    QDir(dir.path()).mkpath(QStringLiteral("phone"));
    WriteDatabasePair(dir.filePath(QStringLiteral("DATA/VCL/V001")), kPackage - 64, 1);
    WriteDatabasePair(dir.filePath(QStringLiteral("phone/V001")), kPackage - 64, 3);

    for (auto _ : state) {
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        NoMerge merge;
        TReklama reklama{QString()};
        TSyncProtocolHooks hooks;
        hooks.Write = [&](const QByteArray& b) { return SendAll(fds[0], b.constData(), b.size()); };
        TSyncProtocol protocol(merge, hooks, &reklama);
        QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
        std::vector<char> buffer(65536);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            const ssize_t n = ::recv(fds[0], buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n > 0)
                protocol.AppendReceived(buffer.data(), n);
        });
        std::atomic<bool> done{false};
        phonesim::Result result;
        phonesim::Options o;
        o.SendFolder = dir.filePath(QStringLiteral("phone"));
        std::thread phone([&] {
            result = phonesim::Run(fds[1], o);
            done = true;
            QMetaObject::invokeMethod(
                qApp, [] {}, Qt::QueuedConnection);
        });
        protocol.Connected();
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        phone.join();
        if (!result.Completed)
            state.SkipWithError(qPrintable(result.Error));
        ::close(fds[0]);
        ::close(fds[1]);
    }
    state.SetBytesProcessed(state.iterations() * 2 * kPackage);
}
BENCHMARK(BM_FullExchange)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Not a floor of the issue but the part of the exchange that is no protocol:
// the same file work (the phone reads its folder and stores the PC's package;
// the PC unpacks, takes its snapshot and packs) without a byte on a socket.
void BM_FileWorkAlone(benchmark::State& state)
{
    QTemporaryDir dir(Scratch() + QStringLiteral("/mq-bench-XXXXXX"));
    mq::SetWorkDir(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("DATA/VCL"));
    QDir(dir.path()).mkpath(QStringLiteral("phone"));
    WriteDatabasePair(dir.filePath(QStringLiteral("DATA/VCL/V001")), kPackage - 64, 1);
    WriteDatabasePair(dir.filePath(QStringLiteral("phone/V001")), kPackage - 64, 3);
    for (auto _ : state) {
        const QByteArray phonePackage =
            phonesim::EncodePackage(phonesim::ReadFolder(dir.filePath(QStringLiteral("phone"))));
        THardDiskSync disk;
        disk.DeleteAllFiles(mq::EnsureDir(QStringLiteral("DATA/BackUpMobil")));
        disk.SetBuffer(phonePackage, phonePackage.size());
        disk.Unpack();
        disk.PcSnapshot();
        qint64 length = 0;
        QByteArray pcPackage;
        disk.Pack(length, pcPackage);
        phonesim::Files files;
        phonesim::DecodePackage(pcPackage, files);
        for (const auto& [name, bytes] : files)
            bench::WriteFile(dir.filePath(QStringLiteral("phone/") + name), bytes);
        benchmark::DoNotOptimize(pcPackage.data());
    }
    state.SetBytesProcessed(state.iterations() * 2 * kPackage);
}
BENCHMARK(BM_FileWorkAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

QByteArray ReadWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

void WriteWhole(const QString& path, const char* data, qsizetype size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data, size) != size)
        std::abort();
}

qsizetype ReceiveAll(int fd, std::vector<char>& into, qsizetype size)
{
    into.resize(static_cast<std::size_t>(size));
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::recv(fd, into.data() + got, static_cast<std::size_t>(size - got), 0);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

// The floor: the files read on both sides, 10 MB one way and 10 MB back, the
// phone's package stored and the PC's backup copy made on the PC, the PC's
// package stored on the phone.
void BM_Floor_SocketAndFileWork(benchmark::State& state)
{
    QTemporaryDir dir(Scratch() + QStringLiteral("/mq-bench-XXXXXX"));
    for (const char* folder : {"pc", "phone", "pcBackup", "fromPhone"})
        QDir(dir.path()).mkpath(QString::fromLatin1(folder));
    WriteWhole(dir.filePath(QStringLiteral("pc/V001.VCB")), RandomBytes(kPackage, 1).constData(), kPackage);
    WriteWhole(dir.filePath(QStringLiteral("phone/V001.VCB")), RandomBytes(kPackage, 3).constData(), kPackage);
    for (auto _ : state) {
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        std::thread phone([&] {
            const QByteArray mine = ReadWhole(dir.filePath(QStringLiteral("phone/V001.VCB")));
            SendAll(fds[1], mine.constData(), mine.size());
            std::vector<char> pcPackage;
            const qsizetype got = ReceiveAll(fds[1], pcPackage, kPackage);
            WriteWhole(dir.filePath(QStringLiteral("phone/V001.VCB")), pcPackage.data(), got);
        });
        std::vector<char> phonePackage;
        const qsizetype got = ReceiveAll(fds[0], phonePackage, kPackage);
        WriteWhole(dir.filePath(QStringLiteral("fromPhone/V001.VCB")), phonePackage.data(), got);
        const QByteArray mine = ReadWhole(dir.filePath(QStringLiteral("pc/V001.VCB")));
        WriteWhole(dir.filePath(QStringLiteral("pcBackup/V001.VCB")), mine.constData(), mine.size());
        SendAll(fds[0], mine.constData(), mine.size());
        phone.join();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    state.SetBytesProcessed(state.iterations() * 2 * kPackage);
}
BENCHMARK(BM_Floor_SocketAndFileWork)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// 10 MB one way, then 10 MB back, through a socket pair: the traffic alone.
void BM_Floor_Copy20MB(benchmark::State& state)
{
    const QByteArray payload = RandomBytes(kPackage, 5);
    for (auto _ : state) {
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        std::thread other([&] {
            std::vector<char> buffer(65536);
            qsizetype got = 0;
            while (got < kPackage) {
                const ssize_t n = ::recv(fds[1], buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    return;
                got += n;
            }
            SendAll(fds[1], payload.constData(), payload.size());
        });
        SendAll(fds[0], payload.constData(), payload.size());
        std::vector<char> buffer(65536);
        qsizetype got = 0;
        while (got < kPackage) {
            const ssize_t n = ::recv(fds[0], buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            got += n;
        }
        other.join();
        ::close(fds[0]);
        ::close(fds[1]);
    }
    state.SetBytesProcessed(state.iterations() * 2 * kPackage);
}
BENCHMARK(BM_Floor_Copy20MB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
