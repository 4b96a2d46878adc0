// Builds received frames for the gimcal tests: any message id, any payload,
// with the checksum the receiving side expects.
#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "frame_bytes.h"
#include "frame_encoder.h"
#include "mav_def.h"

// The payload may be shorter than the message's (a trimmed one) or of an id
// the tools do not list; the checksum is the one the receiver looks up.
inline TMavMessage MakeFrame(uint32_t msgId, const std::vector<uint8_t>& payload, uint8_t seq = 0) {
  const uint8_t compId = 1;
  TMavMessage msg;
  StartFrame(msg, MavMessageType{msgId, static_cast<uint8_t>(payload.size()), 0}, seq, compId);
  std::copy(payload.begin(), payload.end(), msg.Bytes.begin() + kMavHeaderLen);
  FinishFrame(msg);
  return msg;
}

// A payload of `length` zero bytes with little-endian fields put in place.
class Payload {
 public:
  explicit Payload(size_t length) : bytes_(length, 0) {}
  Payload& U8(size_t at, uint8_t v) {
    Put(at, v);
    return *this;
  }
  Payload& U16(size_t at, uint16_t v) {
    Put(at, v & 0xFF);
    Put(at + 1, v >> 8);
    return *this;
  }
  Payload& U32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) Put(at + i, (v >> (8 * i)) & 0xFF);
    return *this;
  }
  Payload& F32(size_t at, float f) {
    uint32_t bits;
    static_assert(sizeof bits == sizeof f);
    __builtin_memcpy(&bits, &f, sizeof f);
    return U32(at, bits);
  }
  Payload& Text(size_t at, const QByteArray& text) {
    for (int i = 0; i < text.size(); ++i) Put(at + i, static_cast<uint8_t>(text.at(i)));
    return *this;
  }
  // Cut to the first `length` bytes, as a sender that trims the payload does.
  Payload& Cut(size_t length) {
    bytes_.resize(length);
    return *this;
  }
  operator std::vector<uint8_t>() const { return bytes_; }

 private:
  void Put(size_t at, unsigned v) {
    if (at < bytes_.size()) bytes_[at] = static_cast<uint8_t>(v);
  }
  std::vector<uint8_t> bytes_;
};
