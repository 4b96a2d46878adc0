// Building outgoing frames: StartFrame lays down the fixed header, the message
// builder writes its fields, FinishFrame appends the checksum; SendFrame writes it.
#pragma once

#include <cstdint>

#include "mav_def.h"

// Little-endian 16-bit value at a frame position.
void WriteUInt16(TMavMessage& msg, uint16_t pos, uint16_t value);

// Clears the record and sets start byte, payload length and system id 1.
void StartFrame(TMavMessage& msg, uint8_t payloadLen);

// Appends the checksum (bytes 1..N+9, then crcExtra) after the payload; marks the frame valid.
void FinishFrame(TMavMessage& msg, uint8_t hdrLen, uint8_t crcExtra);

// The whole frame length on the wire for a record with header length hdrLen.
inline int FrameSize(const TMavMessage& msg, uint8_t hdrLen) { return msg.Len + hdrLen + 2; }

// Writes the whole frame in one write. A frame counts as sent when more than the
// header went out; only then is msgsSent stepped. Port needs
// `int SendBuffer(const uint8_t*, int)` returning the count written or -1.
template <class Port, class Counter>
bool SendFrame(const TMavMessage& msg, uint8_t hdrLen, Port& port, Counter& msgsSent) {
  if (!msg.Valid) return false;
  const int written = port.SendBuffer(msg.Bytes.data(), FrameSize(msg, hdrLen));
  if (written > hdrLen) {
    ++msgsSent;
    return true;
  }
  return false;
}

// 0, 1, ..., 255, 0, ...
inline void NextSeqNo(uint8_t& seq) { seq = seq >= 255 ? 0 : static_cast<uint8_t>(seq + 1); }
