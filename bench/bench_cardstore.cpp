// The card store on a large database: 100,000 cards (texts of 10 to 60 units)
// in 50 folders. Loading and saving are measured beside the floor, reading and
// writing the same file's bytes with nothing done to them.
#include "common/FileIo.h"
#include "store/UDman.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kCards = 100000;
constexpr int kFolders = 50;
constexpr int kSelected = 10000;

QString RandomText(std::mt19937& rng)
{
    std::uniform_int_distribution<int> length(10, 60);
    std::uniform_int_distribution<int> letter(0x61, 0x17E); // Latin letters with Czech ones among them
    QString t(length(rng), Qt::Uninitialized);
    for (QChar& c : t)
        c = QChar(static_cast<char16_t>(letter(rng)));
    return t;
}

const TDMan& LargeStore()
{
    static const TDMan store = [] {
        std::mt19937 rng(20261212);
        TDMan s;
        s.Header.Name = QStringLiteral("Benchmark");
        s.Header.Language1 = 8;
        s.Header.Language2 = 0;
        std::uniform_int_distribution<int> folder(0, kFolders - 1), state(0, 3), due(-30, 400);
        const int today = 46368;
        for (int i = 0; i < kCards; ++i) {
            TVocabulary c;
            const int f = folder(rng);
            c.BranchPath = {static_cast<std::uint8_t>(1 + f / 10), static_cast<std::uint8_t>(1 + f % 10)};
            c.LearningState = static_cast<std::uint8_t>(state(rng));
            c.QuestionLanguage = 8;
            c.AnswerLanguage = 0;
            c.Question = RandomText(rng);
            c.Answer = RandomText(rng);
            s.AddWord(c);
            s.CardTable.back().DueDay = today + due(rng);
        }
        return s;
    }();
    return store;
}

struct Files {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    Files()
    {
        path = dir.filePath(QStringLiteral("V001.VCB"));
        TDMan s = LargeStore();
        s.SaveToFile(path);
        bytes = mq::ReadWholeFile(path);
    }
};

Files& TheFiles()
{
    static Files f;
    return f;
}

// Freeing a store belongs to closing its database, not to loading the next.
void FreeOutsideTiming(benchmark::State& state, std::unique_ptr<TDMan>& store)
{
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
}

void BM_FloorReadBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_Load(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        auto s = std::make_unique<TDMan>();
        s->LoadFromFile(f.path);
        benchmark::DoNotOptimize(s->CardTable.data());
        FreeOutsideTiming(state, s);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// Decoding alone, the file's bytes already in memory.
void BM_LoadFromBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        auto s = std::make_unique<TDMan>();
        s->LoadFromBytes(f.bytes);
        benchmark::DoNotOptimize(s->CardTable.data());
        FreeOutsideTiming(state, s);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// The floor of saving: the same bytes written the same atomic way.
void BM_FloorWriteBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    const QString path = f.dir.filePath(QStringLiteral("floor.VCB"));
    for (auto _ : state)
        mq::WriteFileAtomic(path, f.bytes);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_Save(benchmark::State& state)
{
    Files& f = TheFiles();
    TDMan s = LargeStore();
    const QString path = f.dir.filePath(QStringLiteral("save.VCB"));
    for (auto _ : state)
        s.SaveToFile(path);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_SaveToBytes(benchmark::State& state)
{
    TDMan s = LargeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.SaveToBytes());
}

void BM_CountDueWords(benchmark::State& state)
{
    const TDMan& s = LargeStore();
    for (auto _ : state)
        benchmark::DoNotOptimize(s.CountDueWords());
}

void BM_ComputeForecast(benchmark::State& state)
{
    TDMan s = LargeStore();
    for (auto _ : state) {
        s.ComputeForecast();
        benchmark::DoNotOptimize(s.Header.Forecast.data());
    }
}

void BM_DeleteSelectedWords(benchmark::State& state)
{
    TCardListSnapshot list;
    std::mt19937 rng(7);
    for (int i = 0; i < kCards; ++i)
        list.Captions.push_back(QString::number(i));
    list.SelectedFlags.assign(kCards, false);
    for (int n = 0; n < kSelected;) {
        const auto row = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, kCards - 1)(rng));
        if (!list.SelectedFlags[row]) {
            list.SelectedFlags[row] = true;
            ++n;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        TDMan s = LargeStore();
        state.ResumeTiming();
        s.DeleteSelectedWords(list, kCards);
        benchmark::DoNotOptimize(s.CardTable.data());
    }
}

} // namespace

BENCHMARK(BM_FloorReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWriteBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountDueWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputeForecast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteSelectedWords)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
