// The head follows the flight controller's set-points at a limited speed and
// honours the tilt and pan modes.
#include "attitude_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

constexpr double kStep = 0.02;  // the model is stepped like the 50 Hz telemetry

void StepFor(AttitudeModel& model, double seconds) {
  // Rounds to a whole number of steps, so 0.5 s gives exactly 25 steps and floating error cannot
  // drop one.
  for (long i = std::lround(seconds / kStep); i > 0; --i) model.Step(kStep);
}

GimbalControl Control(uint16_t pan, uint16_t tilt, uint16_t panMode, uint16_t tiltMode) {
  GimbalControl c;
  c.pan = pan;
  c.tilt = tilt;
  c.panMode = panMode;
  c.tiltMode = tiltMode;
  return c;
}

struct MotionCase {
  std::string name;
  GimbalControl control;
  double seconds;
  double pitch;
  double yaw;
};

void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.name;
}

class HeadMotion : public testing::TestWithParam<MotionCase> {};

TEST_P(HeadMotion, ReachesTheExpectedAttitude) {
  const MotionCase& c = GetParam();
  AttitudeModel model;
  model.SetControl(c.control);
  StepFor(model, c.seconds);
  // Both angles are allowed 0.5 degrees of error, and roll must stay within 0.2 of zero.
  EXPECT_NEAR(model.attitude().pitch, c.pitch, 0.5);
  EXPECT_NEAR(model.attitude().yaw, c.yaw, 0.5);
  EXPECT_LE(std::abs(model.attitude().roll), 0.2);
}

// Tilt maps linearly from 800→-90 to 3412→45, so 2106 is halfway at -22.5; turns are limited to 60
// deg/s, giving -30 after 0.5 s. With tiltMode 3000 the tilt value sets a rate: 3412 gives 30
// deg/s and 1453, 653 below 2106, gives -15; 2106 and 2120 hold still. Pan 1024 gives yaw 90 and 0
// gives 180, reached at 60 deg/s.
INSTANTIATE_TEST_SUITE_P(
    Table, HeadMotion,
    testing::Values(MotionCase{"angle_straight_down", Control(2048, 800, 830, 2100), 3, -90, 0},
                    MotionCase{"angle_up", Control(2048, 3412, 830, 2100), 3, 45, 0},
                    MotionCase{"angle_middle", Control(2048, 2106, 830, 2100), 3, -22.5, 0},
                    MotionCase{"angle_speed_limited", Control(2048, 800, 830, 2100), 0.5, -30, 0},
                    MotionCase{"velocity_centre_holds", Control(2048, 2106, 830, 3000), 2, 0, 0},
                    MotionCase{"velocity_deadband_holds", Control(2048, 2120, 830, 3000), 2, 0, 0},
                    MotionCase{"velocity_full_up", Control(2048, 3412, 830, 3000), 1, 30, 0},
                    MotionCase{"velocity_half_down", Control(2048, 1453, 830, 3000), 1, -15, 0},
                    MotionCase{"velocity_stops_at_top", Control(2048, 3412, 830, 3000), 3, 45, 0},
                    MotionCase{"pan_right", Control(1024, 2106, 830, 3000), 3, 0, 90},
                    MotionCase{"pan_left", Control(3072, 2106, 830, 3000), 3, 0, -90},
                    MotionCase{"pan_speed_limited", Control(0, 2106, 830, 3000), 1, 0, 60},
                    MotionCase{"global_heading", Control(1024, 2106, 3000, 3000), 3, 0, 90},
                    MotionCase{"unknown_modes_hold", Control(0, 800, 999, 1234), 2, 0, 0}),
    [](const testing::TestParamInfo<MotionCase>& info) { return info.param.name; });

TEST(HeadMotion, FollowDriftsBackSlowerThanPanTurns) {
  AttitudeModel model;
  // With these modes a pan value of 2048 lets yaw drift back at 15 deg/s. From 90 that takes 6 s,
  // so the 1 s and 6 s steps end at 0.
  model.SetControl(Control(1024, 2106, 830, 2100));
  StepFor(model, 3);
  ASSERT_NEAR(model.attitude().yaw, 90, 0.5);

  model.SetControl(Control(2048, 2106, 830, 2100));
  StepFor(model, 1);
  EXPECT_NEAR(model.attitude().yaw, 75, 1.0);  // 15 deg/s, not the 60 of a pan
  StepFor(model, 6);
  EXPECT_NEAR(model.attitude().yaw, 0, 0.5);
}

TEST(HeadMotion, HoldsStillBeforeTheFirstControlMessage) {
  AttitudeModel model;
  StepFor(model, 2);
  // Exact zeros: no motion happens without a control message.
  EXPECT_EQ(model.attitude().pitch, 0);
  EXPECT_EQ(model.attitude().yaw, 0);
  EXPECT_EQ(model.motionSpeed(), 0);
}

TEST(HeadMotion, ResetReturnsToPowerOnState) {
  AttitudeModel model;
  model.SetControl(Control(0, 800, 830, 2100));
  StepFor(model, 1);
  model.Reset();
  StepFor(model, 1);
  EXPECT_EQ(model.attitude().pitch, 0);
  EXPECT_EQ(model.attitude().yaw, 0);
}

TEST(HeadMotion, MotionSpeedReportsTheTurnRate) {
  AttitudeModel model;
  model.SetControl(Control(2048, 800, 830, 2100));
  // One 0.1 s step toward -90 covers 6 degrees, which is reported as 60 deg/s.
  model.Step(0.1);
  EXPECT_NEAR(model.motionSpeed(), 60, 0.01);
}

TEST(SetPointMapping, TiltAndPanValuesToAngles) {
  EXPECT_DOUBLE_EQ(TiltToPitch(800), -90);
  EXPECT_DOUBLE_EQ(TiltToPitch(3412), 45);
  EXPECT_DOUBLE_EQ(TiltToPitch(0), -90);  // out of range: clamped
  EXPECT_DOUBLE_EQ(TiltToPitch(65535), 45);
  EXPECT_DOUBLE_EQ(PanToYaw(0), 180);
  EXPECT_DOUBLE_EQ(PanToYaw(2048), 0);
  // 4096 maps to -180, and any larger value is clamped there.
  EXPECT_DOUBLE_EQ(PanToYaw(4096), -180);
  EXPECT_DOUBLE_EQ(PanToYaw(65535), -180);
}

}  // namespace
