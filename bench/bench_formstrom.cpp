// The tree form over a large database: 100,000 cards in 2,000 folders, eight
// levels deep in places. Mirroring the whole tree into the view after an open,
// and the tree's part of a click on another folder (the press, the release, the
// look-up of the folder's cards and the tree's repaint), each beside the floor
// of walking the folder model once. The whole click, with the work form's real
// refill of the card list and the repaint of the window, is bench_folderclick.
#include "BenchData.h"
#include "app/tree/FormStrom.h"
#include "store/UDman.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using bench::RandomText;

constexpr int kCards = 100000;
constexpr int kFolders = 2000;

struct Database {
    QByteArray tre;
    TDMan store;
};

const Database& LargeDatabase()
{
    static const Database db = [] {
        std::mt19937 rng(20261212);
        TFolderTree tree;
        Database d;
        bench::GrowLargeTree(tree, rng, kFolders);
        const std::vector<TBranchPath> paths = tree.AllPaths();
        std::uniform_int_distribution<int> folder(0, kFolders - 1);
        for (int i = 0; i < kCards; ++i) {
            TVocabulary c;
            c.BranchPath = paths[static_cast<std::size_t>(folder(rng))];
            c.Question = RandomText(rng, 10, 60);
            c.Answer = RandomText(rng, 10, 60);
            d.store.AddWord(c);
        }
        d.tre = tree.SaveToBytes(d.store);
        return d;
    }();
    return db;
}

// The tree form alone, over the large database, on screen.
struct Form {
    TFstrom form;
    int listed = 0;
    Form()
    {
        DMan = new TDMan(LargeDatabase().store);
        DatabaseOpen = 1;
        form.Tree.LoadFromBytes(LargeDatabase().tre);
        form.resize(400, 800);
        form.show();
        // What the card list does first for a folder: find its cards.
        form.NaplnBunky = [this](const TBranchPath& path) {
            listed = 0;
            for (const TVocabulary& c : DMan->CardTable)
                listed += TDMan::SamePath(c.BranchPath, path);
        };
        QApplication::processEvents();
    }
    ~Form()
    {
        delete DMan;
        DMan = nullptr;
        DatabaseOpen = 0;
    }
};

// The floor: every folder's name and path, once.
void BM_FloorWalkModel(benchmark::State& state)
{
    TFolderTree tree;
    tree.LoadFromBytes(LargeDatabase().tre);
    for (auto _ : state) {
        qsizetype units = 0;
        for (const TTreeNode& n : tree.Nodes())
            units += n.Name.size() + n.Level;
        benchmark::DoNotOptimize(units);
        benchmark::DoNotOptimize(tree.AllPaths());
    }
    state.counters["folders"] = tree.Count();
}

// The model's index alone, without views.
void BM_MirrorModelOnly(benchmark::State& state)
{
    TFolderTree tree;
    TFolderTreeModel model(tree);
    for (auto _ : state) {
        state.PauseTiming();
        tree.Clear();
        tree.OnChanged = nullptr;
        tree.LoadFromBytes(LargeDatabase().tre);
        tree.OnChanged = [&model] { model.Refresh(); };
        state.ResumeTiming();
        model.Refresh();
    }
}

// After an open: the tree is emptied and read, then the views follow it.
// `expanded`: 0 the tree as an open shows it, 1 every folder laid out.
void BM_MirrorAfterOpen(benchmark::State& state)
{
    Form f;
    const bool expanded = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        f.form.Tree.Clear();
        f.form.Tree.OnChanged = nullptr;
        f.form.Tree.LoadFromBytes(LargeDatabase().tre);
        f.form.Tree.OnChanged = [&f] { f.form.TreeModel->Refresh(); };
        state.ResumeTiming();
        f.form.TreeModel->Refresh();
        if (expanded)
            f.form.Tree_View1->expandAll();
        // The pick tree is hidden until the pick screen: it lays out when shown.
        f.form.Tree_View1->doItemsLayout();
        if (expanded) {
            state.PauseTiming();
            f.form.Tree_View1->collapseAll();
            state.ResumeTiming();
        }
    }
}

// The tree's part of a click on another folder: the press and release on its
// row, the look-up of the folder's cards (not the card list's refill), and the
// repaint of the tree.
void BM_SelectFolder(benchmark::State& state)
{
    Form f;
    QWidget* viewport = f.form.Tree_View1->viewport();
    const QAbstractItemModel* m = f.form.Tree_View1->model();
    const QPoint rows[2] = {f.form.Tree_View1->visualRect(m->index(3, 0)).center(),
                            f.form.Tree_View1->visualRect(m->index(9, 0)).center()};
    int k = 0;
    for (auto _ : state) {
        const QPoint at = rows[k++ % 2];
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(viewport->mapToGlobal(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &release);
        viewport->repaint();
        benchmark::DoNotOptimize(f.listed);
    }
    state.counters["cards listed"] = f.listed;
}

BENCHMARK(BM_FloorWalkModel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorModelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MirrorAfterOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectFolder)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
