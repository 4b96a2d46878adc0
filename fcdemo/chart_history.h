// The history of one chart line for as long as a connection lasts, in memory
// that does not grow with it: the newest points at full resolution, and the
// whole history as min/max summaries over blocks of points. When there are too
// many blocks, neighbours merge, so the blocks get coarser as the history gets
// longer while their number stays between kMaxBlocks / 2 and kMaxBlocks.
//
// A chart a few thousand pixels wide that shows the whole history needs no more:
// a block narrower than a pixel column puts its lowest and highest point where
// they are, so every column's true extremes are drawn within one pixel.
//
// Each point has two positions that both grow with it: the frame number x and
// the seconds since connect. Ranges are given in either (Axis).
//
// The points "held" are the recent points and, older than those, the two
// extremes of each block: what the chart draws, reads out and exports.
#pragma once

#include <cstddef>
#include <vector>

class ChartHistory {
 public:
  static constexpr size_t kMaxBlocks = 8192;
  static constexpr size_t kRecentPoints = 65536;

  enum class Axis { kFrames, kSeconds };

  struct Point {
    double x;
    float y;
    double seconds = 0;
    double Key(Axis axis) const { return axis == Axis::kFrames ? x : seconds; }
  };
  // The lowest and the highest point of a run of points, where the run lies,
  // and the sum of its values.
  struct Block {
    double firstX;
    double lastX;
    double firstSeconds;
    double lastSeconds;
    Point low;
    Point high;
    double sum;
    double FirstKey(Axis axis) const { return axis == Axis::kFrames ? firstX : firstSeconds; }
    double LastKey(Axis axis) const { return axis == Axis::kFrames ? lastX : lastSeconds; }
  };

  // Of the points in a range. Exact where the range holds the recent points or
  // whole blocks; approximate when it cuts through a block, which then counts
  // whole when its middle lies in the range.
  struct Statistics {
    size_t count = 0;
    float min = 0;
    float max = 0;
    double mean = 0;
    bool approximate = false;
  };

  // What lies in one pixel column: its lowest and highest point and the
  // frames and seconds it spans. A column without a point held reads the held
  // point nearest to its middle instead (count 1).
  struct ColumnReading {
    size_t count = 0;  // points held in the column; 0 only when the history is empty
    Point low{};
    Point high{};
    double firstX = 0;
    double lastX = 0;
    double firstSeconds = 0;
    double lastSeconds = 0;
  };

  ChartHistory();

  // Points come in non-decreasing x and seconds. A point that is not finite
  // cannot be drawn and is not kept.
  void Append(double x, float y, double seconds = 0);
  void Clear();

  // Every point appended since the last Clear, also those only summarised.
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  double firstX() const { return first_.x; }
  double lastX() const { return last_.x; }
  double FirstKey(Axis axis) const { return first_.Key(axis); }
  double LastKey(Axis axis) const { return last_.Key(axis); }
  float lastY() const { return last_.y; }
  float minY() const { return minY_; }
  float maxY() const { return maxY_; }
  // Points per complete block.
  size_t blockSize() const { return blockSize_; }
  // The widest x extent of any block: the summaries are exact enough for
  // pixel columns at least this wide.
  double widestBlock() const { return widestBlock_[0]; }
  // The oldest point still held at full resolution.
  double RecentFirstKey(Axis axis) const;

  // What the history holds on the heap; bounded whatever the length.
  size_t MemoryBytes() const;

  // The points to draw in `columns` pixel columns spanning k0..k1: per column
  // the lowest and the highest point found there, in order, plus the nearest
  // point on each side outside the span so the line runs to the edges. Full
  // resolution where the recent points cover the span and the blocks are
  // too coarse for it; otherwise from the blocks.
  // From firstColumn on: the same points for those columns as the whole
  // span's, without the point leading in, for redrawing only the newest.
  std::vector<Point> Decimate(double k0, double k1, int columns, Axis axis = Axis::kFrames,
                              int firstColumn = 0) const;
  // The column Decimate puts a key in.
  static int ColumnOf(double k, double k0, double k1, int columns);

  // The points held in k0..k1, in order.
  std::vector<Point> HeldPoints(double k0, double k1, Axis axis = Axis::kFrames) const;
  ColumnReading ReadColumn(double k0, double k1, Axis axis = Axis::kFrames) const;
  // The held point nearest to k; the history must not be empty.
  Point Nearest(double k, Axis axis = Axis::kFrames) const;
  Statistics StatisticsOf(double k0, double k1, Axis axis = Axis::kFrames) const;

 private:
  void AddToOpenBlock(const Point& p);
  void CloseBlock();
  void MergeBlocks();
  const Point& Recent(size_t i) const { return recent_[(recentStart_ + i) % kRecentPoints]; }
  size_t BlockCount() const { return blocks_.size() + (openCount_ > 0 ? 1 : 0); }
  const Block& BlockAt(size_t i) const { return i < blocks_.size() ? blocks_[i] : open_; }
  size_t PointsInBlock(size_t i) const;
  // The first recent point at or after k (recentCount_ when none).
  size_t RecentLowerBound(double k, Axis axis) const;
  // The first block that ends at or after k.
  size_t BlockLowerBound(double k, Axis axis) const;
  // Visits the held points in k0..k1 in order.
  template <typename Visit>
  void VisitHeld(double k0, double k1, Axis axis, Visit visit) const;

  std::vector<Block> blocks_;  // complete blocks, in order
  Block open_{};               // the block being filled
  size_t openCount_ = 0;
  size_t blockSize_ = 1;
  double widestBlock_[2] = {0, 0};  // in frames and in seconds
  std::vector<Point> recent_;       // ring of the newest points
  size_t recentStart_ = 0;
  size_t recentCount_ = 0;
  size_t count_ = 0;
  double sum_ = 0;
  Point first_{0, 0};
  Point last_{0, 0};
  float minY_ = 0;
  float maxY_ = 0;
};
