// The two messages fcdemo sends as a flight controller: a PX4 hexarotor
// heartbeat and the vendor's gimbal control message built from the controls.
// The builders leave the frame unsealed: the send queue stamps the sequence
// number it really goes out with and appends the checksum (SealFrame).
#pragma once

#include <cstdint>

#include "mav_def.h"
#include "mav_messages.h"

// fcdemo's CSV recording has the index columns 00 to 50.
constexpr int kFcdemoCsvLastIndex = 50;

// What the gimbal control message reads from the window's controls.
struct GimbalControls {
  int panModeItem = 0;     // rgPanMode: 0 "F", 1 "P", 2 "G"
  int tiltModeItem = 0;    // rgTiltMode: 0 "A", 1 "V"
  int knobPosition = 100;  // knPanControl, 0..4096
  int tiltPosition = 900;  // tbTiltControl, 800..3412
};

// Turning the knob up lowers the pan value: 4096 - position, kept to 16 bits.
uint16_t KnobToPan(uint16_t knobPosition);

// Header (with seq) and payload of each message; no checksum yet.
void BuildFCHeartbeatFrame(TMavMessage& msg, uint8_t seq);
void BuildGimbalControlFrame(const GimbalControls& controls, TMavMessage& msg, uint8_t seq);
