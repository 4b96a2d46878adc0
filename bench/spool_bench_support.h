// What the recording benchmarks share: a numbered MOUNT_ORIENTATION frame
// (32 bytes on the wire), a telemetry log of them, and the peak resident
// memory of this process.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "frame_encoder.h"
#include "mav_messages.h"
#include "recording_clock.h"
#include "tlog_spool.h"

inline TMavMessage NumberedTelemetry(uint32_t i) {
  TMavMessage msg;
  StartFrame(msg, kMavMountOrientation, static_cast<uint8_t>(i), kMavCompIdGimbal);
  // A pattern of the number, not fields: only the bytes' count matters here.
  const std::span<uint8_t> payload = PayloadOf(msg);
  for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(i >> (k % 4 * 8));
  FinishFrame(msg);
  return msg;
}

// A telemetry log of `frames` numbered frames, one every stepUs from now.
// Says why on stderr and returns false when it cannot be written whole.
inline bool WriteNumberedTlog(const std::string& path, uint32_t frames, uint64_t stepUs) {
  TlogSpoolWriter writer;
  const SaveResult created = writer.CreateAt(path);
  if (!created.ok) {
    std::fprintf(stderr, "Error: %s: %s\n", path.c_str(), created.error.c_str());
    return false;
  }
  const uint64_t start = WallClockUs();
  bool ok = true;
  for (uint32_t i = 0; i < frames && ok; ++i)
    ok = writer.Append(start + i * stepUs, NumberedTelemetry(i));
  ok = ok && writer.Flush();
  if (!ok) std::fprintf(stderr, "Error: %s: %s\n", path.c_str(), writer.error().c_str());
  writer.Close();
  return ok;
}

// ru_maxrss: kilobytes.
inline long PeakKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}
