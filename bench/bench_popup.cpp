// The dictionary pop-up as the user meets it, on the offscreen platform:
// - one keystroke's look-up over a 300,000-entry dictionary (aim: under 1 ms),
//   the three result lines drawn into their labels included;
// - the card search over 1,000,000 cards, its 39 matches within the first
//   100,000 (aim: under one display frame, 16 ms), and the same search with a
//   single match there, which must read the whole table to know it is alone;
// - the card search started after every letter typed (aim: 16 ms a keystroke).
// The table is read back from its file, as an open reads it.
#include "app/imports/uHledaniSlovicek.h"
#include "app/session/DatabaseSession.h"
#include "store/UDman.h"
#include "store/uloc.h"

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 300000;
constexpr int kCards = 1000000;
constexpr int kSearchedCards = 100000;

QString Word(int i)
{
    // Fixed-width words in sorted order, so that the dictionary is built by appending.
    QString w;
    for (int k = 0; k < 5; ++k) {
        w.prepend(QChar(u'a' + i % 26));
        i /= 26;
    }
    return w;
}

struct World {
    TDMan store;
    THledaniPolozek* popup = nullptr;
    std::vector<QString> words;
};

World& TheWorld()
{
    static World w = [] {
        World world;
        auto forward = std::make_unique<TDicLoad>();
        for (int i = 0; i < kEntries; ++i) {
            world.words.push_back(Word(i * 37 % 11881376));
        }
        std::vector<QString> sorted = world.words;
        std::sort(sorted.begin(), sorted.end());
        for (const QString& s : sorted)
            forward->AddWord(s, s.toUpper() + QStringLiteral(", translation"));
        world.store.Header.Language1 = 0;
        world.store.Header.Language2 = 2;
        for (int i = 0; i < kCards; ++i) {
            TVocabulary c;
            c.Question = QStringLiteral("question number ") + QString::number(i);
            c.Answer = QStringLiteral("answer ") + QString::number(i);
            c.QuestionLanguage = 0;
            c.AnswerLanguage = 2;
            world.store.CardTable.push_back(c);
        }
        // Read back as an open reads it, its texts in the card reader's blocks.
        const QByteArray file = world.store.SaveToBytes();
        world.store = TDMan();
        world.store.LoadFromBytes(file);
        DMan = &world.store;
        world.popup = CreateForm(HledaniPolozek);
        Session->Dictionaries().Forward = std::move(forward);
        Session->Dictionaries().Loaded = 1;
        world.popup->show();
        return world;
    }();
    return w;
}

void BM_KeystrokeLookUp(benchmark::State& state)
{
    World& w = TheWorld();
    std::size_t i = 0;
    for (auto _ : state) {
        w.popup->Edit1->setText(w.words[i++ % w.words.size()].left(4));
        benchmark::DoNotOptimize(w.popup->LastPosition);
    }
}
BENCHMARK(BM_KeystrokeLookUp)->Unit(benchmark::kMicrosecond);

// Each search a fresh one: the window was away in between, so nothing of the
// search before is used.
void Search(benchmark::State& state, const QString& marker, const std::vector<int>& at, int expected)
{
    World& w = TheWorld();
    for (int i : at)
        w.store.CardTable[std::size_t(i)].Question = QStringLiteral("question ") + marker;
    w.popup->Edit1->setText(marker);
    for (auto _ : state) {
        state.PauseTiming();
        w.popup->hide();
        w.popup->show();
        state.ResumeTiming();
        w.popup->overitClick();
        if (w.popup->ListView2->topLevelItemCount() != expected)
            state.SkipWithError("wrong search");
    }
    for (int i : at)
        w.store.CardTable[std::size_t(i)].Question = QStringLiteral("question");
}

void BM_CardSearch39InFirst100k(benchmark::State& state)
{
    std::vector<int> at;
    for (int k = 1; k <= 39; ++k)
        at.push_back(kSearchedCards * k / 39 - 1);
    Search(state, QStringLiteral("zebra"), at, 39);
}
BENCHMARK(BM_CardSearch39InFirst100k)->Unit(benchmark::kMillisecond);

void BM_CardSearchOneMatchWholeTable(benchmark::State& state)
{
    Search(state, QStringLiteral("okapi"), {kSearchedCards - 1}, 1);
}
BENCHMARK(BM_CardSearchOneMatchWholeTable)->Unit(benchmark::kMillisecond);

// The user types "okapi" and starts the card search after every letter: the
// time for the five keystrokes. "o" is in every card and lists the first 39; "ok" is in
// one card only, 100,000 cards in, and reads the rest of the table; the longer
// texts look only at that card.
void BM_CardSearchWhileTypingOneMatch(benchmark::State& state)
{
    World& w = TheWorld();
    const QString word = QStringLiteral("okapi");
    w.store.CardTable[std::size_t(kSearchedCards - 1)].Question = QStringLiteral("question ") + word;
    for (auto _ : state) {
        state.PauseTiming();
        w.popup->hide();
        w.popup->show();
        state.ResumeTiming();
        for (qsizetype n = 1; n <= word.size(); ++n) {
            w.popup->Edit1->setText(word.left(n));
            w.popup->overitClick();
        }
        if (w.popup->ListView2->topLevelItemCount() != 1)
            state.SkipWithError("wrong search");
    }
    w.store.CardTable[std::size_t(kSearchedCards - 1)].Question = QStringLiteral("question");
    // The time shown is for the whole word: a keystroke takes a fifth of it.
    state.counters["keystrokes"] = static_cast<double>(word.size());
}
BENCHMARK(BM_CardSearchWhileTypingOneMatch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (HledaniPolozek) {
        delete HledaniPolozek;
        HledaniPolozek = nullptr;
    }
    Session->Dictionaries() = TDictionaries{};
    DMan = nullptr;
    return 0;
}
