#include "widgets/WindowBounds.h"

#include <algorithm>

QRect FitWindowBounds(const QRect& stored, const QRect& available, const QSize& minimum)
{
    // A damaged or foreign file may hold any size: a window larger than the
    // screen only costs memory, so it is shown at the screen's size.
    const auto fit = [](int size, int least, int most) {
        return std::min(std::max(size, least), std::max(most, least));
    };
    const int width = fit(stored.width(), minimum.width(), available.width());
    const int height = fit(stored.height(), minimum.height(), available.height());
    QRect r(stored.topLeft(), QSize(width, height));
    if (width < stored.width())
        r.moveLeft(available.left());
    if (height < stored.height())
        r.moveTop(available.top());
    // Partly off the screen is the user's choice while the title bar can be
    // reached and a good piece shows; anything less comes back whole.
    const int hold = 100;
    const bool reachable = r.top() >= available.top() && r.top() <= available.bottom() + 1 - hold
        && r.intersected(available).width() >= hold;
    if (!reachable) {
        r.moveLeft(std::clamp(r.left(), available.left(), std::max(available.left(), available.right() + 1 - width)));
        r.moveTop(std::clamp(r.top(), available.top(), std::max(available.top(), available.bottom() + 1 - height)));
    }
    return r;
}
