#include "screen_fit.h"

#include <algorithm>

QRect FitInside(const QRect& frame, const QRect& available) {
  if (!available.isValid()) return frame;
  const int width = std::min(frame.width(), available.width());
  const int height = std::min(frame.height(), available.height());
  // Past the right or bottom edge: move back; then past the left or top: move in.
  const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - width));
  const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - height));
  return QRect(x, y, width, height);
}
