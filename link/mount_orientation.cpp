/*
 * Packs the mount orientation into its 20-byte payload and back: time since boot in bytes 0 to 3,
 * then roll, pitch, yaw and absolute yaw as 32-bit floats at 4, 8, 12 and 16.
 */
#include "mount_orientation.h"

#include "payload_fields.h"

using namespace payload_fields;

namespace {
constexpr size_t kTimeBootMs = 0;
constexpr size_t kRoll = 4;
constexpr size_t kPitch = 8;
constexpr size_t kYaw = 12;
constexpr size_t kYawAbsolute = 16;
}  // namespace

void EncodeMountOrientation(const MountOrientation& orientation, std::span<uint8_t> payload) {
  PutU32(payload, kTimeBootMs, orientation.timeBootMs);
  PutF32(payload, kRoll, orientation.roll);
  PutF32(payload, kPitch, orientation.pitch);
  PutF32(payload, kYaw, orientation.yaw);
  // yawAbsolute ends at byte 19; a shorter span loses it in whole or in part, since bytes past the
  // end are left out.
  PutF32(payload, kYawAbsolute, orientation.yawAbsolute);
}

MountOrientation DecodeMountOrientation(std::span<const uint8_t> payload) {
  MountOrientation orientation;
  orientation.timeBootMs = GetU32(payload, kTimeBootMs);
  orientation.roll = GetF32(payload, kRoll);
  orientation.pitch = GetF32(payload, kPitch);
  orientation.yaw = GetF32(payload, kYaw);
  orientation.yawAbsolute = GetF32(payload, kYawAbsolute);
  return orientation;
}
