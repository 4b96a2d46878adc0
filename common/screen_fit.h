// Keeps a window on the screen it is shown on.
#pragma once

#include <QRect>

// The frame rectangle moved (and, only when larger than the area, shrunk) so
// that it lies inside the available screen area. A frame already inside comes
// back unchanged.
QRect FitInside(const QRect& frame, const QRect& available);
