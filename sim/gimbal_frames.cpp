/*
 * Builds every frame the simulated gimbal sends through one template. The template starts the
 * frame for the given message definition with 0 and kMavCompIdGimbal, lets the message's encoder
 * fill the payload from a value record, trims trailing zero bytes and seals the frame with the
 * caller's sequence number. The builders differ only in the definition, record and encoder they
 * pass; five of them share kMavGimbalService and differ only in the record. ReadServiceCommand
 * works the other way, turning an incoming frame into a command code.
 */
#include "gimbal_frames.h"

#include "frame_encoder.h"
#include "gimbal_status.h"
#include "heartbeat.h"
#include "mav_attitude.h"

namespace {

// A frame of the gimbal's: header, the value through its codec, then sealed.
// Trailing zero bytes of the payload stay off the wire; one byte always goes.
template <class Value, class Encode>
TMavMessage Frame(const MavMessageType& message, uint8_t seq, const Value& value, Encode encode) {
  TMavMessage msg;
  StartFrame(msg, message, 0, kMavCompIdGimbal);
  encode(value, PayloadOf(msg));
  // Trimming comes before sealing, so the seal is applied to the payload at the length that is
  // actually sent.
  TrimPayload(msg);
  SealFrame(msg, seq);
  return msg;
}

}  // namespace

TMavMessage BuildGimbalHeartbeat(uint8_t seq) {
  return Frame(kMavHeartbeat, seq,
               Heartbeat{.type = 26,          // MAV_TYPE_GIMBAL
                         .autopilot = 8,      // MAV_AUTOPILOT_INVALID: not a flight controller
                         .baseMode = 0,       // no flags
                         .systemStatus = 4},  // MAV_STATE_ACTIVE
               EncodeHeartbeat);
}

TMavMessage BuildMountOrientation(uint8_t seq, const MountOrientation& orientation) {
  return Frame(kMavMountOrientation, seq, orientation, EncodeMountOrientation);
}

TMavMessage BuildTemperatureReport(uint8_t seq, uint16_t centidegrees) {
  // Only the temperature in hundredths of a degree goes into the record; the rest of the frame
  // comes from the shared template.
  return Frame(kMavGimbalService, seq, GimbalTemperatureReport{centidegrees},
               EncodeGimbalTemperatureReport);
}

TMavMessage BuildPowerReport(uint8_t seq, const GimbalPowerReport& power) {
  return Frame(kMavGimbalService, seq, power, EncodeGimbalPowerReport);
}

TMavMessage BuildInfoText(uint8_t seq, const std::string& text) {
  // An info text carries the fixed type kInfoText and an empty progress record, so only the text
  // varies between calls.
  return Frame(kMavGimbalService, seq, GimbalTextReport{kInfoText, {}, text},
               EncodeGimbalTextReport);
}

TMavMessage BuildProgressText(uint8_t seq, uint8_t type, const GimbalProgress& progress,
                              const std::string& text) {
  return Frame(kMavGimbalService, seq, GimbalTextReport{type, progress, text},
               EncodeGimbalTextReport);
}

TMavMessage BuildAttitude(uint8_t seq, uint32_t timeBootMs, float rollRad, float pitchRad,
                          float yawRad) {
  // Angular speeds stay 0: a held attitude.
  return Frame(kMavAttitude, seq, AttitudeMessage{timeBootMs, rollRad, pitchRad, yawRad, 0, 0, 0},
               EncodeAttitude);
}

TMavMessage BuildVendorStatus(uint8_t seq, uint32_t timeBootMs) {
  return Frame(kMavGimbalStatus, seq, GimbalStatus{.timeBootMs = timeBootMs, .state = 2},
               EncodeGimbalStatus);  // state 2: stabilising
}

TMavMessage BuildDiagnosticReport(uint8_t seq, uint32_t timeBootMs) {
  return Frame(kMavGimbalService, seq, GimbalDiagnosticReport{.timeBootMs = timeBootMs},
               EncodeGimbalDiagnosticReport);
}

int ReadServiceCommand(const TMavMessage& msg) {
  GimbalCommand command;
  // Any frame that ReadGimbalCommand rejects gives -1, whatever its message kind; callers treat a
  // negative result as no command.
  return ReadGimbalCommand(msg, command) ? command.code : -1;
}
