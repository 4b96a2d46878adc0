/*
 * Bounds the bytes waiting to go out and decides what becomes of a frame that does not fit. It is
 * queued when the total stays within capacity; a gimbal control frame may overwrite the newest
 * unstarted frame of its kind; anything else is counted as dropped.
 */
#include "outgoing_queue.h"

#include <algorithm>

#include "mav_messages.h"

size_t OutgoingQueue::CapacityForBaud(int baud) {
  // Four frames of the largest payload make 4 × 267 = 1068 bytes. At 115200 baud the second term,
  // 11520, is larger and wins, and a negative baud falls back to the minimum.
  constexpr size_t kMinimum = 4 * (kMavHeaderLen + 2 + 255);
  return std::max(kMinimum, static_cast<size_t>(std::max(baud, 0)) / 10);
}

OutgoingQueue::PushResult OutgoingQueue::Push(const TMavMessage& msg) {
  if (!Sealable(msg)) {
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
      // The replacement must fit as well: if the new frame is larger and would push the total past
      // capacity, the search stops and the frame is dropped.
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
