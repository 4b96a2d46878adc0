#include "chart_decimation.h"

#include <algorithm>
#include <cmath>

void MinMaxSeries::Append(double x, float y) {
  if (!std::isfinite(y) || !std::isfinite(x)) return;
  if (xs_.empty()) {
    minY_ = maxY_ = y;
  } else {
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  xs_.push_back(x);
  ys_.push_back(y);
  if (xs_.size() % kFanout == 0) Summarise(1);
}

void MinMaxSeries::Clear() {
  xs_.clear();
  ys_.clear();
  levels_.clear();
  minY_ = maxY_ = 0;
}

// Adds the summary of the block that has just been completed at level - 1,
// and goes up while that completes a block there too.
void MinMaxSeries::Summarise(size_t level) {
  if (levels_.size() < level) levels_.emplace_back();
  Summary s;
  if (level == 1) {
    const size_t first = xs_.size() - kFanout;
    s = {xs_[first], xs_[first], ys_[first], ys_[first]};
    for (size_t i = first + 1; i < xs_.size(); ++i) {
      if (ys_[i] < s.minY) s.minY = ys_[i], s.minX = xs_[i];
      if (ys_[i] > s.maxY) s.maxY = ys_[i], s.maxX = xs_[i];
    }
  } else {
    const std::vector<Summary>& below = levels_[level - 2];
    const size_t first = below.size() - kFanout;
    s = below[first];
    for (size_t i = first + 1; i < below.size(); ++i) {
      if (below[i].minY < s.minY) s.minY = below[i].minY, s.minX = below[i].minX;
      if (below[i].maxY > s.maxY) s.maxY = below[i].maxY, s.maxX = below[i].maxX;
    }
  }
  levels_[level - 1].push_back(s);
  if (levels_[level - 1].size() % kFanout == 0) Summarise(level + 1);
}

namespace {

// Collects the lowest and highest point per pixel column from pieces that
// arrive in x order.
class ColumnReducer {
 public:
  ColumnReducer(double x0, double x1, int columns, QList<QPointF>& out)
      : x0_(x0), scale_(x1 > x0 ? columns / (x1 - x0) : 0.0), last_(columns - 1), out_(out) {}

  void Add(const MinMaxSeries::Summary& s) {
    const int column =
        std::clamp(static_cast<int>((std::min(s.minX, s.maxX) - x0_) * scale_), 0, last_);
    if (column != column_) {
      Flush();
      column_ = column;
      current_ = s;
      return;
    }
    if (s.minY < current_.minY) current_.minY = s.minY, current_.minX = s.minX;
    if (s.maxY > current_.maxY) current_.maxY = s.maxY, current_.maxX = s.maxX;
  }

  void Flush() {
    if (column_ < 0) return;
    const QPointF low(current_.minX, current_.minY);
    const QPointF high(current_.maxX, current_.maxY);
    if (low == high) {
      out_.append(low);
    } else if (current_.minX <= current_.maxX) {
      out_.append(low);
      out_.append(high);
    } else {
      out_.append(high);
      out_.append(low);
    }
    column_ = -1;
  }

 private:
  double x0_;
  double scale_;
  int last_;
  QList<QPointF>& out_;
  int column_ = -1;
  MinMaxSeries::Summary current_{};
};

}  // namespace

QList<QPointF> DecimateToColumns(const MinMaxSeries& series, int columns) {
  QList<QPointF> out;
  const size_t n = series.size();
  columns = std::max(columns, 1);
  const size_t enough = 2 * static_cast<size_t>(columns);
  if (n <= enough) {
    out.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) out.append(QPointF(series.xs()[i], series.ys()[i]));
    return out;
  }

  // The coarsest level that still has two pieces per column; it has fewer than
  // 2 * kFanout per column, whatever the length of the series.
  size_t top = 0;
  for (size_t k = 1; k < series.levelCount(); ++k) {
    if (series.level(k).size() >= enough) top = k;
  }

  out.reserve(static_cast<qsizetype>(enough));
  ColumnReducer reducer(series.firstX(), series.lastX(), columns, out);
  size_t covered = 0;  // points already handed to the reducer
  size_t blockSize = 1;
  for (size_t k = 1; k <= top; ++k) blockSize *= MinMaxSeries::kFanout;
  // The complete blocks of the top level, then the tail from ever finer levels.
  for (size_t k = top; k >= 1; --k, blockSize /= MinMaxSeries::kFanout) {
    const std::vector<MinMaxSeries::Summary>& blocks = series.level(k);
    for (size_t b = covered / blockSize; b < blocks.size(); ++b) reducer.Add(blocks[b]);
    covered = blocks.size() * blockSize;
  }
  for (size_t i = covered; i < n; ++i) {
    const double x = series.xs()[i];
    const float y = series.ys()[i];
    reducer.Add({x, x, y, y});
  }
  reducer.Flush();
  return out;
}
