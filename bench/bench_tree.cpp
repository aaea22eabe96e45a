// Opening and saving a large database: 100,000 cards (texts of 10 to 60 units)
// in 2,000 folders, eight levels deep in places. The floor is the plain read
// (and atomic write) of the same two files' bytes with nothing done to them.
#include "common/FileIo.h"
#include "store/UFolderTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>

namespace {

constexpr int kCards = 100000;
constexpr int kFolders = 2000;

QString RandomText(std::mt19937& rng, int shortest, int longest)
{
    std::uniform_int_distribution<int> length(shortest, longest);
    std::uniform_int_distribution<int> letter(0x61, 0x17E);
    QString t(length(rng), Qt::Uninitialized);
    for (QChar& c : t)
        c = QChar(static_cast<char16_t>(letter(rng)));
    return t;
}

struct Database {
    TFolderTree tree;
    TDMan store;
};

// Folders hang under a random earlier folder; every 50th starts a chain down to
// the eighth level, so the deepest paths are exercised too.
const Database& LargeDatabase()
{
    static const Database db = [] {
        std::mt19937 rng(20261212);
        Database d;
        d.store.Header.Name = QStringLiteral("Benchmark");
        while (d.tree.Count() < kFolders) {
            const int count = d.tree.Count();
            if (count == 0 || count % 40 == 0) {
                d.tree.NewRootBranch(RandomText(rng, 3, 20));
                continue;
            }
            int parent = std::uniform_int_distribution<int>(0, count - 1)(rng);
            if (count % 50 == 1) {
                parent = count - 1;
                while (d.tree.Node(parent).Level < 7 && d.tree.Count() < kFolders)
                    parent = d.tree.NewSubBranch(parent, RandomText(rng, 3, 20));
                continue;
            }
            if (d.tree.Node(parent).Level < 7 && d.tree.ChildCount(parent) < 125)
                d.tree.NewSubBranch(parent, RandomText(rng, 3, 20));
        }
        const std::vector<TBranchPath> paths = d.tree.AllPaths();
        std::uniform_int_distribution<int> folder(0, kFolders - 1), state(0, 3);
        for (int i = 0; i < kCards; ++i) {
            TVocabulary c;
            c.BranchPath = paths[static_cast<std::size_t>(folder(rng))];
            c.LearningState = static_cast<std::uint8_t>(state(rng));
            c.Question = RandomText(rng, 10, 60);
            c.Answer = RandomText(rng, 10, 60);
            d.store.AddWord(c);
        }
        return d;
    }();
    return db;
}

struct Files {
    QTemporaryDir dir;
    QString base;
    QByteArray vcb, tre;
    Files()
    {
        base = dir.filePath(QStringLiteral("V001"));
        Database d = LargeDatabase();
        KliknutiNaUlozStrom2(d.tree, d.store, base);
        vcb = mq::ReadWholeFile(base + QStringLiteral(".VCB"));
        tre = mq::ReadWholeFile(base + QStringLiteral(".TRE"));
    }
    qint64 Bytes() const { return vcb.size() + tre.size(); }
};

Files& TheFiles()
{
    static Files f;
    return f;
}

QByteArray ReadPlain(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void BM_FloorReadBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPlain(f.base + QStringLiteral(".VCB")));
        benchmark::DoNotOptimize(ReadPlain(f.base + QStringLiteral(".TRE")));
    }
    state.SetBytesProcessed(state.iterations() * f.Bytes());
}

void BM_Open(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        auto d = std::make_unique<Database>();
        KliknutiNaOtevriDatabazi(d->tree, d->store, f.base);
        benchmark::DoNotOptimize(d->store.CardTable.data());
        // Freeing belongs to closing the database, not to opening it.
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * f.Bytes());
}

void BM_OpenTreeOnly(benchmark::State& state)
{
    Files& f = TheFiles();
    TFolderTree tree;
    for (auto _ : state) {
        tree.LoadFromFile(f.base + QStringLiteral(".TRE"));
        benchmark::DoNotOptimize(tree.Count());
    }
    state.SetBytesProcessed(state.iterations() * f.tre.size());
    int deepest = 0;
    for (const TTreeNode& n : tree.Nodes())
        deepest = std::max(deepest, n.Level + 1);
    state.counters["folders"] = tree.Count();
    state.counters["levels"] = deepest;
}

void BM_FloorWriteBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    const QString base = f.dir.filePath(QStringLiteral("floor"));
    for (auto _ : state) {
        mq::WriteFileAtomic(base + QStringLiteral(".VCB"), f.vcb);
        mq::WriteFileAtomic(base + QStringLiteral(".TRE"), f.tre);
    }
    state.SetBytesProcessed(state.iterations() * f.Bytes());
}

void BM_Save(benchmark::State& state)
{
    Files& f = TheFiles();
    Database d = LargeDatabase();
    const QString base = f.dir.filePath(QStringLiteral("V002"));
    for (auto _ : state)
        KliknutiNaUlozStrom2(d.tree, d.store, base);
    state.SetBytesProcessed(state.iterations() * f.Bytes());
}

void BM_AllPaths(benchmark::State& state)
{
    const Database& d = LargeDatabase();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.tree.AllPaths());
}

} // namespace

BENCHMARK(BM_FloorReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTreeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorWriteBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPaths)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
