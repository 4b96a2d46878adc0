#include "output_queue.h"

#include <algorithm>

void OutputQueue::Push(std::vector<uint8_t> piece) {
  if (piece.empty()) return;
  pending_ += piece.size();
  pieces_.push_back(std::move(piece));
}

size_t OutputQueue::HeadRemaining() const {
  return pieces_.empty() ? 0 : pieces_.front().size() - offset_;
}

void OutputQueue::Peek(size_t maxBytes, std::vector<uint8_t>& out) const {
  out.clear();
  size_t skip = offset_;
  for (const std::vector<uint8_t>& piece : pieces_) {
    if (out.size() >= maxBytes) break;
    const size_t take = std::min(piece.size() - skip, maxBytes - out.size());
    out.insert(out.end(), piece.begin() + static_cast<std::ptrdiff_t>(skip),
               piece.begin() + static_cast<std::ptrdiff_t>(skip + take));
    skip = 0;
  }
}

void OutputQueue::Consume(size_t bytes) {
  bytes = std::min(bytes, pending_);
  pending_ -= bytes;
  while (bytes > 0) {
    const size_t left = pieces_.front().size() - offset_;
    if (bytes < left) {
      offset_ += bytes;
      return;
    }
    bytes -= left;
    pieces_.pop_front();
    offset_ = 0;
  }
}

void OutputQueue::InterruptWith(std::vector<uint8_t> piece) {
  if (offset_ > 0) {
    pending_ -= pieces_.front().size() - offset_;
    pieces_.pop_front();
    offset_ = 0;
  }
  pending_ += piece.size();
  if (!piece.empty()) pieces_.push_front(std::move(piece));
}

void OutputQueue::DropAfterHead() {
  while (pieces_.size() > 1) {
    pending_ -= pieces_.back().size();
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
