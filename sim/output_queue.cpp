/*
 * Holds outgoing bytes as a deque of pieces, with offset_ counting the bytes of the front piece
 * already written and pending_ the total still to go. A caller Peeks the next bytes, writes what
 * the line accepts and Consumes that count. A frame piece adds to framesWritten_ only when Consume
 * passes its last byte, so a piece cut by InterruptWith or dropped by the Drop calls never counts.
 */
#include "output_queue.h"

#include <algorithm>

void OutputQueue::Push(std::vector<uint8_t> piece) {
  Append(std::move(piece), false);
}

void OutputQueue::PushFrame(std::vector<uint8_t> frame) {
  Append(std::move(frame), true);
}

void OutputQueue::Append(std::vector<uint8_t> bytes, bool frame) {
  // Empty pieces are never stored, so every queued piece has at least one byte and Consume's loop
  // always makes progress.
  if (bytes.empty()) return;
  pending_ += bytes.size();
  pieces_.push_back({std::move(bytes), frame});
}

size_t OutputQueue::HeadRemaining() const {
  return pieces_.empty() ? 0 : pieces_.front().bytes.size() - offset_;
}

void OutputQueue::Peek(size_t maxBytes, std::vector<uint8_t>& out) const {
  out.clear();
  size_t skip = offset_;
  for (const Piece& piece : pieces_) {
    if (out.size() >= maxBytes) break;
    const size_t take = std::min(piece.bytes.size() - skip, maxBytes - out.size());
    out.insert(out.end(), piece.bytes.begin() + static_cast<std::ptrdiff_t>(skip),
               piece.bytes.begin() + static_cast<std::ptrdiff_t>(skip + take));
    skip = 0;
  }
}

void OutputQueue::Consume(size_t bytes) {
  bytes = std::min(bytes, pending_);
  pending_ -= bytes;
  while (bytes > 0) {
    const size_t left = pieces_.front().bytes.size() - offset_;
    // Example: with a 5-byte head at offset 1, left is 4; Consume(3) leaves offset 4, while
    // Consume(4) pops the head.
    if (bytes < left) {
      offset_ += bytes;
      return;
    }
    bytes -= left;
    if (pieces_.front().frame) ++framesWritten_;
    pieces_.pop_front();
    offset_ = 0;
  }
}

void OutputQueue::InterruptWith(std::vector<uint8_t> piece) {
  // Only a partly written head is cut; an unstarted head stays and goes after the new piece.
  if (offset_ > 0) {
    pending_ -= pieces_.front().bytes.size() - offset_;
    pieces_.pop_front();
    offset_ = 0;
  }
  pending_ += piece.size();
  if (!piece.empty()) pieces_.push_front({std::move(piece), false});
}

void OutputQueue::DropAfterHead() {
  while (pieces_.size() > 1) {
    pending_ -= pieces_.back().bytes.size();
    pieces_.pop_back();
  }
}

void OutputQueue::DropUnstarted() {
  if (offset_ > 0) {
    DropAfterHead();
  } else {
    Clear();
  }
}

void OutputQueue::Clear() {
  pieces_.clear();
  offset_ = 0;
  pending_ = 0;
}
