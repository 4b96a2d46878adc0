// What the simulated gimbal answers, and that every answer fits the message.
#include "service_script.h"

#include <gtest/gtest.h>

#include <string>

#include "gimbal_frames.h"
#include "gimbal_health.h"

namespace {

// The room for a text is the payload length minus the offset where the text starts. Every scripted
// text must fit in it.
constexpr size_t kProgressTextRoom = kMavGimbalService.payloadLen - kProgressTextOffset;
constexpr size_t kInfoTextRoom = kMavGimbalService.payloadLen - kInfoTextOffset;

class JobCommands : public testing::TestWithParam<int> {};

// For each job code, the replies must start with a progress text and end with a result text timed
// at busyMs.
TEST_P(JobCommands, ReportStartThenResultAfterTheJob) {
  const ServiceAction action = ServiceScript(static_cast<uint8_t>(GetParam()));
  ASSERT_GE(action.replies.size(), 2u);
  EXPECT_FALSE(action.job.empty());
  EXPECT_FALSE(action.reboot);
  EXPECT_EQ(action.replies.front().type, kProgressText);
  EXPECT_EQ(action.replies.back().type, kResultText);
  EXPECT_EQ(action.replies.back().delayMs, action.busyMs);
  int lastDelay = -1;
  for (const ScriptedReply& reply : action.replies) {
    EXPECT_EQ(reply.kind, ReplyKind::kText);
    // Delays must rise strictly. Starting from -1 allows a first delay of 0.
    EXPECT_GT(reply.delayMs, lastDelay);
    EXPECT_FALSE(reply.text.empty());
    EXPECT_LE(reply.text.size(), kProgressTextRoom) << reply.text;
    lastDelay = reply.delayMs;
  }
}

INSTANTIATE_TEST_SUITE_P(CalibrationEraseAndTestCodes, JobCommands,
                         testing::Values(13, 17, 19, 21, 12, 15, 16, 18, 10, 9, 30, 32));

// Every version line must be an info text that fits its room.
TEST(ServiceScript, VersionsAreSeveralInfoLinesThatFit) {
  const ServiceAction action = ServiceScript(kCodeVersions);
  ASSERT_GE(action.replies.size(), 3u);
  for (const ScriptedReply& reply : action.replies) {
    EXPECT_EQ(reply.type, kInfoText);
    EXPECT_LE(reply.text.size(), kInfoTextRoom) << reply.text;
  }
}

TEST(ServiceScript, StatusRequestGivesPowerThenTemperature) {
  const ServiceAction action = ServiceScript(kCodeStatusRequest);
  ASSERT_EQ(action.replies.size(), 2u);
  EXPECT_EQ(action.replies[0].kind, ReplyKind::kPower);
  EXPECT_EQ(action.replies[1].kind, ReplyKind::kTemperature);
  EXPECT_EQ(action.busyMs, 0);
}

// The reboot code only sets the reboot flag. An unknown code gives no reply and no busy time.
TEST(ServiceScript, RebootAndUnknownCodes) {
  EXPECT_TRUE(ServiceScript(kCodeReboot).reboot);
  const ServiceAction unknown = ServiceScript(77);
  EXPECT_FALSE(unknown.reboot);
  EXPECT_TRUE(unknown.replies.empty());
  EXPECT_EQ(unknown.busyMs, 0);
}

TEST(ServiceScript, BusyAndBootTextsFit) {
  EXPECT_LE(BusyText("yaw encoder cali").size(), kProgressTextRoom);
  for (const std::string& text : BootTexts()) EXPECT_LE(text.size(), kInfoTextRoom);
}

// Motion or a running test must draw more current than rest, and motion must pull the supply
// voltage down. At rest the supply stays between 1100 and 1300 centivolts.
TEST(GimbalHealth, CurrentRisesWithMotionAndTestsAndTheSupplySags) {
  const GimbalAttitude still;
  const GimbalPowerReport rest = PowerAt(still, 0, false);
  const GimbalPowerReport moving = PowerAt(still, 60, false);
  const GimbalPowerReport testing = PowerAt(still, 0, true);
  EXPECT_GT(moving.milliamps, rest.milliamps);
  EXPECT_GT(testing.milliamps, rest.milliamps);
  EXPECT_LT(moving.centivolts, rest.centivolts);
  EXPECT_GT(rest.centivolts, 1100);
  EXPECT_LT(rest.centivolts, 1300);
}

// In these cases the encoders count 4096 per 90 degrees: -90 gives -4096 and 180 gives 8192. A
// zero roll gives zero.
TEST(GimbalHealth, EncodersFollowTheAngles) {
  GimbalAttitude attitude;
  attitude.pitch = -90;
  attitude.yaw = 180;
  const GimbalPowerReport power = PowerAt(attitude, 0, false);
  EXPECT_EQ(power.encoderP, -4096);
  EXPECT_EQ(power.encoderR, 0);
  EXPECT_EQ(power.encoderY, 8192);
}

// The temperature starts at 3150, rises with time, and settles between 4590 and 4601 by 36000.
TEST(GimbalHealth, BoardWarmsUpTowardsASteadyTemperature) {
  EXPECT_EQ(TemperatureAt(0), 3150);
  EXPECT_GT(TemperatureAt(300), TemperatureAt(60));
  EXPECT_LT(TemperatureAt(36000), 4601);
  EXPECT_GT(TemperatureAt(36000), 4590);
}

}  // namespace
