// Decoding the reported orientation and the texts shown for it.
#include "attitude.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frame_decoder.h"
#include "frame_encoder.h"

namespace {

// Writes the float in host byte order at an offset counted from the payload start, which lies
// kMavHeaderLen bytes into the frame.
void PutFloat(TMavMessage& msg, int payloadOffset, float value) {
  std::memcpy(&msg.Bytes[kMavHeaderLen + payloadOffset], &value, sizeof value);
}

// As received: a sender that trims trailing zeros sends a shorter payload.
TMavMessage MountOrientation(uint32_t bootMs, float roll, float pitch, float yaw, float yawAbs,
                             uint8_t payloadLen = kMavMountOrientation.payloadLen) {
  TMavMessage msg;
  StartFrame(msg, kMavMountOrientation, 0, kMavCompIdGimbal);
  std::memcpy(&msg.Bytes[kMavHeaderLen], &bootMs, sizeof bootMs);
  PutFloat(msg, 4, roll);
  PutFloat(msg, 8, pitch);
  PutFloat(msg, 12, yaw);
  PutFloat(msg, 16, yawAbs);
  // All five fields are written before the payload is cut to payloadLen, so bytes behind a trimmed
  // payload still hold values that a careless decoder would pick up.
  msg.Len = payloadLen;
  // Header byte 1 gets the same length as Len, both set before FinishFrame completes the frame.
  msg.Bytes[1] = payloadLen;
  FinishFrame(msg);
  // The frame goes through the same check as a received one before it is decoded.
  ValidateReceivedFrame(msg);
  return msg;
}

TEST(DecodeMountOrientation, ReadsEveryField) {
  TAttitude a;
  DecodeMountOrientation(MountOrientation(3723004, 0.1234f, 12.3456f, -7.5f, 181.25f), a);
  // BootTime is a fraction of a day: 3723004 ms / 86400000 ms per day ≈ 0.0431.
  EXPECT_DOUBLE_EQ(a.BootTime, 3723004 / 86400000.0);
  EXPECT_FLOAT_EQ(a.Roll, 0.1234f);
  EXPECT_FLOAT_EQ(a.Pitch, 12.3456f);
  EXPECT_FLOAT_EQ(a.Yaw, -7.5f);
  EXPECT_FLOAT_EQ(a.YawAbsolute, 181.25f);
}

TEST(DecodeMountOrientation, FieldsBeyondATrimmedPayloadAreZero) {
  // 12 payload bytes: the sender trimmed yaw and yaw_absolute; stale bytes
  // behind the payload must not show up as values.
  TAttitude a;
  // With 12 bytes only boot time (bytes 0–3), roll (4–7) and pitch (8–11) arrive; yaw at 12 and
  // yaw_absolute at 16 lie past the end.
  DecodeMountOrientation(MountOrientation(1000, 1.5f, 2.5f, 99.0f, 98.0f, 12), a);
  EXPECT_FLOAT_EQ(a.Roll, 1.5f);
  EXPECT_FLOAT_EQ(a.Pitch, 2.5f);
  EXPECT_EQ(a.Yaw, 0.0f);
  EXPECT_EQ(a.YawAbsolute, 0.0f);
}

struct BootTimeCase {
  uint32_t ms;
  const char* text;
};

// Names each case in the test output by its milliseconds.
void PrintTo(const BootTimeCase& c, std::ostream* os) {
  *os << c.ms << " ms";
}

class BootTime : public ::testing::TestWithParam<BootTimeCase> {};

TEST_P(BootTime, ShowsTheTimeOfDay) {
  TAttitude a;
  DecodeMountOrientation(MountOrientation(GetParam().ms, 0, 0, 0, 0), a);
  EXPECT_EQ(BootTimeText(a.BootTime), GetParam().text);
}

// 90000000 ms is one day plus 3600000 ms, so 01:00:00.000; the largest uint32, 4294967295 ms, is
// 49 days plus 61367295 ms, so 17:02:47.295.
INSTANTIATE_TEST_SUITE_P(Cases, BootTime,
                         ::testing::Values(BootTimeCase{0, "00:00:00.000"},
                                           BootTimeCase{3723004, "01:02:03.004"},
                                           BootTimeCase{86399999, "23:59:59.999"},
                                           // Whole days are dropped.
                                           BootTimeCase{86400000, "00:00:00.000"},
                                           BootTimeCase{90000000, "01:00:00.000"},
                                           BootTimeCase{4294967295u, "17:02:47.295"}));

struct AngleCase {
  float value;
  int decimals;
  const char* text;
};

void PrintTo(const AngleCase& c, std::ostream* os) {
  *os << c.value << " with " << c.decimals << " decimals";
}

class Angle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(Angle, HasFixedDecimalsAndAPoint) {
  EXPECT_EQ(AngleText(GetParam().value, GetParam().decimals), GetParam().text);
}

// Values are rounded to the given decimals; one that rounds to zero, such as −0.001 or −0.0, shows
// no minus sign, and −179.9996 with three decimals becomes −180.000.
INSTANTIATE_TEST_SUITE_P(
    Cases, Angle,
    ::testing::Values(AngleCase{12.3456f, 2, "12.35"}, AngleCase{-7.5f, 2, "-7.50"},
                      AngleCase{0.1234f, 3, "0.123"}, AngleCase{0.0f, 3, "0.000"},
                      AngleCase{0.4f, 2, "0.40"}, AngleCase{-0.001f, 2, "0.00"},
                      AngleCase{-0.0f, 2, "0.00"}, AngleCase{1234567.0f, 2, "1234567.00"},
                      AngleCase{-179.9996f, 3, "-180.000"}));

}  // namespace
