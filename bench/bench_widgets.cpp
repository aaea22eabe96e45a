// Painting the glossy controls: a 200 x 60 smooth button in each state must
// take well under a millisecond, and one step of the smooth menu's indicator
// (the step and the frame it repaints) must fit in a display frame (16 ms).
// The floor: the same rectangles filled with one linear gradient.
#include "widgets/SmoothButton.h"
#include "widgets/SmoothMenu.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A premultiplied ARGB image filled with one opaque grey. It is reused across iterations, so each
// paint lands on what the previous one drew.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x4b, 0x4a, 0x50));
    return image;
}

void BM_FloorLinearGradient(benchmark::State& state)
{
    // Width comes from range(0) and height from range(1). The two Args pairs match the button's
    // size (200 x 60) and the menu's size (600 x 300).
    const int w = int(state.range(0)), h = int(state.range(1));
    QImage image = Canvas(w, h);
    // The gradient runs from the top edge (0) to the bottom edge (h), so its stops stretch over
    // whatever height is measured.
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor(0xE3, 0xB2, 0x8D));
    gradient.setColorAt(1, QColor(0x93, 0x38, 0x03));
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(QRectF(0, 0, w, h), gradient);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_FloorLinearGradient)->Args({200, 60})->Args({600, 300})->Unit(benchmark::kMicrosecond);

// The enum values 0 to 5 are the benchmark's argument. DenseRange(Normal, Shadow) runs each of
// them, in the same order as the names in ArgName.
enum ButtonState { Normal, Down, Focused, Disabled, Badge, Shadow };

void BM_SmoothButton(benchmark::State& state)
{
    TSmoothButton button;
    button.resize(200, 60);
    button.SetCaption(QStringLiteral("&Save the card"));
    button.SetColor(0x447A63);
    switch (ButtonState(state.range(0))) {
    case Normal:
        break;
    case Down: {
        // sendEvent delivers the press synchronously at (5, 5), inside the button. No release
        // follows, so every timed paint sees the pressed state.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        break;
    }
    case Focused:
        button.SetTabStop(true);
        button.setFocus();
        break;
    case Disabled:
        button.setEnabled(false);
        break;
    case Badge:
        // The badge takes a caption, a fill colour and visibility before any paint.
        button.Status().SetCaption(QStringLiteral("12"));
        button.Status().Appearance().Fill().SetColor(0x0000FF);
        button.Status().SetVisible(true);
        break;
    case Shadow:
        button.SetShadow(true);
        break;
    }
    QImage image = Canvas(200, 60);
    for (auto _ : state) {
        QPainter p(&image);
        button.Paint(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SmoothButton)
    ->ArgName("normal_down_focused_disabled_badge_shadow")
    ->DenseRange(Normal, Shadow)
    ->Unit(benchmark::kMicrosecond);

// Four items with captions and notes, and the first item selected. Both menu benchmarks use this
// set-up, so the static frame and the animated step compare.
void SetUpMenu(TSmoothMenu& menu)
{
    menu.resize(600, 300);
    menu.SetComponentStyle(0);
    menu.SetRotation(false);
    for (const char* caption : {"Words", "Phrases", "Import", "Settings"}) {
        TSmoothMenuItem& item = menu.Items().Add();
        item.SetCaption(QString::fromLatin1(caption));
        item.SetNotes(QStringLiteral("Notes of the item ") + QString::fromLatin1(caption));
    }
    menu.SetSelectedItemIndex(0);
}

void BM_SmoothMenuFrame(benchmark::State& state)
{
    TSmoothMenu menu;
    SetUpMenu(menu);
    QImage image = Canvas(600, 300);
    for (auto _ : state) {
        QPainter p(&image);
        menu.Paint(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SmoothMenuFrame)->Unit(benchmark::kMicrosecond);

// One tick of the glide towards the far item, with the frame it repaints.
void BM_SmoothMenuAnimationStep(benchmark::State& state)
{
    TSmoothMenu menu;
    SetUpMenu(menu);
    QImage image = Canvas(600, 300);
    for (auto _ : state) {
        state.PauseTiming();
        // A new target is chosen only once the indicator has arrived, with timing paused so the
        // mouse event is not counted.
        if (menu.IndicatorPosition() == menu.IndicatorTarget()) {
            // When the hover is on item 3 the target is item 0, and otherwise item 3, so the
            // indicator glides back and forth between the first and last items.
            const QPointF at = menu.Items()[menu.HoverIndex() == 3 ? 0 : 3].ItemRect.center();
            QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&menu, &move);
        }
        state.ResumeTiming();
        // One tick of the glide, followed by a full repaint, is what each iteration times.
        menu.AnimationStep();
        QPainter p(&image);
        menu.Paint(p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SmoothMenuAnimationStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Forces the offscreen platform before QApplication is built, so the widgets paint without any
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
