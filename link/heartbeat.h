// HEARTBEAT (id 0): who the sender is and in what state. Typed value and its
// payload encoding; pure functions over bytes.
#pragma once

#include <cstdint>
#include <span>

#include "mav_def.h"

struct Heartbeat {
  uint32_t customMode = 0;     // autopilot-specific mode
  uint8_t type = 0;            // MAV_TYPE_*
  uint8_t autopilot = 0;       // MAV_AUTOPILOT_*
  uint8_t baseMode = 0;        // MAV_MODE_FLAG_* bits
  uint8_t systemStatus = 0;    // MAV_STATE_*
  uint8_t mavlinkVersion = 3;  // always 3 for MAVLink 2
};

// Writes the fields into a payload of the message's full length (9 bytes).
void EncodeHeartbeat(const Heartbeat& heartbeat, std::span<uint8_t> payload);
// Reads a received payload; bytes missing at its end read as 0.
Heartbeat DecodeHeartbeat(std::span<const uint8_t> payload);
