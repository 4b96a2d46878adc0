// MAVLink 2 frame record, checksum, CRC_EXTRA table and little-endian field readers.
// Pure functions over bytes: no I/O, no state besides constant tables.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kMavMaxFrame = 281;  // room for the longest frame plus a signature
constexpr uint8_t kMavStartByte = 0xFD;
constexpr uint8_t kMavHeaderLen = 10;  // bytes in front of the payload

// One MAVLink 2 frame as it goes over the wire: Bytes[0] is the start byte,
// the payload starts at Bytes[10], the checksum follows the payload.
struct TMavMessage {
  uint16_t Len = 0;    // payload length N, 0..255 (same as Bytes[1])
  uint32_t MsgId = 0;  // 24-bit message id (Bytes[7..9])
  std::array<uint8_t, kMavMaxFrame> Bytes{};
  uint8_t SysId = 0;
  uint8_t CompId = 0;
  bool Valid = false;  // built: finished; received: complete and checksum right
};

TMavMessage MavInit();

// The sender's sequence number (frame byte 4).
inline uint8_t SeqOf(const TMavMessage& msg) {
  return msg.Bytes[4];
}

// The payload bytes of a frame record: Bytes[10] onwards, Len of them (never
// past the end of the record). The message codecs read and write through these.
inline std::span<const uint8_t> PayloadOf(const TMavMessage& msg) {
  const size_t len = std::min<size_t>(msg.Len, kMavMaxFrame - kMavHeaderLen);
  return {msg.Bytes.data() + kMavHeaderLen, len};
}
inline std::span<uint8_t> PayloadOf(TMavMessage& msg) {
  const size_t len = std::min<size_t>(msg.Len, kMavMaxFrame - kMavHeaderLen);
  return {msg.Bytes.data() + kMavHeaderLen, len};
}

// One byte step of CRC-16/MCRF4XX (MAVLink's X.25 checksum).
inline void CrcAccumulate(uint8_t b, uint16_t& crc);

// Checksum over Bytes[first .. Len + hdrLen - 1], then the CRC_EXTRA byte if addExtra.
uint16_t CrcCalculate(const TMavMessage& msg, uint8_t hdrLen, uint8_t first, bool addExtra,
                      uint8_t extra);
// Whether the checksum stored right after the payload matches CrcCalculate.
bool CrcCheck(const TMavMessage& msg, uint8_t hdrLen, uint8_t first, bool addExtra, uint8_t extra);

// CRC_EXTRA of a listed message id, 0 for ids the tools do not know: one
// look-up in a table indexed by id, made from CrcExtraTable when compiling.
uint8_t GetCrcExtra(int32_t msgId);

// Little-endian readers at a position counted from the frame start. A byte at or
// beyond the end of the received payload reads as 0: senders trim trailing zeros.
uint16_t ReadUInt16(const TMavMessage& msg, int32_t pos);
int16_t ReadInt16(const TMavMessage& msg, int32_t pos);
uint32_t ReadUInt32(const TMavMessage& msg, int32_t pos);
float ReadFloat(const TMavMessage& msg, int32_t pos);

// The 52 ids the tools know, ascending: the catalogue's messages
// (mav_messages.h) and the ids that are only checked by their checksum.
struct TCRC_EXTRA_array {
  static constexpr int kCount = 52;
  uint32_t Ids[kCount];
  uint32_t Extras[kCount];  // only the low byte counts
};
extern const TCRC_EXTRA_array CrcExtraTable;

namespace mav_detail {
constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (int k = 0; k < 256; ++k) {
    uint16_t v = static_cast<uint16_t>(k);
    for (int bit = 0; bit < 8; ++bit)
      v = (v & 1) ? static_cast<uint16_t>((v >> 1) ^ 0x8408) : v >> 1;
    table[k] = v;
  }
  return table;
}
}  // namespace mav_detail

inline constexpr std::array<uint16_t, 256> CrcTable = mav_detail::MakeCrcTable();

inline void CrcAccumulate(uint8_t b, uint16_t& crc) {
  crc = static_cast<uint16_t>(CrcTable[(b ^ crc) & 0xFF] ^ (crc >> 8));
}
