// Frames, files and a settable clock for the spool tests.
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "frame_bytes.h"
#include "frame_encoder.h"
#include "mav_def.h"
#include "recording_clock.h"

using Bytes = std::vector<uint8_t>;

// A valid MAVLink 2 frame of the given message with a payload made from seed.
inline TMavMessage MakeFrame(uint32_t msgId, uint8_t payloadLen, uint8_t seed, uint8_t seq = 0) {
  TMavMessage msg;
  StartFrame(msg, MavMessageType{msgId, payloadLen, 0}, seq);
  for (int i = 0; i < payloadLen; ++i) {
    msg.Bytes[static_cast<size_t>(kMavHeaderLen + i)] = static_cast<uint8_t>(seed + i * 7);
  }
  FinishFrame(msg);
  return msg;
}

inline Bytes Wire(const TMavMessage& msg) {
  return WireBytes(msg);
}

inline std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A clock the test moves by hand.
struct ManualClock {
  uint64_t nowUs = 1'000'000;
  MicrosClock Reader() {
    return [this] { return nowUs; };
  }
};
