// Every point of one chart line, and the reduction of all of them to what a
// chart of a given pixel width can show. A redraw must not get slower as a
// connection goes on, so the points carry min/max summaries over blocks of 8,
// 64, 512, ... points and the reduction reads only the summaries it needs.
#pragma once

#include <QList>
#include <QPointF>
#include <cstddef>
#include <vector>

class MinMaxSeries {
 public:
  static constexpr size_t kFanout = 8;

  // The lowest and the highest point of a block, each with its x.
  struct Summary {
    double minX;
    double maxX;
    float minY;
    float maxY;
  };

  // Points come in non-decreasing x. A y that is not finite cannot be drawn
  // and is not kept.
  void Append(double x, float y);
  void Clear();

  size_t size() const { return xs_.size(); }
  bool empty() const { return xs_.empty(); }
  double firstX() const { return xs_.front(); }
  double lastX() const { return xs_.back(); }
  float minY() const { return minY_; }
  float maxY() const { return maxY_; }

  const std::vector<double>& xs() const { return xs_; }
  const std::vector<float>& ys() const { return ys_; }
  // Level k >= 1 holds one summary per complete block of kFanout^k points.
  size_t levelCount() const { return levels_.size() + 1; }
  const std::vector<Summary>& level(size_t k) const { return levels_[k - 1]; }

 private:
  void Summarise(size_t level);

  std::vector<double> xs_;
  std::vector<float> ys_;
  std::vector<std::vector<Summary>> levels_;  // levels_[k - 1] is level k
  float minY_ = 0;
  float maxY_ = 0;
};

// The points to draw for a chart `columns` pixels wide spanning all x of the
// series: per pixel column the lowest and the highest point that fall in it,
// in x order, so spikes survive while the count stays within 2 * columns.
// A series that is no longer than that is returned whole.
QList<QPointF> DecimateToColumns(const MinMaxSeries& series, int columns);
