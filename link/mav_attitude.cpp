/*
 * Packs an attitude report into its 28-byte payload and back: the 32-bit time since boot, then six
 * floats, each stored as its bit pattern in a little-endian 32-bit field.
 */
#include "mav_attitude.h"

#include "payload_fields.h"

using namespace payload_fields;

namespace {
constexpr size_t kTimeBootMs = 0;
// Each field lies 4 bytes after the one before it; yawSpeed at 24 ends the payload at byte 27.
constexpr size_t kRoll = 4;
constexpr size_t kPitch = 8;
constexpr size_t kYaw = 12;
constexpr size_t kRollSpeed = 16;
constexpr size_t kPitchSpeed = 20;
constexpr size_t kYawSpeed = 24;
}  // namespace

void EncodeAttitude(const AttitudeMessage& attitude, std::span<uint8_t> payload) {
  PutU32(payload, kTimeBootMs, attitude.timeBootMs);
  PutF32(payload, kRoll, attitude.roll);
  PutF32(payload, kPitch, attitude.pitch);
  PutF32(payload, kYaw, attitude.yaw);
  PutF32(payload, kRollSpeed, attitude.rollSpeed);
  PutF32(payload, kPitchSpeed, attitude.pitchSpeed);
  PutF32(payload, kYawSpeed, attitude.yawSpeed);
}

AttitudeMessage DecodeAttitude(std::span<const uint8_t> payload) {
  AttitudeMessage attitude;
  attitude.timeBootMs = GetU32(payload, kTimeBootMs);
  // The bits are copied as they are, so a field missing from a trimmed payload has all-zero bits
  // and reads as 0.0f.
  attitude.roll = GetF32(payload, kRoll);
  attitude.pitch = GetF32(payload, kPitch);
  attitude.yaw = GetF32(payload, kYaw);
  attitude.rollSpeed = GetF32(payload, kRollSpeed);
  attitude.pitchSpeed = GetF32(payload, kPitchSpeed);
  attitude.yawSpeed = GetF32(payload, kYawSpeed);
  return attitude;
}
