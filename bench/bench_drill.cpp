// A grade on a large database: from the grade key to the next question on
// screen (the switch, the write-back, the re-insert, the grade captions, the
// due count and the repaint of the window), beside the engine's grade call
// alone. One card should take under a display frame (16 ms).
#include "BenchProgram.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/Upaint.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "store/UDman.h"
#include "store/UZkouseni.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCards = 1000000;
constexpr int kDue = 200000;
constexpr int kToday = 46000;

// A database of a million cards, a fifth of them learnt and due today.
void FillDatabase()
{
    DMan->Header.Name = QStringLiteral("Large");
    TBranchPath path{};
    path[0] = 1;
    for (int i = 0; i < kCards; ++i) {
        TVocabulary c;
        c.Question = QStringLiteral("question %1").arg(i);
        c.Answer = QStringLiteral("answer %1").arg(i);
        c.BranchPath = path;
        if (i % 5 == 0) {
            c.LearningState = 2;
            c.DueDay = kToday - (i % 7);
            c.TimesTested = 3;
            c.LastTestDay = kToday - 10;
            c.KnowledgeLevel = 12000;
        }
        DMan->AddWord(c);
    }
    DatabaseOpen = 1;
}

// Starts a Daily practice when the queue ran low; the answer is on screen.
void AnswerShown()
{
    if (FEditor->Screen != TEditorScreen::SelfGradedDrill || Zkouseni->QueueLength() < 2) {
        FEditor->DueTodayCount = DMan->CountDueWords();
        FNavigacni->aktivujDt();
    }
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
}

void BM_GradeKeyToNextQuestion(benchmark::State& state)
{
    int grade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AnswerShown();
        const QChar key = QChar(u'1' + grade);
        grade = (grade + 1) % 3;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1 + (key.unicode() - u'1'), Qt::NoModifier, QString(key));
        // The answer painted before the key, so that the repaint measured is the key's.
        QApplication::processEvents();
        state.ResumeTiming();
        QApplication::sendEvent(FEditor->Drill.BZnalost1(), &press);
        // The next question painted.
        QApplication::processEvents();
    }
    if (FEditor->SubMode != TTestStep::Question)
        state.SkipWithError("the grade key did not reach the next question");
}
BENCHMARK(BM_GradeKeyToNextQuestion)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_EngineGradeAlone(benchmark::State& state)
{
    int grade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (Zkouseni->QueueLength() < 2)
            Zkouseni->StartDailyPractice(kModeDailyPractice, 0, 0, 0, 0);
        grade = grade % 3 + 1;
        state.ResumeTiming();
        Zkouseni->Grade(grade);
        Zkouseni->DropFront();
    }
}
BENCHMARK(BM_EngineGradeAlone)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_CountDueWords(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DMan->CountDueWords());
}
BENCHMARK(BM_CountDueWords)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_GradeCaptions(benchmark::State& state)
{
    for (auto _ : state)
        FEditor->PaintEngine->DrawButtonCaptions();
}
BENCHMARK(BM_GradeCaptions)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    mq::ScopedClock clock(kToday + 0.5);
    mq::PreparedAnswers answers; // the end-of-run box, should a run end
    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    CloseWelcomeBoard();
    FillDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    FreeProgramForms();
    FreeProgramObjects();
    return 0;
}
