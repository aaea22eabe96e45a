// The imports from other programs, each beside its floor:
// - a 50 MB collection export (20,000 topics, 500,000 items) read from its file
//   and imported, beside reading the file and decoding it to UTF-16 once;
// - 100,000 pasted lines converted into pending cards, beside splitting them.
// Aim: each import within three times its floor.
#include "store/CollectionImport.h"
#include "store/ImportText.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kChapters = 125;
constexpr int kSections = 10;
constexpr int kLessons = 15;
constexpr int kItems = 500000;
constexpr int kLines = 100000;

// About a hundred bytes an item, as the file's size and item count make it:
// the tags and short texts, every tenth with markup and an entity.
QString ItemXml(int n)
{
    const QString s = QString::number(n, 36);
    const bool rich = n % 10 == 0;
    return "<SuperMemoElement><Type>Item</Type><Question>" + (rich ? "<b>q" + s + "</b>" : "q" + s)
        + "</Question><Answer>" + (rich ? "a&amp;#233;" + s : "a" + s) + "</Answer></SuperMemoElement>\n";
}

struct Collection {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;
};

// Topics as chapters, sections and lessons (20,125 in all), the items spread
// over the lessons, padded with comments to 50 MB.
const Collection& Generated()
{
    static Collection c = [] {
        Collection g;
        g.path = g.dir.filePath("collection.xml");
        QString text = "<?xml version=\"1.0\"?>\r\n<SuperMemoCollection>\r\n";
        int item = 0;
        const int lessons = kChapters * kSections * kLessons;
        int lesson = 0;
        auto topic = [](const QString& title) {
            return "<SuperMemoElement>\r\n<Title>" + title + "</Title>\r\n<Type>Topic</Type>\r\n";
        };
        text += topic("Collection");
        for (int ch = 0; ch < kChapters; ++ch) {
            text += topic("Chapter " + QString::number(ch));
            for (int se = 0; se < kSections; ++se) {
                text += topic("Section " + QString::number(se));
                for (int le = 0; le < kLessons; ++le, ++lesson) {
                    text += topic("Lesson " + QString::number(le));
                    const int until = static_cast<int>(static_cast<qint64>(kItems) * (lesson + 1) / lessons);
                    for (; item < until; ++item)
                        text += ItemXml(item);
                    text += "</SuperMemoElement>\r\n";
                }
                text += "</SuperMemoElement>\r\n";
            }
            text += "</SuperMemoElement>\r\n";
        }
        text += "</SuperMemoElement>\r\n</SuperMemoCollection>\r\n";
        QByteArray bytes = text.toUtf8();
        const qsizetype target = 50 * 1000 * 1000;
        if (bytes.size() < target)
            bytes.append("<!--" + QByteArray(target - bytes.size() - 7, 'x') + "-->");
        QFile f(g.path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        g.size = bytes.size();
        return g;
    }();
    return c;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_CollectionFloor_ReadAndDecode(benchmark::State& state)
{
    const Collection& c = Generated();
    for (auto _ : state) {
        QString text = QString::fromUtf8(ReadAll(c.path));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * c.size);
    state.counters["MB"] = static_cast<double>(c.size) / 1e6;
}
BENCHMARK(BM_CollectionFloor_ReadAndDecode)->Unit(benchmark::kMillisecond);

void BM_CollectionImport(benchmark::State& state)
{
    const Collection& c = Generated();
    TBranchPath selected{};
    for (auto _ : state) {
        TFolderTree tree;
        TDMan store;
        const TCollectionImportResult r =
            ImportSuperMemoXML2004(DecodeImportText(ReadAll(c.path)), tree, store, selected, [](int) {});
        if (r.Cards != kItems || r.Folders != 1 + kChapters * (1 + kSections * (1 + kLessons)))
            state.SkipWithError("wrong import");
        benchmark::DoNotOptimize(store.CardTable.data());
        state.PauseTiming(); // the store's release is not the import's
        store.CardTable.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * c.size);
}
BENCHMARK(BM_CollectionImport)->Unit(benchmark::kMillisecond);

const QString& PastedLines()
{
    static const QString text = [] {
        QString t;
        for (int i = 0; i < kLines; ++i)
            t += "question number " + QString::number(i) + "\tthe answer to it " + QString::number(i) + "\r\n";
        return t;
    }();
    return text;
}

void BM_WordListFloor_SplitLines(benchmark::State& state)
{
    const QString& text = PastedLines();
    for (auto _ : state) {
        qsizetype parts = 0;
        for (QStringView line : QStringView(text).split(u'\n'))
            parts += line.split(u'\t').size();
        benchmark::DoNotOptimize(parts);
    }
}
BENCHMARK(BM_WordListFloor_SplitLines)->Unit(benchmark::kMillisecond);

void BM_WordListConvert(benchmark::State& state)
{
    const QString& text = PastedLines();
    for (auto _ : state) {
        std::vector<TVocabulary> cards;
        ConvertWordList(text, QChar(u'\t'), cards);
        if (cards.size() != static_cast<std::size_t>(kLines))
            state.SkipWithError("wrong conversion");
        benchmark::DoNotOptimize(cards.data());
    }
}
BENCHMARK(BM_WordListConvert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
