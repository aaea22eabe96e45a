// The card store on a large database: 100,000 cards in 50 folders, either with
// texts of 10 to 60 units (Arg 0) or with short real-looking texts, median about
// 15 units a side (Arg 1), where the fixed cost of each card dominates. Loading
// and saving are measured beside the floor, reading and writing the same file's
// bytes with nothing done to them. In a loop both the load and the floor run in
// a heap that earlier iterations grew, so the floor reads into one reused
// buffer; the Fresh figures do each once in a new process instead.
#include "BenchData.h"
#include "FreshProcess.h"
#include "common/FileIo.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using bench::RandomText;

constexpr int kCards = 100000;
constexpr int kFolders = 50;
constexpr int kSelected = 10000;

// A word or short phrase as people type them: lower-case letters, now and then
// an accented one, words of 2 to 9 letters; lengths spread around 15 units.
QString ShortRealText(std::mt19937& rng)
{
    std::lognormal_distribution<double> length(std::log(15.0), 0.6);
    std::uniform_int_distribution<int> wordLength(2, 9), letter(0, 25), accent(0, 19);
    static const char16_t accented[] =
        u"\u00e1\u010d\u010f\u00e9\u011b\u00ed\u0148\u00f3\u0159\u0161\u0165\u00fa\u016f\u00fd\u017e";
    const int n = std::clamp(static_cast<int>(length(rng)), 1, 200);
    QString t;
    t.reserve(n);
    while (t.size() < n) {
        if (!t.isEmpty())
            t += u' ';
        for (int k = wordLength(rng); k > 0 && t.size() < n; --k) {
            const int a = accent(rng);
            t += a < 15 && letter(rng) < 3 ? QChar(accented[a]) : QChar(char16_t(u'a' + letter(rng)));
        }
    }
    return t;
}

TDMan MakeStore(bool shortTexts)
{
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
        c.Question = shortTexts ? ShortRealText(rng) : RandomText(rng);
        c.Answer = shortTexts ? ShortRealText(rng) : RandomText(rng);
        s.AddWord(c);
        s.CardTable.back().DueDay = today + due(rng);
    }
    return s;
}

const TDMan& LargeStore()
{
    static const TDMan store = MakeStore(false);
    return store;
}

struct Files {
    QTemporaryDir dir;
    QString path[2];
    QByteArray bytes[2];
    Files()
    {
        for (int k = 0; k < 2; ++k) {
            path[k] = dir.filePath(k == 0 ? QStringLiteral("V001.VCB") : QStringLiteral("V002.VCB"));
            TDMan s = k == 0 ? LargeStore() : MakeStore(true);
            s.SaveToFile(path[k]);
            bytes[k] = ReadDatabaseFile(path[k]);
        }
    }
};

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
    buffer.resize(static_cast<std::size_t>(file.size()));
    if (file.read(buffer.data(), file.size()) != file.size())
        std::abort();
}

[[maybe_unused]] const bool registered = [] {
    fresh::Steps()["floor"] = [](const std::string& path) {
        std::vector<char> buffer;
        ReadInto(QString::fromStdString(path), buffer);
        benchmark::DoNotOptimize(buffer.data());
    };
    fresh::Steps()["load"] = [](const std::string& path) {
        auto s = std::make_unique<TDMan>();
        s->LoadFromFile(QString::fromStdString(path));
        benchmark::DoNotOptimize(s->CardTable.data());
        // The store stays: its memory is what the figure is about.
        s.release();
    };
    return true;
}();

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
    const auto k = static_cast<std::size_t>(state.range(0));
    std::vector<char> buffer;
    for (auto _ : state) {
        ReadInto(f.path[k], buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes[k].size());
}

void BM_FreshFloorRead(benchmark::State& state)
{
    Files& f = TheFiles();
    const auto k = static_cast<std::size_t>(state.range(0));
    fresh::Measure(state, "floor", f.path[k].toStdString(), static_cast<double>(f.bytes[k].size()));
}

void BM_FreshLoad(benchmark::State& state)
{
    Files& f = TheFiles();
    const auto k = static_cast<std::size_t>(state.range(0));
    fresh::Measure(state, "load", f.path[k].toStdString(), static_cast<double>(f.bytes[k].size()));
}

void BM_Load(benchmark::State& state)
{
    Files& f = TheFiles();
    const auto k = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        auto s = std::make_unique<TDMan>();
        s->LoadFromFile(f.path[k]);
        benchmark::DoNotOptimize(s->CardTable.data());
        FreeOutsideTiming(state, s);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes[k].size());
}

// Decoding alone, the file's bytes already in memory.
void BM_LoadFromBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    const auto k = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        auto s = std::make_unique<TDMan>();
        s->LoadFromBytes(f.bytes[k]);
        benchmark::DoNotOptimize(s->CardTable.data());
        FreeOutsideTiming(state, s);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes[k].size());
}

// The floor of saving: the same bytes written the same atomic way.
void BM_FloorWriteBytes(benchmark::State& state)
{
    Files& f = TheFiles();
    const QString path = f.dir.filePath(QStringLiteral("floor.VCB"));
    for (auto _ : state)
        mq::WriteFileAtomic(path, f.bytes[0]);
    state.SetBytesProcessed(state.iterations() * f.bytes[0].size());
}

void BM_Save(benchmark::State& state)
{
    Files& f = TheFiles();
    TDMan s = LargeStore();
    const QString path = f.dir.filePath(QStringLiteral("save.VCB"));
    for (auto _ : state)
        s.SaveToFile(path);
    state.SetBytesProcessed(state.iterations() * f.bytes[0].size());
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

// Arg 0: texts of 10 to 60 units; Arg 1: short real-looking texts.
BENCHMARK(BM_FloorReadBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshFloorRead)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshLoad)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWriteBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountDueWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputeForecast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteSelectedWords)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return fresh::Main(argc, argv); }
