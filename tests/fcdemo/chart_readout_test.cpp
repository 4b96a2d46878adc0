// What the charts read off their history: the value under the cursor (also in
// a column that holds many points, and where only the blocks are left), the
// statistics of a range against a direct computation over the same points,
// the markers' differences and the rows an export writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <sstream>

#include "chart_export.h"
#include "chart_history.h"
#include "chart_markers.h"
#include "scratch_dir.h"

namespace {

using Axis = ChartHistory::Axis;
using Point = ChartHistory::Point;

// Point i: frame 2i (every other frame is of another kind), seconds i/1000
// (a thousand reports a second), and a value that swings and jumps.
Point PointAt(size_t i) {
  const double v = 20 * std::sin(static_cast<double>(i) / 300.0) + static_cast<double>(i % 7) -
                   (i % 1013 == 0 ? 50.0 : 0.0);
  return {2.0 * static_cast<double>(i), static_cast<float>(v), static_cast<double>(i) / 1000.0};
}

void Fill(ChartHistory& history, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const Point p = PointAt(i);
    history.Append(p.x, p.y, p.seconds);
  }
}

// The same statistics computed the plain way.
ChartHistory::Statistics Direct(size_t count, double k0, double k1, Axis axis) {
  ChartHistory::Statistics s;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const Point p = PointAt(i);
    const double k = p.Key(axis);
    if (k < k0 || k > k1) continue;
    s.min = s.count == 0 ? p.y : std::min(s.min, p.y);
    s.max = s.count == 0 ? p.y : std::max(s.max, p.y);
    sum += p.y;
    ++s.count;
  }
  if (s.count > 0) s.mean = sum / static_cast<double>(s.count);
  return s;
}

// ---- readout ---------------------------------------------------------------

TEST(ChartReadout, ColumnWithOnePointReadsIt) {
  ChartHistory history;
  Fill(history, 1000);
  // Frame 500 is point 250.
  const ChartHistory::ColumnReading r = history.ReadColumn(499.5, 500.5);
  ASSERT_EQ(r.count, 1u);
  EXPECT_EQ(r.low.x, 500);
  EXPECT_EQ(r.low.y, PointAt(250).y);
  EXPECT_EQ(r.low.seconds, 0.25);
}

TEST(ChartReadout, EmptyColumnReadsTheNearestPoint) {
  ChartHistory history;
  Fill(history, 1000);
  // Between frames 500 and 502, nearer to 502.
  const ChartHistory::ColumnReading r = history.ReadColumn(501.2, 501.4);
  ASSERT_EQ(r.count, 1u);
  EXPECT_EQ(r.low.x, 502);
  // Past the last point: the last one.
  EXPECT_EQ(history.ReadColumn(5000, 5001).low.x, 1998);
  EXPECT_EQ(ChartHistory().ReadColumn(0, 1).count, 0u);
}

TEST(ChartReadout, DecimatedColumnReadsItsMinimumAndMaximum) {
  ChartHistory history;
  Fill(history, 10'000);
  // A column of 400 frames: 200 points, all held at full resolution.
  const ChartHistory::ColumnReading r = history.ReadColumn(1000, 1399.9);
  const ChartHistory::Statistics direct = Direct(10'000, 1000, 1399.9, Axis::kFrames);
  EXPECT_EQ(r.count, 200u);
  EXPECT_EQ(r.low.y, direct.min);
  EXPECT_EQ(r.high.y, direct.max);
  EXPECT_EQ(r.firstX, 1000);
  EXPECT_EQ(r.lastX, 1398);
  EXPECT_DOUBLE_EQ(r.firstSeconds, 0.5);
  EXPECT_DOUBLE_EQ(r.lastSeconds, 0.699);
}

TEST(ChartReadout, OldColumnReadsTheBlocksExtremes) {
  // Far more than the recent points: the start is only in the blocks.
  constexpr size_t kCount = 1'000'000;
  ChartHistory history;
  Fill(history, kCount);
  const size_t block = history.blockSize();
  ASSERT_GT(block, 1u);
  // A column of exactly 40 blocks: its extremes are the true ones.
  const double k0 = 2.0 * static_cast<double>(100 * block);
  const double k1 = 2.0 * static_cast<double>(140 * block) - 1;
  const ChartHistory::ColumnReading r = history.ReadColumn(k0, k1);
  const ChartHistory::Statistics direct = Direct(kCount, k0, k1, Axis::kFrames);
  EXPECT_GT(r.count, 1u);
  EXPECT_EQ(r.low.y, direct.min);
  EXPECT_EQ(r.high.y, direct.max);
  // A column that cuts through blocks claims nothing outside the data in it.
  const double c0 = k0 + 3 * static_cast<double>(block) / 2, c1 = k1 - static_cast<double>(block);
  const ChartHistory::ColumnReading cut = history.ReadColumn(c0, c1);
  const ChartHistory::Statistics inCut = Direct(kCount, c0, c1, Axis::kFrames);
  EXPECT_GE(cut.low.y, inCut.min);
  EXPECT_LE(cut.high.y, inCut.max);
  EXPECT_GE(cut.firstX, c0);
  EXPECT_LE(cut.lastX, c1);
}

TEST(ChartReadout, SecondsAxisReadsTheSamePoints) {
  ChartHistory history;
  Fill(history, 1000);
  const ChartHistory::ColumnReading r = history.ReadColumn(0.2495, 0.2505, Axis::kSeconds);
  ASSERT_EQ(r.count, 1u);
  EXPECT_EQ(r.low.x, 500);
  EXPECT_EQ(history.Nearest(0.3337, Axis::kSeconds).x, 668);
}

// ---- statistics ------------------------------------------------------------

struct StatisticsCase {
  const char* name;
  size_t count;
  double from, to;  // of the history's key span
  Axis axis;
  bool exact;  // no block is cut by the range
};

void PrintTo(const StatisticsCase& c, std::ostream* os) {
  *os << c.name;
}

class ChartStatistics : public ::testing::TestWithParam<StatisticsCase> {};

TEST_P(ChartStatistics, AgreeWithADirectComputation) {
  const StatisticsCase& c = GetParam();
  ChartHistory history;
  Fill(history, c.count);
  const double first = history.FirstKey(c.axis), last = history.LastKey(c.axis);
  const double k0 = first + (last - first) * c.from, k1 = first + (last - first) * c.to;
  const ChartHistory::Statistics got = history.StatisticsOf(k0, k1, c.axis);
  const ChartHistory::Statistics want = Direct(c.count, k0, k1, c.axis);
  EXPECT_EQ(got.approximate, !c.exact);
  if (c.exact) {
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.min, want.min);
    EXPECT_EQ(got.max, want.max);
    EXPECT_NEAR(got.mean, want.mean, 1e-9 * std::max(1.0, std::abs(want.mean)));
    return;
  }
  // From whole blocks: off by at most a block at each end of the range.
  const double blockKeys =
      (last - first) / static_cast<double>(c.count) * static_cast<double>(history.blockSize());
  const ChartHistory::Statistics wide = Direct(c.count, k0 - blockKeys, k1 + blockKeys, c.axis);
  const ChartHistory::Statistics narrow = Direct(c.count, k0 + blockKeys, k1 - blockKeys, c.axis);
  EXPECT_LE(got.count, want.count + 2 * history.blockSize());
  EXPECT_GE(got.count + 2 * history.blockSize(), want.count);
  EXPECT_GE(got.min, wide.min);
  EXPECT_LE(got.min, narrow.min);
  EXPECT_LE(got.max, wide.max);
  EXPECT_GE(got.max, narrow.max);
  EXPECT_NEAR(got.mean, want.mean, 0.05 * (want.max - want.min));
}

std::string CaseName(const ::testing::TestParamInfo<StatisticsCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ChartStatistics,
    ::testing::Values(
        StatisticsCase{"AllOfAShortHistory", 5'000, 0, 1, Axis::kFrames, true},
        StatisticsCase{"PartOfTheRecentPoints", 50'000, 0.2, 0.7, Axis::kFrames, true},
        StatisticsCase{"RecentPointsInSeconds", 50'000, 0.31, 0.32, Axis::kSeconds, true},
        StatisticsCase{"WholeLongHistory", 1'000'000, 0, 1, Axis::kFrames, true},
        StatisticsCase{"NewestOfALongHistory", 1'000'000, 0.97, 1.2, Axis::kFrames, true},
        StatisticsCase{"OldPartOfALongHistory", 1'000'000, 0.1234, 0.4321, Axis::kFrames, false},
        StatisticsCase{"OldAndNewPoints", 1'000'000, 0.5, 0.99, Axis::kSeconds, false},
        StatisticsCase{"PastTheEnd", 1'000, 1.5, 2, Axis::kFrames, true}),
    CaseName);

TEST(ChartStatistics, RangeOnBlockBordersIsExact) {
  ChartHistory history;
  Fill(history, 1'000'000);
  const double block = static_cast<double>(history.blockSize());
  // Blocks 10 to 29, frames 2 * index.
  const double k0 = 2 * 10 * block, k1 = 2 * (30 * block - 1);
  const ChartHistory::Statistics got = history.StatisticsOf(k0, k1);
  const ChartHistory::Statistics want = Direct(1'000'000, k0, k1, Axis::kFrames);
  EXPECT_FALSE(got.approximate);
  EXPECT_EQ(got.count, want.count);
  EXPECT_EQ(got.min, want.min);
  EXPECT_EQ(got.max, want.max);
  EXPECT_NEAR(got.mean, want.mean, 1e-9);
}

// ---- markers ---------------------------------------------------------------

TEST(ChartMarkers, AThenBThenStartOver) {
  ChartMarkers markers;
  markers.Place({10, 1, 0.1});
  ASSERT_TRUE(markers.a());
  EXPECT_FALSE(markers.b());
  markers.Place({20, 2, 0.2});
  ASSERT_TRUE(markers.both());
  EXPECT_EQ(markers.b()->x, 20);
  markers.Place({30, 3, 0.3});
  EXPECT_EQ(markers.a()->x, 30);
  EXPECT_FALSE(markers.b());
  markers.Clear();
  EXPECT_FALSE(markers.a());
}

TEST(ChartMarkers, DifferenceIsBMinusAAtTheNearestPoints) {
  ChartHistory history;
  Fill(history, 10'000);
  // Markers between points snap to the nearest ones: frames 1000 and 3000.
  const MarkerDifference d =
      DifferenceBetween(history, {1000.4, 0, 0}, {2999.8, 0, 0}, Axis::kFrames);
  EXPECT_EQ(d.frames, 2000);
  EXPECT_DOUBLE_EQ(d.seconds, 1.0);
  EXPECT_DOUBLE_EQ(d.value, static_cast<double>(PointAt(1500).y) - PointAt(500).y);
  // B before A: negative.
  const MarkerDifference back =
      DifferenceBetween(history, {0, 0, 1.5}, {0, 0, 0.5}, Axis::kSeconds);
  EXPECT_EQ(back.frames, -2000);
  EXPECT_DOUBLE_EQ(back.seconds, -1.0);
}

// ---- export ----------------------------------------------------------------

TEST(ChartExport, HeldPointsAreFullResolutionWhereHeld) {
  ChartHistory history;
  Fill(history, 200'000);
  const double recentFirst = history.RecentFirstKey(Axis::kFrames);
  // Inside the recent points: every point.
  const std::vector<Point> recent = history.HeldPoints(recentFirst + 100, recentFirst + 299);
  ASSERT_EQ(recent.size(), 100u);
  EXPECT_EQ(recent.front().x, recentFirst + 100);
  EXPECT_EQ(recent.back().y, PointAt(static_cast<size_t>((recentFirst + 298) / 2)).y);
  // Older: the blocks' extremes, in order, each a true point.
  const std::vector<Point> old = history.HeldPoints(0, recentFirst - 1);
  EXPECT_LT(old.size(), static_cast<size_t>(recentFirst / 2));
  EXPECT_TRUE(std::is_sorted(old.begin(), old.end(),
                             [](const Point& a, const Point& b) { return a.x < b.x; }));
  for (const Point& p : old) {
    const Point truth = PointAt(static_cast<size_t>(p.x / 2));
    ASSERT_EQ(p.y, truth.y);
    ASSERT_EQ(p.seconds, truth.seconds);
  }
}

TEST(ChartExport, RowsMergeTheSeriesByFrame) {
  const std::vector<std::vector<Point>> series = {{{1, 1.5f, 0.001}, {3, 3.5f, 0.003}},
                                                  {{1, -1, 0.001}, {2, -2, 0.002}, {3, -3, 0.003}},
                                                  {{2, 0.25f, 0.002}}};
  const std::vector<ChartExportRow> rows = MergeChartPoints(series);
  ASSERT_EQ(rows.size(), 3u);
  std::string text = ChartCsvHeader({"Tilt", "Pan", "Roll"});
  for (const ChartExportRow& row : rows) AppendChartCsvRow(text, row, 3);
  EXPECT_EQ(text,
            "Frame;Seconds;Tilt;Pan;Roll\n"
            "1;0.001000;1.5;-1;\n"
            "2;0.002000;;-2;0.25\n"
            "3;0.003000;3.5;-3;\n");
}

TEST(ChartExport, ValuesReadBackExactly) {
  ChartExportRow row;
  row.frame = 123456789;
  row.seconds = 86399.999999;
  row.values[0] = 0.1f;
  row.values[1] = -12.3456f;
  row.held[0] = row.held[1] = true;
  std::string text;
  AppendChartCsvRow(text, row, 2);
  std::istringstream cells(text);
  std::string frame, seconds, a, b;
  std::getline(cells, frame, ';');
  std::getline(cells, seconds, ';');
  std::getline(cells, a, ';');
  std::getline(cells, b);
  EXPECT_EQ(frame, "123456789");
  EXPECT_EQ(seconds, "86399.999999");
  EXPECT_EQ(std::strtof(a.c_str(), nullptr), 0.1f);
  EXPECT_EQ(std::strtof(b.c_str(), nullptr), -12.3456f);
}

TEST(ChartExport, WritesTheFileOrNothing) {
  ScratchDir dir;
  const std::string path = dir.File("range.csv");
  std::vector<ChartExportRow> rows(10'000);
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].frame = static_cast<double>(i);
    rows[i].held[0] = true;
  }
  // Cancelled half way: no file.
  const SaveResult cancelled = WriteChartCsv(
      path, {"Tilt"}, rows, [](uint64_t done, uint64_t total) { return done < total / 2; });
  EXPECT_FALSE(cancelled.ok);
  EXPECT_FALSE(std::filesystem::exists(path));
  uint64_t lastDone = 0;
  const SaveResult written = WriteChartCsv(path, {"Tilt"}, rows, [&](uint64_t done, uint64_t) {
    lastDone = done;
    return true;
  });
  ASSERT_TRUE(written.ok) << written.error;
  EXPECT_EQ(lastDone, rows.size());
  std::ifstream file(path);
  size_t lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_EQ(lines, rows.size() + 1);
  // A folder that is not there: the reason, and still no file.
  EXPECT_FALSE(WriteChartCsv(dir.File("missing/range.csv"), {"Tilt"}, rows, {}).ok);
}

}  // namespace
