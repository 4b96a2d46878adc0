/*
 * Appending a point updates the running count, sum, extremes and first and last point, writes it
 * into the recent ring and adds it to the open block. The open block closes after blockSize_
 * points, and reaching kMaxBlocks merges neighbours and doubles blockSize_, so every complete
 * block holds exactly blockSize_ points and point n lies in block n / blockSize_. VisitHeld relies
 * on that to walk block extremes up to where the recent points begin, then the recent points;
 * HeldPoints, Nearest and ReadColumn build on it. StatisticsOf counts whole blocks, then single
 * recent points, and Decimate feeds recent points or block extremes through ColumnReducer.
 */
#include "chart_history.h"

#include <algorithm>
#include <cmath>

namespace {

using Axis = ChartHistory::Axis;
using Point = ChartHistory::Point;
using Block = ChartHistory::Block;

int AxisIndex(Axis axis) {
  // Index into widestBlock_: 0 for frames, 1 for seconds.
  return axis == Axis::kFrames ? 0 : 1;
}

bool SamePoint(const Point& a, const Point& b) {
  // All three fields must match: in a block of equal values the strict comparisons keep the first
  // point as both low and high, and then only one point is visited or drawn.
  return a.x == b.x && a.y == b.y && a.seconds == b.seconds;
}

// A block's extremes in order; the second is empty when they are one point.
std::pair<Point, const Point*> InOrder(const Block& b, Point& second) {
  if (SamePoint(b.low, b.high)) return {b.low, nullptr};
  // On equal x the low point comes first; the second point lives in the caller's storage, which
  // must outlive the returned pointer.
  const bool lowFirst = b.low.x <= b.high.x;
  second = lowFirst ? b.high : b.low;
  return {lowFirst ? b.low : b.high, &second};
}

}  // namespace

ChartHistory::ChartHistory() {
  // Both stores get their full size once, so the history never reallocates
  // while a connection runs.
  blocks_.reserve(kMaxBlocks);
  recent_.reserve(kRecentPoints);
}

void ChartHistory::Append(double x, float y, double seconds) {
  // A rejected point changes nothing: count, extremes, ring and blocks stay as they were.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(seconds)) return;
  const Point p{x, y, seconds};
  if (count_ == 0) {
    first_ = p;
    minY_ = maxY_ = y;
  } else {
    minY_ = std::min(minY_, y);
    maxY_ = std::max(maxY_, y);
  }
  ++count_;
  sum_ += y;
  last_ = p;
  // Once the ring is full, the slot at recentStart_ holds the oldest point and is overwritten, and
  // the start moves on, so Recent(0) stays the oldest: point 65537 goes into slot 0 and
  // recentStart_ becomes 1.
  if (recent_.size() < kRecentPoints) {
    recent_.push_back(p);
  } else {
    recent_[recentStart_] = p;
    recentStart_ = (recentStart_ + 1) % kRecentPoints;
  }
  recentCount_ = recent_.size();
  AddToOpenBlock(p);
}

void ChartHistory::Clear() {
  // clear keeps the capacity reserved in the constructor, so MemoryBytes is unchanged.
  blocks_.clear();
  recent_.clear();
  recentStart_ = recentCount_ = 0;
  open_ = {};
  openCount_ = 0;
  blockSize_ = 1;
  widestBlock_[0] = widestBlock_[1] = 0;
  count_ = 0;
  sum_ = 0;
  first_ = last_ = {0, 0};
  minY_ = maxY_ = 0;
}

size_t ChartHistory::MemoryBytes() const {
  // Constant after construction: blocks_ merges as soon as it reaches kMaxBlocks and recent_ stops
  // growing at kRecentPoints, so neither passes its reserve.
  return blocks_.capacity() * sizeof(Block) + recent_.capacity() * sizeof(Point);
}

double ChartHistory::RecentFirstKey(Axis axis) const {
  return recentCount_ > 0 ? Recent(0).Key(axis) : 0;
}

void ChartHistory::AddToOpenBlock(const Point& p) {
  // Later points replace low or high only when strictly lower or higher, so ties keep the earlier
  // point.
  if (openCount_ == 0) {
    open_ = {p.x, p.x, p.seconds, p.seconds, p, p, p.y};
  } else {
    open_.lastX = p.x;
    open_.lastSeconds = p.seconds;
    open_.sum += p.y;
    if (p.y < open_.low.y) open_.low = p;
    if (p.y > open_.high.y) open_.high = p;
  }
  // A full block closes at once; with blockSize_ 1 each point becomes a block of its own.
  if (++openCount_ == blockSize_) CloseBlock();
}

void ChartHistory::CloseBlock() {
  blocks_.push_back(open_);
  widestBlock_[0] = std::max(widestBlock_[0], open_.lastX - open_.firstX);
  widestBlock_[1] = std::max(widestBlock_[1], open_.lastSeconds - open_.firstSeconds);
  openCount_ = 0;
  // openCount_ is already 0, so the next point opens a block of the new, doubled size.
  if (blocks_.size() == kMaxBlocks) MergeBlocks();
}

// Neighbours pair up: half as many blocks, each twice as long.
void ChartHistory::MergeBlocks() {
  // The old widths belong to blocks that no longer exist; they are recomputed from the merged
  // ones.
  widestBlock_[0] = widestBlock_[1] = 0;
  // Writing index i while reading 2i and 2i+1 works in place, as every index written lies below
  // those still to be read; 8192 blocks become 4096 with none left over.
  for (size_t i = 0; i < blocks_.size() / 2; ++i) {
    const Block& a = blocks_[2 * i];
    const Block& b = blocks_[2 * i + 1];
    Block m = a;
    m.lastX = b.lastX;
    m.lastSeconds = b.lastSeconds;
    m.sum += b.sum;
    if (b.low.y < m.low.y) m.low = b.low;
    if (b.high.y > m.high.y) m.high = b.high;
    blocks_[i] = m;
    widestBlock_[0] = std::max(widestBlock_[0], m.lastX - m.firstX);
    widestBlock_[1] = std::max(widestBlock_[1], m.lastSeconds - m.firstSeconds);
  }
  blocks_.resize(blocks_.size() / 2);
  blockSize_ *= 2;
}

size_t ChartHistory::PointsInBlock(size_t i) const {
  // Any index past the complete blocks is the open block, holding openCount_ points.
  return i < blocks_.size() ? blockSize_ : openCount_;
}

namespace {
// The first of count entries whose key is not below k (count when none);
// keyAt(i) must not fall as i grows.
template <typename KeyAt>
size_t LowerBound(size_t count, double k, KeyAt keyAt) {
  // Keys 1, 3, 3, 5 with k 3 give 1; with k 6 they give 4.
  size_t lo = 0, hi = count;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (keyAt(mid) < k) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}
}  // namespace

size_t ChartHistory::RecentLowerBound(double k, Axis axis) const {
  return LowerBound(recentCount_, k, [&](size_t i) { return Recent(i).Key(axis); });
}

size_t ChartHistory::BlockLowerBound(double k, Axis axis) const {
  // Block last keys grow with the index; the open block counts as the last one.
  return LowerBound(BlockCount(), k, [&](size_t i) { return BlockAt(i).LastKey(axis); });
}

template <typename Visit>
void ChartHistory::VisitHeld(double k0, double k1, Axis axis, Visit visit) const {
  if (count_ == 0) return;
  const size_t recentFirstIndex = count_ - recentCount_;
  if (recentFirstIndex > 0) {
    // Older than the recent points only the blocks' extremes are held; the
    // block the recent points start in gives those that lie before them.
    const size_t straddling = recentFirstIndex / blockSize_;
    // With blockSize_ 4 and the oldest recent point at index 4465, the straddling block 1116
    // covers points 4464 to 4467, and only its extremes before the recent points' first x are
    // visited from it.
    const double recentFirstX = recentCount_ > 0 ? Recent(0).x : last_.x;
    // Blocks past the straddling one hold only recent points, which the loop below visits.
    for (size_t j = BlockLowerBound(k0, axis); j < BlockCount() && j <= straddling; ++j) {
      const Block& b = BlockAt(j);
      if (b.FirstKey(axis) > k1) break;
      Point secondStore;
      const auto [first, second] = InOrder(b, secondStore);
      for (const Point* p : {&first, second}) {
        if (p == nullptr) continue;
        const double k = p->Key(axis);
        if (k < k0 || k > k1) continue;
        if (j == straddling && p->x >= recentFirstX) continue;  // held as a recent point
        visit(*p);
      }
    }
  }
  // Every block extreme visited lies before the recent points, so the whole visit stays in order.
  for (size_t i = RecentLowerBound(k0, axis); i < recentCount_ && Recent(i).Key(axis) <= k1; ++i)
    visit(Recent(i));
}

std::vector<Point> ChartHistory::HeldPoints(double k0, double k1, Axis axis) const {
  std::vector<Point> out;
  VisitHeld(k0, k1, axis, [&out](const Point& p) { out.push_back(p); });
  return out;
}

Point ChartHistory::Nearest(double k, Axis axis) const {
  // last_ is returned only for an empty history; otherwise at least one recent point is
  // considered.
  Point best = last_;
  double distance = INFINITY;
  auto consider = [&](const Point& p) {
    const double d = std::abs(p.Key(axis) - k);
    // Strict less keeps the first of two equally near points: recent keys 10 and 12 with k 11 give
    // the one at 10.
    if (d < distance) best = p, distance = d;
  };
  const size_t recentFirstIndex = count_ - recentCount_;
  const size_t i = RecentLowerBound(k, axis);
  if (i > 0) consider(Recent(i - 1));
  if (i < recentCount_) consider(Recent(i));
  // Only a k at or before the oldest recent key can have an older block extreme nearer.
  if (i == 0 && recentFirstIndex > 0) {
    // Before the recent points: the nearest block extremes, on both sides of k.
    const size_t j = BlockLowerBound(k, axis);
    // From the start of block j - 1 to the end of block j covers the nearest extremes on both
    // sides of k; a missing side is bounded by k itself.
    const double before = j > 0 ? BlockAt(j - 1).FirstKey(axis) : k;
    const double after = j < BlockCount() ? BlockAt(j).LastKey(axis) : k;
    VisitHeld(before, after, axis, consider);
  }
  return best;
}

ChartHistory::ColumnReading ChartHistory::ReadColumn(double k0, double k1, Axis axis) const {
  ColumnReading r;
  if (count_ == 0) return r;
  auto add = [&r](const Point& p) {
    if (r.count++ == 0) {
      r.low = r.high = p;
      r.firstX = p.x;
      r.firstSeconds = p.seconds;
    }
    if (p.y < r.low.y) r.low = p;
    if (p.y > r.high.y) r.high = p;
    r.lastX = p.x;
    r.lastSeconds = p.seconds;
  };
  VisitHeld(k0, k1, axis, add);
  // For 10..20 the nearest held point to 15 alone fills low, high and both ends.
  if (r.count == 0) add(Nearest((k0 + k1) / 2, axis));
  return r;
}

ChartHistory::Statistics ChartHistory::StatisticsOf(double k0, double k1, Axis axis) const {
  Statistics s;
  // The negated test also turns away a NaN bound.
  if (count_ == 0 || !(k1 >= k0)) return s;
  double sum = 0;
  auto add = [&](float low, float high, double blockSum, size_t n) {
    if (s.count == 0) {
      s.min = low;
      s.max = high;
    } else {
      s.min = std::min(s.min, low);
      s.max = std::max(s.max, high);
    }
    sum += blockSum;
    s.count += n;
  };
  // A range covering the whole history uses the running totals, exact and without a walk.
  if (k0 <= FirstKey(axis) && k1 >= LastKey(axis)) {
    add(minY_, maxY_, sum_, count_);
  } else {
    // Points older than the first block boundary at or after the recent
    // points count by their blocks, the rest one by one.
    const size_t recentFirstIndex = count_ - recentCount_;
    size_t fromRecent = recentFirstIndex;
    if (recentFirstIndex > 0) {
      // With blockSize_ 4 and oldest recent index 4465, fromRecent is 4468: blocks 0 to 1116 cover
      // points 0 to 4467, and the recent loop starts at recent index 3.
      fromRecent = std::min((recentFirstIndex + blockSize_ - 1) / blockSize_ * blockSize_, count_);
      const size_t blocksBefore = (fromRecent + blockSize_ - 1) / blockSize_;
      for (size_t j = BlockLowerBound(k0, axis); j < blocksBefore; ++j) {
        const Block& b = BlockAt(j);
        const double first = b.FirstKey(axis), last = b.LastKey(axis);
        if (first > k1) break;
        if (first < k0 || last > k1) {
          s.approximate = true;
          const double middle = (first + last) / 2;
          // A block from 8 to 16 counts whole against 10..20 (middle 12) and is skipped against
          // 13..20.
          if (middle < k0 || middle > k1) continue;
        }
        add(b.low.y, b.high.y, b.sum, PointsInBlock(j));
      }
    }
    // Starting no earlier than fromRecent keeps points already counted in a block from counting
    // twice.
    for (size_t i = std::max(RecentLowerBound(k0, axis), fromRecent - recentFirstIndex);
         i < recentCount_; ++i) {
      const Point& p = Recent(i);
      if (p.Key(axis) > k1) break;
      add(p.y, p.y, p.y, 1);
    }
  }
  if (s.count > 0) s.mean = sum / static_cast<double>(s.count);
  return s;
}

namespace {

int ColumnAt(double k, double k0, double scale, int last) {
  // Keys outside the span clamp to the edge columns: k0 0, k1 100 and 50 columns give scale 0.5,
  // so k 37 falls in column 18, k -3 in 0 and k 100 in 49.
  return static_cast<int>(std::clamp(std::floor((k - k0) * scale), 0.0, static_cast<double>(last)));
}

// Collects the lowest and highest point per pixel column from points that
// arrive in order.
class ColumnReducer {
 public:
  // Points in columns before firstColumn are left out.
  ColumnReducer(double k0, double k1, int columns, Axis axis, std::vector<Point>& out,
                int firstColumn = 0)
      : k0_(k0),
        scale_(columns / (k1 - k0)),
        first_(firstColumn),
        last_(columns - 1),
        axis_(axis),
        out_(out) {}

  void Add(const Point& p) {
    const double k = p.Key(axis_);
    // Most points land in the column of the one before: no division needed.
    if (column_ >= 0 && k < columnEnd_) {
      if (p.y < low_.y) low_ = p;
      if (p.y > high_.y) high_ = p;
      return;
    }
    const int column = ColumnAt(k, k0_, scale_, last_);
    if (column < first_) return;
    if (column == column_) {
      if (p.y < low_.y) low_ = p;
      if (p.y > high_.y) high_ = p;
      return;
    }
    Flush();
    column_ = column;
    // The last column has no end, since everything beyond k1 clamps into it.
    columnEnd_ = column == last_ ? INFINITY : k0_ + (column + 1) / scale_;
    low_ = high_ = p;
  }

  void Flush() {
    if (column_ < 0) return;
    if (SamePoint(low_, high_)) {
      out_.push_back(low_);
    } else if (low_.x <= high_.x) {
      out_.push_back(low_);
      out_.push_back(high_);
    } else {
      out_.push_back(high_);
      out_.push_back(low_);
    }
    // A second Flush then adds nothing, and the next point opens a new column.
    column_ = -1;
  }

 private:
  double k0_;
  double scale_;
  int first_;
  int last_;
  Axis axis_;
  std::vector<Point>& out_;
  int column_ = -1;
  double columnEnd_ = 0;
  Point low_{0, 0};
  Point high_{0, 0};
};

void AddBlock(ColumnReducer& reducer, const Block& b) {
  Point secondStore;
  const auto [first, second] = InOrder(b, secondStore);
  reducer.Add(first);
  if (second != nullptr) reducer.Add(*second);
}

Point LastOf(const Block& b) {
  // The later extreme (low on equal x), which Decimate adds as the point leading into the span.
  return b.low.x >= b.high.x ? b.low : b.high;
}

Point FirstOf(const Block& b) {
  // The earlier extreme, which Decimate adds as the point after the span.
  return b.low.x <= b.high.x ? b.low : b.high;
}

}  // namespace

int ChartHistory::ColumnOf(double k, double k0, double k1, int columns) {
  columns = std::max(columns, 1);
  return ColumnAt(k, k0, columns / (k1 - k0), columns - 1);
}

std::vector<Point> ChartHistory::Decimate(double k0, double k1, int columns, Axis axis,
                                          int firstColumn) const {
  std::vector<Point> out;
  // An empty, reversed, NaN or infinite span gives no points.
  if (count_ == 0 || !(k1 > k0) || !std::isfinite(k0) || !std::isfinite(k1)) return out;
  columns = std::max(columns, 1);
  firstColumn = std::clamp(firstColumn, 0, columns - 1);
  const double columnWidth = (k1 - k0) / columns;
  // True when no point at or after k0 has left the ring, so the recent points alone hold the whole
  // span.
  const bool recentCovers = recentCount_ == count_ || Recent(0).Key(axis) <= k0;
  // Where the first column wanted starts; the reducer leaves out what lies
  // before it, so starting a point or a block early is safe.
  const double start = k0 + firstColumn * columnWidth;

  // 1000 columns over frames 0..5000 are 5 frames wide; blocks spanning 7 frames would mix
  // columns, so the recent points are used when they reach back to k0.
  if (widestBlock_[AxisIndex(axis)] > columnWidth && recentCovers) {
    // The first recent point at or after k0; the one before it leads in.
    size_t lo = RecentLowerBound(start, axis);
    if (firstColumn == 0 && lo > 0) out.push_back(Recent(lo - 1));
    if (firstColumn > 0 && lo > 0) --lo;
    ColumnReducer reducer(k0, k1, columns, axis, out, firstColumn);
    size_t i = lo;
    for (; i < recentCount_ && Recent(i).Key(axis) <= k1; ++i) reducer.Add(Recent(i));
    reducer.Flush();
    // The first point past k1 is added as it is, so the line reaches the right edge.
    if (i < recentCount_) out.push_back(Recent(i));
    return out;
  }

  // The complete blocks, then the open one, as one run of blocks.
  const size_t total = BlockCount();
  size_t first = BlockLowerBound(start, axis);
  if (firstColumn == 0 && first > 0) out.push_back(LastOf(BlockAt(first - 1)));
  if (firstColumn > 0 && first > 0) --first;
  ColumnReducer reducer(k0, k1, columns, axis, out, firstColumn);
  size_t i = first;
  // A block starting in the span may hold extremes past k1, which ColumnAt clamps into the last
  // column.
  for (; i < total && BlockAt(i).FirstKey(axis) <= k1; ++i) AddBlock(reducer, BlockAt(i));
  reducer.Flush();
  if (i < total) out.push_back(FirstOf(BlockAt(i)));
  return out;
}
