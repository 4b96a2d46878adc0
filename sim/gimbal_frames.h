// The frames the simulated gimbal puts on the line, and the two incoming
// messages it acts on. Pure functions over frame records; the fields come from
// the message codecs of link/.
//
// Like any MAVLink 2 sender the gimbal drops trailing zero bytes of a payload
// (keeping at least one), so receivers must read missing bytes as zeros.
#pragma once

#include <cstdint>
#include <string>

#include "gimbal_control.h"
#include "gimbal_service.h"
#include "mav_def.h"
#include "mav_messages.h"
#include "mount_orientation.h"

// Each builder returns the sealed frame with the given sequence number.
TMavMessage BuildGimbalHeartbeat(uint8_t seq);
TMavMessage BuildMountOrientation(uint8_t seq, const MountOrientation& orientation);
TMavMessage BuildTemperatureReport(uint8_t seq, uint16_t centidegrees);
TMavMessage BuildPowerReport(uint8_t seq, const GimbalPowerReport& power);
// Type 254; text longer than the payload allows is cut.
TMavMessage BuildInfoText(uint8_t seq, const std::string& text);
// Type 14 or 15; text longer than the payload allows is cut.
TMavMessage BuildProgressText(uint8_t seq, uint8_t type, const GimbalProgress& progress,
                              const std::string& text);

// Frames that the tools do not list, for testing how they cope.
TMavMessage BuildAttitude(uint8_t seq, uint32_t timeBootMs, float rollRad, float pitchRad,
                          float yawRad);
TMavMessage BuildVendorStatus(uint8_t seq, uint32_t timeBootMs);
TMavMessage BuildDiagnosticReport(uint8_t seq, uint32_t timeBootMs);

// Command code of a valid gimbal service message, -1 for any other frame.
// (The set-points of a gimbal control message: ReadGimbalControl.)
int ReadServiceCommand(const TMavMessage& msg);
