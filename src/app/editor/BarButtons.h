#pragma once

// What the two button bars share: their colours, the width of n buttons with
// gaps between them, and how they borrow the work form's buttons.

#include "widgets/Graphics.h"
#include "widgets/SmoothButton.h"

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <span>

namespace BarButtons {

constexpr int kNormal = 0x808080;
constexpr int kGreen = 0x008000;
constexpr int kRed = 0x0000FF;
constexpr int kBarColour = 0x4B4A50;

// Round((W - gap x (n - 1)) / n), halves to even.
inline int Width(int barWidth, int count, int gap)
{
    return static_cast<int>(std::nearbyint(double(barWidth - gap * (count - 1)) / count));
}

inline void Paint(QWidget* bar)
{
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, mq::ColorToQColor(kBarColour));
    bar->setPalette(p);
    bar->setAutoFillBackground(true);
}

// The buttons belong to the work form; a bar shows them on itself and keeps
// their colours following the focus while it is visible.
template <typename Bar> void Adopt(Bar* bar, std::span<TSmoothButton* const> buttons)
{
    for (TSmoothButton* b : buttons) {
        b->setParent(bar);
        b->SetColor(kNormal);
    }
    QObject::connect(qApp, &QApplication::focusChanged, bar, [bar] {
        if (bar->isVisible())
            bar->AutomaticFocusColor();
    });
}

// Gives the buttons back to the work form, which outlives the bar.
inline void GiveBack(QWidget* bar, std::span<TSmoothButton* const> buttons, QWidget* owner)
{
    for (TSmoothButton* b : buttons)
        if (b->parentWidget() == bar) {
            b->hide();
            b->setParent(owner);
        }
}

} // namespace BarButtons
