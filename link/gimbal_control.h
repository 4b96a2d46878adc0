// The vendor's gimbal control message (id 5000) that a flight controller
// sends: thirteen unsigned 16-bit slots. Slots 7 and 8 are the pan and tilt
// set-points, 10 and 11 their modes; 0 to 6 go as 0, and 9 and 12 carry the
// centre value, whose meaning is the gimbal's. Pure functions over bytes.
#pragma once

#include <cstdint>
#include <span>

#include "mav_def.h"

inline constexpr uint16_t kGimbalControlCentre = 2048;
// Mode values of slots 10 and 11.
inline constexpr uint16_t kPanFollowMode = 830;
inline constexpr uint16_t kPanGlobalMode = 3000;
inline constexpr uint16_t kTiltAngleMode = 2100;
inline constexpr uint16_t kTiltVelocityMode = 3000;

struct GimbalControl {
  uint16_t pan = kGimbalControlCentre;   // 0..4096
  uint16_t tilt = kGimbalControlCentre;  // 800..3412
  uint16_t panMode = kPanFollowMode;
  uint16_t tiltMode = kTiltAngleMode;
  uint16_t slot9 = kGimbalControlCentre;
  uint16_t slot12 = kGimbalControlCentre;
};

// Writes all thirteen slots into a payload of the full length (26 bytes).
void EncodeGimbalControl(const GimbalControl& control, std::span<uint8_t> payload);
// Reads a received payload; bytes missing at its end read as 0.
GimbalControl DecodeGimbalControl(std::span<const uint8_t> payload);
// The set-points of a valid gimbal control frame; false for any other frame.
bool ReadGimbalControl(const TMavMessage& msg, GimbalControl& control);
