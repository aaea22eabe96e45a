// Opening the 100,000-card database as the user does, in a program just
// started (a new process per open): the time until its card list is painted,
// and how far the open raised the peak memory. Once without dictionaries, once
// with the pair's two real-shaped ones (500,000 entries, about 37 MB each) in
// Dict/. They are read off the GUI thread, so the open with them should stay
// within 1.2 times the open without; "peakAfterMB" is the peak once both have
// arrived, each at most 2.5 times its file.
#include "BenchData.h"
#include "BenchProgram.h"
#include "FreshProcess.h"
#include "app/editor/UEditor.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Paths.h"
#include "store/UDman.h"
#include "store/uloc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kCards = 100000;
constexpr int kEnglish = 0;
constexpr int kFrench = 2;

// Two working folders with the same database, the second with the pair's dictionaries.
struct Folders {
    QTemporaryDir plain;
    QTemporaryDir withDictionaries;
    qint64 dictionaryBytes = 0;
};

const Folders& TheFolders()
{
    static const Folders f = [] {
        Folders made;
        for (const QTemporaryDir* dir : {&made.plain, &made.withDictionaries})
            bench::WriteLargeDatabase(dir->path(), kEnglish, kFrench);
        std::mt19937 rng(20261213);
        QDir(made.withDictionaries.path()).mkpath(QStringLiteral("Dict"));
        const QString name = DictionaryName(kEnglish, kFrench);
        bench::WriteRealShapedDictionary(made.withDictionaries.filePath(QStringLiteral("Dict/") + name + ".dic"), rng);
        bench::WriteRealShapedDictionary(made.withDictionaries.filePath(QStringLiteral("Dict/") + name + "_rev.dic"),
                                         rng);
        made.dictionaryBytes = QFile(made.withDictionaries.filePath(QStringLiteral("Dict/") + name + ".dic")).size();
        return made;
    }();
    return f;
}

[[maybe_unused]] const bool registered = [] {
    // The program started in the folder, its database list read: not timed.
    fresh::Preparations()["open"] = [](const std::string& folder) {
        static int argc = 1;
        static char name[] = "bench_open";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        mq::SetWorkDir(QString::fromStdString(folder));
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        CloseWelcomeBoard();
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
        QApplication::processEvents();
    };
    fresh::Steps()["open"] = [](const std::string&) {
        if (!FEditor->OtevriDatabazi(QStringLiteral("V001"), QStringLiteral("Large"))
            || DMan->CardTable.size() != kCards)
            std::abort();
        // The card list painted.
        QApplication::processEvents();
        fresh::MarkEnd();
        // The dictionaries, when there are any, arrive later; the process ends
        // once they have.
        Session->DictionaryLoader()->Finish();
        if (Session->Dictionaries().Loading != 0)
            std::abort();
    };
    return true;
}();

void BM_OpenTo100kCardList(benchmark::State& state)
{
    const Folders& f = TheFolders();
    const bool dictionaries = state.range(0) == 1;
    fresh::Measure(state, "open", (dictionaries ? f.withDictionaries : f.plain).path().toStdString(), 0);
    if (dictionaries)
        state.counters["dictionaryMB"] = static_cast<double>(f.dictionaryBytes) / (1024.0 * 1024.0);
}
// 0: no dictionaries; 1: the pair's two real-shaped dictionaries.
BENCHMARK(BM_OpenTo100kCardList)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return fresh::Main(argc, argv); }
