// What the recording benchmarks share: a numbered MOUNT_ORIENTATION frame
// (32 bytes on the wire) and the peak resident memory of this process.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <span>

#include "frame_encoder.h"
#include "mav_messages.h"

inline TMavMessage NumberedTelemetry(uint32_t i) {
  TMavMessage msg;
  StartFrame(msg, kMavMountOrientation, static_cast<uint8_t>(i), kMavCompIdGimbal);
  // A pattern of the number, not fields: only the bytes' count matters here.
  const std::span<uint8_t> payload = PayloadOf(msg);
  for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(i >> (k % 4 * 8));
  FinishFrame(msg);
  return msg;
}

// ru_maxrss: kilobytes.
inline long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
