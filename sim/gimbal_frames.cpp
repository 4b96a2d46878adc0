#include "gimbal_frames.h"

#include <algorithm>
#include <cstring>

#include "frame_encoder.h"

namespace {

constexpr int kPayload = kMavHeaderLen;  // frame position of payload offset 0

void WriteUInt32(TMavMessage& msg, int pos, uint32_t value) {
  WriteUInt16(msg, static_cast<uint16_t>(pos), static_cast<uint16_t>(value & 0xFFFF));
  WriteUInt16(msg, static_cast<uint16_t>(pos + 2), static_cast<uint16_t>(value >> 16));
}

void WriteFloat(TMavMessage& msg, int pos, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  WriteUInt32(msg, pos, bits);
}

void WriteInt16(TMavMessage& msg, int pos, int16_t value) {
  WriteUInt16(msg, static_cast<uint16_t>(pos), static_cast<uint16_t>(value));
}

void WriteText(TMavMessage& msg, int payloadOffset, int payloadLen, const std::string& text) {
  const size_t room = static_cast<size_t>(payloadLen - payloadOffset);
  const size_t count = std::min(text.size(), room);
  std::memcpy(&msg.Bytes[static_cast<size_t>(kPayload + payloadOffset)], text.data(), count);
}

TMavMessage StartGimbalFrame(const MavMessageType& message, uint8_t seq) {
  TMavMessage msg;
  StartFrame(msg, message, seq, kMavCompIdGimbal);
  return msg;
}

// Trailing zero bytes of the payload stay off the wire; one byte always goes.
TMavMessage FinishTrimmed(TMavMessage msg) {
  while (msg.Len > 1 && msg.Bytes[static_cast<size_t>(kPayload + msg.Len - 1)] == 0) --msg.Len;
  msg.Bytes[1] = static_cast<uint8_t>(msg.Len);
  FinishFrame(msg);
  return msg;
}

}  // namespace

TMavMessage BuildGimbalHeartbeat(uint8_t seq) {
  TMavMessage msg = StartGimbalFrame(kMavHeartbeat, seq);
  msg.Bytes[kPayload + 4] = 26;  // MAV_TYPE_GIMBAL
  msg.Bytes[kPayload + 5] = 8;   // MAV_AUTOPILOT_INVALID: not a flight controller
  msg.Bytes[kPayload + 6] = 0;   // base_mode: no flags
  msg.Bytes[kPayload + 7] = 4;   // MAV_STATE_ACTIVE
  msg.Bytes[kPayload + 8] = 3;   // mavlink_version
  return FinishTrimmed(msg);
}

TMavMessage BuildMountOrientation(uint8_t seq, const MountOrientation& orientation) {
  TMavMessage msg = StartGimbalFrame(kMavMountOrientation, seq);
  WriteUInt32(msg, kPayload + 0, orientation.timeBootMs);
  WriteFloat(msg, kPayload + 4, orientation.roll);
  WriteFloat(msg, kPayload + 8, orientation.pitch);
  WriteFloat(msg, kPayload + 12, orientation.yaw);
  WriteFloat(msg, kPayload + 16, orientation.yawAbsolute);
  return FinishTrimmed(msg);
}

TMavMessage BuildTemperatureReport(uint8_t seq, uint16_t centidegrees) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalService, seq);
  msg.Bytes[kPayload] = kTemperatureReport;
  WriteUInt16(msg, kPayload + 29, centidegrees);
  return FinishTrimmed(msg);
}

TMavMessage BuildPowerReport(uint8_t seq, const PowerReading& power) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalService, seq);
  msg.Bytes[kPayload] = kPowerReport;
  WriteUInt16(msg, kPayload + 5, power.centivolts);
  WriteUInt16(msg, kPayload + 9, power.milliamps);
  WriteInt16(msg, kPayload + 11, power.encoderP);
  WriteInt16(msg, kPayload + 13, power.encoderR);
  WriteInt16(msg, kPayload + 15, power.encoderY);
  return FinishTrimmed(msg);
}

TMavMessage BuildInfoText(uint8_t seq, const std::string& text) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalService, seq);
  msg.Bytes[kPayload] = kInfoText;
  WriteText(msg, kInfoTextOffset, kMavGimbalService.payloadLen, text);
  return FinishTrimmed(msg);
}

TMavMessage BuildProgressText(uint8_t seq, uint8_t type, const ProgressInfo& info,
                              const std::string& text) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalService, seq);
  msg.Bytes[kPayload] = type;
  msg.Bytes[kPayload + 1] = info.commandCode;
  WriteUInt32(msg, kPayload + 2, info.timeBootMs);
  msg.Bytes[kPayload + 6] = info.percent;
  WriteText(msg, kProgressTextOffset, kMavGimbalService.payloadLen, text);
  return FinishTrimmed(msg);
}

TMavMessage BuildAttitude(uint8_t seq, uint32_t timeBootMs, float rollRad, float pitchRad,
                          float yawRad) {
  TMavMessage msg = StartGimbalFrame(kMavAttitude, seq);
  WriteUInt32(msg, kPayload + 0, timeBootMs);
  WriteFloat(msg, kPayload + 4, rollRad);
  WriteFloat(msg, kPayload + 8, pitchRad);
  WriteFloat(msg, kPayload + 12, yawRad);
  // Angular speeds at 16, 20 and 24 stay 0: a held attitude.
  return FinishTrimmed(msg);
}

TMavMessage BuildVendorStatus(uint8_t seq, uint32_t timeBootMs) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalStatus, seq);
  WriteUInt32(msg, kPayload + 0, timeBootMs);
  WriteUInt16(msg, kPayload + 4, 0);  // fault flags: none
  msg.Bytes[kPayload + 6] = 2;        // state: stabilising
  msg.Bytes[kPayload + 7] = 1;        // status layout version
  return FinishTrimmed(msg);
}

TMavMessage BuildDiagnosticReport(uint8_t seq, uint32_t timeBootMs) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalService, seq);
  msg.Bytes[kPayload] = kDiagnosticReport;
  WriteUInt32(msg, kPayload + 1, timeBootMs);
  WriteUInt16(msg, kPayload + 5, 1000);  // control loop period, microseconds
  msg.Bytes[kPayload + 7] = 0x07;        // motors P, R, Y powered
  return FinishTrimmed(msg);
}

bool ReadGimbalControl(const TMavMessage& msg, GimbalControl& control) {
  if (!msg.Valid || msg.MsgId != kMavGimbalControl.id) return false;
  control.pan = ReadUInt16(msg, kPayload + 14);
  control.tilt = ReadUInt16(msg, kPayload + 16);
  control.panMode = ReadUInt16(msg, kPayload + 20);
  control.tiltMode = ReadUInt16(msg, kPayload + 22);
  return true;
}

int ReadServiceCommand(const TMavMessage& msg) {
  if (!msg.Valid || msg.MsgId != kMavGimbalService.id) return -1;
  return ReadUInt16(msg, kPayload) & 0xFF;
}
