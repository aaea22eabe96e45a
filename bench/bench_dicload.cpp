// Loading a large sorted dictionary and looking words up in it. The load is
// measured beside the bare work of reading the file and decoding its strings;
// it should stay within five times of that. A look-up should take well under a
// microsecond: the time of BM_Find divided by its 100,000 look-ups.
#include "store/dicload.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kEntries = 300000;
constexpr int kFinds = 100000;

// Letters in collation order; accented ones share their base letter's group.
const QString kAlphabet = QString::fromUtf16(u"a\u00e1bc\u010dde\u00e9\u011bfghi\u00edjklmn\u0148o\u00f3pqr\u0159s\u0161t"
                                             u"\u0165u\u00fa\u016fvwxy\u00fdz\u017e");

struct Generated {
    QTemporaryDir dir;
    QString path;
    QString shuffledPath;
    std::vector<QString> words;
};

unsigned char GroupOf(QChar c, const std::vector<unsigned char>& groups)
{
    const auto at = kAlphabet.indexOf(c);
    return at < 0 ? 255 : groups[static_cast<std::size_t>(at)];
}

void PutString(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out.append(static_cast<char>(utf8.size() >> 8));
    out.append(static_cast<char>(utf8.size() & 0xFF));
    out.append(utf8);
}

const Generated& Dictionary()
{
    static Generated g = [] {
        Generated made;
        std::vector<unsigned char> groups;
        unsigned char group = 0;
        for (qsizetype k = 0; k < kAlphabet.size(); ++k) {
            const char16_t c = kAlphabet[k].unicode();
            if (k > 0 && c < 0x80)
                ++group;
            groups.push_back(group);
        }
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
        auto keyLess = [&](const QString& a, const QString& b) {
            for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k) {
                const unsigned char x = GroupOf(a[k], groups), y = GroupOf(b[k], groups);
                if (x != y)
                    return x < y;
            }
            if (a.size() != b.size())
                return a.size() < b.size();
            return a < b;
        };
        std::sort(words.begin(), words.end(), keyLess);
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
                PutString(file, i % 4 == 0 ? QStringLiteral("\"to ") + words[i] + QStringLiteral("\",") + words[i].toUpper()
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
        made.words = std::move(words);
        return made;
    }();
    return g;
}

// The floor: the file's bytes read and every string decoded.
void BM_ReadAndDecode(benchmark::State& state)
{
    const Generated& g = Dictionary();
    for (auto _ : state) {
        QFile in(g.path);
        if (!in.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray bytes = in.readAll();
        std::vector<QString> strings;
        strings.reserve(2 * kEntries + 5);
        qsizetype pos = 16;
        while (bytes.size() - pos >= 2) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + pos);
            const qsizetype n = (qsizetype(p[0]) << 8) | p[1];
            if (bytes.size() - pos - 2 < n)
                break;
            strings.push_back(QString::fromUtf8(bytes.constData() + pos + 2, n));
            pos += 2 + n;
        }
        benchmark::DoNotOptimize(strings.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    const Generated& g = Dictionary();
    for (auto _ : state) {
        TDicLoad d(state.range(0) == 0 ? g.path : g.shuffledPath);
        if (d.Count() != kEntries)
            std::abort();
        benchmark::DoNotOptimize(d.Count());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
// 0: the file in order; 1: the same entries shuffled.
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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

BENCHMARK_MAIN();
