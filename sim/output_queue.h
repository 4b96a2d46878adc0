// Bytes waiting for the line, kept as the pieces they were queued in (frames,
// noise) so that a frame can be cut where a real gimbal would stop sending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class OutputQueue {
 public:
  void Push(std::vector<uint8_t> piece);
  // A whole frame: counted in FramesWritten once its last byte is written.
  void PushFrame(std::vector<uint8_t> frame);

  size_t PendingBytes() const { return pending_; }
  bool Empty() const { return pending_ == 0; }
  // Bytes of the first piece still to go.
  size_t HeadRemaining() const;
  // Whether the first piece has been partly written.
  bool HeadStarted() const { return offset_ > 0; }

  // Copies up to maxBytes of the next bytes to out (replacing its content).
  void Peek(size_t maxBytes, std::vector<uint8_t>& out) const;
  // The first `bytes` have been written.
  void Consume(size_t bytes);

  // The piece being written stops where it is, and `piece` goes next: a
  // frame cut off in the middle, as when a sender stalls or resets.
  void InterruptWith(std::vector<uint8_t> piece);
  // Drops every piece after the first.
  void DropAfterHead();
  // Drops every piece not yet started, as bytes lost on a line nobody reads.
  void DropUnstarted();
  void Clear();

  // Frames pushed with PushFrame that went out whole.
  uint64_t FramesWritten() const { return framesWritten_; }

 private:
  struct Piece {
    std::vector<uint8_t> bytes;
    bool frame = false;
  };
  void Append(std::vector<uint8_t> bytes, bool frame);

  std::deque<Piece> pieces_;
  size_t offset_ = 0;  // bytes of the first piece already written
  size_t pending_ = 0;
  uint64_t framesWritten_ = 0;
};
