// Byte strings of frames for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "frame_encoder.h"

// The bytes a frame record puts on the wire: start byte to the second checksum byte.
inline std::vector<uint8_t> WireBytes(const TMavMessage& msg) {
  return {msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg)};
}

// The parts one after the other, as they would follow each other on the line.
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
