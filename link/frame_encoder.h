// Building outgoing frames: StartFrame lays down the header, a message codec
// writes the payload fields, and the frame is sealed once, when its sequence
// number is known: SealFrame stamps the number and appends the checksum with the
// catalogue's CRC_EXTRA. SendFrame writes a sealed frame.
#pragma once

#include <cstdint>

#include "mav_def.h"
#include "mav_messages.h"

// Frame positions of the header fields that a builder names.
constexpr int kMavSeqPos = 4;
constexpr int kMavSysIdPos = 5;
constexpr int kMavCompIdPos = 6;
constexpr int kMavMsgIdPos = 7;  // 24 bits, little-endian

// Little-endian 16-bit value at a frame position.
void WriteUInt16(TMavMessage& msg, uint16_t pos, uint16_t value);

// Clears the record and sets start byte, payload length and system id 1; the
// rest of the header stays 0 for the caller to fill.
void StartFrame(TMavMessage& msg, uint8_t payloadLen);

// The whole header of one message of the catalogue: its full payload length,
// the sequence number, the sender's ids and the message id. The record's Len,
// MsgId, SysId and CompId say the same as the header bytes.
void StartFrame(TMavMessage& msg, const MavMessageType& message, uint8_t seq, uint8_t compId = 0,
                uint8_t sysId = kMavSysId);

// Appends the checksum (bytes 1..N+9, then crcExtra) after the payload; marks the frame valid.
void FinishFrame(TMavMessage& msg, uint8_t crcExtra);

// The same with the CRC_EXTRA of the record's MsgId (0 for an unlisted id).
void FinishFrame(TMavMessage& msg);

// A frame whose header and payload are in place but which has no sequence
// number and checksum yet, as the builders leave it: a catalogue message's.
bool Sealable(const TMavMessage& msg);

// Stamps the sequence number and appends the checksum with the CRC_EXTRA that
// the catalogue (mav_messages.h) gives the record's MsgId; marks the frame
// valid. False, and the record untouched, for an id the catalogue lacks.
bool SealFrame(TMavMessage& msg, uint8_t seq);

// Drops trailing zero bytes of the payload, keeping at least one, as a
// MAVLink 2 sender may; before sealing.
void TrimPayload(TMavMessage& msg);

// The whole frame length on the wire: header, payload and checksum.
inline int FrameSize(const TMavMessage& msg) {
  return msg.Len + kMavHeaderLen + 2;
}

// Writes the whole frame in one write. A frame counts as sent when more than the
// header went out; only then is msgsSent stepped. Port needs
// `int SendBuffer(const uint8_t*, int)` returning the count written or -1.
template <class Port, class Counter>
bool SendFrame(const TMavMessage& msg, Port& port, Counter& msgsSent) {
  if (!msg.Valid) return false;
  const int written = port.SendBuffer(msg.Bytes.data(), FrameSize(msg));
  if (written > kMavHeaderLen) {
    ++msgsSent;
    return true;
  }
  return false;
}

// 0, 1, ..., 255, 0, ...
inline void NextSeqNo(uint8_t& seq) {
  seq = seq >= 255 ? 0 : static_cast<uint8_t>(seq + 1);
}
