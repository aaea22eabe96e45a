// Opening and saving a large database: 100,000 cards (texts of 10 to 60 units)
// in 2,000 folders, eight levels deep in places. The floor is the plain read
// (and atomic write) of the same two files' bytes with nothing done to them. In
// a loop both the open and the floor run in a heap that earlier iterations
// grew, so the floor reads into buffers it reuses; the Fresh figures do each
// once in a new process instead.
#include "BenchData.h"
#include "FreshProcess.h"
#include "common/FileIo.h"
#include "store/DatabasePair.h"
#include "store/UFolderTree.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using bench::RandomText;

// The folder count also bounds the folder pick below, so `AllPaths()` must return at least
// kFolders paths or the card loop indexes past its end.
constexpr int kCards = 100000;
constexpr int kFolders = 2000;

struct Database {
    TFolderTree tree;
    TDMan store;
};

// Built once, on the first call, from a fixed seed, so every run and every benchmark sees the same
// cards. Callers that need their own copy take one from the const reference.
const Database& LargeDatabase()
{
    static const Database db = [] {
        std::mt19937 rng(20261212);
        Database d;
        d.store.Header.Name = QStringLiteral("Benchmark");
        bench::GrowLargeTree(d.tree, rng, kFolders);
        const std::vector<TBranchPath> paths = d.tree.AllPaths();
        // LearningState is drawn from 0 to 3 inclusive, and each card's folder is one of the first
        // kFolders paths.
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

// Saves the large database once under the base name V001 in its own temporary folder, then keeps
// the bytes of both files in memory. The floor write can then write exactly what the save
// produced.
struct Files {
    QTemporaryDir dir;
    QString base;
    QByteArray vcb, tre;
    Files()
    {
        base = dir.filePath(QStringLiteral("V001"));
        Database d = LargeDatabase();
        KliknutiNaUlozStrom2(d.tree, d.store, base);
        vcb = ReadDatabaseFile(base + QStringLiteral(".VCB"));
        tre = ReadDatabaseFile(base + QStringLiteral(".TRE"));
    }
    // The size of both files together, used to scale every open, read and save figure, so their
    // bytes per second compare directly.
    qint64 Bytes() const { return vcb.size() + tre.size(); }
};

// The first benchmark that calls this pays for building and saving the database, before its timing
// loop starts.
Files& TheFiles()
{
    static Files f;
    return f;
}

// The plain read into a buffer the caller keeps.
void ReadInto(const QString& path, std::vector<char>& buffer)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    // Resizing to the file's size reallocates only when the buffer is smaller. A read shorter than
    // the size aborts the whole run rather than timing a partial read.
    buffer.resize(static_cast<std::size_t>(file.size()));
    if (file.read(buffer.data(), file.size()) != file.size())
        std::abort();
}

void BM_FloorReadBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    std::vector<char> vcb, tre;
    for (auto _ : state) {
        ReadInto(f.base + QStringLiteral(".VCB"), vcb);
        ReadInto(f.base + QStringLiteral(".TRE"), tre);
        benchmark::DoNotOptimize(vcb.data());
        benchmark::DoNotOptimize(tre.data());
    }
    state.SetBytesProcessed(state.iterations() * f.Bytes());
}

// Runs during static initialisation, before main, and fills fresh::Steps() under the names that
// BM_FreshFloorRead and BM_FreshOpen pass to fresh::Measure.
[[maybe_unused]] const bool registered = [] {
    fresh::Steps()["floor"] = [](const std::string& base) {
        // Unlike BM_FloorReadBytes, each call starts with empty buffers.
        std::vector<char> vcb, tre;
        ReadInto(QString::fromStdString(base) + QStringLiteral(".VCB"), vcb);
        ReadInto(QString::fromStdString(base) + QStringLiteral(".TRE"), tre);
        benchmark::DoNotOptimize(vcb.data());
        benchmark::DoNotOptimize(tre.data());
    };
    fresh::Steps()["open"] = [](const std::string& base) {
        auto d = std::make_unique<Database>();
        KliknutiNaOtevriDatabazi(d->tree, d->store, QString::fromStdString(base));
        benchmark::DoNotOptimize(d->store.CardTable.data());
        // The database stays open: its memory is what the figure is about.
        d.release();
    };
    return true;
}();

void BM_FreshFloorRead(benchmark::State& state)
{
    Files& f = TheFiles();
    fresh::Measure(state, "floor", f.base.toStdString(), static_cast<double>(f.Bytes()));
}

void BM_FreshOpen(benchmark::State& state)
{
    Files& f = TheFiles();
    fresh::Measure(state, "open", f.base.toStdString(), static_cast<double>(f.Bytes()));
}

// Each iteration opens into a newly allocated Database, so no state carries over from the previous
// open.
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

// Reloads the same tree object each iteration. The counters are taken after the loop from the last
// load. Level is counted from zero, so nodes down to Level 7 report 8 levels.
void BM_OpenTreeOnly(benchmark::State& state)
{
    Files& f = TheFiles();
    TFolderTree tree;
    for (auto _ : state) {
        tree.LoadFromFile(f.base + QStringLiteral(".TRE"));
        benchmark::DoNotOptimize(tree.Count());
    }
    // Only the .TRE file is read here, so only its bytes are counted.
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
    // Writes under the base name "floor", so the V001 files that the open benchmarks read are
    // never overwritten.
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
    // The copy is made once, outside the loop. Saving to V002 leaves V001 as the files the reads
    // and opens use, while the byte count still comes from V001's sizes.
    Database d = LargeDatabase();
    const QString base = f.dir.filePath(QStringLiteral("V002"));
    for (auto _ : state)
        KliknutiNaUlozStrom2(d.tree, d.store, base);
    state.SetBytesProcessed(state.iterations() * f.Bytes());
}

void BM_AllPaths(benchmark::State& state)
{
    const Database& d = LargeDatabase();
    // Passing the returned vector to DoNotOptimize keeps the path list from being discarded
    // unused.
    for (auto _ : state)
        benchmark::DoNotOptimize(d.tree.AllPaths());
}

} // namespace

BENCHMARK(BM_FloorReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshFloorRead)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshOpen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTreeOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorWriteBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllPaths)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return fresh::Main(argc, argv); }
