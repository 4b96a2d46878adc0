#include "frame_encoder.h"

void WriteUInt16(TMavMessage& msg, uint16_t pos, uint16_t value) {
  if (pos + 1 >= kMavMaxFrame) return;
  msg.Bytes[pos] = static_cast<uint8_t>(value & 0xFF);
  msg.Bytes[pos + 1] = static_cast<uint8_t>(value >> 8);
}

void StartFrame(TMavMessage& msg, uint8_t payloadLen) {
  msg = MavInit();
  msg.Bytes[0] = kMavStartByte;
  msg.Bytes[1] = payloadLen;
  msg.Len = payloadLen;
  msg.Bytes[5] = 1;
  msg.SysId = 1;
}

void FinishFrame(TMavMessage& msg, uint8_t hdrLen, uint8_t crcExtra) {
  const uint16_t crc = CrcCalculate(msg, hdrLen, 1, true, crcExtra);
  WriteUInt16(msg, static_cast<uint16_t>(msg.Len + hdrLen), crc);
  msg.Valid = true;
}
