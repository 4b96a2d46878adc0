// Frames built the way the tools' builders build them, byte for byte, and the
// rules by which a write counts as sent.
#include "frame_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Zeros(size_t n) {
  return Bytes(n, 0);
}

// One outgoing frame as a builder makes it: StartFrame, the builder's bytes
// and 16-bit fields, FinishFrame.
struct BuiltFrameCase;
void PrintTo(const BuiltFrameCase& c, std::ostream* os);

// Positions are absolute record indices, header included. Words are written through WriteUInt16,
// bytes directly, and bytes go first.
struct BuiltFrameCase {
  std::string name;
  uint8_t payloadLen;
  std::vector<std::pair<uint16_t, uint8_t>> bytes;   // position, value
  std::vector<std::pair<uint16_t, uint16_t>> words;  // position, value (WriteUInt16)
  uint8_t crcExtra;
  Bytes wire;
};

void PrintTo(const BuiltFrameCase& c, std::ostream* os) {
  *os << c.name;
}

class BuiltFrames : public ::testing::TestWithParam<BuiltFrameCase> {};

TEST_P(BuiltFrames, MatchTheWireBytes) {
  const BuiltFrameCase& c = GetParam();
  TMavMessage msg;
  // The two-argument StartFrame: only the payload length is given.
  StartFrame(msg, c.payloadLen);
  for (const auto& [pos, value] : c.bytes) msg.Bytes[pos] = value;
  for (const auto& [pos, value] : c.words) WriteUInt16(msg, pos, value);
  FinishFrame(msg, c.crcExtra);

  EXPECT_TRUE(msg.Valid);
  EXPECT_EQ(msg.Len, c.payloadLen);
  // The two-argument StartFrame sets sysid 1.
  EXPECT_EQ(msg.SysId, 1);
  // FrameSize is the payload length plus 12. ASSERT, so WireBytes is compared only when both have
  // the same size.
  ASSERT_EQ(FrameSize(msg), static_cast<int>(c.wire.size()));
  EXPECT_EQ(WireBytes(msg), c.wire);
}

// fcdemo: heartbeat as a PX4 hexarotor; gimbal control message 5000 with
// slots 7..12 at positions 24..34.
BuiltFrameCase FcdemoHeartbeat() {
  // Positions 12..18 are payload bytes 2..8, and Bytes[4] is the sequence number. Nine payload
  // bytes give a 21-byte frame, finished with extra 50.
  return {"fcdemo_heartbeat_seq0",
          9,
          {{4, 0}, {12, 4}, {13, 3}, {14, 13}, {15, 12}, {16, 29}, {17, 3}, {18, 3}},
          {},
          50,
          {0xFD, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
           0x00, 0x04, 0x03, 0x0D, 0x0C, 0x1D, 0x03, 0x03, 0x4E, 0x84}};
}

// The word at 7 writes the id 5000 into bytes 7 and 8. Slot k goes to 24 + 2k: k = 0 gives 24 and
// k = 5 gives 34. The last slot's high byte is 35, the final byte of the 26-byte payload (10 + 26
// - 1).
BuiltFrameCase GimbalControl(std::string name, uint8_t seq, std::vector<uint16_t> slots7to12,
                             Bytes wire) {
  std::vector<std::pair<uint16_t, uint16_t>> words = {{7, 5000}};
  for (size_t k = 0; k < slots7to12.size(); ++k) {
    words.push_back({static_cast<uint16_t>(24 + 2 * k), slots7to12[k]});
  }
  // Bytes[4] takes the sequence number and Bytes[6] = 1 the compid. The payload is 26 bytes and
  // the extra 252, so the wire frame is 38 bytes.
  return {std::move(name), 26, {{4, seq}, {6, 1}}, std::move(words), 252, std::move(wire)};
}

// The code is the first payload byte, Bytes[10], and the id 5002 goes to bytes 7 and 8. The
// expected wire is 11 header and code bytes, 49 zeros and 2 checksum bytes: 62 = 50 + 12.
BuiltFrameCase GimcalCommand(std::string name, uint8_t seq, uint8_t code, Bytes checksum) {
  return {std::move(name),
          50,
          {{4, seq}, {10, code}},
          {{7, 5002}},
          224,
          Concat({{0xFD, 0x32, 0x00, 0x00, seq, 0x01, 0x00, 0x8A, 0x13, 0x00, code},
                  Zeros(49),
                  checksum})};
}

INSTANTIATE_TEST_SUITE_P(
    ToolFrames, BuiltFrames,
    ::testing::Values(
        FcdemoHeartbeat(),
        // pan "F", tilt "A", track bar 900
        GimbalControl("fcdemo_control_seq0_F_A_900", 0, {2048, 900, 2048, 830, 2100, 2048},
                      Concat({{0xFD, 0x1A, 0x00, 0x00, 0x00, 0x01, 0x01, 0x88, 0x13, 0x00},
                              Zeros(14),
                              {0x00, 0x08, 0x84, 0x03, 0x00, 0x08, 0x3E, 0x03, 0x34, 0x08, 0x00,
                               0x08},
                              {0xC0, 0xA3}})),
        // pan "G" with the knob at 1000, tilt "V", track bar 2000
        GimbalControl("fcdemo_control_seq5_G_V_1000_2000", 5, {3096, 2000, 2048, 3000, 3000, 2048},
                      Concat({{0xFD, 0x1A, 0x00, 0x00, 0x05, 0x01, 0x01, 0x88, 0x13, 0x00},
                              Zeros(14),
                              {0x18, 0x0C, 0xD0, 0x07, 0x00, 0x08, 0xB8, 0x0B, 0xB8, 0x0B, 0x00,
                               0x08},
                              {0x59, 0xED}})),
        BuiltFrameCase{
            "gimcal_heartbeat_seq0", 9, {{4, 0}, {18, 3}}, {}, 50, {0xFD, 0x09, 0x00, 0x00, 0x00,
                                                                    0x01, 0x00, 0x00, 0x00, 0x00,
                                                                    0x00, 0x00, 0x00, 0x00, 0x00,
                                                                    0x00, 0x00, 0x00, 0x03, 0x5B,
                                                                    0xDF}},
        GimcalCommand("gimcal_command_24_seq0", 0, 24, {0x4B, 0x3B}),
        GimcalCommand("gimcal_command_254_seq1", 1, 254, {0xA2, 0xED}),
        GimcalCommand("gimcal_command_13_seq5", 5, 13, {0x6E, 0xE9})),
    [](const ::testing::TestParamInfo<BuiltFrameCase>& info) { return info.param.name; });

// Fills every field and byte first, so any value StartFrame fails to reset would show.
TEST(StartFrame, ForgetsWhatTheRecordHeld) {
  TMavMessage msg;
  msg.Bytes.fill(0xAB);
  msg.Len = 200;
  msg.MsgId = 265;
  msg.CompId = 154;
  msg.SysId = 7;
  msg.Valid = true;

  StartFrame(msg, 4);

  EXPECT_FALSE(msg.Valid);
  EXPECT_EQ(msg.MsgId, 0u);
  EXPECT_EQ(msg.CompId, 0);
  // The sysid goes back to 1, not 0, unlike the compid.
  EXPECT_EQ(msg.SysId, 1);
  EXPECT_EQ(msg.Len, 4);
  // Only the start byte, the length 4 and the sysid at index 5 are non-zero. The sequence number
  // at 4 is 0 and every other byte up to kMavMaxFrame is cleared.
  const Bytes expected = Concat({{0xFD, 0x04, 0, 0, 0, 0x01}, Zeros(kMavMaxFrame - 6)});
  EXPECT_EQ(Bytes(msg.Bytes.begin(), msg.Bytes.end()), expected);
}

// A message of the catalogue gets the header and the checksum that a builder
// writing them by hand gives it.
struct CatalogueCase {
  std::string name;
  MavMessageType message;
  uint8_t seq;
  uint8_t compId;
  uint8_t sysId;
};

void PrintTo(const CatalogueCase& c, std::ostream* os) {
  *os << c.name;
}

class CatalogueFrames : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P(CatalogueFrames, MatchAFrameBuiltByHand) {
  const CatalogueCase& c = GetParam();
  // The reference: the header written byte by byte over the two-argument StartFrame.
  TMavMessage byHand;
  StartFrame(byHand, c.message.payloadLen);
  byHand.Bytes[4] = c.seq;
  byHand.Bytes[5] = c.sysId;
  byHand.Bytes[6] = c.compId;
  // The id is split low byte first across indices 7, 8 and 9.
  byHand.Bytes[7] = static_cast<uint8_t>(c.message.id);
  byHand.Bytes[8] = static_cast<uint8_t>(c.message.id >> 8);
  byHand.Bytes[9] = static_cast<uint8_t>(c.message.id >> 16);
  // One non-zero payload byte, so the checksum covers payload content and not only zeros.
  byHand.Bytes[10] = 0x5A;
  FinishFrame(byHand, c.message.crcExtra);

  TMavMessage msg;
  // The 0xAB fill shows that the catalogue StartFrame overwrites every byte the frame spans.
  msg.Bytes.fill(0xAB);
  StartFrame(msg, c.message, c.seq, c.compId, c.sysId);
  msg.Bytes[10] = 0x5A;
  // The one-argument FinishFrame takes the CRC_EXTRA of the message the record was started with.
  FinishFrame(msg);

  EXPECT_EQ(WireBytes(msg), WireBytes(byHand));
  EXPECT_TRUE(msg.Valid);
  EXPECT_EQ(msg.Len, c.message.payloadLen);
  EXPECT_EQ(msg.MsgId, c.message.id);
  EXPECT_EQ(msg.SysId, c.sysId);
  EXPECT_EQ(msg.CompId, c.compId);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, CatalogueFrames,
    ::testing::Values(CatalogueCase{"heartbeat_defaults", kMavHeartbeat, 0, 0, kMavSysId},
                      CatalogueCase{"control_as_autopilot", kMavGimbalControl, 5,
                                    kMavCompIdAutopilot, kMavSysId},
                      CatalogueCase{"service_seq255", kMavGimbalService, 255, 0, kMavSysId},
                      CatalogueCase{"orientation_from_gimbal", kMavMountOrientation, 9,
                                    kMavCompIdGimbal, kMavSysId},
                      CatalogueCase{"other_system", kMavGimbalStatus, 1, 2, 42}),
    [](const ::testing::TestParamInfo<CatalogueCase>& info) { return info.param.name; });

TEST(StartFrame, WritesAllThreeMessageIdBytes) {
  // No message of ours needs byte 9, but the header takes 24-bit ids.
  constexpr MavMessageType kWide{0x012345, 1, 0};
  TMavMessage msg;
  StartFrame(msg, kWide, 0);
  // 0x012345 is stored little-endian: 0x45, 0x23, 0x01.
  EXPECT_EQ(msg.Bytes[7], 0x45);
  EXPECT_EQ(msg.Bytes[8], 0x23);
  EXPECT_EQ(msg.Bytes[9], 0x01);
  EXPECT_EQ(msg.MsgId, 0x012345u);
}

TEST(FinishFrame, TakesTheCrcExtraOfTheRecordsMessage) {
  TMavMessage msg;
  StartFrame(msg, kMavMountOrientation, 3);
  // Copied before finishing, so both records are finished from identical bytes.
  TMavMessage expected = msg;
  FinishFrame(msg);
  // 26 is the CRC_EXTRA that the mav_def table lists for id 265.
  FinishFrame(expected, 26);
  EXPECT_EQ(WireBytes(msg), WireBytes(expected));
}

// Sealing is stamping the number and finishing with the catalogue's CRC_EXTRA,
// whatever the frame held in those bytes before.
TEST(SealFrame, StampsTheSequenceAndTheCatalogueChecksum) {
  for (const MavMessageType& message : kMavMessages) {
    TMavMessage msg;
    StartFrame(msg, message, 9, kMavCompIdGimbal);
    msg.Bytes[kMavHeaderLen] = 0x5A;
    // The reference takes sequence 200 and the catalogue's extra directly.
    TMavMessage byHand = msg;
    byHand.Bytes[kMavSeqPos] = 200;
    FinishFrame(byHand, message.crcExtra);

    // Extra 0x33 gives a stale checksum that sealing must replace.
    FinishFrame(msg, 0x33);  // sealed before, with another number and extra
    // ASSERT stops the loop at the first id that fails to seal.
    ASSERT_TRUE(SealFrame(msg, 200)) << message.id;
    EXPECT_TRUE(msg.Valid);
    EXPECT_EQ(WireBytes(msg), WireBytes(byHand)) << message.id;
  }

  TMavMessage unlisted;
  // Id 0x77 is not in the catalogue. Sealing must refuse it, leave it invalid and change no byte.
  StartFrame(unlisted, MavMessageType{0x77, 3, 77}, 1);
  const Bytes before = WireBytes(unlisted);
  EXPECT_FALSE(SealFrame(unlisted, 2));
  EXPECT_FALSE(unlisted.Valid);
  EXPECT_EQ(WireBytes(unlisted), before);
}

TEST(TrimPayload, DropsTrailingZerosButKeepsOneByte) {
  TMavMessage msg;
  StartFrame(msg, kMavGimbalService, 0);
  // The payload is all zeros after StartFrame, so setting payload byte 5 makes the trimmed length
  // 6.
  msg.Bytes[kMavHeaderLen + 5] = 7;
  TrimPayload(msg);
  EXPECT_EQ(msg.Len, 6);
  EXPECT_EQ(msg.Bytes[1], 6);

  StartFrame(msg, kMavGimbalService, 0);
  // With every byte zero, one byte is still kept. Both Len and the length byte at Bytes[1] follow.
  TrimPayload(msg);
  EXPECT_EQ(msg.Len, 1);
  EXPECT_EQ(msg.Bytes[1], 1);
}

// A port that takes the frame and reports whatever count the case asks for.
struct ReportingPort {
  int report = 0;
  int calls = 0;
  Bytes written;
  explicit ReportingPort(int reported) : report(reported) {}
  // Keeps the bytes it is given and returns the reported count whatever was written.
  int SendBuffer(const uint8_t* data, int count) {
    ++calls;
    written.assign(data, data + count);
    return report;
  }
};

struct SendCase {
  int reported;
  bool sent;
};

void PrintTo(const SendCase& c, std::ostream* os) {
  *os << "port reports " << c.reported;
}

class SendFrameCounts : public ::testing::TestWithParam<SendCase> {};

// A nine-byte payload gives a 21-byte frame. A report counts as sent only above the 10 header
// bytes: -1, 0 and 10 fail, 11 and 21 succeed.
TEST_P(SendFrameCounts, OnlyMoreThanTheHeaderCountsAsSent) {
  TMavMessage msg;
  StartFrame(msg, 9);
  FinishFrame(msg, 50);
  ReportingPort port{GetParam().reported};
  // Starts at 41, so a single increment shows as 42.
  int32_t msgsSent = 41;

  EXPECT_EQ(SendFrame(msg, port, msgsSent), GetParam().sent);

  EXPECT_EQ(msgsSent, GetParam().sent ? 42 : 41);
  ASSERT_EQ(port.calls, 1);
  // Always the whole frame in one write.
  EXPECT_EQ(port.written, Bytes(msg.Bytes.begin(), msg.Bytes.begin() + 21));
}

INSTANTIATE_TEST_SUITE_P(WriteResults, SendFrameCounts,
                         ::testing::Values(SendCase{-1, false}, SendCase{0, false},
                                           SendCase{10, false}, SendCase{11, true},
                                           SendCase{21, true}));

// Without FinishFrame the record is not Valid. SendFrame must refuse before any write and leave
// the counter alone. SendFrame takes a uint64_t counter here and an int32_t counter above.
TEST(SendFrame, RefusesAnUnfinishedFrame) {
  TMavMessage msg;
  StartFrame(msg, 9);
  ReportingPort port{21};
  uint64_t msgsSent = 0;

  EXPECT_FALSE(SendFrame(msg, port, msgsSent));
  EXPECT_EQ(port.calls, 0);
  EXPECT_EQ(msgsSent, 0u);
}

TEST(NextSeqNo, WrapsFrom255To0) {
  uint8_t seq = 254;
  NextSeqNo(seq);
  EXPECT_EQ(seq, 255);
  NextSeqNo(seq);
  EXPECT_EQ(seq, 0);
  NextSeqNo(seq);
  EXPECT_EQ(seq, 1);

  const uint8_t start = 77;
  seq = start;
  // 256 steps make a full cycle of the 8-bit number.
  for (int i = 0; i < 256; ++i) NextSeqNo(seq);
  EXPECT_EQ(seq, start);
}

}  // namespace
