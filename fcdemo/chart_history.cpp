#include "chart_history.h"

#include <algorithm>
#include <cmath>

ChartHistory::ChartHistory() {
  // Both stores get their full size once, so the history never reallocates
  // while a connection runs.
  blocks_.reserve(kMaxBlocks);
  recent_.reserve(kRecentPoints);
}

void ChartHistory::Append(double x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  if (count_ == 0) {
    firstX_ = x;
    minY_ = maxY_ = y;
  } else {
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  ++count_;
  last_ = {x, y};
  if (recent_.size() < kRecentPoints) {
    recent_.push_back(last_);
  } else {
    recent_[recentStart_] = last_;
    recentStart_ = (recentStart_ + 1) % kRecentPoints;
  }
  recentCount_ = recent_.size();
  AddToOpenBlock(x, y);
}

void ChartHistory::Clear() {
  blocks_.clear();
  recent_.clear();
  recentStart_ = recentCount_ = 0;
  open_ = {};
  openCount_ = 0;
  blockSize_ = 1;
  widestBlock_ = 0;
  count_ = 0;
  firstX_ = 0;
  last_ = {0, 0};
  minY_ = maxY_ = 0;
}

size_t ChartHistory::MemoryBytes() const {
  return blocks_.capacity() * sizeof(Block) + recent_.capacity() * sizeof(Point);
}

void ChartHistory::AddToOpenBlock(double x, float y) {
  if (openCount_ == 0) {
    open_ = {x, x, x, x, y, y};
  } else {
    open_.lastX = x;
    if (y < open_.minY) open_.minY = y, open_.minX = x;
    if (y > open_.maxY) open_.maxY = y, open_.maxX = x;
  }
  if (++openCount_ == blockSize_) CloseBlock();
}

void ChartHistory::CloseBlock() {
  blocks_.push_back(open_);
  widestBlock_ = std::max(widestBlock_, open_.lastX - open_.firstX);
  openCount_ = 0;
  if (blocks_.size() == kMaxBlocks) MergeBlocks();
}

// Neighbours pair up: half as many blocks, each twice as long.
void ChartHistory::MergeBlocks() {
  widestBlock_ = 0;
  for (size_t i = 0; i < blocks_.size() / 2; ++i) {
    const Block& a = blocks_[2 * i];
    const Block& b = blocks_[2 * i + 1];
    Block m = a;
    m.lastX = b.lastX;
    if (b.minY < m.minY) m.minY = b.minY, m.minX = b.minX;
    if (b.maxY > m.maxY) m.maxY = b.maxY, m.maxX = b.maxX;
    blocks_[i] = m;
    widestBlock_ = std::max(widestBlock_, m.lastX - m.firstX);
  }
  blocks_.resize(blocks_.size() / 2);
  blockSize_ *= 2;
}

namespace {

// Collects the lowest and highest point per pixel column from points that
// arrive in x order.
class ColumnReducer {
 public:
  using Point = ChartHistory::Point;

  ColumnReducer(double x0, double x1, int columns, std::vector<Point>& out)
      : x0_(x0), scale_(columns / (x1 - x0)), last_(columns - 1), out_(out) {}

  void Add(Point p) {
    const double position = std::floor((p.x - x0_) * scale_);
    const int column = static_cast<int>(std::clamp(position, 0.0, static_cast<double>(last_)));
    if (column != column_) {
      Flush();
      column_ = column;
      low_ = high_ = p;
      return;
    }
    if (p.y < low_.y) low_ = p;
    if (p.y > high_.y) high_ = p;
  }

  void Flush() {
    if (column_ < 0) return;
    if (low_.x == high_.x && low_.y == high_.y) {
      out_.push_back(low_);
    } else if (low_.x <= high_.x) {
      out_.push_back(low_);
      out_.push_back(high_);
    } else {
      out_.push_back(high_);
      out_.push_back(low_);
    }
    column_ = -1;
  }

 private:
  double x0_;
  double scale_;
  int last_;
  std::vector<Point>& out_;
  int column_ = -1;
  Point low_{};
  Point high_{};
};

// A block's two extremes in x order.
void AddBlock(ColumnReducer& reducer, const ChartHistory::Block& b) {
  if (b.minX <= b.maxX) {
    reducer.Add({b.minX, b.minY});
    if (b.maxX != b.minX || b.maxY != b.minY) reducer.Add({b.maxX, b.maxY});
  } else {
    reducer.Add({b.maxX, b.maxY});
    reducer.Add({b.minX, b.minY});
  }
}

ChartHistory::Point LastOf(const ChartHistory::Block& b) {
  return b.minX >= b.maxX ? ChartHistory::Point{b.minX, b.minY}
                          : ChartHistory::Point{b.maxX, b.maxY};
}

ChartHistory::Point FirstOf(const ChartHistory::Block& b) {
  return b.minX <= b.maxX ? ChartHistory::Point{b.minX, b.minY}
                          : ChartHistory::Point{b.maxX, b.maxY};
}

}  // namespace

std::vector<ChartHistory::Point> ChartHistory::Decimate(double x0, double x1, int columns) const {
  std::vector<Point> out;
  if (count_ == 0 || !(x1 > x0) || !std::isfinite(x0) || !std::isfinite(x1)) return out;
  columns = std::max(columns, 1);
  const double columnWidth = (x1 - x0) / columns;
  const bool recentCovers = recentCount_ == count_ || Recent(0).x <= x0;

  if (widestBlock_ > columnWidth && recentCovers) {
    // The first recent point at or after x0; the one before it leads in.
    size_t lo = 0, hi = recentCount_;
    while (lo < hi) {
      const size_t mid = (lo + hi) / 2;
      if (Recent(mid).x < x0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo > 0) out.push_back(Recent(lo - 1));
    ColumnReducer reducer(x0, x1, columns, out);
    size_t i = lo;
    for (; i < recentCount_ && Recent(i).x <= x1; ++i) reducer.Add(Recent(i));
    reducer.Flush();
    if (i < recentCount_) out.push_back(Recent(i));
    return out;
  }

  // The complete blocks, then the open one, as one run of blocks.
  const size_t total = blocks_.size() + (openCount_ > 0 ? 1 : 0);
  auto block = [this](size_t i) -> const Block& { return i < blocks_.size() ? blocks_[i] : open_; };
  size_t first =
      static_cast<size_t>(std::lower_bound(blocks_.begin(), blocks_.end(), x0,
                                           [](const Block& b, double x) { return b.lastX < x; }) -
                          blocks_.begin());
  if (first == blocks_.size() && openCount_ > 0 && open_.lastX < x0) first = total;
  if (first > 0) out.push_back(LastOf(block(first - 1)));
  ColumnReducer reducer(x0, x1, columns, out);
  size_t i = first;
  for (; i < total && block(i).firstX <= x1; ++i) AddBlock(reducer, block(i));
  reducer.Flush();
  if (i < total) out.push_back(FirstOf(block(i)));
  return out;
}
