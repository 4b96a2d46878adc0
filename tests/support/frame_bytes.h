// Byte strings of frames for tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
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

// ";FD;09;..": the bytes as the CSV rows show them, each after a semicolon.
inline std::string CsvHexFields(const std::vector<uint8_t>& bytes) {
  std::string hex;
  char field[4];
  for (uint8_t b : bytes) {
    std::snprintf(field, sizeof field, ";%02X", b);
    hex += field;
  }
  return hex;
}
