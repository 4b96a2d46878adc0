// Frames as the tools put them on the line, for driving the simulator.
#pragma once

#include <cstdint>

#include "frame_bytes.h"
#include "frame_encoder.h"

// fcdemo's gimbal control message (5000): set-points in slots 7, 8, 10, 11.
inline TMavMessage ToolControlFrame(uint16_t pan, uint16_t tilt, uint16_t panMode,
                                    uint16_t tiltMode, uint8_t seq = 0) {
  TMavMessage msg;
  StartFrame(msg, kMavGimbalControl, seq, kMavCompIdAutopilot);
  WriteUInt16(msg, kMavHeaderLen + 14, pan);
  WriteUInt16(msg, kMavHeaderLen + 16, tilt);
  WriteUInt16(msg, kMavHeaderLen + 18, 2048);
  WriteUInt16(msg, kMavHeaderLen + 20, panMode);
  WriteUInt16(msg, kMavHeaderLen + 22, tiltMode);
  WriteUInt16(msg, kMavHeaderLen + 24, 2048);
  FinishFrame(msg);
  return msg;
}

// gimcal's gimbal service message (5002): the command code in payload byte 0.
inline TMavMessage ToolCommandFrame(uint8_t code, uint8_t seq = 0) {
  TMavMessage msg;
  StartFrame(msg, kMavGimbalService, seq);
  msg.Bytes[kMavHeaderLen] = code;
  FinishFrame(msg);
  return msg;
}
