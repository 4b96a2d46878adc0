/*
 * Writes and reads the gimbal status payload: time since boot in bytes 0 to 3, fault flags in 4
 * and 5, state in 6 and layout version in 7, all little-endian.
 */
#include "gimbal_status.h"

#include "payload_fields.h"

using namespace payload_fields;

namespace {
constexpr size_t kTimeBootMs = 0;
constexpr size_t kFaultFlags = 4;
constexpr size_t kState = 6;
constexpr size_t kLayoutVersion = 7;
}  // namespace

void EncodeGimbalStatus(const GimbalStatus& status, std::span<uint8_t> payload) {
  PutU32(payload, kTimeBootMs, status.timeBootMs);
  PutU16(payload, kFaultFlags, status.faultFlags);
  PutU8(payload, kState, status.state);
  PutU8(payload, kLayoutVersion, status.layoutVersion);
}

GimbalStatus DecodeGimbalStatus(std::span<const uint8_t> payload) {
  GimbalStatus status;
  status.timeBootMs = GetU32(payload, kTimeBootMs);
  status.faultFlags = GetU16(payload, kFaultFlags);
  status.state = GetU8(payload, kState);
  // Each field is overwritten, so a layout version missing from a trimmed payload reads as 0, not
  // the default 1.
  status.layoutVersion = GetU8(payload, kLayoutVersion);
  return status;
}
