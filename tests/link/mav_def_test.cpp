// Checksum, CRC_EXTRA lookup and the little-endian field readers.
#include "mav_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pins five entries of the table the byte step reads.
TEST(CrcTable, HoldsTheMcrf4xxEntries) {
  EXPECT_EQ(CrcTable[0], 0x0000);
  EXPECT_EQ(CrcTable[1], 0x1189);
  EXPECT_EQ(CrcTable[2], 0x2312);
  EXPECT_EQ(CrcTable[3], 0x329B);
  EXPECT_EQ(CrcTable[255], 0x0F78);
}

TEST(CrcAccumulate, GivesTheMcrf4xxCheckValue) {
  // The catalogue check value of CRC-16/MCRF4XX over "123456789".
  uint16_t crc = 0xFFFF;
  // Each char is folded in as an unsigned byte.
  for (char c : std::string("123456789")) CrcAccumulate(static_cast<uint8_t>(c), crc);
  EXPECT_EQ(crc, 0x6F91);
}

// A frame record with distinct bytes everywhere, so that any byte the checksum
// covers changes it.
TMavMessage PatternFrame(uint16_t len) {
  TMavMessage msg;
  msg.Len = len;
  // Because 7 is odd, i*7+3 takes 256 different values over any 256 consecutive indices.
  for (size_t i = 0; i < msg.Bytes.size(); ++i) msg.Bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return msg;
}

class CrcCoverage : public ::testing::TestWithParam<uint16_t> {};

TEST_P(CrcCoverage, CoversBytesOneToLastPayloadByteOnly) {
  const uint16_t len = GetParam();
  const TMavMessage base = PatternFrame(len);
  // Arguments: header length, first covered index 1, append the extra, extra 50.
  const uint16_t crc = CrcCalculate(base, kMavHeaderLen, 1, true, 50);
  // Runs two bytes past the checksum, which lies at len + 10 and len + 11.
  for (int i = 0; i <= len + 11 + 2; ++i) {
    TMavMessage changed = base;
    changed.Bytes[static_cast<size_t>(i)] ^= 0x01;
    // For len 9, bytes 1..18 change the result. Byte 0, the checksum bytes 19 and 20, and
    // everything behind them do not.
    const bool covered = i >= 1 && i <= len + 9;
    EXPECT_EQ(CrcCalculate(changed, kMavHeaderLen, 1, true, 50) != crc, covered) << "byte " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(PayloadLengths, CrcCoverage, ::testing::Values(0, 1, 9, 255));

TEST(CrcCalculate, AppendsExtraOnlyWhenAsked) {
  const TMavMessage msg = PatternFrame(0);
  uint16_t bytesOnly = 0xFFFF;
  // For a zero-length payload the covered range is bytes 1..9, the header without its start byte.
  for (int i = 1; i <= 9; ++i) CrcAccumulate(msg.Bytes[static_cast<size_t>(i)], bytesOnly);
  uint16_t withExtra = bytesOnly;
  CrcAccumulate(0x77, withExtra);

  EXPECT_EQ(CrcCalculate(msg, kMavHeaderLen, 1, false, 0x77), bytesOnly);
  // With the flag off, the extra is ignored, so two different extras give the same value.
  EXPECT_EQ(CrcCalculate(msg, kMavHeaderLen, 1, false, 0x12), bytesOnly);
  EXPECT_EQ(CrcCalculate(msg, kMavHeaderLen, 1, true, 0x77), withExtra);
}

TEST(CrcCalculate, CoversNothingWhenTheLastIndexIsBeforeFirst) {
  const TMavMessage msg = PatternFrame(0);
  // Header length 0 with Len 0 puts the last index at -1, before first = 1. Nothing is folded in,
  // and the result is the initial 0xFFFF.
  EXPECT_EQ(CrcCalculate(msg, 0, 1, false, 0), 0xFFFF);
}

TEST(CrcCheck, ComparesWithTheTwoBytesBehindThePayload) {
  // fcdemo's heartbeat with sequence number 0 as it goes over the wire.
  const std::vector<uint8_t> wire = {0xFD, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x03,
                                     0x0D, 0x0C, 0x1D, 0x03, 0x03, 0x4E, 0x84};
  TMavMessage msg;
  msg.Len = 9;
  std::copy(wire.begin(), wire.end(), msg.Bytes.begin());
  // With len 9 the checksum is read from Bytes[19] and Bytes[20].
  EXPECT_TRUE(CrcCheck(msg, kMavHeaderLen, 1, true, 50));
  EXPECT_FALSE(CrcCheck(msg, kMavHeaderLen, 1, true, 51));
  // Flips a bit of the second checksum byte, so the stored value no longer matches.
  msg.Bytes[20] ^= 0x80;
  EXPECT_FALSE(CrcCheck(msg, kMavHeaderLen, 1, true, 50));
}

struct CrcExtraCase {
  int32_t id;
  uint8_t extra;
};

void PrintTo(const CrcExtraCase& c, std::ostream* os) {
  *os << "id " << c.id;
}

class CrcExtraLookup : public ::testing::TestWithParam<CrcExtraCase> {};

TEST_P(CrcExtraLookup, FindsTheListedValue) {
  EXPECT_EQ(GetCrcExtra(GetParam().id), GetParam().extra) << "id " << GetParam().id;
}

// Every pair the tools know, then ids they do not know (0 for all of them).
INSTANTIATE_TEST_SUITE_P(
    KnownAndUnknownIds, CrcExtraLookup,
    ::testing::Values(
        CrcExtraCase{0, 50}, CrcExtraCase{1, 124}, CrcExtraCase{2, 137}, CrcExtraCase{4, 237},
        CrcExtraCase{20, 214}, CrcExtraCase{21, 159}, CrcExtraCase{22, 220}, CrcExtraCase{23, 168},
        CrcExtraCase{24, 24}, CrcExtraCase{25, 23}, CrcExtraCase{26, 170}, CrcExtraCase{27, 144},
        CrcExtraCase{28, 67}, CrcExtraCase{29, 115}, CrcExtraCase{30, 39}, CrcExtraCase{31, 246},
        CrcExtraCase{32, 185}, CrcExtraCase{33, 104}, CrcExtraCase{34, 237}, CrcExtraCase{35, 244},
        CrcExtraCase{36, 222}, CrcExtraCase{46, 11}, CrcExtraCase{50, 78}, CrcExtraCase{62, 183},
        CrcExtraCase{65, 118}, CrcExtraCase{69, 243}, CrcExtraCase{70, 124}, CrcExtraCase{74, 20},
        CrcExtraCase{76, 152}, CrcExtraCase{77, 143}, CrcExtraCase{85, 140}, CrcExtraCase{87, 150},
        CrcExtraCase{105, 93}, CrcExtraCase{111, 34}, CrcExtraCase{124, 87}, CrcExtraCase{139, 168},
        CrcExtraCase{140, 181}, CrcExtraCase{141, 47}, CrcExtraCase{147, 154},
        CrcExtraCase{148, 178}, CrcExtraCase{230, 163}, CrcExtraCase{241, 90},
        CrcExtraCase{245, 130}, CrcExtraCase{253, 83}, CrcExtraCase{264, 49}, CrcExtraCase{265, 26},
        CrcExtraCase{283, 74}, CrcExtraCase{284, 99}, CrcExtraCase{285, 137},
        CrcExtraCase{4007, 22}, CrcExtraCase{5000, 252}, CrcExtraCase{5002, 224},
        // not listed
        CrcExtraCase{3, 0}, CrcExtraCase{5001, 0}, CrcExtraCase{5003, 0}, CrcExtraCase{-1, 0},
        CrcExtraCase{0x00FFFFFF, 0}, CrcExtraCase{5002 + (1 << 24), 0}));

TEST(CrcExtraTable, HoldsFiftyTwoDistinctIds) {
  // The lookup must return the first entry of an id; a duplicate would hide one.
  for (int i = 0; i < TCRC_EXTRA_array::kCount; ++i) {
    for (int j = i + 1; j < TCRC_EXTRA_array::kCount; ++j) {
      // With a duplicate id, one of its entries could never be found.
      EXPECT_NE(CrcExtraTable.Ids[i], CrcExtraTable.Ids[j]);
    }
    // Only the low byte of each Extras entry is compared.
    EXPECT_EQ(GetCrcExtra(static_cast<int32_t>(CrcExtraTable.Ids[i])),
              CrcExtraTable.Extras[i] & 0xFF);
  }
}

// CrcCalculate takes four bytes a step; it must give what the byte step
// gives, for every length, start and tail of fewer than four bytes.
TEST(CrcCalculate, AgreesWithTheByteStepForEveryLengthAndStart) {
  TMavMessage msg;
  for (size_t i = 0; i < msg.Bytes.size(); ++i) {
    // The index is mixed so that neighbouring bytes differ.
    msg.Bytes[i] = static_cast<uint8_t>(i * 151 + (i >> 3) * 29 + 7);
  }
  for (int len = 0; len <= 255; ++len) {
    msg.Len = static_cast<uint16_t>(len);
    // For len 0 to 2, first can exceed len + 9. The range is then empty and both sides give
    // 0xFFFF, or the extra alone folded into it.
    for (int first = 0; first <= 12; ++first) {
      uint16_t byteWise = 0xFFFF;
      for (int i = first; i <= len + kMavHeaderLen - 1; ++i) {
        CrcAccumulate(msg.Bytes[static_cast<size_t>(i)], byteWise);
      }
      ASSERT_EQ(CrcCalculate(msg, kMavHeaderLen, static_cast<uint8_t>(first), false, 0), byteWise)
          << "len " << len << " first " << first;
      // The same run, with the extra appended after the last payload byte.
      CrcAccumulate(0xA5, byteWise);
      ASSERT_EQ(CrcCalculate(msg, kMavHeaderLen, static_cast<uint8_t>(first), true, 0xA5),
                byteWise);
    }
  }
}

// The look-up table is made from CrcExtraTable; it must say what a plain scan
// of the table says, also for every id in the gaps between listed ones.
TEST(GetCrcExtra, AgreesWithAScanOfTheTableForEveryId) {
  // The ids cover every listed one, every gap between them, and run past 65535.
  for (int32_t id = -3; id <= 70000; ++id) {
    uint8_t scanned = 0;
    for (int i = 0; i < TCRC_EXTRA_array::kCount; ++i) {
      // Widening to int64_t compares a negative id without turning it into a large unsigned value.
      if (static_cast<int64_t>(CrcExtraTable.Ids[i]) == id) {
        scanned = static_cast<uint8_t>(CrcExtraTable.Extras[i] & 0xFF);
        break;
      }
    }
    ASSERT_EQ(GetCrcExtra(id), scanned) << "id " << id;
  }
  // Both extremes of int32_t are unlisted and give 0.
  EXPECT_EQ(GetCrcExtra(INT32_MIN), 0);
  EXPECT_EQ(GetCrcExtra(INT32_MAX), 0);
}

// Readers over a record whose bytes behind the payload hold 0xEE, as a
// checksum or an earlier, longer frame would leave them.
struct ReaderCase {
  std::string name;
  std::vector<uint8_t> front;  // Bytes[0..]; the rest of the payload is 0
  uint16_t len;
  int32_t pos;
  uint16_t u16;
  int16_t i16;
  uint32_t u32;
};

// Fills 0xEE from the payload end (kMavHeaderLen + len) to the record's end, then copies front
// over the start. For len 5, 0xEE begins at index 15.
TMavMessage RecordWithStaleTail(const std::vector<uint8_t>& front, uint16_t len) {
  TMavMessage msg;
  msg.Len = len;
  for (size_t i = kMavHeaderLen + len; i < msg.Bytes.size(); ++i) msg.Bytes[i] = 0xEE;
  std::copy(front.begin(), front.end(), msg.Bytes.begin());
  return msg;
}

void PrintTo(const ReaderCase& c, std::ostream* os) {
  *os << c.name;
}

class FieldReaders : public ::testing::TestWithParam<ReaderCase> {};

// Each reader gives 0 for any byte at or behind the payload end, and reads bytes in front of it
// little-endian.
TEST_P(FieldReaders, ReadLittleEndianAndZeroBehindThePayload) {
  const ReaderCase& c = GetParam();
  const TMavMessage msg = RecordWithStaleTail(c.front, c.len);
  EXPECT_EQ(ReadUInt16(msg, c.pos), c.u16);
  EXPECT_EQ(ReadInt16(msg, c.pos), c.i16);
  EXPECT_EQ(ReadUInt32(msg, c.pos), c.u32);
}

// Header of a frame with length 50 and id 5002.
const std::vector<uint8_t> kHeader5002 = {0xFD, 0x32, 0, 0, 0, 0x01, 0, 0x8A, 0x13, 0x00};

// Worked reads: at position 13 with len 5, byte 13 (0x11) and byte 14 (0xAB) are payload and 15 is
// behind, giving 0xAB11 and 0x0000AB11. At position 7, header bytes still read, which gives the id
// 5002.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldReaders,
    ::testing::Values(ReaderCase{"all_ones",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
                                 4,
                                 10,
                                 65535,
                                 -1,
                                 4294967295u},
                      ReaderCase{"little_endian",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0x78, 0x56},
                                 4,
                                 10,
                                 0x1234,
                                 0x1234,
                                 0x56781234u},
                      ReaderCase{"message_id_in_header", kHeader5002, 50, 7, 5002, 5002, 5002},
                      ReaderCase{"last_payload_byte_alone",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0x11, 0xAB},
                                 5,
                                 14,
                                 0x00AB,
                                 0x00AB,
                                 0x000000AB},
                      ReaderCase{"straddles_the_payload_end",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0x11, 0xAB},
                                 5,
                                 13,
                                 0xAB11,
                                 static_cast<int16_t>(0xAB11),
                                 0x0000AB11},
                      ReaderCase{"wholly_behind_the_payload",
                                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5},
                                 5,
                                 15,
                                 0,
                                 0,
                                 0},
                      ReaderCase{"empty_payload_hides_checksum", {}, 0, 10, 0, 0, 0},
                      ReaderCase{"far_outside_the_record", {}, 255, 1000, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

TEST(ReadFloat, TakesTheByteImage) {
  const TMavMessage msg =
      RecordWithStaleTail({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}, 4);
  // The bytes are read as the float's little-endian image.
  EXPECT_EQ(ReadFloat(msg, 10), 1.0f);
}

TEST(ReadFloat, DroppedLastFloatOfMountOrientationReadsZero) {
  // A 20-byte payload whose last float was 0.0 arrives with 16 bytes; behind
  // it lie the checksum and stale bytes.
  TMavMessage msg = RecordWithStaleTail({}, 16);
  // Index 26 = 10 + 16 is the first byte behind the 16-byte payload, so the checksum bytes there
  // must read as zero.
  msg.Bytes[26] = 0x12;  // checksum low byte
  msg.Bytes[27] = 0x34;
  EXPECT_EQ(ReadFloat(msg, 26), 0.0f);
}

}  // namespace
