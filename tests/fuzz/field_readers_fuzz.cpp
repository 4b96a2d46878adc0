// The little-endian field readers at any position and for any payload length,
// including lengths no received frame can have.
//
// Input: bytes 0-1 the record's Len, bytes 2-5 a position, the rest the frame
// bytes. Every reader must agree with a byte-wise reading in which a byte
// outside the payload (or the record) is 0.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_check.h"
#include "mav_def.h"

namespace {

uint8_t ByteAt(const TMavMessage& msg, int64_t pos) {
  const int64_t end = kMavHeaderLen + static_cast<int64_t>(msg.Len);
  if (pos < 0 || pos >= end || pos >= kMavMaxFrame) return 0;
  return msg.Bytes[static_cast<size_t>(pos)];
}

void CheckReadersAt(const TMavMessage& msg, int32_t pos) {
  uint32_t expected = 0;
  for (int i = 3; i >= 0; --i) expected = (expected << 8) | ByteAt(msg, int64_t{pos} + i);
  FUZZ_CHECK(ReadUInt32(msg, pos) == expected);
  FUZZ_CHECK(ReadUInt16(msg, pos) == (expected & 0xFFFF));
  FUZZ_CHECK(ReadInt16(msg, pos) == static_cast<int16_t>(expected & 0xFFFF));
  const float f = ReadFloat(msg, pos);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  FUZZ_CHECK(bits == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  TMavMessage msg;
  msg.Len = static_cast<uint16_t>(data[0] | (data[1] << 8));
  int32_t pos = 0;
  std::memcpy(&pos, data + 2, sizeof pos);
  const size_t frameBytes = size - 6 < msg.Bytes.size() ? size - 6 : msg.Bytes.size();
  std::memcpy(msg.Bytes.data(), data + 6, frameBytes);

  CheckReadersAt(msg, pos);
  for (int32_t edge : {INT32_MIN, INT32_MIN + 1, -4, -1, INT32_MAX - 3, INT32_MAX - 1, INT32_MAX}) {
    CheckReadersAt(msg, edge);
  }
  // Every position that straddles the record's start, the payload's end or the
  // record's end.
  const int32_t payloadEnd = kMavHeaderLen + msg.Len;
  for (int32_t edge : {0, payloadEnd, kMavMaxFrame}) {
    for (int32_t p = edge - 4; p <= edge + 1; ++p) CheckReadersAt(msg, p);
  }
  return 0;
}
