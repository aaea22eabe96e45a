// The longest time the GUI thread is held while a database opens, as the user
// opens it in a program just started (a new process per open), from the click
// to the card list painted and the open's backup written: a 1 ms timer beats
// all along, and the longest gap between two beats is the figure. Beside it
// its floor, the card file loaded alone in a new process. At 100,000 and
// 1,000,000 cards in the 2,000 folders of the large tree; each open makes its
// backup (the backups of the open before are deleted first, untimed).
#include "BenchData.h"
#include "BenchProgram.h"
#include "FreshProcess.h"
#include "app/editor/UEditor.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Paths.h"
#include "store/UDman.h"
#include "store/UHardDiskSync.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kFolders = 2000;

// A working folder with V001 of `cards` cards of random texts in the large tree.
struct Database {
    QTemporaryDir dir;
    qint64 bytes = 0;
};

const Database& TheDatabase(int cards)
{
    static std::map<int, std::unique_ptr<Database>> made;
    std::unique_ptr<Database>& d = made[cards];
    if (d)
        return *d;
    d = std::make_unique<Database>();
    std::mt19937 rng(20261213);
    TFolderTree tree;
    bench::GrowLargeTree(tree, rng, kFolders);
    const std::vector<TBranchPath> paths = tree.AllPaths();
    TDMan store;
    store.Header.Name = QStringLiteral("Large");
    store.Header.Language1 = 0;
    store.Header.Language2 = 2;
    store.CardTable.reserve(static_cast<std::size_t>(cards));
    std::uniform_int_distribution<int> pick(0, kFolders - 1);
    for (int i = 0; i < cards; ++i) {
        TVocabulary c;
        c.BranchPath = paths[static_cast<std::size_t>(pick(rng))];
        c.Question = bench::RandomText(rng, 10, 60);
        c.Answer = bench::RandomText(rng, 10, 60);
        c.QuestionLanguage = 2;
        c.AnswerLanguage = 0;
        store.AddWord(std::move(c));
    }
    QDir(d->dir.path()).mkpath(QStringLiteral("DATA/VCL"));
    const QByteArray vcb = store.SaveToBytes();
    bench::WriteFile(d->dir.filePath(QStringLiteral("DATA/VCL/V001.TRE")), tree.SaveToBytes(store));
    bench::WriteFile(d->dir.filePath(QStringLiteral("DATA/VCL/V001.VCB")), vcb);
    d->bytes = vcb.size();
    return *d;
}

// The longest gap between two beats of a 1 ms timer while it runs.
class Heartbeat {
public:
    Heartbeat()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start(1);
    }
    qint64 LongestNs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

[[maybe_unused]] const bool registered = [] {
    // The program started in the folder, its database list read, no backup
    // of the database yet: not timed.
    fresh::Preparations()["open"] = [](const std::string& folder) {
        static int argc = 1;
        static char name[] = "bench_openstall";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
        mq::SetWorkDir(QString::fromStdString(folder));
        QDir(QString::fromStdString(folder) + QStringLiteral("/DATA/DatabaseBackUp")).removeRecursively();
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        CloseWelcomeBoard();
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
        QApplication::processEvents();
    };
    // The open posted as a click posts it; the loop runs until the backup is
    // written and the window has painted after it.
    fresh::Steps()["open"] = [](const std::string&) {
        const auto start = std::chrono::steady_clock::now();
        Heartbeat beat;
        bool opened = false;
        QTimer::singleShot(0,
                           [&] { opened = FEditor->OtevriDatabazi(QStringLiteral("V001"), QStringLiteral("Large")); });
        QElapsedTimer settle;
        while (!opened || THardDiskSync::BackupPending() || !settle.isValid() || settle.elapsed() < 50) {
            if (opened && !THardDiskSync::BackupPending() && !settle.isValid())
                settle.start();
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        const auto backups = QDir(mq::ResolvePath(QStringLiteral("DATA/DatabaseBackUp/V001"))).entryList(QDir::Files);
        if (!opened || backups.size() != 2)
            std::abort();
        // The figure is the longest stall, not the time the step took.
        fresh::EndMark() = fresh::Mark{start + std::chrono::nanoseconds(beat.LongestNs()), fresh::PeakKb(), true};
    };
    fresh::Steps()["load"] = [](const std::string& folder) {
        TDMan store;
        store.LoadFromFile(QString::fromStdString(folder) + QStringLiteral("/DATA/VCL/V001.VCB"));
        benchmark::DoNotOptimize(store.CardTable.data());
    };
    return true;
}();

void BM_OpenLongestStall(benchmark::State& state)
{
    const Database& d = TheDatabase(static_cast<int>(state.range(0)));
    fresh::Measure(state, "open", d.dir.path().toStdString(), static_cast<double>(d.bytes));
}

// The floor: the card file loaded alone, in a new process.
void BM_CardLoadAlone(benchmark::State& state)
{
    const Database& d = TheDatabase(static_cast<int>(state.range(0)));
    fresh::Measure(state, "load", d.dir.path().toStdString(), static_cast<double>(d.bytes));
}

BENCHMARK(BM_OpenLongestStall)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardLoadAlone)->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return fresh::Main(argc, argv); }
