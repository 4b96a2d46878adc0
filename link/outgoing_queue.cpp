#include "outgoing_queue.h"

#include <algorithm>

#include "mav_messages.h"

size_t OutgoingQueue::CapacityForBaud(int baud) {
  constexpr size_t kMinimum = 4 * (kMavHeaderLen + 2 + 255);
  return std::max(kMinimum, static_cast<size_t>(std::max(baud, 0)) / 10);
}

OutgoingQueue::PushResult OutgoingQueue::Push(const TMavMessage& msg) {
  if (!msg.Valid) {
    ++dropped_;
    return PushResult::Dropped;
  }
  const size_t size = static_cast<size_t>(FrameSize(msg));
  if (waitingBytes_ + size <= capacity_) {
    frames_.push_back({msg, 0});
    waitingBytes_ += size;
    return PushResult::Queued;
  }
  if (msg.MsgId == kMavGimbalControl.id) {
    // Newest first; a frame the driver has started on cannot be taken back.
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it) {
      if (it->written != 0 || it->msg.MsgId != msg.MsgId) continue;
      const size_t oldSize = static_cast<size_t>(FrameSize(it->msg));
      if (waitingBytes_ - oldSize + size > capacity_) break;
      waitingBytes_ = waitingBytes_ - oldSize + size;
      it->msg = msg;
      return PushResult::Replaced;
    }
  }
  ++dropped_;
  return PushResult::Dropped;
}

void OutgoingQueue::Clear() {
  frames_.clear();
  waitingBytes_ = 0;
}

// The builder finished the frame with its message's CRC_EXTRA; that byte is
// recovered from the stored checksum (one byte step of the CRC is one-to-one),
// so a frame of any id, listed or not, is re-finished the way it was built.
void OutgoingQueue::Stamp(TMavMessage& msg, uint8_t seq) {
  if (msg.Bytes[kMavSeqPos] == seq) return;
  const int crcPos = msg.Len + kMavHeaderLen;
  const uint16_t stored = static_cast<uint16_t>(msg.Bytes[crcPos] | (msg.Bytes[crcPos + 1] << 8));
  const uint16_t before = CrcCalculate(msg, kMavHeaderLen, 1, false, 0);
  uint8_t extra = 0;
  for (int candidate = 0; candidate < 256; ++candidate) {
    uint16_t crc = before;
    CrcAccumulate(static_cast<uint8_t>(candidate), crc);
    if (crc == stored) {
      extra = static_cast<uint8_t>(candidate);
      break;
    }
  }
  msg.Bytes[kMavSeqPos] = seq;
  FinishFrame(msg, extra);
}
