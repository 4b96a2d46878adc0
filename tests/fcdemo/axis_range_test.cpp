// Chart axes hold all the data and change rarely as it grows.
#include "axis_range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct StepCase {
  double span;
  double smallest;
  double step;
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << "span " << c.span << ", smallest " << c.smallest;
}

class NiceSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(NiceSteps, AreOneTwoOrFiveTimesAPowerOfTen) {
  EXPECT_DOUBLE_EQ(NiceStep(GetParam().span, GetParam().smallest), GetParam().step);
}

// Span 10 with smallest 0 gives 2, a fifth of the span; span 3 with smallest 1 gives 1, and an
// empty span of 0 still gives a step of 1.
INSTANTIATE_TEST_SUITE_P(Cases, NiceSteps,
                         ::testing::Values(StepCase{10, 0, 2}, StepCase{1, 0, 0.2},
                                           StepCase{7.5, 0, 2}, StepCase{100, 1, 20},
                                           StepCase{2500, 1, 500}, StepCase{3, 1, 1},
                                           StepCase{0.05, 0, 0.01}, StepCase{0, 0, 1}));

TEST(GrowingXRange, StartsAtTheFirstPointAndLeavesRoomToTheRight) {
  // Data from 4 to 404: the range starts at the first point, 4, and ends at least a quarter beyond
  // the 400 of data, at 504, and at most one step past that.
  const AxisRange r = GrowingXRange({0, 10, 2}, 4, 404, 1);
  EXPECT_EQ(r.low, 4);
  EXPECT_GE(r.high, 4 + 400 * 1.25);
  EXPECT_LE(r.high, 4 + 400 * 1.25 + r.step);
}

TEST(GrowingXRange, ChangesRarelyAsFramesArrive) {
  AxisRange r{0, 10, 2};
  int changes = 0;
  for (int x = 0; x < 1000000; ++x) {
    // Each call gets the previous result, so a change is counted only when the range actually
    // moves as x grows by one.
    const AxisRange next = GrowingXRange(r, 0, x, 1);
    ASSERT_LE(next.low, 0);
    ASSERT_GE(next.high, x);
    if (!(next == r)) ++changes;
    r = next;
  }
  // Each change leaves a quarter more room: growth by 10^6 takes about 60.
  EXPECT_LE(changes, 70);
}

TEST(GrowingXRange, FollowsANewFirstPoint) {
  // The old range starts at 0 but the data now starts at 5, so the low end moves up to 5 rather
  // than staying.
  const AxisRange r = GrowingXRange({0, 1000, 200}, 5, 6, 1);
  EXPECT_EQ(r.low, 5);
  EXPECT_GE(r.high, 6);
}

struct YCase {
  const char* name;
  double minY;
  double maxY;
};

void PrintTo(const YCase& c, std::ostream* os) {
  *os << c.name;
}

class GrowingY : public ::testing::TestWithParam<YCase> {};

TEST_P(GrowingY, HoldsTheDataOnWholeTicks) {
  // Each case starts from the small range −1..1 so that it must grow or replace it.
  const AxisRange r = GrowingYRange({-1, 1, 0.5}, GetParam().minY, GetParam().maxY);
  EXPECT_LT(r.low, GetParam().minY);
  EXPECT_GT(r.high, GetParam().maxY);
  // Both ends must lie on a multiple of the step, within 1e-9 of a step for rounding.
  EXPECT_NEAR(std::remainder(r.low, r.step), 0, 1e-9 * r.step);
  EXPECT_NEAR(std::remainder(r.high, r.step), 0, 1e-9 * r.step);
  // Not much more than the data: the line must not shrink to a stripe.
  if (GetParam().maxY > GetParam().minY) {
    EXPECT_LT(r.high - r.low, 2 * (GetParam().maxY - GetParam().minY) + 2 * r.step);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GrowingY,
                         ::testing::Values(YCase{"pitch_sweep", -90, 45}, YCase{"small", 0.1, 0.2},
                                           YCase{"one_value", 12.5, 12.5},
                                           YCase{"negative", -7.5, -7.4},
                                           YCase{"wide", -180, 179.9}),
                         [](const ::testing::TestParamInfo<YCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(GrowingYRange, StaysWhileTheDataFits) {
  const AxisRange r = GrowingYRange({-1, 1, 0.5}, -50, 50);
  // −40..49 lies within the range built for −50..50, so the same range comes back unchanged.
  EXPECT_EQ(GrowingYRange(r, -40, 49), r);
  EXPECT_NE(GrowingYRange(r, -40, r.high + 1), r);
  // The empty chart's range does not keep a small signal squeezed.
  EXPECT_NE(GrowingYRange(r, 0.1, 0.2), r);
}

}  // namespace
