// The frames the simulated gimbal puts on the line, and the two incoming
// messages it acts on. Pure functions over frame records.
//
// Like any MAVLink 2 sender the gimbal drops trailing zero bytes of a payload
// (keeping at least one), so receivers must read missing bytes as zeros.
#pragma once

#include <cstdint>
#include <string>

#include "mav_def.h"
#include "mav_messages.h"

// Gimbal message types: payload byte 0 of a service message from the gimbal.
constexpr uint8_t kTemperatureReport = 5;
constexpr uint8_t kPowerReport = 6;
constexpr uint8_t kDiagnosticReport = 7;  // a type the tools do not list
constexpr uint8_t kProgressText = 14;     // what runs now
constexpr uint8_t kResultText = 15;       // how it ended
constexpr uint8_t kInfoText = 254;

// Where the text of a text report starts in the payload.
constexpr int kProgressTextOffset = 9;
constexpr int kInfoTextOffset = 1;

struct MountOrientation {
  uint32_t timeBootMs = 0;
  float roll = 0;
  float pitch = 0;
  float yaw = 0;
  float yawAbsolute = 0;
};

struct PowerReading {
  uint16_t centivolts = 0;  // supply voltage in hundredths of a volt
  uint16_t milliamps = 0;
  int16_t encoderP = 0;
  int16_t encoderR = 0;
  int16_t encoderY = 0;
};

// The flight controller's set-points: slots 7, 8, 10 and 11 of message 5000.
struct GimbalControl {
  uint16_t pan = 2048;
  uint16_t tilt = 2106;
  uint16_t panMode = 830;
  uint16_t tiltMode = 2100;
};

// Fields of the frames a text report carries in bytes 1..8 (types 14 and 15).
struct ProgressInfo {
  uint8_t commandCode = 0;
  uint32_t timeBootMs = 0;
  uint8_t percent = 0;
};

TMavMessage BuildGimbalHeartbeat(uint8_t seq);
TMavMessage BuildMountOrientation(uint8_t seq, const MountOrientation& orientation);
TMavMessage BuildTemperatureReport(uint8_t seq, uint16_t centidegrees);
TMavMessage BuildPowerReport(uint8_t seq, const PowerReading& power);
// Type 254; text longer than the payload allows is cut.
TMavMessage BuildInfoText(uint8_t seq, const std::string& text);
// Type 14 or 15; text longer than the payload allows is cut.
TMavMessage BuildProgressText(uint8_t seq, uint8_t type, const ProgressInfo& info,
                              const std::string& text);

// Frames that the tools do not list, for testing how they cope.
TMavMessage BuildAttitude(uint8_t seq, uint32_t timeBootMs, float rollRad, float pitchRad,
                          float yawRad);
TMavMessage BuildVendorStatus(uint8_t seq, uint32_t timeBootMs);
TMavMessage BuildDiagnosticReport(uint8_t seq, uint32_t timeBootMs);

// Set-points of a valid gimbal control message; false for any other frame.
bool ReadGimbalControl(const TMavMessage& msg, GimbalControl& control);

// Command code of a valid gimbal service message, -1 for any other frame.
int ReadServiceCommand(const TMavMessage& msg);
