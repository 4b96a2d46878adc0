// The frames fcdemo sends, from the control values to the bytes on the wire.
#include "fc_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_bytes.h"
#include "frame_decoder.h"
#include "frame_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The heartbeat built and sealed with sequence 0 must match these 21 wire bytes exactly.
TEST(BuildFCHeartbeatFrame, IsAPx4HexarotorInStandby) {
  TMavMessage msg;
  BuildFCHeartbeatFrame(msg, 0);
  ASSERT_TRUE(SealFrame(msg, 0));
  EXPECT_EQ(WireBytes(msg), (Bytes{0xFD, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0x00, 0x04, 0x03, 0x0D, 0x0C, 0x1D, 0x03, 0x03, 0x4E, 0x84}));
}

TEST(BuildFCHeartbeatFrame, DiffersOnlyInSequenceAndChecksum) {
  TMavMessage first;
  TMavMessage later;
  BuildFCHeartbeatFrame(first, 0);
  BuildFCHeartbeatFrame(later, 200);
  SealFrame(first, 0);
  SealFrame(later, 200);
  Bytes a = WireBytes(first);
  Bytes b = WireBytes(later);
  // Byte 4 of the wire bytes holds the sequence number passed to the builder and to SealFrame.
  EXPECT_EQ(b[4], 200);
  // A receiver must accept it: the checksum covers the new sequence number.
  TMavMessage received = later;
  ValidateReceivedFrame(received);
  EXPECT_TRUE(received.Valid);
  // Zeroing byte 4 and the last two bytes in both copies must leave them equal, so nothing else in
  // the frame depends on the sequence.
  for (size_t i : {4u, 19u, 20u}) a[i] = b[i] = 0;
  EXPECT_EQ(a, b);
}

TEST(BuildGimbalControlFrame, CentredFollowModeMatchesTheWireBytes) {
  TMavMessage msg;
  BuildGimbalControlFrame(
      {.panModeItem = 0, .tiltModeItem = 0, .knobPosition = 3333, .tiltPosition = 900}, msg, 0);
  ASSERT_TRUE(SealFrame(msg, 0));
  // Ten bytes, fourteen zeros, then fourteen more: a 38-byte frame whose last two bytes are at
  // indices 36 and 37.
  Bytes expected = {0xFD, 0x1A, 0x00, 0x00, 0x00, 0x01, 0x01, 0x88, 0x13, 0x00};
  expected.insert(expected.end(), 14, 0x00);
  expected.insert(expected.end(), {0x00, 0x08, 0x84, 0x03, 0x00, 0x08, 0x3E, 0x03, 0x34, 0x08, 0x00,
                                   0x08, 0xC0, 0xA3});
  EXPECT_EQ(WireBytes(msg), expected);
}

// slots7to12 are the six 16-bit values expected at kMavHeaderLen + 2k for k from 7 to 12.
struct ControlCase {
  std::string name;
  GimbalControls controls;
  uint8_t seq;
  std::vector<uint16_t> slots7to12;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
  *os << c.name;
}

class GimbalControlSlots : public ::testing::TestWithParam<ControlCase> {};

TEST_P(GimbalControlSlots, CarryTheControls) {
  const ControlCase& c = GetParam();
  TMavMessage msg;
  BuildGimbalControlFrame(c.controls, msg, c.seq);
  ASSERT_TRUE(SealFrame(msg, c.seq));
  EXPECT_EQ(msg.Bytes[4], c.seq);
  std::vector<uint16_t> slots;
  // Slot k is read at kMavHeaderLen + 2*k, so slot 7 starts 14 bytes past the header.
  for (int k = 7; k <= 12; ++k) slots.push_back(ReadUInt16(msg, kMavHeaderLen + 2 * k));
  EXPECT_EQ(slots, c.slots7to12);
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(ReadUInt16(msg, kMavHeaderLen + 2 * k), 0) << "slot " << k;
  // Validating a copy checks the seal as a receiver would, leaving msg itself untouched.
  TMavMessage received = msg;
  ValidateReceivedFrame(received);
  EXPECT_TRUE(received.Valid);
  EXPECT_EQ(received.MsgId, kMavGimbalControl.id);
}

// Across these cases slot 7 is 2048 in pan mode 0 and KnobToPan(knob) otherwise (1000 gives 3096),
// slot 8 is the tilt position, slot 10 is 3000 only in pan mode 2, and slot 11 is 3000 when
// tiltModeItem is 1; sequence 255 is the top of the byte.
INSTANTIATE_TEST_SUITE_P(
    Modes, GimbalControlSlots,
    ::testing::Values(
        // Follow keeps the pan centred whatever the knob says.
        ControlCase{"follow_ignores_knob", {0, 0, 0, 900}, 0, {2048, 900, 2048, 830, 2100, 2048}},
        ControlCase{
            "pan_controllable_uses_knob", {1, 0, 0, 800}, 1, {4096, 800, 2048, 830, 2100, 2048}},
        ControlCase{
            "pan_controllable_knob_top", {1, 1, 4096, 3412}, 2, {0, 3412, 2048, 830, 3000, 2048}},
        ControlCase{"global_velocity", {2, 1, 1000, 2000}, 5, {3096, 2000, 2048, 3000, 3000, 2048}},
        ControlCase{"global_angle", {2, 0, 2048, 1500}, 255, {2048, 1500, 2048, 3000, 2100, 2048}}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.name; });

TEST(BuildGimbalControlFrame, GlobalVelocityChecksum) {
  TMavMessage msg;
  BuildGimbalControlFrame({2, 1, 1000, 2000}, msg, 5);
  ASSERT_TRUE(SealFrame(msg, 5));
  // These two bytes are zero before sealing, as the next test checks.
  EXPECT_EQ(msg.Bytes[36], 0x59);
  EXPECT_EQ(msg.Bytes[37], 0xED);
}

// The checksum is the send queue's job, once the frame's sequence number is
// known: what a builder hands over is not yet a frame a receiver would take.
TEST(BuildGimbalControlFrame, LeavesTheFrameUnsealed) {
  TMavMessage msg;
  BuildGimbalControlFrame({2, 1, 1000, 2000}, msg, 5);
  // Valid stays false until SealFrame runs, yet Sealable must already hold.
  EXPECT_FALSE(msg.Valid);
  EXPECT_TRUE(Sealable(msg));
  EXPECT_EQ(msg.Bytes[36], 0x00);
  EXPECT_EQ(msg.Bytes[37], 0x00);
  TMavMessage received = msg;
  ValidateReceivedFrame(received);
  EXPECT_FALSE(received.Valid);
}

// KnobToPan gives 4096 minus the knob: 100 maps to 3996, and 5000 gives -904, which read back as
// 16 bits is 65536 - 904 = 64632.
TEST(KnobToPan, TurningUpLowersThePan) {
  EXPECT_EQ(KnobToPan(0), 4096);
  EXPECT_EQ(KnobToPan(2048), 2048);
  EXPECT_EQ(KnobToPan(4096), 0);
  EXPECT_EQ(KnobToPan(100), 3996);
  // Beyond the knob's range the difference wraps in 16 bits.
  EXPECT_EQ(KnobToPan(5000), 65536 - 904);
}

}  // namespace
