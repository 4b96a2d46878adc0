// The frames gimcal sends: its HEARTBEAT and the gimbal service message that
// carries one command code. Pure builders over a frame record; they leave the
// frame unsealed, the send queue stamps the sequence number and the checksum.
#pragma once

#include <array>
#include <cstdint>

#include "mav_def.h"
#include "mav_messages.h"

// gimcal's CSV recording has the index columns 00 to 79.
constexpr int kGimcalCsvLastIndex = 79;

// The request the command timer repeats while connected.
constexpr uint8_t kPeriodicRequestCode = 254;

// HEARTBEAT of a generic system (sys 1, comp 0), MAVLink version 3; 21 bytes sealed.
void BuildHeartbeatFrame(TMavMessage& msg, uint8_t seq);

// Gimbal service message with the code in payload byte 0, the rest zero; 62 bytes sealed.
void BuildCommandFrame(TMavMessage& msg, uint8_t seq, uint8_t code);

// Which button of the window sends which command code.
struct CommandButton {
  const char* objectName;
  uint8_t code;
};

inline constexpr std::array<CommandButton, 14> kCommandButtons = {{
    {"btnYawEncErs", 13},
    {"btnZeroPhaseErs", 17},
    {"btnAccErase", 19},
    {"btnFrontErs", 21},
    {"btnYawEncCali", 12},
    {"btnPreFrontCali", 15},
    {"btnZeroPhaseCali", 16},
    {"btnAccCali", 18},
    {"btnTempErs", 10},
    {"btnTempCali", 9},
    {"btnVersion", 24},
    {"btnReboot", 25},
    {"btnMotorTest", 30},
    {"btnVibration", 32},
}};
