// The two markers the user sets on the charts, A and B, and what lies between
// them. A marker is a place in the history (frame and seconds); each chart
// reads its own value at that place.
#pragma once

#include <optional>

#include "chart_history.h"

class ChartMarkers {
 public:
  using Point = ChartHistory::Point;

  // A first, then B; once both are set, the next one starts over at A.
  void Place(const Point& at);
  void SetA(const Point& at) { a_ = at; }
  void SetB(const Point& at) { b_ = at; }
  void Clear() { a_.reset(), b_.reset(); }

  const std::optional<Point>& a() const { return a_; }
  const std::optional<Point>& b() const { return b_; }
  bool both() const { return a_ && b_; }

 private:
  std::optional<Point> a_;
  std::optional<Point> b_;
};

// B minus A: frames, seconds and value.
struct MarkerDifference {
  double frames = 0;
  double seconds = 0;
  double value = 0;
};

// Between the points a chart holds nearest to the two markers.
MarkerDifference DifferenceBetween(const ChartHistory& history, const ChartHistory::Point& a,
                                   const ChartHistory::Point& b, ChartHistory::Axis axis);
