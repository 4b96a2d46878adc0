// The history of a chart line: memory that does not grow with the connection,
// and a reduction to the chart's width that draws every column's extremes
// within one pixel of where they truly are.
#include "chart_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using Point = ChartHistory::Point;

// Lowest and highest y per pixel column; columns without points stay empty.
struct Columns {
  std::vector<float> low, high;
  explicit Columns(int n)
      : low(n, std::numeric_limits<float>::infinity()),
        high(n, -std::numeric_limits<float>::infinity()) {}
  bool Empty(int c) const { return low[c] > high[c]; }
};

int ColumnOf(double x, double x0, double x1, int columns) {
  return std::clamp(static_cast<int>(std::floor((x - x0) * (columns / (x1 - x0)))), 0, columns - 1);
}

Columns Reduce(const std::vector<Point>& points, double x0, double x1, int columns) {
  Columns out(columns);
  for (const Point& p : points) {
    if (p.x < x0 || p.x > x1) continue;  // lead-in and lead-out points
    const int c = ColumnOf(p.x, x0, x1, columns);
    out.low[c] = std::min(out.low[c], p.y);
    out.high[c] = std::max(out.high[c], p.y);
  }
  return out;
}

// Every extreme of one picture has its match in the other within one column.
::testing::AssertionResult WithinOnePixel(const Columns& drawn, const Columns& exact) {
  const int n = static_cast<int>(exact.low.size());
  auto covered = [n](const Columns& by, int c, float low, float high) {
    float l = std::numeric_limits<float>::infinity(), h = -l;
    for (int k = std::max(c - 1, 0); k <= std::min(c + 1, n - 1); ++k) {
      l = std::min(l, by.low[k]);
      h = std::max(h, by.high[k]);
    }
    return l <= low && h >= high;
  };
  for (int c = 0; c < n; ++c) {
    if (!exact.Empty(c) && !covered(drawn, c, exact.low[c], exact.high[c]))
      return ::testing::AssertionFailure()
             << "true extremes of column " << c << " (" << exact.low[c] << ".." << exact.high[c]
             << ") not drawn near it";
    if (!drawn.Empty(c) && !covered(exact, c, drawn.low[c], drawn.high[c]))
      return ::testing::AssertionFailure()
             << "drawn extremes of column " << c << " (" << drawn.low[c] << ".." << drawn.high[c]
             << ") not in the data near it";
  }
  return ::testing::AssertionSuccess();
}

// A random walk with rare single-point spikes, as a gimbal that is knocked.
std::vector<float> WalkWithSpikes(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<float> step(0, 0.05f);
  std::uniform_int_distribution<int> spike(0, 20000);
  std::vector<float> ys(n);
  float y = 0;
  for (size_t i = 0; i < n; ++i) {
    y += step(random);
    const int s = spike(random);
    ys[i] = s == 0 ? y + 40 : s == 1 ? y - 40 : y;
  }
  return ys;
}

struct PictureCase {
  size_t points;
  int width;
  double room;  // the axis spans this much of the data's x range
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.points << " points, " << c.width << " px, axis " << c.room << " of the data";
}

// The case's walk, in the history and in full.
std::vector<Point> AppendWalk(const PictureCase& pc, ChartHistory& history) {
  const std::vector<float> ys = WalkWithSpikes(pc.points, static_cast<unsigned>(pc.points));
  std::vector<Point> all;
  all.reserve(ys.size());
  for (size_t i = 0; i < ys.size(); ++i) {
    // Other frames in between now and then leave gaps in x.
    const double x = static_cast<double>(i) + static_cast<double>(i / 7);
    history.Append(x, ys[i]);
    all.push_back({x, ys[i]});
  }
  return all;
}

// The case's walk in the history, and the x range the chart shows.
class ChartHistoryPicture : public ::testing::TestWithParam<PictureCase> {
 protected:
  void SetUp() override {
    all = AppendWalk(GetParam(), history);
    x0 = all.front().x;
    x1 = x0 + (all.back().x - x0) * GetParam().room;
  }

  ChartHistory history;
  std::vector<Point> all;
  double x0 = 0;
  double x1 = 0;
};

TEST_P(ChartHistoryPicture, MatchesExactDecimationWithinOnePixel) {
  const PictureCase& pc = GetParam();
  const std::vector<Point> drawn = history.Decimate(x0, x1, pc.width);
  EXPECT_TRUE(WithinOnePixel(Reduce(drawn, x0, x1, pc.width), Reduce(all, x0, x1, pc.width)));
  // Two points per column at most, and one each side to lead in and out.
  EXPECT_LE(drawn.size(), 2 * static_cast<size_t>(pc.width) + 2);
  EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                             [](const Point& a, const Point& b) { return a.x < b.x; }));
}

// A chart that redraws only its newest columns asks for those alone; they must
// be the very points the whole span's reduction has there.
TEST_P(ChartHistoryPicture, NewestColumnsAreTheWholeSpansColumns) {
  const PictureCase& pc = GetParam();
  const std::vector<Point> whole = history.Decimate(x0, x1, pc.width);
  for (const int first : {1, pc.width / 2, pc.width - 1}) {
    std::vector<double> expected;
    for (const Point& p : whole) {
      if (ChartHistory::ColumnOf(p.x, x0, x1, pc.width) >= first) expected.push_back(p.x);
    }
    std::vector<double> newest;
    for (const Point& p : history.Decimate(x0, x1, pc.width, ChartHistory::Axis::kFrames, first))
      newest.push_back(p.x);
    EXPECT_EQ(newest, expected) << "from column " << first;
  }
}

INSTANTIATE_TEST_SUITE_P(
    WidthsAndLengths, ChartHistoryPicture,
    ::testing::Values(PictureCase{50, 100, 1.0},            // fewer points than columns
                      PictureCase{8191, 100, 1.25},         // just before the first merge
                      PictureCase{8192, 640, 1.0},          // at the first merge
                      PictureCase{100'000, 100, 1.25},      // beyond the recent points
                      PictureCase{100'000, 2000, 1.0},      //
                      PictureCase{1'000'003, 536, 1.25},    // odd length, open block
                      PictureCase{1'000'003, 1999, 1.0},    //
                      PictureCase{3'000'000, 2000, 1.25},   //
                      PictureCase{3'000'000, 1234, 1.0}));  //

TEST(ChartHistory, ZoomIntoTheNewestPointsShowsEveryPoint) {
  ChartHistory history;
  const std::vector<float> ys = WalkWithSpikes(500'000, 7);
  for (size_t i = 0; i < ys.size(); ++i) history.Append(static_cast<double>(i), ys[i]);
  ASSERT_GT(history.blockSize(), 1u);
  // The last 1,000 points in 1,000 columns: each point in a column of its own.
  const double x0 = 499'000, x1 = 500'000;
  const std::vector<Point> drawn = history.Decimate(x0, x1, 1000);
  ASSERT_EQ(drawn.size(), 1001u);  // a lead-in point, then all of them
  EXPECT_EQ(drawn.front().x, x0 - 1);
  for (size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].x, x0 + static_cast<double>(i - 1));
    EXPECT_EQ(drawn[i].y, ys[499'000 + i - 1]);
  }
}

TEST(ChartHistory, OldHistoryZoomedInComesFromTheBlocks) {
  ChartHistory history;
  for (int i = 0; i < 1'000'000; ++i) history.Append(i, i == 1000 ? 50.0f : 0.0f);
  // Far older than the recent points: the spike is still there.
  const std::vector<Point> drawn = history.Decimate(0, 2000, 100);
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                          [](const Point& p) { return p.x == 1000 && p.y == 50; }));
}

TEST(ChartHistory, MemoryStaysBoundedForEightHoursAtTheFullLine) {
  // 2,500 reports a second for 8 hours: 72 million points in each of three lines.
  constexpr size_t kEightHours = 2500ull * 3600 * 8;
  ChartHistory history;
  for (size_t i = 0; i < 100'000; ++i) history.Append(static_cast<double>(i), 1.0f);
  const size_t early = history.MemoryBytes();
  for (size_t i = 100'000; i < kEightHours; ++i)
    history.Append(static_cast<double>(i), static_cast<float>(i % 1000));
  EXPECT_EQ(history.size(), kEightHours);
  EXPECT_EQ(history.MemoryBytes(), early);
  EXPECT_LE(3 * history.MemoryBytes(), 20u * 1000 * 1000);
  EXPECT_EQ(history.minY(), 0);
  EXPECT_EQ(history.maxY(), 999);
  // Still fine enough for a wide window over all of it.
  EXPECT_LT(history.widestBlock(), static_cast<double>(kEightHours) / 2000);
}

TEST(ChartHistory, SkipsValuesThatCannotBeDrawn) {
  ChartHistory history;
  history.Append(0, 1);
  history.Append(1, std::nanf(""));
  history.Append(2, INFINITY);
  history.Append(3, -2);
  EXPECT_EQ(history.size(), 2u);
  EXPECT_EQ(history.minY(), -2);
  EXPECT_EQ(history.maxY(), 1);
  EXPECT_EQ(history.lastY(), -2);
}

TEST(ChartHistory, ClearStartsOver) {
  ChartHistory history;
  for (int i = 0; i < 20'000; ++i) history.Append(i, 3);
  history.Clear();
  EXPECT_TRUE(history.empty());
  EXPECT_TRUE(history.Decimate(0, 10, 10).empty());
  history.Append(5, 2);
  EXPECT_EQ(history.firstX(), 5);
  EXPECT_EQ(history.blockSize(), 1u);
  const std::vector<Point> drawn = history.Decimate(0, 10, 10);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].y, 2);
}

}  // namespace
