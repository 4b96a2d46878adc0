// Time stamps of a recording: the wall-clock time of the connection's start
// plus the monotonic time since then, in microseconds since the Unix epoch
// (UTC). A change of the system clock during a connection moves no stamp.
#pragma once

#include <cstdint>
#include <functional>

// Microseconds of the monotonic clock (the one MonotonicMs reads in ms).
uint64_t MonotonicUs();
// Microseconds since the Unix epoch, UTC.
uint64_t WallClockUs();

using MicrosClock = std::function<uint64_t()>;

struct RecordingClock {
  // The start stamp carries the sub-millisecond digits of the monotonic start,
  // so whole milliseconds between two stamps are exactly the difference of the
  // two monotonic millisecond readings, as the CSV rows have always counted
  // them. That moves the wall-clock start by less than a millisecond.
  static RecordingClock Start(uint64_t wallUs, uint64_t monotonicUs) {
    return {wallUs / 1000 * 1000 + monotonicUs % 1000, monotonicUs};
  }
  static RecordingClock StartNow() { return Start(WallClockUs(), MonotonicUs()); }

  uint64_t StampAt(uint64_t monotonicUs) const {
    return startStampUs + (monotonicUs - startMonoUs);
  }

  uint64_t startStampUs = 0;
  uint64_t startMonoUs = 0;  // startMonoUs / 1000 is the connection's StartTicks
};

// The CSV time column: whole milliseconds from the origin stamp to the stamp
// (0 for a stamp before the origin).
inline uint64_t CsvElapsedMs(uint64_t stampUs, uint64_t originStampUs) {
  return stampUs < originStampUs ? 0 : stampUs / 1000 - originStampUs / 1000;
}
