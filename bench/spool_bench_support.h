// What the recording benchmarks share: a numbered MOUNT_ORIENTATION frame
// (32 bytes on the wire) and the peak resident memory of this process.
#pragma once

#include <sys/resource.h>

#include <cstdint>

#include "frame_encoder.h"
#include "mav_messages.h"

inline TMavMessage NumberedTelemetry(uint32_t i) {
  TMavMessage msg;
  StartFrame(msg, kMavMountOrientation, static_cast<uint8_t>(i), kMavCompIdGimbal);
  for (int k = 0; k < kMavMountOrientation.payloadLen; ++k) {
    msg.Bytes[static_cast<size_t>(kMavHeaderLen + k)] = static_cast<uint8_t>(i >> (k % 4 * 8));
  }
  FinishFrame(msg);
  return msg;
}

// ru_maxrss: kilobytes.
inline long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
