// Every frame the simulated gimbal builds must pass the tools' own validation
// and read back, with the tools' field readers, as the values put in, even
// though trailing zero bytes of the payload never reach the wire.
#include "gimbal_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frame_bytes.h"
#include "frame_decoder.h"
#include "tool_frames.h"

namespace {

// Payload offsets in the checks below are written as P plus the offset.
constexpr int P = kMavHeaderLen;  // frame position of payload offset 0

// What a receiver holds after reading the built frame off the wire: the
// frame's bytes over a record that still holds an earlier, longer frame.
TMavMessage Received(const TMavMessage& built) {
  // The record is pre-filled with 0xAA, so any byte a reader takes from past the wire frame shows
  // up as 0xAA. A value that reads back as zero there was not read off stale bytes.
  TMavMessage msg;
  msg.Bytes.fill(0xAA);
  const std::vector<uint8_t> wire = WireBytes(built);
  std::copy(wire.begin(), wire.end(), msg.Bytes.begin());
  // The tests then read Valid, MsgId, Len, SysId and CompId from the record this call has checked.
  ValidateReceivedFrame(msg);
  return msg;
}

// Collects bytes from payloadOffset up to Len, so text ends where the trimmed payload ends and
// needs no terminator. The result is empty when the offset is at or past Len.
std::string TextAt(const TMavMessage& msg, int payloadOffset) {
  std::string text;
  for (int i = payloadOffset; i < msg.Len; ++i) text += static_cast<char>(msg.Bytes[P + i]);
  return text;
}

struct BuilderCase {
  std::string name;
  std::function<TMavMessage()> build;
  uint32_t msgId;
  int payloadLen;  // after trimming
  std::function<void(const TMavMessage&)> check;
};

void PrintTo(const BuilderCase& c, std::ostream* os) {
  *os << c.name;
}

class GimbalFrameBuilders : public testing::TestWithParam<BuilderCase> {};

TEST_P(GimbalFrameBuilders, ArriveValidTrimmedAndReadBack) {
  const BuilderCase& c = GetParam();
  const TMavMessage msg = Received(c.build());
  ASSERT_TRUE(msg.Valid);
  EXPECT_EQ(msg.MsgId, c.msgId);
  EXPECT_EQ(msg.Len, c.payloadLen);
  EXPECT_EQ(msg.SysId, kMavSysId);
  EXPECT_EQ(msg.CompId, kMavCompIdGimbal);
  c.check(msg);
}

// This is longer than either text field, so the builders must cut it.
const std::string kLongText(60, 'x');

// The first builder argument shows up at frame byte 4; the heartbeat case checks it as 7.
INSTANTIATE_TEST_SUITE_P(
    Table, GimbalFrameBuilders,
    testing::Values(
        BuilderCase{"heartbeat", [] { return BuildGimbalHeartbeat(7); }, 0, 9,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(m.Bytes[4], 7);
                      EXPECT_EQ(ReadUInt32(m, P), 0u);
                      EXPECT_EQ(m.Bytes[P + 4], 26);  // gimbal
                      EXPECT_EQ(m.Bytes[P + 5], 8);   // no autopilot
                      EXPECT_EQ(m.Bytes[P + 8], 3);
                    }},
        BuilderCase{"orientation_full",
                    [] {
                      return BuildMountOrientation(1, {123456, 0.25f, -30.5f, 45.0f, 45.0f});
                    },
                    265, 20,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(ReadUInt32(m, P), 123456u);
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 4), 0.25f);
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 8), -30.5f);
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 12), 45.0f);
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 16), 45.0f);
                    }},
        BuilderCase{"orientation_zero_yaw_trimmed",
                    [] {
                      // With both trailing floats zero, the 20-byte payload trims to 12 bytes.
                      return BuildMountOrientation(2, {5000, 0.1f, -12.0f, 0.0f, 0.0f});
                    },
                    265, 12,
                    [](const TMavMessage& m) {
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 8), -12.0f);
                      EXPECT_EQ(ReadFloat(m, P + 12), 0.0f);  // not the checksum behind
                      EXPECT_EQ(ReadFloat(m, P + 16), 0.0f);
                    }},
        BuilderCase{"orientation_all_zero_keeps_one_byte",
                    [] { return BuildMountOrientation(3, {}); }, 265, 1,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(ReadUInt32(m, P), 0u);
                      EXPECT_EQ(ReadFloat(m, P + 8), 0.0f);
                    }},
        BuilderCase{"power_report",
                    [] {
                      // The last nonzero byte is the low byte of 7 at offset 13, so Len is 14.
                      // ReadInt16 at offset 15 lies wholly past it and must still give 0, not the
                      // 0xAA fill.
                      return BuildPowerReport(4, {1204, 230, -1365, 7, 0});
                    },
                    5002, 14,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(m.Bytes[P], kPowerReport);
                      EXPECT_EQ(ReadUInt16(m, P + 5), 1204);
                      EXPECT_EQ(ReadUInt16(m, P + 9), 230);
                      EXPECT_EQ(ReadInt16(m, P + 11), -1365);
                      EXPECT_EQ(ReadInt16(m, P + 13), 7);
                      EXPECT_EQ(ReadInt16(m, P + 15), 0);
                    }},
        BuilderCase{"temperature_report", [] { return BuildTemperatureReport(5, 3150); }, 5002, 31,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(m.Bytes[P], kTemperatureReport);
                      EXPECT_EQ(ReadUInt16(m, P + 29), 3150);
                    }},
        BuilderCase{"info_text", [] { return BuildInfoText(6, "Bootloader 1.2.0"); }, 5002, 17,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(m.Bytes[P], kInfoText);
                      EXPECT_EQ(TextAt(m, kInfoTextOffset), "Bootloader 1.2.0");
                    }},
        BuilderCase{"info_text_cut_to_payload", [] { return BuildInfoText(6, kLongText); }, 5002,
                    50,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(TextAt(m, kInfoTextOffset), std::string(49, 'x'));
                    }},
        BuilderCase{"progress_text",
                    [] {
                      return BuildProgressText(7, kProgressText, {13, 5000, 50}, "Erasing");
                    },
                    5002, 16,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(m.Bytes[P], kProgressText);
                      EXPECT_EQ(m.Bytes[P + 1], 13);
                      EXPECT_EQ(ReadUInt32(m, P + 2), 5000u);
                      EXPECT_EQ(m.Bytes[P + 6], 50);
                      EXPECT_EQ(TextAt(m, kProgressTextOffset), "Erasing");
                    }},
        BuilderCase{"result_text_cut_to_payload",
                    [] {
                      return BuildProgressText(8, kResultText, {13, 1, 100}, kLongText);
                    },
                    5002, 50,
                    [](const TMavMessage& m) {
                      EXPECT_EQ(m.Bytes[P], kResultText);
                      EXPECT_EQ(TextAt(m, kProgressTextOffset), std::string(41, 'x'));
                    }},
        BuilderCase{"attitude_unlisted", [] { return BuildAttitude(9, 1000, 0.0f, -0.5f, 0.25f); },
                    30, 16,
                    [](const TMavMessage& m) {
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 8), -0.5f);
                      EXPECT_FLOAT_EQ(ReadFloat(m, P + 12), 0.25f);
                    }},
        BuilderCase{"vendor_status_unlisted", [] { return BuildVendorStatus(10, 1000); }, 4007, 8,
                    [](const TMavMessage& m) { EXPECT_EQ(ReadUInt32(m, P), 1000u); }},
        BuilderCase{"diagnostic_type_unlisted", [] { return BuildDiagnosticReport(11, 1000); },
                    5002, 8,
                    [](const TMavMessage& m) { EXPECT_EQ(m.Bytes[P], kDiagnosticReport); }}),
    [](const testing::TestParamInfo<BuilderCase>& info) { return info.param.name; });

// The tools' frames as the simulator receives them.
TMavMessage ControlFrame(uint16_t pan, uint16_t tilt, uint16_t panMode, uint16_t tiltMode) {
  // The tools' frames go through the same wire round trip as the gimbal's.
  return Received(ToolControlFrame(pan, tilt, panMode, tiltMode));
}

TMavMessage CommandFrame(uint8_t code) {
  return Received(ToolCommandFrame(code));
}

TEST(GimbalFrameReaders, ControlMessageGivesSetPointsAndModes) {
  GimbalControl control;
  ASSERT_TRUE(ReadGimbalControl(ControlFrame(3096, 2000, 3000, 2100), control));
  EXPECT_EQ(control.pan, 3096);
  EXPECT_EQ(control.tilt, 2000);
  EXPECT_EQ(control.panMode, 3000);
  EXPECT_EQ(control.tiltMode, 2100);
  // A control frame is not a service command, so the command reader returns -1.
  EXPECT_EQ(ReadServiceCommand(ControlFrame(2048, 900, 830, 2100)), -1);
}

TEST(GimbalFrameReaders, ServiceMessageGivesCommandCode) {
  EXPECT_EQ(ReadServiceCommand(CommandFrame(24)), 24);
  EXPECT_EQ(ReadServiceCommand(CommandFrame(254)), 254);
  GimbalControl control;
  // A command frame is likewise refused by the control reader.
  EXPECT_FALSE(ReadGimbalControl(CommandFrame(24), control));
}

TEST(GimbalFrameReaders, DamagedFramesAreIgnored) {
  TMavMessage control = ControlFrame(2048, 900, 830, 2100);
  // With Valid cleared, both readers refuse a frame whose bytes are otherwise intact.
  control.Valid = false;
  GimbalControl out;
  EXPECT_FALSE(ReadGimbalControl(control, out));
  TMavMessage command = CommandFrame(24);
  command.Valid = false;
  EXPECT_EQ(ReadServiceCommand(command), -1);
}

}  // namespace
