// From the speak command to the first samples of a 40-character card side,
// beside the synthesiser's own time to its first samples for the same text
// called directly. Goals: within 1.2 times that floor and under 100 ms.
#include "platform/MSpeech.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <espeak-ng/speak_lib.h>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const QString kSide = QStringLiteral("The quick brown fox jumps over the dogs."); // 40 characters

void BM_SpeakToFirstSamples(benchmark::State& state)
{
    TMSpeech speech;
    if (!speech.EnumeratorReady()) {
        state.SkipWithError("no speech synthesiser data");
        return;
    }
    QString engine;
    std::uint8_t notInstalled = 0;
    speech.EngineForLanguage(0, engine, notInstalled);
    speech.SelectEngine(engine);
    Clock::time_point first;
    speech.SetDeviceSink([&](const std::int16_t*, int) {
        first = Clock::now();
        return false; // the first block is what is measured
    });
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        speech.SetText(kSide);
        speech.Speak();
        state.SetIterationTime(std::chrono::duration<double>(first - start).count());
    }
}
BENCHMARK(BM_SpeakToFirstSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

Clock::time_point directFirst;
int DirectCallback(short*, int count, espeak_EVENT*)
{
    if (count <= 0)
        return 0;
    directFirst = Clock::now();
    return 1;
}

void BM_SynthesiserDirectToFirstSamples(benchmark::State& state)
{
    TMSpeech speech; // starts the synthesiser as the program does
    if (!speech.EnumeratorReady()) {
        state.SkipWithError("no speech synthesiser data");
        return;
    }
    const std::wstring text = kSide.toStdWString();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        espeak_SetSynthCallback(DirectCallback);
        espeak_SetVoiceByName("gmw/en");
        espeak_Synth(text.c_str(), (text.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0, espeakCHARS_WCHAR, nullptr,
                     nullptr);
        state.SetIterationTime(std::chrono::duration<double>(directFirst - start).count());
    }
}
BENCHMARK(BM_SynthesiserDirectToFirstSamples)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
