// Loading large dictionaries and looking words up in them. The load is
// measured beside the bare work of reading the file and decoding its strings
// into one buffer; it should stay within three times of that. A look-up should
// take well under a microsecond: the time of BM_Find divided by its 100,000
// look-ups. Besides the plain generated dictionary there is one shaped like a
// real one: 500,000 entries whose translation lists mostly hold blanks and
// quoted phrases, a quarter of them repeating the headword before and merged
// into it; and a German-English one of about 20 MiB shaped like the free
// dictionaries of that pair. Each comes in its collation's order and in the
// order of code units that a tool unaware of the collation writes. Their peak
// memory while loading (a new process per load) should stay within 1.5 times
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
constexpr int kRealHeadwords = bench::kRealHeadwords;
constexpr int kFinds = 100000;

// The dictionaries by the benchmarks' argument.
enum Shape { kSorted, kShuffled, kReal, kRealCodeUnitOrder, kGerman, kGermanCodeUnitOrder, kShapes };

struct Generated {
    QTemporaryDir dir;
    QString paths[kShapes];
    std::vector<QString> words;
    std::vector<QString> germanWords;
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
        for (int shape = 0; shape < kShapes; ++shape)
            made.paths[shape] = made.dir.filePath(QStringLiteral("shape%1.dic").arg(shape));
        write(made.paths[kSorted], order);
        std::shuffle(order.begin(), order.end(), rng);
        write(made.paths[kShuffled], order);

        std::mt19937 real(20261213);
        bench::WriteRealShapedDictionary(made.paths[kReal], real);
        real.seed(20261213);
        bench::WriteRealShapedDictionary(made.paths[kRealCodeUnitOrder], real, true);
        std::mt19937 german(20261214);
        made.germanWords = bench::WriteGermanDictionary(made.paths[kGerman], german, false);
        german.seed(20261214);
        bench::WriteGermanDictionary(made.paths[kGermanCodeUnitOrder], german, true);
        made.words = std::move(words);
        return made;
    }();
    return g;
}

const QString& PathOf(const Generated& g, std::int64_t shape) { return g.paths[shape]; }

int HeadwordsOf(std::int64_t shape)
{
    if (shape == kReal || shape == kRealCodeUnitOrder)
        return kRealHeadwords;
    if (shape == kGerman || shape == kGermanCodeUnitOrder)
        return static_cast<int>(Dictionary().germanWords.size());
    return kEntries;
}

// Every dictionary, in the order of the shapes.
void AllShapes(benchmark::internal::Benchmark* b)
{
    for (int shape = 0; shape < kShapes; ++shape)
        b->Arg(shape);
}

// The floor: the file's bytes read and every string decoded, as the loader
// reads them (five header strings, the alphabet's group bytes, then the
// entries while more than four bytes remain), into one buffer made before the
// loop: no string is a heap object of its own, and nothing is freed in the loop.
void BM_ReadAndDecode(benchmark::State& state)
{
    const Generated& g = Dictionary();
    const QString& path = PathOf(g, state.range(0));
    const qint64 size = QFile(path).size();
    std::vector<char> bytes(static_cast<std::size_t>(size));
    // A UTF-8 byte never makes more than one UTF-16 unit.
    std::vector<QChar> units(static_cast<std::size_t>(size));
    std::size_t decoded = 0;
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly) || in.read(bytes.data(), size) != size)
            std::abort();
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        QChar* out = units.data();
        std::size_t strings = 0;
        qsizetype pos = 16;
        auto readString = [&] {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
            const qsizetype n = (qsizetype(p[0]) << 8) | p[1];
            if (size - pos < 2 || size - pos - 2 < n)
                std::abort();
            QChar* const start = out;
            out = utf8.appendToBuffer(out, QByteArrayView(bytes.data() + pos + 2, n));
            pos += 2 + n;
            ++strings;
            return out - start;
        };
        for (int k = 0; k < 4; ++k)
            readString();
        pos += readString();
        while (size - pos > 4) {
            readString();
            readString();
        }
        decoded = strings;
        benchmark::DoNotOptimize(units.data());
    }
    state.counters["strings"] = static_cast<double>(decoded);
    state.counters["fileMiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * HeadwordsOf(state.range(0)));
}
BENCHMARK(BM_ReadAndDecode)->Apply(AllShapes)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    const Generated& g = Dictionary();
    const QString& path = PathOf(g, state.range(0));
    const int headwords = HeadwordsOf(state.range(0));
    for (auto _ : state) {
        auto d = std::make_unique<TDicLoad>(path);
        if (d->Count() != headwords)
            std::abort();
        benchmark::DoNotOptimize(d->Count());
        // Freeing the dictionary is no part of its load, as the floor frees nothing.
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * headwords);
}
BENCHMARK(BM_Load)->Apply(AllShapes)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FreshLoad)->Apply(AllShapes)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// In the plain dictionary (0) and in the German one (4), whose long compounds
// share long beginnings.
void BM_Find(benchmark::State& state)
{
    const Generated& g = Dictionary();
    TDicLoad d(PathOf(g, state.range(0)));
    const std::vector<QString>& words = state.range(0) == kGerman ? g.germanWords : g.words;
    // Half headwords, half words that are not there.
    std::vector<QString> probes;
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    for (int i = 0; i < kFinds; ++i) {
        const QString& w = words[pick(rng)];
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
BENCHMARK(BM_Find)->Arg(kSorted)->Arg(kGerman)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return fresh::Main(argc, argv); }
