/*
 * Builds outgoing MAVLink 2 frames in place in a TMavMessage. StartFrame clears the record and
 * lays down the header, a codec then writes the payload, TrimPayload may shorten it, and SealFrame
 * or FinishFrame stamps what remains and appends the checksum. Because the checksum's position and
 * coverage follow Len, every change to the payload length must come before sealing.
 */
#include "frame_encoder.h"

void WriteUInt16(TMavMessage& msg, uint16_t pos, uint16_t value) {
  // Nothing is written when the second byte would fall outside the frame buffer.
  if (pos + 1 >= kMavMaxFrame) return;
  msg.Bytes[pos] = static_cast<uint8_t>(value & 0xFF);
  msg.Bytes[pos + 1] = static_cast<uint8_t>(value >> 8);
}

void StartFrame(TMavMessage& msg, uint8_t payloadLen) {
  msg = MavInit();
  msg.Bytes[0] = kMavStartByte;
  msg.Bytes[1] = payloadLen;
  msg.Len = payloadLen;
  msg.Bytes[kMavSysIdPos] = kMavSysId;
  msg.SysId = kMavSysId;
}

void StartFrame(TMavMessage& msg, const MavMessageType& message, uint8_t seq, uint8_t compId,
                uint8_t sysId) {
  StartFrame(msg, message.payloadLen);
  msg.Bytes[kMavSeqPos] = seq;
  msg.Bytes[kMavSysIdPos] = sysId;
  msg.SysId = sysId;
  msg.Bytes[kMavCompIdPos] = compId;
  msg.CompId = compId;
  msg.Bytes[kMavMsgIdPos] = static_cast<uint8_t>(message.id);
  msg.Bytes[kMavMsgIdPos + 1] = static_cast<uint8_t>(message.id >> 8);
  msg.Bytes[kMavMsgIdPos + 2] = static_cast<uint8_t>(message.id >> 16);
  msg.MsgId = message.id & 0xFFFFFFu;
}

void FinishFrame(TMavMessage& msg, uint8_t crcExtra) {
  const uint16_t crc = CrcCalculate(msg, kMavHeaderLen, 1, true, crcExtra);
  // The checksum goes right after the payload: with Len 26 and a 10-byte header it fills bytes 36
  // and 37.
  WriteUInt16(msg, static_cast<uint16_t>(msg.Len + kMavHeaderLen), crc);
  msg.Valid = true;
}

void FinishFrame(TMavMessage& msg) {
  FinishFrame(msg, GetCrcExtra(static_cast<int32_t>(msg.MsgId)));
}

bool Sealable(const TMavMessage& msg) {
  return msg.Bytes[0] == kMavStartByte && FindMessageType(msg.MsgId) != nullptr;
}

bool SealFrame(TMavMessage& msg, uint8_t seq) {
  // The lookup comes first, so an unknown id returns false before the sequence byte is touched.
  const MavMessageType* message = FindMessageType(msg.MsgId);
  if (message == nullptr) return false;
  msg.Bytes[kMavSeqPos] = seq;
  FinishFrame(msg, message->crcExtra);
  return true;
}

void TrimPayload(TMavMessage& msg) {
  while (msg.Len > 1 && msg.Bytes[static_cast<size_t>(kMavHeaderLen + msg.Len - 1)] == 0) --msg.Len;
  msg.Bytes[1] = static_cast<uint8_t>(msg.Len);
}
