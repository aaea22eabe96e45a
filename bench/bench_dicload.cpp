// Loading a large sorted dictionary and looking words up in it. The load is
// measured beside the bare work of reading the file and decoding its strings;
// it should stay within five times of that. A look-up should take well under a
// microsecond: the time of BM_Find divided by its 100,000 look-ups. Besides the
// plain generated dictionary there is one shaped like a real one: 500,000
// entries whose translation lists mostly hold blanks and quoted phrases, a
// quarter of them repeating the headword before and merged into it. Its peak
// memory while loading (a new process per load) should stay within 2.5 times
// the file's size.
#include "BenchData.h"
#include "FreshProcess.h"
#include "store/dicload.h"

#include <QStringDecoder>

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kEntries = 300000;
constexpr int kRealEntries = bench::kRealEntries;
constexpr int kRealHeadwords = bench::kRealHeadwords;
constexpr int kFinds = 100000;

struct Generated {
    QTemporaryDir dir;
    QString path;
    QString shuffledPath;
    QString realPath;
    std::vector<QString> words;
};

using bench::kAlphabet;
using bench::PutString;

const Generated& Dictionary()
{
    static Generated g = [] {
        Generated made;
        const std::vector<unsigned char> groups = bench::AlphabetGroups();
        std::mt19937 rng(20261212);
        std::uniform_int_distribution<int> length(3, 12);
        std::uniform_int_distribution<qsizetype> letter(0, kAlphabet.size() - 1);
        std::vector<QString> words;
        words.reserve(kEntries + kEntries / 20);
        while (static_cast<int>(words.size()) < kEntries + kEntries / 20) {
            QString w;
            for (int n = length(rng); n > 0; --n)
                w += kAlphabet[letter(rng)];
            words.push_back(w);
        }
        std::sort(words.begin(), words.end(), bench::KeyLess);
        words.erase(std::unique(words.begin(), words.end()), words.end());
        words.resize(kEntries);

        auto write = [&](const QString& path, const std::vector<std::size_t>& order) {
            QByteArray file("pocketLex v1.0PC");
            for (const char* h : {"Generated", "", "", "1"})
                PutString(file, QString::fromLatin1(h));
            PutString(file, kAlphabet);
            file.append(reinterpret_cast<const char*>(groups.data()), static_cast<qsizetype>(groups.size()));
            for (std::size_t i : order) {
                PutString(file, words[i]);
                // Most translations are plain lists; some hold phrases and are quoted.
                PutString(file,
                          i % 4 == 0 ? QStringLiteral("\"to ") + words[i] + QStringLiteral("\",") + words[i].toUpper()
                                     : words[i].toUpper() + QStringLiteral(",x") + words[i]);
            }
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
                std::abort();
        };
        std::vector<std::size_t> order(words.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        made.path = made.dir.filePath(QStringLiteral("sorted.dic"));
        write(made.path, order);
        std::shuffle(order.begin(), order.end(), rng);
        made.shuffledPath = made.dir.filePath(QStringLiteral("shuffled.dic"));
        write(made.shuffledPath, order);

        made.realPath = made.dir.filePath(QStringLiteral("real.dic"));
        bench::WriteRealShapedDictionary(made.realPath, rng);
        made.words = std::move(words);
        return made;
    }();
    return g;
}

const QString& PathOf(const Generated& g, std::int64_t shape)
{
    return shape == 0 ? g.path : (shape == 1 ? g.shuffledPath : g.realPath);
}

int HeadwordsOf(std::int64_t shape) { return shape == 2 ? kRealHeadwords : kEntries; }

// The floor: the file's bytes read and every string decoded, as the loader
// reads them: five header strings, the alphabet's group bytes, then the
// entries while more than four bytes remain.
void BM_ReadAndDecode(benchmark::State& state)
{
    const Generated& g = Dictionary();
    const QString& path = PathOf(g, state.range(0));
    std::size_t decoded = 0;
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = in.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        std::vector<QString> strings;
        strings.reserve(2 * kRealEntries + 5);
        qsizetype pos = 16;
        auto readString = [&] {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + pos);
            const qsizetype n = (qsizetype(p[0]) << 8) | p[1];
            if (bytes.size() - pos < 2 || bytes.size() - pos - 2 < n)
                std::abort();
            strings.push_back(utf8.decode(QByteArrayView(bytes.constData() + pos + 2, n)));
            pos += 2 + n;
        };
        for (int k = 0; k < 5; ++k)
            readString();
        pos += strings.back().size();
        while (bytes.size() - pos > 4) {
            readString();
            readString();
        }
        decoded = strings.size();
        benchmark::DoNotOptimize(strings.data());
    }
    state.counters["strings"] = static_cast<double>(decoded);
    state.SetItemsProcessed(state.iterations() * HeadwordsOf(state.range(0)));
}
// 0: the file in order; 1: the same entries shuffled; 2: the real-shaped one.
BENCHMARK(BM_ReadAndDecode)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    const Generated& g = Dictionary();
    const QString& path = PathOf(g, state.range(0));
    for (auto _ : state) {
        TDicLoad d(path);
        if (d.Count() != HeadwordsOf(state.range(0)))
            std::abort();
        benchmark::DoNotOptimize(d.Count());
    }
    state.SetItemsProcessed(state.iterations() * HeadwordsOf(state.range(0)));
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool registered = [] {
    fresh::Steps()["load"] = [](const std::string& path) {
        auto d = std::make_unique<TDicLoad>(QString::fromStdString(path));
        benchmark::DoNotOptimize(d->Count());
        // The dictionary stays: its memory is what the figure is about.
        d.release();
    };
    return true;
}();

// One load in a new process: its time and how far it raised the peak memory.
void BM_FreshLoad(benchmark::State& state)
{
    const Generated& g = Dictionary();
    const QString& path = PathOf(g, state.range(0));
    fresh::Measure(state, "load", path.toStdString(), static_cast<double>(QFile(path).size()));
}
BENCHMARK(BM_FreshLoad)->Arg(0)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Find(benchmark::State& state)
{
    const Generated& g = Dictionary();
    TDicLoad d(g.path);
    // Half headwords, half words that are not there.
    std::vector<QString> probes;
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, g.words.size() - 1);
    for (int i = 0; i < kFinds; ++i) {
        const QString& w = g.words[pick(rng)];
        probes.push_back(i % 2 == 0 ? w : w + QStringLiteral("q"));
    }
    for (auto _ : state) {
        int hits = 0;
        for (const QString& p : probes) {
            d.Find(p);
            hits += d.LastSearchExact() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kFinds);
}
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return fresh::Main(argc, argv); }
