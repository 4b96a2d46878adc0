// Frames waiting for a line that cannot take them at once. The queue is
// bounded so a device that stops reading cannot make it grow without end. The
// builders hand in unsealed frames; a frame is sealed (sequence number and
// checksum) once, when its first byte goes to the driver, so the numbers on
// the wire stay consecutive whatever was dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "frame_encoder.h"
#include "mav_def.h"

// What one drain pass did.
struct DrainResult {
  int framesHanded = 0;     // frames whose first byte the driver took
  bool progressed = false;  // the driver took at least one byte
  bool failed = false;      // the writer reported an error
};

class OutgoingQueue {
 public:
  enum class PushResult { Queued, Replaced, Dropped };

  explicit OutgoingQueue(size_t capacityBytes = 4096) : capacity_(capacityBytes) {}

  // About a second of traffic at the line's speed (10 bits a byte), at least
  // a few frames' worth.
  static size_t CapacityForBaud(int baud);
  void SetCapacity(size_t capacityBytes) { capacity_ = capacityBytes; }

  // Appends a frame of a catalogue message (Sealable), sealed or not. When it
  // does not fit, a gimbal control frame takes the place of the newest one
  // still waiting (only the latest set-point matters); any other frame is
  // dropped and counted, as is a frame the queue could not seal.
  PushResult Push(const TMavMessage& msg);

  // Hands waiting frames to write in order until the queue is empty or the
  // driver takes no more. Write is `int(const uint8_t*, int)`: bytes taken,
  // 0 when the driver is full, -1 on error. Before a frame's first byte goes,
  // it is sealed with seq, and seq steps.
  template <class Write>
  DrainResult Drain(Write&& write, uint8_t& seq);

  bool Empty() const { return frames_.empty(); }
  size_t Frames() const { return frames_.size(); }
  size_t WaitingBytes() const { return waitingBytes_; }
  uint64_t Dropped() const { return dropped_; }
  void Clear();

 private:
  struct Waiting {
    TMavMessage msg;
    int written = 0;  // bytes of it the driver already took
  };
  size_t capacity_;
  size_t waitingBytes_ = 0;
  uint64_t dropped_ = 0;
  std::deque<Waiting> frames_;
};

template <class Write>
DrainResult OutgoingQueue::Drain(Write&& write, uint8_t& seq) {
  DrainResult result;
  while (!frames_.empty()) {
    Waiting& head = frames_.front();
    if (head.written == 0) SealFrame(head.msg, seq);
    const int size = FrameSize(head.msg);
    const int taken = write(head.msg.Bytes.data() + head.written, size - head.written);
    if (taken < 0) {
      result.failed = true;
      return result;
    }
    if (taken == 0) return result;
    result.progressed = true;
    if (head.written == 0) {
      ++result.framesHanded;
      NextSeqNo(seq);
    }
    head.written += taken;
    waitingBytes_ -= static_cast<size_t>(taken);
    if (head.written >= size) frames_.pop_front();
  }
  return result;
}
