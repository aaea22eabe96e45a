// Building the queues on large databases, beside the floor of one plain pass
// that copies the same cards:
// - Daily practice of a 1,000,000-card store with 200,000 cards due, in random order;
// - a folder test over a 100,000-card store (half of it in the picked folders),
//   in random order, with the event pump every fifth card.
#include "store/UDman.h"
#include "store/UZkouseni.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kToday = 46368;
constexpr int kFolders = 10;

// The cards' texts come from a pool of strings; a copy of a card shares them
// (a reference count each), as every copy of a card in the program does.
QString PoolText(std::mt19937& rng)
{
    std::uniform_int_distribution<int> length(8, 40);
    std::uniform_int_distribution<int> letter(0x61, 0x7A);
    QString t(length(rng), Qt::Uninitialized);
    for (QChar& c : t)
        c = QChar(static_cast<char16_t>(letter(rng)));
    return t;
}

// `cards` cards; `due` of them (spread at random) learnt and due today or
// earlier, the rest new, off the Daily practice, or due later.
TDMan* MakeStore(int cards, int due)
{
    std::mt19937 rng(20261212);
    std::vector<QString> pool;
    for (int i = 0; i < 4096; ++i)
        pool.push_back(PoolText(rng));
    auto* s = new TDMan;
    s->CardTable.reserve(static_cast<std::size_t>(cards));
    std::vector<bool> isDue(static_cast<std::size_t>(cards), false);
    for (int i = 0; i < due; ++i)
        isDue[static_cast<std::size_t>(i)] = true;
    std::shuffle(isDue.begin(), isDue.end(), rng);
    std::uniform_int_distribution<int> text(0, 4095), folder(1, kFolders), other(0, 2), ahead(1, 300), back(0, 60);
    for (int i = 0; i < cards; ++i) {
        TVocabulary c;
        c.Index = i;
        c.CardId = i + 1;
        c.BranchPath = {static_cast<std::uint8_t>(folder(rng)), static_cast<std::uint8_t>(folder(rng))};
        c.Question = pool[static_cast<std::size_t>(text(rng))];
        c.Answer = pool[static_cast<std::size_t>(text(rng))];
        if (isDue[static_cast<std::size_t>(i)]) {
            c.LearningState = 2;
            c.DueDay = kToday - back(rng);
        } else {
            const int kind = other(rng);
            c.LearningState = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 3 : 2);
            c.DueDay = kind == 2 ? kToday + ahead(rng) : kToday - back(rng);
        }
        c.KnowledgeLevel = static_cast<std::int32_t>(rng() % 30001);
        s->CardTable.push_back(std::move(c));
    }
    s->Header.HighestCardId = cards;
    return s;
}

TDMan& DailyStore()
{
    static TDMan* store = MakeStore(1000000, 200000);
    return *store;
}

TDMan& FolderStore()
{
    static TDMan* store = MakeStore(100000, 20000);
    return *store;
}

// The picked folders: top folders 1 to 5 with everything below them.
std::vector<TBranchPath> PickedFolders()
{
    std::vector<TBranchPath> paths;
    for (std::uint8_t f = 1; f <= kFolders / 2; ++f)
        paths.push_back(TBranchPath{f});
    return paths;
}

void BM_DailyPracticeFloor(benchmark::State& state)
{
    const tData& cards = DailyStore().CardTable;
    for (auto _ : state) {
        std::vector<TVocabulary> copies;
        copies.reserve(200000);
        for (const TVocabulary& c : cards) {
            if (c.DueDay <= kToday && c.LearningState == 2)
                copies.push_back(c);
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_DailyPracticeFloor)->Unit(benchmark::kMillisecond);

void DailyPractice(benchmark::State& state, std::int32_t randomOrder)
{
    DMan = &DailyStore();
    TZkouseni engine;
    engine.SetStore(DMan);
    engine.Options.randomOrder = randomOrder;
    for (auto _ : state) {
        engine.GenerateDailyPractice(kToday + 0.5);
        benchmark::DoNotOptimize(engine.FrontIndex());
    }
    state.counters["queue"] = engine.QueueLength();
    engine.Clear();
    DMan = nullptr;
}

void BM_DailyPracticeRandomOrder(benchmark::State& state) { DailyPractice(state, 1); }
BENCHMARK(BM_DailyPracticeRandomOrder)->Unit(benchmark::kMillisecond);

void BM_DailyPracticeTableOrder(benchmark::State& state) { DailyPractice(state, 0); }
BENCHMARK(BM_DailyPracticeTableOrder)->Unit(benchmark::kMillisecond);

void BM_FolderTestFloor(benchmark::State& state)
{
    const tData& cards = FolderStore().CardTable;
    for (auto _ : state) {
        std::vector<TVocabulary> copies;
        for (const TVocabulary& c : cards) {
            if (c.BranchPath[0] >= 1 && c.BranchPath[0] <= kFolders / 2)
                copies.push_back(c);
        }
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_FolderTestFloor)->Unit(benchmark::kMillisecond);

void BM_FolderTestRandomOrder(benchmark::State& state)
{
    DMan = &FolderStore();
    TZkouseni engine;
    engine.SetStore(DMan);
    const std::vector<TBranchPath> paths = PickedFolders();
    for (auto _ : state) {
        std::uint8_t capReached = 0;
        engine.StartTest(kModeAllCards, 0, 1, 0, 0, paths, 1, 0, capReached);
        benchmark::DoNotOptimize(engine.FrontIndex());
    }
    state.counters["queue"] = engine.QueueLength();
    engine.Clear();
    DMan = nullptr;
}
BENCHMARK(BM_FolderTestRandomOrder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
