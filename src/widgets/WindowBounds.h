#pragma once

#include <QRect>
#include <QSize>

// Where a window of the stored bounds (outer position, size) may stand on a
// screen's available area: no larger than the area, no smaller than the
// minimum, and with enough of it showing to be taken hold of. The main window
// and the catalogue window both fit their stored placement this way.
QRect FitWindowBounds(const QRect& stored, const QRect& available, const QSize& minimum);
