// Reducing a chart line to what its pixel width can show: nothing that the
// eye would see may be lost, and the result stays small however long the line.
#include "chart_decimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

MinMaxSeries Series(const std::vector<float>& ys, double x0 = 0) {
  MinMaxSeries s;
  for (size_t i = 0; i < ys.size(); ++i) s.Append(x0 + static_cast<double>(i), ys[i]);
  return s;
}

TEST(DecimateToColumns, ShortSeriesComeBackWhole) {
  const MinMaxSeries s = Series({3, -1, 4, 1, 5});
  const QList<QPointF> out = DecimateToColumns(s, 100);
  ASSERT_EQ(out.size(), 5);
  EXPECT_EQ(out[0], QPointF(0, 3));
  EXPECT_EQ(out[4], QPointF(4, 5));
}

TEST(DecimateToColumns, EmptySeriesGivesNoPoints) {
  EXPECT_TRUE(DecimateToColumns(MinMaxSeries{}, 100).isEmpty());
}

TEST(MinMaxSeries, SkipsValuesThatCannotBeDrawn) {
  MinMaxSeries s;
  s.Append(0, 1);
  s.Append(1, std::nanf(""));
  s.Append(2, INFINITY);
  s.Append(3, -2);
  EXPECT_EQ(s.size(), 2u);
  EXPECT_EQ(s.minY(), -2);
  EXPECT_EQ(s.maxY(), 1);
}

TEST(MinMaxSeries, ClearForgetsEverything) {
  MinMaxSeries s = Series(std::vector<float>(1000, 7));
  s.Clear();
  EXPECT_TRUE(s.empty());
  s.Append(5, -3);
  EXPECT_EQ(DecimateToColumns(s, 10), QList<QPointF>{QPointF(5, -3)});
  EXPECT_EQ(s.minY(), -3);
  EXPECT_EQ(s.maxY(), -3);
}

// Long series of several shapes and lengths (not multiples of the block size,
// so the tail is made of partial blocks), with gaps in x as when frames of
// other ids come in between.
struct LongCase {
  const char* name;
  size_t length;
  int columns;
};

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name;
}

class LongSeries : public ::testing::TestWithParam<LongCase> {
 protected:
  void SetUp() override {
    std::mt19937 random(42);
    std::uniform_real_distribution<float> noise(-50, 50);
    std::uniform_int_distribution<int> gap(1, 3);
    double x = 0;
    for (size_t i = 0; i < GetParam().length; ++i) {
      x += gap(random);
      xs.push_back(x);
      ys.push_back(noise(random) + 100 * std::sin(static_cast<float>(i) / 5000));
    }
    // One-sample spikes, the last one in the tail.
    ys[ys.size() / 3] = 1000;
    ys[ys.size() / 2] = -1000;
    ys[ys.size() - 2] = 2000;
    for (size_t i = 0; i < xs.size(); ++i) series.Append(xs[i], ys[i]);
    out = DecimateToColumns(series, GetParam().columns);
  }

  std::vector<double> xs;
  std::vector<float> ys;
  MinMaxSeries series;
  QList<QPointF> out;
};

TEST_P(LongSeries, StaysWithinTwoPointsPerColumn) {
  EXPECT_LE(out.size(), 2 * GetParam().columns);
  EXPECT_GE(out.size(), GetParam().columns / 2);
}

TEST_P(LongSeries, GivesRealPointsInXOrder) {
  for (qsizetype i = 0; i < out.size(); ++i) {
    const auto at = std::lower_bound(xs.begin(), xs.end(), out[i].x());
    ASSERT_TRUE(at != xs.end() && *at == out[i].x()) << "x " << out[i].x();
    EXPECT_EQ(ys[static_cast<size_t>(at - xs.begin())], static_cast<float>(out[i].y()));
    if (i > 0) {
      EXPECT_LE(out[i - 1].x(), out[i].x());
    }
  }
}

TEST_P(LongSeries, KeepsSpikes) {
  auto has = [this](double y) {
    return std::any_of(out.begin(), out.end(), [y](const QPointF& p) { return p.y() == y; });
  };
  EXPECT_TRUE(has(1000));
  EXPECT_TRUE(has(-1000));
  EXPECT_TRUE(has(2000));
}

// Every point lies between the lowest and highest drawn point near it (two
// column widths): the drawn line covers all the data.
TEST_P(LongSeries, EnvelopesEveryPoint) {
  const double reach = 2 * (xs.back() - xs.front()) / GetParam().columns;
  qsizetype from = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    while (out[from].x() < xs[i] - reach) ++from;
    double low = INFINITY;
    double high = -INFINITY;
    for (qsizetype j = from; j < out.size() && out[j].x() <= xs[i] + reach; ++j) {
      low = std::min(low, out[j].y());
      high = std::max(high, out[j].y());
    }
    if (low > ys[i] || high < ys[i]) {
      FAIL() << "point " << i << " (" << ys[i] << ") outside " << low << ".." << high;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongSeries,
                         ::testing::Values(LongCase{"just_over_two_per_column", 1203, 536},
                                           LongCase{"hundred_thousand", 100003, 536},
                                           LongCase{"long_and_narrow", 300007, 97}),
                         [](const ::testing::TestParamInfo<LongCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
