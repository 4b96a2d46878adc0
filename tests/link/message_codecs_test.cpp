// The message codecs: every field survives a trip through a payload, fields
// a sender trimmed off read as 0, and texts are cut to the room there is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "gimbal_control.h"
#include "gimbal_service.h"
#include "gimbal_status.h"
#include "heartbeat.h"
#include "mav_attitude.h"
#include "mav_messages.h"
#include "mount_orientation.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A payload of the message's full length, zeroed as StartFrame leaves it.
Bytes Payload(const MavMessageType& message) {
  // The length comes from the message's catalogue entry, so each encoder gets exactly the room a
  // real frame gives it.
  return Bytes(message.payloadLen, 0);
}

// The received payload with its trailing zero bytes dropped (one byte stays).
std::span<const uint8_t> Trimmed(const Bytes& payload) {
  // Only trailing zeros go, and the first byte is always kept. For example, {5, 0, 7, 0, 0}
  // becomes three bytes and all-zero {0, 0, 0, 0} becomes one. Zeros between nonzero bytes stay
  // where they are.
  size_t n = payload.size();
  while (n > 1 && payload[n - 1] == 0) --n;
  return {payload.data(), n};
}

// The value is encoded into a zeroed full-length payload and decoded from the trimmed view. Any
// decoder whose trailing fields were zero therefore reads a payload shorter than its full length,
// and a passing check shows that missing bytes come back as 0.
template <class T, class Encode, class Decode>
T RoundTrip(const MavMessageType& message, const T& value, Encode encode, Decode decode) {
  Bytes payload = Payload(message);
  encode(value, std::span<uint8_t>(payload));
  return decode(Trimmed(payload));
}

// Float == treats -0.0f and 0.0f as equal, so comparing bytes is what shows that a sign bit or a
// tiny value came back unchanged.
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(MessageCodecs, EveryFieldSurvivesATripThroughATrimmedPayload) {
  const Heartbeat hb{0x03040000, 13, 12, 29, 3, 3};
  const Heartbeat hbBack = RoundTrip(kMavHeartbeat, hb, EncodeHeartbeat, DecodeHeartbeat);
  EXPECT_EQ(hbBack.customMode, hb.customMode);
  EXPECT_EQ(hbBack.type, hb.type);
  EXPECT_EQ(hbBack.autopilot, hb.autopilot);
  EXPECT_EQ(hbBack.baseMode, hb.baseMode);
  EXPECT_EQ(hbBack.systemStatus, hb.systemStatus);
  EXPECT_EQ(hbBack.mavlinkVersion, hb.mavlinkVersion);

  const GimbalControl control{3096, 3412, kPanGlobalMode, kTiltVelocityMode, 2047, 65535};
  const GimbalControl controlBack =
      RoundTrip(kMavGimbalControl, control, EncodeGimbalControl, DecodeGimbalControl);
  EXPECT_EQ(controlBack.pan, 3096);
  EXPECT_EQ(controlBack.tilt, 3412);
  EXPECT_EQ(controlBack.panMode, kPanGlobalMode);
  EXPECT_EQ(controlBack.tiltMode, kTiltVelocityMode);
  EXPECT_EQ(controlBack.slot9, 2047);
  EXPECT_EQ(controlBack.slot12, 65535);

  // -0.0f has only its sign bit set, so it is encoded as a nonzero byte pattern that trimming does
  // not drop; 1e-30f checks that a very small value is not lost on the way.
  const MountOrientation o{4294967295u, -0.0f, -90.5f, 179.99f, 1e-30f};
  const MountOrientation oBack =
      RoundTrip(kMavMountOrientation, o, EncodeMountOrientation, DecodeMountOrientation);
  EXPECT_EQ(oBack.timeBootMs, o.timeBootMs);
  EXPECT_TRUE(SameBits(oBack.roll, o.roll));
  EXPECT_TRUE(SameBits(oBack.pitch, o.pitch));
  EXPECT_TRUE(SameBits(oBack.yaw, o.yaw));
  EXPECT_TRUE(SameBits(oBack.yawAbsolute, o.yawAbsolute));

  // These are edge values of the fields: -32768 and 32767 at both ends of the signed range.
  const GimbalPowerReport power{1204, 65535, -32768, 7, 32767};
  const GimbalPowerReport powerBack =
      RoundTrip(kMavGimbalService, power, EncodeGimbalPowerReport, DecodeGimbalPowerReport);
  EXPECT_EQ(powerBack.centivolts, 1204);
  EXPECT_EQ(powerBack.milliamps, 65535);
  EXPECT_EQ(powerBack.encoderP, -32768);
  EXPECT_EQ(powerBack.encoderR, 7);
  EXPECT_EQ(powerBack.encoderY, 32767);

  const GimbalTemperatureReport warm{4601};
  EXPECT_EQ(RoundTrip(kMavGimbalService, warm, EncodeGimbalTemperatureReport,
                      DecodeGimbalTemperatureReport)
                .centidegrees,
            4601);

  const GimbalTextReport progress{kResultText, {13, 5000, 100}, "Done"};
  const GimbalTextReport progressBack =
      RoundTrip(kMavGimbalService, progress, EncodeGimbalTextReport, DecodeGimbalTextReport);
  EXPECT_EQ(progressBack.type, kResultText);
  EXPECT_EQ(progressBack.progress.commandCode, 13);
  EXPECT_EQ(progressBack.progress.timeBootMs, 5000u);
  EXPECT_EQ(progressBack.progress.percent, 100);
  EXPECT_EQ(progressBack.text, "Done");  // the trimmed zeros are gone with the payload

  const GimbalCommand command{254};
  EXPECT_EQ(RoundTrip(kMavGimbalService, command, EncodeGimbalCommand, DecodeGimbalCommand).code,
            254);

  const GimbalDiagnosticReport diagnostic{123456, 1000, 0x05};
  const GimbalDiagnosticReport diagnosticBack = RoundTrip(
      kMavGimbalService, diagnostic, EncodeGimbalDiagnosticReport, DecodeGimbalDiagnosticReport);
  EXPECT_EQ(diagnosticBack.timeBootMs, 123456u);
  EXPECT_EQ(diagnosticBack.loopPeriodUs, 1000);
  EXPECT_EQ(diagnosticBack.motorsPowered, 0x05);

  // The zero fields in the middle sit before nonzero ones, so trimming cannot remove them; they
  // read back as encoded.
  const AttitudeMessage attitude{77, 0.5f, -0.25f, 3.0f, 0, 0, 0.125f};
  const AttitudeMessage attitudeBack =
      RoundTrip(kMavAttitude, attitude, EncodeAttitude, DecodeAttitude);
  EXPECT_EQ(attitudeBack.timeBootMs, 77u);
  EXPECT_EQ(attitudeBack.pitch, -0.25f);
  EXPECT_EQ(attitudeBack.yawSpeed, 0.125f);

  const GimbalStatus status{99, 0, 2, 1};
  const GimbalStatus statusBack =
      RoundTrip(kMavGimbalStatus, status, EncodeGimbalStatus, DecodeGimbalStatus);
  EXPECT_EQ(statusBack.timeBootMs, 99u);
  EXPECT_EQ(statusBack.state, 2);
  EXPECT_EQ(statusBack.layoutVersion, 1);
}

// A payload cut inside the fields: what is there is read, the rest is 0.
TEST(MessageCodecs, FieldsBeyondAShortPayloadReadAsZero) {
  // Twelve bytes hold timeBootMs and pitch whole, so they read back. Yaw and yawAbsolute lie
  // beyond the cut and read 0 even though 45.0 was encoded.
  Bytes payload = Payload(kMavMountOrientation);
  EncodeMountOrientation({3723004, 1.5f, -12.0f, 45.0f, 45.0f}, payload);
  const MountOrientation cut = DecodeMountOrientation(std::span(payload).first(12));
  EXPECT_EQ(cut.timeBootMs, 3723004u);
  EXPECT_EQ(cut.pitch, -12.0f);
  EXPECT_EQ(cut.yaw, 0.0f);
  EXPECT_EQ(cut.yawAbsolute, 0.0f);

  payload = Payload(kMavGimbalService);
  // The encoders are given -1, so every byte they occupy is 0xFF. A field cut in half shows up as
  // 0x00FF: its low byte is read and its missing high byte reads as 0.
  EncodeGimbalPowerReport({1204, 230, -1, -1, -1}, payload);
  // Cut after offset 11: the low byte of encoder P is there, its high byte not.
  const GimbalPowerReport power = DecodeGimbalPowerReport(std::span(payload).first(12));
  EXPECT_EQ(power.centivolts, 1204);
  EXPECT_EQ(power.milliamps, 230);
  EXPECT_EQ(power.encoderP, 0x00FF);
  EXPECT_EQ(power.encoderR, 0);
  EXPECT_EQ(power.encoderY, 0);

  // The payload still holds the power report; the temperature decoder, reading only its first 29
  // bytes, gives 0.
  EXPECT_EQ(DecodeGimbalTemperatureReport(std::span(payload).first(29)).centidegrees, 0);
  // An empty span gives 0 for the type and all-zero fields, with no read past the end.
  EXPECT_EQ(GimbalServiceType({}), 0);
  EXPECT_EQ(DecodeGimbalControl({}).pan, 0);
}

struct TextCase {
  const char* name;
  uint8_t type;
  std::string text;
  size_t payloadLen;     // as received
  std::string expected;  // the text decoded
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class GimbalTextReports : public ::testing::TestWithParam<TextCase> {};

// The received length is capped at the full payload length, so a case can name any length without
// overrunning the buffer.
TEST_P(GimbalTextReports, StartAtTheTypesOffsetAndEndWithThePayload) {
  const TextCase& c = GetParam();
  Bytes payload = Payload(kMavGimbalService);
  EncodeGimbalTextReport({c.type, {24, 1, 2}, c.text}, payload);
  const GimbalTextReport back =
      DecodeGimbalTextReport(std::span(payload).first(std::min(c.payloadLen, payload.size())));
  EXPECT_EQ(back.type, c.type);
  EXPECT_EQ(back.text, c.expected);
}

// The text starts right after the type byte for info text, and after a 9-byte progress header for
// progress and result text. A full 50-byte payload therefore holds 49 or 41 text bytes. With 7
// bytes, the info text keeps its inner zeros (1 type byte plus 6 text bytes). A 9-byte progress
// payload ends before the text and gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Table, GimbalTextReports,
    ::testing::Values(
        TextCase{"info_from_byte_1", kInfoText, "Version 2.4", 12, "Version 2.4"},
        TextCase{"progress_from_byte_9", kProgressText, "Calibrating", 20, "Calibrating"},
        // 49 bytes of room behind the type byte, 41 behind a progress header.
        TextCase{"info_cut_to_the_room", kInfoText, std::string(60, 'x'), 50, std::string(49, 'x')},
        TextCase{"progress_cut_to_the_room", kResultText, std::string(60, 'y'), 50,
                 std::string(41, 'y')},
        TextCase{"zeros_inside_kept", kInfoText, std::string("ab\0\0cd", 6), 7,
                 std::string("ab\0\0cd", 6)},
        TextCase{"payload_ends_before_the_text", kProgressText, "late", 9, ""},
        TextCase{"only_the_type_byte", kInfoText, "", 1, ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// An encoder never writes past the span it is given.
TEST(MessageCodecs, AShortSpanIsNotWrittenPast) {
  // Every byte is 0xEE first, so any write past the first 6 would show in the bytes checked
  // afterwards; both encoders are given more data than those 6 bytes hold.
  std::array<uint8_t, 12> room{};
  room.fill(0xEE);
  EncodeMountOrientation({1, 2, 3, 4, 5}, std::span(room).first(6));
  EncodeGimbalTextReport({kInfoText, {}, "long text"}, std::span(room).first(6));
  for (size_t i = 6; i < room.size(); ++i) EXPECT_EQ(room[i], 0xEE) << "byte " << i;
}

}  // namespace
