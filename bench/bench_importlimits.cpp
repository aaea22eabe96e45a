// The imports at the largest files they take, in the running program: how
// long the GUI thread is held and how much memory it takes (a larger file is
// refused before it is read). Beside each, its floor: the file read and
// decoded to UTF-16. And the refusal of a file of 2 GB in a start file's place.
// Aim: each import at its limit within a second. The peak memory is the
// process's: run an import on its own (a filter) to read its own.
#include "BenchProgram.h"
#include "app/editor/UEditor.h"
#include "app/imports/uPajcovac.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/ImportText.h"
#include "store/UDman.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

QByteArray WordList()
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < kMaxWordListFileBytes - 100; ++i)
        bytes += "question number " + QByteArray::number(i) + "\tthe answer to it " + QByteArray::number(i) + "\r\n";
    return bytes;
}

// Small items, as many as the limit holds: the most cards a file can bring.
QByteArray Collection()
{
    QByteArray text = "<SuperMemoCollection>\r\n<SuperMemoElement><Title>T</Title><Type>Topic</Type>\r\n";
    for (int i = 0; text.size() < kMaxCollectionFileBytes - 1000; ++i)
        text += "<SuperMemoElement><Type>Item</Type><Question>question " + QByteArray::number(i)
            + "</Question><Answer>answer " + QByteArray::number(i) + "</Answer></SuperMemoElement>\r\n";
    return text + "</SuperMemoElement></SuperMemoCollection>";
}

struct Program {
    QTemporaryDir dir;
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    Program()
    {
        mq::SetWorkDir(dir.path());
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        CloseWelcomeBoard();
        DatabaseOpen = 1;
        Fstrom->Tree.NewRootBranch(QStringLiteral("Folder"));
        Fstrom->SelectNode(0);
    }
    ~Program()
    {
        FreeProgramForms();
        FreeProgramObjects();
    }
};

long PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void Floor(benchmark::State& state, const QString& path, qint64 limit)
{
    for (auto _ : state) {
        QString text = DecodeImportText(ReadImportFile(path, limit));
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_WordListFloor_ReadAndDecode(benchmark::State& state)
{
    Program p;
    p.write("words.txt", WordList());
    Floor(state, p.file("words.txt"), kMaxWordListFileBytes);
}
BENCHMARK(BM_WordListFloor_ReadAndDecode)->Unit(benchmark::kMillisecond);

// From the form's file button to the preview of every line.
void BM_WordListFileAtItsLimit(benchmark::State& state)
{
    Program p;
    p.write("words.txt", WordList());
    // On the card list, the Edit menu sets its items as it opens.
    FEditor->NastavVzhled(TEditorScreen::CardList);
    FMain->Editace1->popup(QPoint(0, 0));
    QApplication::processEvents();
    FMain->Editace1->hide();
    FMain->MenuImport->trigger();
    if (!pajcovat) {
        state.SkipWithError("no import form");
        return;
    }
    mq::PreparedAnswers user; // picks the file in the file dialog
    const long before = PeakMegabytes();
    for (auto _ : state) {
        user.pushChoice(p.file("words.txt"));
        pajcovat->ZeSouboruClick();
        QApplication::processEvents();
    }
    state.counters["peak+MB"] = static_cast<double>(PeakMegabytes() - before);
}
BENCHMARK(BM_WordListFileAtItsLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CollectionFloor_ReadAndDecode(benchmark::State& state)
{
    Program p;
    p.write("collection.xml", Collection());
    Floor(state, p.file("collection.xml"), kMaxCollectionFileBytes);
}
BENCHMARK(BM_CollectionFloor_ReadAndDecode)->Unit(benchmark::kMillisecond);

// From the menu command to the cards in the store and the list refilled.
void BM_CollectionFileAtItsLimit(benchmark::State& state)
{
    Program p;
    p.write("collection.xml", Collection());
    mq::PreparedAnswers user; // picks the file in the file dialog
    const long before = PeakMegabytes();
    for (auto _ : state) {
        user.pushChoice(p.file("collection.xml"));
        FEditor->MenuImportSupermemoXMLClick();
        state.PauseTiming(); // the next import starts from an empty store
        DMan->CardTable.clear();
        state.ResumeTiming();
    }
    state.counters["peak+MB"] = static_cast<double>(PeakMegabytes() - before);
}
BENCHMARK(BM_CollectionFileAtItsLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

// A sparse file of 2 GB where the settings are: refused from its size alone.
void BM_RefusedOversizedFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("settings.dat")));
    f.open(QIODevice::WriteOnly);
    f.resize(qint64(2) << 30);
    for (auto _ : state) {
        try {
            mq::ReadWholeFile(f.fileName(), 64 * 1024);
            state.SkipWithError("read");
        } catch (const EFileUnusable&) {
        }
    }
}
BENCHMARK(BM_RefusedOversizedFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
