// The gimbal vendor's status message (id 4007). The tools do not read it; the
// simulated gimbal sends it as a message they do not list. Typed value and its
// payload encoding.
#pragma once

#include <cstdint>
#include <span>

struct GimbalStatus {
  uint32_t timeBootMs = 0;
  uint16_t faultFlags = 0;  // 0: none
  uint8_t state = 0;        // 2: stabilising
  uint8_t layoutVersion = 1;
};

// Writes the fields into a payload of the full length (8 bytes).
void EncodeGimbalStatus(const GimbalStatus& status, std::span<uint8_t> payload);
// Reads a received payload; fields missing at its end read as 0.
GimbalStatus DecodeGimbalStatus(std::span<const uint8_t> payload);
