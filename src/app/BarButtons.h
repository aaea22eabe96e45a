#pragma once

// What the two button bars share: their colours and the width of n buttons
// with gaps between them.

#include "widgets/Graphics.h"

#include <QWidget>

#include <cmath>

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

} // namespace BarButtons
