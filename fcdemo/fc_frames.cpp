#include "fc_frames.h"

#include "frame_encoder.h"
#include "mav_messages.h"

namespace {
constexpr uint16_t kCentre = 2048;

// Payload slot k of the gimbal control message, as a frame position.
constexpr uint16_t SlotPos(int slot) {
  return static_cast<uint16_t>(kMavHeaderLen + 2 * slot);
}
}  // namespace

uint16_t KnobToPan(uint16_t knobPosition) {
  return static_cast<uint16_t>(4096 - knobPosition);
}

void BuildFCHeartbeatFrame(TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kMavHeartbeat, seq);
  // custom_mode 0x03040000 (PX4 auto/loiter), hexarotor, PX4, base mode 0x1D
  // (not armed), standby, MAVLink version 3.
  const uint8_t fields[] = {4, 3, 13, 12, 29, 3, 3};
  for (int i = 0; i < 7; ++i) msg.Bytes[12 + i] = fields[i];
  FinishFrame(msg);
}

void BuildGimbalControlFrame(const GimbalControls& controls, TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kMavGimbalControl, seq, kMavCompIdAutopilot);
  // In "F" the gimbal follows the vehicle, so the knob has no say.
  const uint16_t pan =
      controls.panModeItem == 0 ? kCentre : KnobToPan(static_cast<uint16_t>(controls.knobPosition));
  WriteUInt16(msg, SlotPos(7), pan);
  WriteUInt16(msg, SlotPos(8), static_cast<uint16_t>(controls.tiltPosition));
  WriteUInt16(msg, SlotPos(9), kCentre);
  WriteUInt16(msg, SlotPos(10), controls.panModeItem == 2 ? 3000 : 830);
  WriteUInt16(msg, SlotPos(11), controls.tiltModeItem == 1 ? 3000 : 2100);
  WriteUInt16(msg, SlotPos(12), kCentre);
  FinishFrame(msg);
}
