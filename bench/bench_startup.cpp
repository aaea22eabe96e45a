// Time from nothing to the main window shown with its database list: the forms
// created in their start-up order, the settings read and applied, the list
// scanned. The floor: the whole program starts in under a second.
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "common/Paths.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_CreateAndShowTheForms(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("DATA/VCL"));
    mq::SetWorkDir(dir.path());
    for (auto _ : state) {
        CreateProgramObjects();
        CreateProgramForms();
        FMain->show();
        QApplication::processEvents();
        state.PauseTiming();
        FreeProgramForms();
        FreeProgramObjects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateAndShowTheForms)->Unit(benchmark::kMillisecond);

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
