// The sync merge of one large database: the PC's and the phone's copies of
// 100,000 and of 1,000,000 cards in 2,000 folders, a third of the cards
// changed on each side (so some on both, which asks questions answered at
// once), new cards and folders on each side, a few cards and folders deleted.
// The merge must grow with the cards and no faster (the same time a card at
// both sizes) and take 1,000,000 cards in under 300 ms. The floor is loading
// both copies (cards and trees) from their bytes.
#include "BenchData.h"
#include "store/UReklama.h"
#include "sync/ULogicSync.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>

namespace {

using bench::RandomText;

constexpr int kFolders = 2000;
constexpr int kNewFolders = 20;

struct Side {
    QByteArray vcb, tre;
};

struct Pair {
    Side pc, phone;
};

// Folder levels in display order: at most eight levels, at most 125 in a folder.
// The top level keeps room for the new folders of both sides.
std::vector<int> FolderLevels(std::mt19937& rng)
{
    std::vector<int> levels;
    std::array<int, 8> children{};
    int previous = -1;
    while (static_cast<int>(levels.size()) < kFolders) {
        std::vector<int> open;
        for (int l = 0; l <= (previous < 0 ? 0 : std::min(previous + 1, 7)); ++l)
            if (children[static_cast<std::size_t>(l)] < (l == 0 ? 100 : 125))
                open.push_back(l);
        const int level = open[static_cast<std::size_t>(
            std::uniform_int_distribution<int>(0, static_cast<int>(open.size()) - 1)(rng))];
        ++children[static_cast<std::size_t>(level)];
        for (int k = level + 1; k < 8; ++k)
            children[static_cast<std::size_t>(k)] = 0;
        levels.push_back(level);
        previous = level;
    }
    return levels;
}

Side MakeSide(const std::vector<int>& baseLevels, std::uint32_t seed, const QString& name, int cards)
{
    const int newCards = cards / 50;
    std::mt19937 rng(seed);
    std::vector<int> levels = baseLevels;
    std::vector<std::int32_t> ids(levels.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<std::int32_t>(i + 1);
    // New folders at the top level, after the others.
    for (int k = 1; k <= kNewFolders; ++k) {
        levels.push_back(0);
        ids.push_back(kFolders + k);
    }
    std::vector<TTreeNode> nodes;
    std::vector<TBranchRecord> table;
    std::vector<TBranchPath> paths;
    TBranchPath current{};
    std::array<int, 8> position{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto level = static_cast<std::size_t>(levels[i]);
        position[level] = (i == 0 || levels[i] > levels[i - 1]) ? 0 : position[level] + 1;
        current[level] = static_cast<std::uint8_t>(position[level] + 1);
        for (std::size_t k = level + 1; k < 8; ++k)
            current[k] = 0;
        paths.push_back(current);
        nodes.push_back(TTreeNode{levels[i], QStringLiteral("Folder %1").arg(ids[i]), static_cast<int>(i)});
        table.push_back(TBranchRecord{ids[i], 0, 0});
    }
    TFolderTree tree;
    tree.Assign(nodes, table);
    tree.MaxBranchId = kFolders + kNewFolders;
    tree.LastSyncBranchId = kFolders;

    TDMan store;
    store.Header.Name = name;
    store.Header.LastSyncCardId = cards;
    std::mt19937 base(7); // the same cards on both sides before the changes
    std::uniform_int_distribution<int> folder(0, kFolders - 1), state(0, 3), chance(0, 99);
    for (int id = 1; id <= cards + newCards; ++id) {
        TVocabulary c;
        const bool isNew = id > cards;
        c.CardId = id;
        c.BranchPath = paths[static_cast<std::size_t>(isNew ? folder(rng) : folder(base))];
        c.LearningState = static_cast<std::uint8_t>(state(base));
        c.Question = RandomText(base);
        c.Answer = RandomText(base);
        c.DueDay = 46000 + folder(base) % 300;
        c.QuestionLanguage = 8;
        c.AnswerLanguage = 0;
        if (!isNew && chance(rng) < 2)
            continue; // deleted on this side
        if (!isNew && chance(rng) < 33) {
            if (chance(rng) < 50) {
                c.LearningState = static_cast<std::uint8_t>(state(rng));
                c.StateChanged = 1;
            } else {
                c.Question = RandomText(rng);
                c.TextsChanged = 1;
            }
        }
        c.Index = static_cast<std::int32_t>(store.CardTable.size());
        store.CardTable.push_back(std::move(c));
    }
    store.Header.HighestCardId = cards + newCards;
    Side s;
    s.vcb = store.SaveToBytes();
    s.tre = tree.SaveToBytes(store);
    return s;
}

// The pair of `cards` cards, made once.
const Pair& LargePair(int cards)
{
    static std::map<int, Pair> pairs;
    if (!pairs.count(cards)) {
        std::mt19937 rng(20261212);
        const std::vector<int> levels = FolderLevels(rng);
        pairs[cards] = Pair{MakeSide(levels, 1, QStringLiteral("Benchmark"), cards),
                            MakeSide(levels, 2, QStringLiteral("Benchmark"), cards)};
    }
    return pairs[cards];
}

class Answers : public TSyncQuestions {
public:
    int StampMismatch(const QString&) override { return 3; }
    int DatabaseName(const QString&, const QString&) override { return 1; }
    int FolderName(const QString&, const QString&, const QString&) override { return 1; }
    bool CardContent(const TVocabulary& first, const TVocabulary&, const QString&, bool, bool,
                     TSyncCardChoice& choice) override
    {
        choice.Question = first.Question;
        choice.Answer = first.Answer;
        return true;
    }
};

struct Fixture {
    TDMan store;
    TFolderTree tree;
    TReklama reklama;
    Answers answers;
    TLogicSync sync{store, tree, reklama, answers};
    tData copy; // the floor's

    void Load(const Pair& p)
    {
        sync.PcCopy.LoadFromBytes(p.pc.vcb);
        sync.PhoneCopy.LoadFromBytes(p.phone.vcb);
        std::int32_t phoneMax = 0;
        sync.PcNodes = TLogicSync::ReadTree(p.pc.tre, sync.PcMaxBranchId, sync.PcTreeLastSyncId);
        sync.PhoneNodes = TLogicSync::ReadTree(p.phone.tre, phoneMax, sync.PhoneTreeLastSyncId);
    }
};

// Each run starts from copies just loaded; what a run leaves is freed outside
// the time (the program frees it with the next database). The counter
// ns_per_card is the time a card: the same at both sizes for linear work.
template <typename Timed> void Run(benchmark::State& state, bool timeLoad, Timed timed)
{
    const Pair& p = LargePair(static_cast<int>(state.range(0)));
    double ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>();
        const auto start = std::chrono::steady_clock::now();
        if (timeLoad)
            state.ResumeTiming();
        f->Load(p);
        const auto loaded = std::chrono::steady_clock::now();
        if (!timeLoad)
            state.ResumeTiming();
        timed(*f);
        state.PauseTiming();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - (timeLoad ? start : loaded))
                  .count();
        f.reset();
        state.ResumeTiming();
    }
    state.counters["ns_per_card"] = ns / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0));
}

void BM_LoadBothCopies_Floor(benchmark::State& state)
{
    Run(state, true, [](Fixture& f) { benchmark::DoNotOptimize(f.sync.PhoneCopy.CardTable.data()); });
}
BENCHMARK(BM_LoadBothCopies_Floor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The folder and card merge alone.
void BM_MergeBranchTree(benchmark::State& state)
{
    std::size_t cards = 0, folders = 0;
    Run(state, false, [&](Fixture& f) {
        f.sync.MergeBranchTree();
        cards = f.sync.MergedCards.size();
        folders = f.sync.MergedNodes.size();
    });
    state.counters["cards"] = static_cast<double>(cards);
    state.counters["folders"] = static_cast<double>(folders);
}
BENCHMARK(BM_MergeBranchTree)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The floor of a merge: a new table of as many cards as the merge makes, each
// a copy of a PC card, in the table's order.
void BM_FloorCopyTable(benchmark::State& state)
{
    Run(state, false, [](Fixture& f) {
        f.copy = f.sync.PcCopy.CardTable;
        benchmark::DoNotOptimize(f.copy.data());
    });
}
BENCHMARK(BM_FloorCopyTable)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The merge of the loaded copies, handed to the editor's store (aim: 1,000,000
// cards in under 300 ms).
void BM_MergeAndHandOver(benchmark::State& state)
{
    Run(state, false, [](Fixture& f) {
        f.sync.MergeBranchTree();
        f.sync.HandOver();
        benchmark::DoNotOptimize(f.store.CardTable.data());
    });
}
BENCHMARK(BM_MergeAndHandOver)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Loading both copies, merging and handing the result to the editor's store.
void BM_LoadMergeHandOver(benchmark::State& state)
{
    Run(state, true, [](Fixture& f) {
        f.sync.MergeBranchTree();
        f.sync.HandOver();
        benchmark::DoNotOptimize(f.store.CardTable.data());
    });
}
BENCHMARK(BM_LoadMergeHandOver)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
