// Downloading a shared set of 100,000 cards in 111 folders from the local test
// server (handshake, description, folders and cards, checks, and the merge into
// an empty database), beside the floor: decompressing the cards as the
// protocol sends them (their texts, folder and languages in one compressed
// stream), which no download can skip. The download opens no database, so
// neither does its floor; the open of the same set from its files is shown
// apart.
// The cards lie in their folders at random, the hardest order for the merge.
// Freeing the database afterwards is left out of both.
#include "BenchData.h"
#include "TestServer.h"
#include "common/Paths.h"
#include "online/Communicate.h"
#include "online/SharedSets.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/lzrwLib.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using bench::RandomText;

constexpr int kCards = 100000;

// One top-level folder with 10 sub-folders of 10 each; the cards spread over all.
struct Setup {
    QTemporaryDir dir;
    QString basePath;
    std::unique_ptr<testserver::TTestServer> server;
    // The cards as one compressed stream.
    std::vector<std::uint8_t> packedCards;

    Setup()
    {
        mq::SetWorkDir(dir.path());
        TFolderTree tree;
        TDMan store;
        const int root = tree.NewRootBranch(QStringLiteral("Set"));
        for (int i = 0; i < 10; ++i) {
            const int sub = tree.NewSubBranch(tree.Children(-1).front(), QStringLiteral("Part %1").arg(i));
            for (int k = 0; k < 10; ++k)
                tree.NewSubBranch(sub, QStringLiteral("Lesson %1").arg(k));
        }
        const std::vector<TBranchPath> paths = tree.AllPaths();
        std::mt19937 rng(20261212);
        std::uniform_int_distribution<std::size_t> folder(0, paths.size() - 1);
        for (int i = 0; i < kCards; ++i) {
            TVocabulary c;
            c.BranchPath = paths[folder(rng)];
            c.QuestionLanguage = 8;
            c.AnswerLanguage = 0;
            c.Question = RandomText(rng);
            c.Answer = RandomText(rng);
            store.AddWord(c);
        }
        QDir().mkpath(dir.filePath(QStringLiteral("DATA/VCL")));
        basePath = dir.filePath(QStringLiteral("DATA/VCL/V001"));
        KliknutiNaUlozStrom2(tree, store, basePath);

        TTREE folders;
        TVoc cards;
        int depth = 0;
        BuildShare(tree, store, root, folders, cards, depth);
        testserver::TStoredSet set;
        set.Name = QStringLiteral("Benchmark");
        set.Depth = static_cast<std::uint8_t>(depth);
        for (const TTreRec& f : folders)
            set.Folders.push_back({f.Name, f.Parent});
        for (const TVocRec& c : cards)
            set.Cards.push_back({c.Question, c.Answer, c.Folder, c.Language1, c.Language2});
        LZRW1UniComp w;
        w.SetBuffer(4096, &packedCards);
        w.SetOutputProc([](const std::uint8_t* bytes, int n, void* user) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(user);
            out->insert(out->end(), bytes, bytes + n);
        });
        // As the cards travel: two texts, then folder, two languages and two values.
        for (const TVocRec& c : cards) {
            w.WriteWideZ(c.Question);
            w.WriteWideZ(c.Answer);
            w.WriteDWord(static_cast<std::uint32_t>(c.Folder));
            w.WriteWord(c.Language1);
            w.WriteWord(c.Language2);
            w.WriteDWord(0);
            w.WriteDWord(0);
        }
        w.Flush();
        server = std::make_unique<testserver::TTestServer>(dir.filePath(QStringLiteral("server")));
        server->AddSet(std::move(set));
        server->SetDownloadStatus(0);
        const std::uint16_t port = server->Start();
        QFile ini(dir.filePath(QStringLiteral("server.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\n").arg(port).toUtf8());
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

struct Feed {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

// The floor: the cards decompressed into their texts.
void BM_FloorDecompress(benchmark::State& state)
{
    Setup& setup = Shared();
    for (auto _ : state) {
        Feed feed{&setup.packedCards};
        LZRW1UniDeComp r;
        r.SetUserData(&feed);
        r.SetInputProc([](const std::uint8_t*& block, void* user) {
            auto* f = static_cast<Feed*>(user);
            const std::size_t n = std::min<std::size_t>(4096, f->bytes->size() - f->at);
            block = f->bytes->data() + f->at;
            f->at += n;
            return static_cast<int>(n);
        });
        std::vector<QString> texts;
        texts.reserve(2 * kCards);
        std::vector<char16_t> wide(4096);
        auto readText = [&] {
            const int n = r.ReadWideZ(wide.data(), int(wide.size()));
            texts.emplace_back(reinterpret_cast<const QChar*>(wide.data()), std::max(n - 1, 0));
        };
        for (int i = 0; i < kCards; ++i) {
            readText();
            readText();
            std::uint8_t fields[16];
            if (r.ReadBuffer(fields, 16) != 16)
                state.SkipWithError("the stream ended early");
            benchmark::DoNotOptimize(fields);
        }
        if (texts.back().isEmpty())
            state.SkipWithError("the stream ended early");
        // Freeing 100,000 cards is no part of what the user waits for.
        state.PauseTiming();
        texts.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_FloorDecompress)->Unit(benchmark::kMillisecond);

void BM_OpenDatabaseFromFiles(benchmark::State& state)
{
    Setup& setup = Shared();
    for (auto _ : state) {
        auto tree = std::make_unique<TFolderTree>();
        auto store = std::make_unique<TDMan>();
        KliknutiNaOtevriDatabazi(*tree, *store, setup.basePath);
        benchmark::DoNotOptimize(store->CardTable.data());
        // Freeing 100,000 cards is no part of what the user waits for.
        state.PauseTiming();
        store.reset();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_OpenDatabaseFromFiles)->Unit(benchmark::kMillisecond);

void BM_DownloadSet(benchmark::State& state)
{
    Shared();
    TReklama reklama;
    TCommunication client;
    client.State = &reklama;
    for (auto _ : state) {
        auto treeHolder = std::make_unique<TFolderTree>();
        auto storeHolder = std::make_unique<TDMan>();
        TFolderTree& tree = *treeHolder;
        TDMan& store = *storeHolder;
        const int target = tree.NewRootBranch(QStringLiteral("Mine"));
        TZPRAVALOGIN notice;
        std::uint8_t status = 1;
        client.Handshake(QString(), QString(), rkDownload, notice, status, 0);
        tdatabaze description;
        std::uint8_t depth = 0, notFound = 0;
        client.GetDatabaseInfo(1000, description, depth, notFound);
        TTREE folders;
        TVoc cards;
        client.DownloadDatabase(description, depth, folders, cards);
        MergeDownloadedSet(tree, store, target, folders, cards);
        std::uint8_t still = 0;
        QString first, second;
        client.ReadTransferStatus(status, still, first, second);
        client.Disconnect();
        if (store.CardTable.size() != static_cast<std::size_t>(kCards))
            state.SkipWithError("the set did not arrive whole");
        state.PauseTiming();
        cards = TVoc();
        storeHolder.reset();
        treeHolder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_DownloadSet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
