#include "fc_frames.h"

#include "frame_encoder.h"
#include "gimbal_control.h"
#include "heartbeat.h"

namespace {
// PX4 auto/loiter (custom mode 0x03040000) on a hexarotor, base mode 0x1D
// (custom mode, auto, guided, stabilise; not armed), standby.
constexpr Heartbeat kFlightControllerHeartbeat{0x03040000, 13, 12, 29, 3, 3};
}  // namespace

uint16_t KnobToPan(uint16_t knobPosition) {
  return static_cast<uint16_t>(4096 - knobPosition);
}

void BuildFCHeartbeatFrame(TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kMavHeartbeat, seq);
  EncodeHeartbeat(kFlightControllerHeartbeat, PayloadOf(msg));
}

void BuildGimbalControlFrame(const GimbalControls& controls, TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kMavGimbalControl, seq, kMavCompIdAutopilot);
  GimbalControl control;
  // In "F" the gimbal follows the vehicle, so the knob has no say.
  control.pan = controls.panModeItem == 0 ? kGimbalControlCentre
                                          : KnobToPan(static_cast<uint16_t>(controls.knobPosition));
  control.tilt = static_cast<uint16_t>(controls.tiltPosition);
  control.panMode = controls.panModeItem == 2 ? kPanGlobalMode : kPanFollowMode;
  control.tiltMode = controls.tiltModeItem == 1 ? kTiltVelocityMode : kTiltAngleMode;
  EncodeGimbalControl(control, PayloadOf(msg));
}
