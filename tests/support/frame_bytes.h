// The bytes a frame record puts on the wire: start byte to the second checksum byte.
#pragma once

#include <cstdint>
#include <vector>

#include "frame_encoder.h"

inline std::vector<uint8_t> WireBytes(const TMavMessage& msg) {
  return {msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg)};
}
