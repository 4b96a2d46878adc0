// Reads frames from an open serial port as they arrive: waits on the port's
// descriptor, feeds the incremental decoder, and drops a frame whose next byte
// is more than 100 ms late. Shared by framedump and the tests that listen to
// the simulator.
#pragma once

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>

#include "frame_decoder.h"
#include "serial_link.h"
#include "serial_port.h"

struct LineReadEnd {
  int error = 0;  // the port's error code when the line failed, else 0
  uint64_t droppedPartials = 0;
};

struct LineReadLimits {
  int64_t durationMs = -1;                      // -1: until stopped or failed
  const volatile sig_atomic_t* stop = nullptr;  // set by a signal handler
  const sigset_t* waitMask = nullptr;           // signal mask while waiting
};

constexpr int kFrameGapMs = 100;

// Calls onFrame(const TMavMessage&) for every completed frame, valid or not.
template <class OnFrame>
LineReadEnd ReadFramesFromPort(TSerialPort& port, FrameDecoder& decoder, OnFrame&& onFrame,
                               const LineReadLimits& limits = {}) {
  LineReadEnd end;
  const uint64_t startMs = MonotonicMs();
  uint64_t lastByteMs = startMs;
  uint8_t buffer[4096];
  while (limits.stop == nullptr || *limits.stop == 0) {
    const auto nowMs = static_cast<int64_t>(MonotonicMs());
    int64_t waitMs = -1;
    if (limits.durationMs >= 0) {
      waitMs = static_cast<int64_t>(startMs) + limits.durationMs - nowMs;
      if (waitMs <= 0) break;
    }
    if (decoder.InFrame()) {
      const int64_t gapLeft = static_cast<int64_t>(lastByteMs) + kFrameGapMs - nowMs;
      if (gapLeft <= 0) {
        decoder.DropPartial();
        ++end.droppedPartials;
        continue;
      }
      waitMs = waitMs < 0 ? gapLeft : std::min(waitMs, gapLeft);
    }
    timespec timeout{static_cast<time_t>(waitMs / 1000),
                     static_cast<long>(waitMs % 1000 * 1000000)};
    pollfd line{port.Handle(), POLLIN, 0};
    const int ready = ::ppoll(&line, 1, waitMs < 0 ? nullptr : &timeout, limits.waitMask);
    if (ready < 0) {
      if (errno == EINTR) continue;
      end.error = errno;
      break;
    }
    if (ready == 0) continue;
    const int n = port.RecvAvailable(buffer, static_cast<int>(sizeof buffer));
    if (n < 0) {
      end.error = port.LastError();
      break;
    }
    if (n > 0) {
      lastByteMs = MonotonicMs();
      decoder.Feed(buffer, static_cast<size_t>(n), onFrame);
    }
  }
  return end;
}
