// Reading MAVLink 2 frames from a byte stream. Both forms share one validation
// step: hunt for 0xFD, take the length byte, take N + 10 more bytes, then check
// the checksum completed with the message's CRC_EXTRA. Bytes of a frame that
// fails are not searched again for a start byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mav_def.h"

// Sets Len, MsgId and Valid of a frame whose bytes 0..N+11 are in place,
// and SysId/CompId when the checksum is right.
void ValidateReceivedFrame(TMavMessage& msg);

// Incremental decoder: bytes in as they arrive, finished frames out. It never
// waits; the caller decides when the line has been silent too long inside a
// frame and calls DropPartial.
class FrameDecoder {
 public:
  struct Counts {
    uint64_t valid = 0;
    uint64_t invalid = 0;  // checksum wrong, or dropped as incomplete
    uint64_t bytes = 0;
  };

  // Calls onFrame(const TMavMessage&) for every completed frame, valid or not.
  template <class OnFrame>
  void Feed(const uint8_t* data, size_t n, OnFrame&& onFrame);

  // True while a frame has started but is not complete.
  bool InFrame() const { return have_ > 0; }

  // The rest of the current frame did not arrive: drop it, hunt again.
  void DropPartial() {
    if (have_ > 0) ++counts_.invalid;
    have_ = 0;
  }

  const Counts& counts() const { return counts_; }

 private:
  TMavMessage msg_;
  int have_ = 0;  // bytes of the current frame received; 0 while hunting
  int need_ = 0;  // length of the current frame once its length byte is in
  Counts counts_;
};

template <class OnFrame>
void FrameDecoder::Feed(const uint8_t* data, size_t n, OnFrame&& onFrame) {
  counts_.bytes += n;
  while (n > 0) {
    if (have_ == 0) {
      const void* start = std::memchr(data, kMavStartByte, n);
      if (start == nullptr) return;
      const size_t skipped = static_cast<size_t>(static_cast<const uint8_t*>(start) - data) + 1;
      data += skipped;
      n -= skipped;
      msg_.Bytes[0] = kMavStartByte;
      have_ = 1;
      continue;
    }
    if (have_ == 1) {
      msg_.Bytes[1] = *data++;
      --n;
      need_ = msg_.Bytes[1] + kMavHeaderLen + 2;
      have_ = 2;
      continue;
    }
    const size_t want = static_cast<size_t>(need_ - have_);
    const size_t take = n < want ? n : want;
    std::memcpy(&msg_.Bytes[static_cast<size_t>(have_)], data, take);
    have_ += static_cast<int>(take);
    data += take;
    n -= take;
    if (have_ == need_) {
      have_ = 0;
      ValidateReceivedFrame(msg_);
      ++(msg_.Valid ? counts_.valid : counts_.invalid);
      onFrame(static_cast<const TMavMessage&>(msg_));
    }
  }
}

// Blocking form, one byte at a time from a port that offers
// `uint8_t RecvByte(int timeoutMs)` and `int LastError()`: waits up to 100 ms
// for each byte and keeps reading a frame to its end, storing 0 for bytes that
// did not arrive. The hunt stops on a read error or when portConnected clears.
template <class Port>
void ReadFrame(TMavMessage& msg, Port& port, const bool& portConnected) {
  constexpr int kByteTimeoutMs = 100;
  msg.Valid = false;
  uint8_t b = 0;
  do {
    b = port.RecvByte(kByteTimeoutMs);
  } while (b != kMavStartByte && port.LastError() == 0 && portConnected);
  msg.Bytes[0] = b;
  const uint8_t n = port.RecvByte(kByteTimeoutMs);
  msg.Bytes[1] = n;
  for (int i = 2; i <= n + 11; ++i)
    msg.Bytes[static_cast<size_t>(i)] = port.RecvByte(kByteTimeoutMs);
  ValidateReceivedFrame(msg);
}
