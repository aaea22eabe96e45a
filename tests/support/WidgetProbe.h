#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>

namespace mqtest {

// A transparent canvas to paint on, and a closeness test for the colours a
// painter leaves on it (gradients and smoothing shift channels a little).
inline QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

inline QImage Painted(int w, int h, const std::function<void(QPainter&)>& paint)
{
    QImage image = Canvas(w, h);
    QPainter painter(&image);
    paint(painter);
    painter.end();
    return image;
}

inline bool Near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace mqtest
