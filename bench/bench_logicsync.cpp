// The sync merge of one large database: the PC's and the phone's copies of
// 100,000 cards in 2,000 folders, a third of the cards changed on each side (so
// some on both, which asks questions answered at once), new cards and folders
// on each side, a few cards and folders deleted. The floor is loading both
// copies (cards and trees) from their bytes.
#include "BenchData.h"
#include "store/UReklama.h"
#include "sync/ULogicSync.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using bench::RandomText;

constexpr int kCards = 100000;
constexpr int kFolders = 2000;
constexpr int kNewCards = 2000;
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

Side MakeSide(const std::vector<int>& baseLevels, std::uint32_t seed, const QString& name)
{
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
    store.Header.LastSyncCardId = kCards;
    std::mt19937 base(7); // the same cards on both sides before the changes
    std::uniform_int_distribution<int> folder(0, kFolders - 1), state(0, 3), chance(0, 99);
    for (int id = 1; id <= kCards + kNewCards; ++id) {
        TVocabulary c;
        const bool isNew = id > kCards;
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
    store.Header.HighestCardId = kCards + kNewCards;
    Side s;
    s.vcb = store.SaveToBytes();
    s.tre = tree.SaveToBytes(store);
    return s;
}

const Pair& LargePair()
{
    static const Pair pair = [] {
        std::mt19937 rng(20261212);
        const std::vector<int> levels = FolderLevels(rng);
        return Pair{MakeSide(levels, 1, QStringLiteral("Benchmark")), MakeSide(levels, 2, QStringLiteral("Benchmark"))};
    }();
    return pair;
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

    void Load(const Pair& p)
    {
        sync.PcCopy.LoadFromBytes(p.pc.vcb);
        sync.PhoneCopy.LoadFromBytes(p.phone.vcb);
        std::int32_t phoneMax = 0;
        sync.PcNodes = TLogicSync::ReadTree(p.pc.tre, sync.PcMaxBranchId, sync.PcTreeLastSyncId);
        sync.PhoneNodes = TLogicSync::ReadTree(p.phone.tre, phoneMax, sync.PhoneTreeLastSyncId);
    }
};

void BM_LoadBothCopies_Floor(benchmark::State& state)
{
    const Pair& p = LargePair();
    for (auto _ : state) {
        Fixture f;
        f.Load(p);
        benchmark::DoNotOptimize(f.sync.PhoneCopy.CardTable.data());
    }
}
BENCHMARK(BM_LoadBothCopies_Floor)->Unit(benchmark::kMillisecond);

void BM_MergeBranchTree(benchmark::State& state)
{
    const Pair& p = LargePair();
    Fixture f;
    f.Load(p);
    for (auto _ : state) {
        f.sync.MergeBranchTree();
        benchmark::DoNotOptimize(f.sync.MergedCards.data());
    }
    state.counters["cards"] = static_cast<double>(f.sync.MergedCards.size());
    state.counters["folders"] = static_cast<double>(f.sync.MergedNodes.size());
}
BENCHMARK(BM_MergeBranchTree)->Unit(benchmark::kMillisecond);

// Loading both copies, merging and handing the result to the editor's store.
void BM_LoadMergeHandOver(benchmark::State& state)
{
    const Pair& p = LargePair();
    for (auto _ : state) {
        Fixture f;
        f.Load(p);
        f.sync.MergeBranchTree();
        f.sync.HandOver();
        benchmark::DoNotOptimize(f.store.CardTable.data());
    }
}
BENCHMARK(BM_LoadMergeHandOver)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
