// The history of one chart line for as long as a connection lasts, in memory
// that does not grow with it: the newest points at full resolution, and the
// whole history as min/max summaries over blocks of points. When there are too
// many blocks, neighbours merge, so the blocks get coarser as the history gets
// longer while their number stays between kMaxBlocks / 2 and kMaxBlocks.
//
// A chart a few thousand pixels wide that shows the whole history needs no more:
// a block narrower than a pixel column puts its lowest and highest point where
// they are, so every column's true extremes are drawn within one pixel.
#pragma once

#include <cstddef>
#include <vector>

class ChartHistory {
 public:
  static constexpr size_t kMaxBlocks = 8192;
  static constexpr size_t kRecentPoints = 65536;

  struct Point {
    double x;
    float y;
  };
  // The lowest and the highest point of a run of points, and where it lies.
  struct Block {
    double firstX;
    double lastX;
    double minX;
    double maxX;
    float minY;
    float maxY;
  };

  ChartHistory();

  // Points come in non-decreasing x. A point that is not finite cannot be
  // drawn and is not kept.
  void Append(double x, float y);
  void Clear();

  // Every point appended since the last Clear, also those only summarised.
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  double firstX() const { return firstX_; }
  double lastX() const { return last_.x; }
  float lastY() const { return last_.y; }
  float minY() const { return minY_; }
  float maxY() const { return maxY_; }
  // Points per complete block.
  size_t blockSize() const { return blockSize_; }
  // The widest x extent of any block: the summaries are exact enough for
  // pixel columns at least this wide.
  double widestBlock() const { return widestBlock_; }

  // What the history holds on the heap; bounded whatever the length.
  size_t MemoryBytes() const;

  // The points to draw in `columns` pixel columns spanning x0..x1: per column
  // the lowest and the highest point found there, in x order, plus the nearest
  // point on each side outside the span so the line runs to the edges. Full
  // resolution where the recent points cover the span and the blocks are
  // too coarse for it; otherwise from the blocks.
  std::vector<Point> Decimate(double x0, double x1, int columns) const;

 private:
  void AddToOpenBlock(double x, float y);
  void CloseBlock();
  void MergeBlocks();
  const Point& Recent(size_t i) const { return recent_[(recentStart_ + i) % kRecentPoints]; }
  template <typename Visit>
  void VisitRecent(double x0, double x1, Visit visit) const;

  std::vector<Block> blocks_;  // complete blocks, in x order
  Block open_{};               // the block being filled
  size_t openCount_ = 0;
  size_t blockSize_ = 1;
  double widestBlock_ = 0;
  std::vector<Point> recent_;  // ring of the newest points
  size_t recentStart_ = 0;
  size_t recentCount_ = 0;
  size_t count_ = 0;
  double firstX_ = 0;
  Point last_{0, 0};
  float minY_ = 0;
  float maxY_ = 0;
};
