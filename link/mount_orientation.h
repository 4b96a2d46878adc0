// MOUNT_ORIENTATION (id 265): the gimbal's time since boot and its angles in
// degrees. Typed value and its payload encoding; pure functions over bytes.
#pragma once

#include <cstdint>
#include <span>

#include "mav_def.h"

struct MountOrientation {
  uint32_t timeBootMs = 0;
  float roll = 0;
  float pitch = 0;
  float yaw = 0;  // relative to the vehicle
  float yawAbsolute = 0;
};

// Writes the fields into a payload of the full length (20 bytes).
void EncodeMountOrientation(const MountOrientation& orientation, std::span<uint8_t> payload);
// Reads a received payload whatever its length: senders drop trailing zero
// bytes, so fields missing at its end read as 0.
MountOrientation DecodeMountOrientation(std::span<const uint8_t> payload);
