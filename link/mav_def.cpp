#include "mav_def.h"

#include <algorithm>
#include <cstring>

const TCRC_EXTRA_array CrcExtraTable = {
    {0,   1,   2,   4,   20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,   31,   32,   33,
     34,  35,  36,  46,  50,  62,  65,  69,  70,  74,  76,  77,  85,  87,  105,  111,  124,  139,
     140, 141, 147, 148, 230, 241, 245, 253, 264, 265, 283, 284, 285, 4007, 5000, 5002},
    {50,  124, 137, 237, 214, 159, 220, 168, 24,  23,  170, 144, 67,  115, 39,  246, 185, 104,
     237, 244, 222, 11,  78,  183, 118, 243, 124, 20,  152, 143, 140, 150, 93,  34,  87,  168,
     181, 47,  154, 178, 163, 90,  130, 83,  49,  26,  74,  99,  137, 22,  252, 224}};

TMavMessage MavInit() { return TMavMessage{}; }

uint16_t CrcCalculate(const TMavMessage& msg, uint8_t hdrLen, uint8_t first, bool addExtra,
                      uint8_t extra) {
  uint16_t crc = 0xFFFF;
  // One bound for the loop: the decoder spends most of its time here.
  const int last = std::min(msg.Len + hdrLen - 1, kMavMaxFrame - 1);
  for (int i = first; i <= last; ++i) CrcAccumulate(msg.Bytes[i], crc);
  if (addExtra) CrcAccumulate(extra, crc);
  return crc;
}

bool CrcCheck(const TMavMessage& msg, uint8_t hdrLen, uint8_t first, bool addExtra,
              uint8_t extra) {
  const int at = msg.Len + hdrLen;
  if (at + 1 >= kMavMaxFrame) return false;
  const uint16_t stored = static_cast<uint16_t>(msg.Bytes[at] | (msg.Bytes[at + 1] << 8));
  return CrcCalculate(msg, hdrLen, first, addExtra, extra) == stored;
}

uint8_t GetCrcExtra(int32_t msgId) {
  // The ids are listed in ascending order, so a binary search finds the same
  // entry a linear scan would; it runs once per received frame.
  const uint32_t* begin = CrcExtraTable.Ids;
  const uint32_t* end = begin + TCRC_EXTRA_array::kCount;
  if (msgId < 0) return 0;
  const uint32_t* it = std::lower_bound(begin, end, static_cast<uint32_t>(msgId));
  if (it == end || *it != static_cast<uint32_t>(msgId)) return 0;
  return static_cast<uint8_t>(CrcExtraTable.Extras[it - begin] & 0xFF);
}

namespace {
// The payload ends at 10 + Len; what the record holds behind it is not payload.
inline uint8_t PayloadByte(const TMavMessage& msg, int64_t pos) {
  if (pos < 0 || pos >= kMavHeaderLen + static_cast<int64_t>(msg.Len) || pos >= kMavMaxFrame) {
    return 0;
  }
  return msg.Bytes[static_cast<size_t>(pos)];
}
}  // namespace

uint16_t ReadUInt16(const TMavMessage& msg, int32_t pos) {
  return static_cast<uint16_t>(PayloadByte(msg, pos) | (PayloadByte(msg, int64_t{pos} + 1) << 8));
}

int16_t ReadInt16(const TMavMessage& msg, int32_t pos) {
  return static_cast<int16_t>(ReadUInt16(msg, pos));
}

uint32_t ReadUInt32(const TMavMessage& msg, int32_t pos) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | PayloadByte(msg, int64_t{pos} + i);
  return v;
}

float ReadFloat(const TMavMessage& msg, int32_t pos) {
  const uint32_t bits = ReadUInt32(msg, pos);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
