// Composing the skin's frames: a resize of the main window draws every visible
// slide and box again, so one full-screen frame must take well under a display
// frame (16 ms).
#include "app/layout/Upaint.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QImage SlideFrame()
{
    QImage img(60, 100, QImage::Format_ARGB32);
    img.fill(QColor(0xEC, 0xEC, 0xF4));
    return img;
}

void BM_StretchSlideFrame(benchmark::State& state)
{
    const QImage frame = SlideFrame();
    const int w = int(state.range(0)), h = int(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintGeometry::Stretch(frame, w - frame.width(), h - frame.height(), 27, 15));
}
BENCHMARK(BM_StretchSlideFrame)->Args({900, 596})->Args({1760, 926})->Unit(benchmark::kMillisecond);

void BM_ComposeSlideOverBackground(benchmark::State& state)
{
    const QImage frame = SlideFrame();
    const QSize size(int(state.range(0)), int(state.range(1)));
    QImage background(size, QImage::Format_ARGB32_Premultiplied);
    background.fill(QColor(0x3C, 0x3C, 0x64));
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintGeometry::ComposeFrame(1, size, frame, background));
}
BENCHMARK(BM_ComposeSlideOverBackground)->Args({900, 596})->Args({1760, 926})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
