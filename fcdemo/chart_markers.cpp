/*
 * Cycles marker placement A, B, A and measures B minus A on one chart's held points.
 */
#include "chart_markers.h"

void ChartMarkers::Place(const Point& at) {
  if (!a_ || b_) {
    a_ = at;
    b_.reset();
  } else {
    b_ = at;
  }
}

MarkerDifference DifferenceBetween(const ChartHistory& history, const ChartHistory::Point& a,
                                   const ChartHistory::Point& b, ChartHistory::Axis axis) {
  if (history.empty()) return {};
  // Markers are matched to this chart's nearest held points; an empty history gives all zeros.
  const ChartHistory::Point atA = history.Nearest(a.Key(axis), axis);
  const ChartHistory::Point atB = history.Nearest(b.Key(axis), axis);
  return {atB.x - atA.x, atB.seconds - atA.seconds,
          static_cast<double>(atB.y) - static_cast<double>(atA.y)};
}
