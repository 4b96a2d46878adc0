// Little-endian fields of a payload, at offsets counted from its first byte.
// Only the message codecs and frame readers of this folder use these;
// everything else takes typed values from a codec. A read at or beyond the end
// of the span gives 0: a MAVLink 2 sender drops trailing zero bytes of its
// payload. A write beyond the end is left out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace payload_fields {

inline uint8_t GetU8(std::span<const uint8_t> p, size_t at) {
  return at < p.size() ? p[at] : 0;
}
inline uint16_t GetU16(std::span<const uint8_t> p, size_t at) {
  return static_cast<uint16_t>(GetU8(p, at) | (GetU8(p, at + 1) << 8));
}
inline int16_t GetI16(std::span<const uint8_t> p, size_t at) {
  return static_cast<int16_t>(GetU16(p, at));
}
inline uint32_t GetU32(std::span<const uint8_t> p, size_t at) {
  return uint32_t{GetU16(p, at)} | (uint32_t{GetU16(p, at + 2)} << 16);
}
inline float GetF32(std::span<const uint8_t> p, size_t at) {
  const uint32_t bits = GetU32(p, at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline void PutU8(std::span<uint8_t> p, size_t at, uint8_t v) {
  if (at < p.size()) p[at] = v;
}
inline void PutU16(std::span<uint8_t> p, size_t at, uint16_t v) {
  PutU8(p, at, static_cast<uint8_t>(v & 0xFF));
  PutU8(p, at + 1, static_cast<uint8_t>(v >> 8));
}
inline void PutI16(std::span<uint8_t> p, size_t at, int16_t v) {
  PutU16(p, at, static_cast<uint16_t>(v));
}
inline void PutU32(std::span<uint8_t> p, size_t at, uint32_t v) {
  PutU16(p, at, static_cast<uint16_t>(v & 0xFFFF));
  PutU16(p, at + 2, static_cast<uint16_t>(v >> 16));
}
inline void PutF32(std::span<uint8_t> p, size_t at, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  PutU32(p, at, bits);
}

}  // namespace payload_fields
