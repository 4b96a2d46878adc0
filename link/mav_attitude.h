// ATTITUDE (id 30): a vehicle's angles in radians and their rates. The tools
// do not read it; the simulated gimbal sends it to show how they cope with a
// message they do not list. Typed value and its payload encoding.
#pragma once

#include <cstdint>
#include <span>

struct AttitudeMessage {
  uint32_t timeBootMs = 0;
  float roll = 0;  // radians
  float pitch = 0;
  float yaw = 0;
  float rollSpeed = 0;  // radians per second
  float pitchSpeed = 0;
  float yawSpeed = 0;
};

// Writes the fields into a payload of the full length (28 bytes).
void EncodeAttitude(const AttitudeMessage& attitude, std::span<uint8_t> payload);
// Reads a received payload; fields missing at its end read as 0.
AttitudeMessage DecodeAttitude(std::span<const uint8_t> payload);
