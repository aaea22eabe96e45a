// The dictionary pop-up as the user meets it, on the offscreen platform, with
// accented texts: every figure runs from the key the user presses to the
// window painted.
// - a letter typed into the search box: the look-up in a real-shaped
//   dictionary (500,000 entries) and its three lines painted (aim: 1 ms);
// - the card search over 1,000,000 cards started with Enter, with Czech-like
//   texts and with the texts of the benchmarks' generator (nearly every
//   letter accented): no step of the event loop may hold the window longer
//   than a display frame, 16 ms (the counter stall_ms, the longest step;
//   stall_cpu_ms is the same in the GUI thread's processor time, which a
//   busy machine's other work does not stretch),
//   while the search runs to its list painted (the time shown). Searches
//   with one match read the whole table; the floor beside them reads every
//   text of the table once.
// - the card search started after every letter typed.
// The tables are read back from their file, as an open reads them.
#include "BenchData.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/session/DatabaseSession.h"
#include "store/UDman.h"
#include "store/uloc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr int kCards = 1000000;
constexpr int kSearchedCards = 100000;
constexpr int kMaxListed = 39;

enum Texts { kCzechLike, kGenerated };

struct World {
    TDMan tables[2];
    THledaniPolozek* popup = nullptr;
    std::vector<QString> headwords;
};

TDMan MakeTable(Texts texts)
{
    std::mt19937 rng(20261213);
    TDMan store;
    store.Header.Language1 = 0;
    store.Header.Language2 = 2;
    for (int i = 0; i < kCards; ++i) {
        TVocabulary c;
        c.Question = texts == kCzechLike ? bench::CzechLikeText(rng) : bench::RandomText(rng);
        c.Answer = texts == kCzechLike ? bench::CzechLikeText(rng) : bench::RandomText(rng);
        c.QuestionLanguage = 0;
        c.AnswerLanguage = 2;
        store.CardTable.push_back(std::move(c));
    }
    // Read back as an open reads it, its texts in the card reader's blocks.
    const QByteArray file = store.SaveToBytes();
    TDMan read;
    read.LoadFromBytes(file);
    return read;
}

World& TheWorld()
{
    static World w = [] {
        World world;
        QTemporaryDir dir;
        std::mt19937 rng(20261212);
        const QString file = dir.filePath(QStringLiteral("real.dic"));
        bench::WriteRealShapedDictionary(file, rng);
        auto forward = std::make_unique<TDicLoad>(file);
        for (int i = 0; i < forward->Count(); i += 997)
            world.headwords.push_back(forward->GetWord(i));
        world.tables[kCzechLike] = MakeTable(kCzechLike);
        world.tables[kGenerated] = MakeTable(kGenerated);
        DMan = &world.tables[kCzechLike];
        world.popup = CreateForm(HledaniPolozek);
        Session->Dictionaries().Forward = std::move(forward);
        Session->Dictionaries().Loaded = 1;
        world.popup->show();
        QApplication::processEvents();
        return world;
    }();
    return w;
}

void Press(QWidget* to, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// The last letter of a headword's first four typed into the box, up to the
// window painted.
void BM_KeystrokeLookUp(benchmark::State& state)
{
    World& w = TheWorld();
    std::size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString word = w.headwords[i++ % w.headwords.size()].left(4);
        w.popup->Edit1->setText(word.chopped(1));
        w.popup->Edit1->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        Press(w.popup->Edit1, Qt::Key_unknown, word.right(1));
        QApplication::processEvents();
        if (w.popup->Edit1->text() != word)
            state.SkipWithError("the key typed nothing");
    }
}
BENCHMARK(BM_KeystrokeLookUp)->Unit(benchmark::kMicrosecond);

// How many cards of `table` a search for `text` lists, found by a plain scan.
int Expected(const TDMan& table, const QString& text)
{
    const QString pattern = FoldSearchText(text, false, true);
    int found = 0;
    for (const TVocabulary& c : table.CardTable)
        if (ContainsText(FoldSearchText(c.Question, false, true), pattern, false)
            || ContainsText(FoldSearchText(c.Answer, false, true), pattern, false))
            if (++found == kMaxListed)
                break;
    return found;
}

// Runs the event loop from the key until the search's list is painted. The
// window is held from one turn of the event loop to the next: a timer that
// fires at every turn (a turn inside the search's own message pumps too)
// measures the longest time between them.
struct Run {
    double stall = 0;
    double stallCpu = 0;
    bool done = false;
};

// The GUI thread's processor time, in nanoseconds.
qint64 ThreadCpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Run SearchWithEnter(World& w)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 lastCpu = ThreadCpu();
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = ThreadCpu();
        run.stall = std::max(run.stall, (now - last) / 1e6);
        run.stallCpu = std::max(run.stallCpu, (cpu - lastCpu) / 1e6);
        last = now;
        lastCpu = cpu;
    };
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, turn);
    beat.start();
    Press(w.popup->Edit1, Qt::Key_Return);
    while (clock.elapsed() < 10000) {
        QApplication::processEvents();
        turn();
        if (w.popup->ListView2->currentItem()) {
            run.done = true;
            break;
        }
    }
    // The list painted after the search's last step.
    QApplication::processEvents();
    turn();
    return run;
}

// Each search a fresh one: the window was away in between, so nothing of the
// search before is used.
void Search(benchmark::State& state, Texts texts, const QString& marker, const std::vector<int>& at)
{
    World& w = TheWorld();
    TDMan& table = w.tables[texts];
    DMan = &table;
    std::vector<QString> kept;
    for (int i : at) {
        kept.push_back(table.CardTable[std::size_t(i)].Question);
        table.CardTable[std::size_t(i)].Question = QStringLiteral("question ") + marker;
    }
    const int expected = Expected(table, marker);
    double stall = 0, stallCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.popup->hide();
        w.popup->show();
        w.popup->Edit1->setText(marker);
        w.popup->Edit1->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        const Run run = SearchWithEnter(w);
        stall = std::max(stall, run.stall);
        stallCpu = std::max(stallCpu, run.stallCpu);
        if (!run.done || w.popup->ListView2->topLevelItemCount() != expected)
            state.SkipWithError("wrong search");
    }
    for (std::size_t k = 0; k < at.size(); ++k)
        table.CardTable[std::size_t(at[k])].Question = kept[k];
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
    state.counters["listed"] = expected;
}

void BM_CardSearch39InFirst100k(benchmark::State& state)
{
    std::vector<int> at;
    for (int k = 1; k <= kMaxListed; ++k)
        at.push_back(kSearchedCards * k / kMaxListed - 1);
    Search(state, Texts(state.range(0)), QStringLiteral("zebra"), at);
}
BENCHMARK(BM_CardSearch39InFirst100k)->Arg(kCzechLike)->Unit(benchmark::kMillisecond);

void BM_CardSearchOneMatchWhole(benchmark::State& state)
{
    Search(state, Texts(state.range(0)), QStringLiteral("okapi"), {kSearchedCards - 1});
}
BENCHMARK(BM_CardSearchOneMatchWhole)->Arg(kCzechLike)->Arg(kGenerated)->Unit(benchmark::kMillisecond);

// The user types "okapi" and presses Enter after every letter: the time for
// the five searches, and the longest stall among them.
void BM_CardSearchWhileTyping(benchmark::State& state)
{
    World& w = TheWorld();
    TDMan& table = w.tables[kCzechLike];
    DMan = &table;
    const QString word = QStringLiteral("okapi");
    const QString kept = table.CardTable[std::size_t(kSearchedCards - 1)].Question;
    table.CardTable[std::size_t(kSearchedCards - 1)].Question = QStringLiteral("question ") + word;
    double stall = 0, stallCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.popup->hide();
        w.popup->show();
        w.popup->Edit1->clear();
        w.popup->Edit1->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        for (qsizetype n = 0; n < word.size(); ++n) {
            QElapsedTimer key;
            key.start();
            const qint64 keyCpu = ThreadCpu();
            Press(w.popup->Edit1, Qt::Key_unknown, word.mid(n, 1));
            QApplication::processEvents();
            stall = std::max(stall, key.nsecsElapsed() / 1e6);
            stallCpu = std::max(stallCpu, (ThreadCpu() - keyCpu) / 1e6);
            const Run run = SearchWithEnter(w);
            stall = std::max(stall, run.stall);
            stallCpu = std::max(stallCpu, run.stallCpu);
            if (!run.done)
                state.SkipWithError("a search did not end");
            w.popup->Edit1->setFocus();
        }
    }
    table.CardTable[std::size_t(kSearchedCards - 1)].Question = kept;
    state.counters["stall_ms"] = stall;
    state.counters["stall_cpu_ms"] = stallCpu;
    state.counters["keystrokes"] = static_cast<double>(word.size());
}
BENCHMARK(BM_CardSearchWhileTyping)->Unit(benchmark::kMillisecond);

// The floor of a search that reads the whole table: every text read once,
// looking for a unit that none holds.
void BM_FloorReadEveryText(benchmark::State& state)
{
    const TDMan& table = TheWorld().tables[state.range(0)];
    for (auto _ : state) {
        qsizetype found = 0;
        for (const TVocabulary& c : table.CardTable)
            found += c.Question.indexOf(QChar(0xFFFF)) + c.Answer.indexOf(QChar(0xFFFF));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FloorReadEveryText)->Arg(kCzechLike)->Arg(kGenerated)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TDatabaseSession session;
    Session = &session;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (HledaniPolozek) {
        delete HledaniPolozek;
        HledaniPolozek = nullptr;
    }
    Session->Dictionaries() = TDictionaries{};
    Session = nullptr;
    DMan = nullptr;
    return 0;
}
