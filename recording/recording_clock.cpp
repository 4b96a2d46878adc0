/*
 * Reads the steady clock for intervals and the system clock for wall time, both in microseconds.
 */
#include "recording_clock.h"

#include <chrono>

uint64_t MonotonicUs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t WallClockUs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}
