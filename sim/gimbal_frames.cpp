#include "gimbal_frames.h"

#include "frame_encoder.h"
#include "gimbal_status.h"
#include "heartbeat.h"
#include "mav_attitude.h"

namespace {

// A frame of the gimbal's with the payload left to the caller's codec.
TMavMessage StartGimbalFrame(const MavMessageType& message) {
  TMavMessage msg;
  StartFrame(msg, message, 0, kMavCompIdGimbal);
  return msg;
}

// Trailing zero bytes of the payload stay off the wire; one byte always goes.
TMavMessage Sealed(TMavMessage msg, uint8_t seq) {
  TrimPayload(msg);
  SealFrame(msg, seq);
  return msg;
}

TMavMessage ServiceFrame(uint8_t seq, const auto& report, auto encode) {
  TMavMessage msg = StartGimbalFrame(kMavGimbalService);
  encode(report, PayloadOf(msg));
  return Sealed(msg, seq);
}

}  // namespace

TMavMessage BuildGimbalHeartbeat(uint8_t seq) {
  Heartbeat heartbeat;
  heartbeat.type = 26;         // MAV_TYPE_GIMBAL
  heartbeat.autopilot = 8;     // MAV_AUTOPILOT_INVALID: not a flight controller
  heartbeat.baseMode = 0;      // no flags
  heartbeat.systemStatus = 4;  // MAV_STATE_ACTIVE
  TMavMessage msg = StartGimbalFrame(kMavHeartbeat);
  EncodeHeartbeat(heartbeat, PayloadOf(msg));
  return Sealed(msg, seq);
}

TMavMessage BuildMountOrientation(uint8_t seq, const MountOrientation& orientation) {
  TMavMessage msg = StartGimbalFrame(kMavMountOrientation);
  EncodeMountOrientation(orientation, PayloadOf(msg));
  return Sealed(msg, seq);
}

TMavMessage BuildTemperatureReport(uint8_t seq, uint16_t centidegrees) {
  return ServiceFrame(seq, GimbalTemperatureReport{centidegrees}, EncodeGimbalTemperatureReport);
}

TMavMessage BuildPowerReport(uint8_t seq, const GimbalPowerReport& power) {
  return ServiceFrame(seq, power, EncodeGimbalPowerReport);
}

TMavMessage BuildInfoText(uint8_t seq, const std::string& text) {
  return ServiceFrame(seq, GimbalTextReport{kInfoText, {}, text}, EncodeGimbalTextReport);
}

TMavMessage BuildProgressText(uint8_t seq, uint8_t type, const GimbalProgress& progress,
                              const std::string& text) {
  return ServiceFrame(seq, GimbalTextReport{type, progress, text}, EncodeGimbalTextReport);
}

TMavMessage BuildAttitude(uint8_t seq, uint32_t timeBootMs, float rollRad, float pitchRad,
                          float yawRad) {
  // Angular speeds stay 0: a held attitude.
  const AttitudeMessage attitude{timeBootMs, rollRad, pitchRad, yawRad, 0, 0, 0};
  TMavMessage msg = StartGimbalFrame(kMavAttitude);
  EncodeAttitude(attitude, PayloadOf(msg));
  return Sealed(msg, seq);
}

TMavMessage BuildVendorStatus(uint8_t seq, uint32_t timeBootMs) {
  GimbalStatus status;
  status.timeBootMs = timeBootMs;
  status.state = 2;  // stabilising
  TMavMessage msg = StartGimbalFrame(kMavGimbalStatus);
  EncodeGimbalStatus(status, PayloadOf(msg));
  return Sealed(msg, seq);
}

TMavMessage BuildDiagnosticReport(uint8_t seq, uint32_t timeBootMs) {
  GimbalDiagnosticReport report;
  report.timeBootMs = timeBootMs;
  return ServiceFrame(seq, report, EncodeGimbalDiagnosticReport);
}

int ReadServiceCommand(const TMavMessage& msg) {
  GimbalCommand command;
  return ReadGimbalCommand(msg, command) ? command.code : -1;
}
