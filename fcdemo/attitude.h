// The orientation the gimbal reports (MOUNT_ORIENTATION, id 265) and the
// texts the window shows for it.
#pragma once

#include <cstdint>
#include <string>

#include "mav_def.h"
#include "mav_messages.h"

struct TAttitude {
  double BootTime = 0;  // days since the gimbal booted
  float Roll = 0;
  float Pitch = 0;  // shown as "Tilt"
  float Yaw = 0;    // shown as "Pan"
  float YawAbsolute = 0;
};

// Takes the fields from the message's codec whatever the received length:
// fields beyond the payload read as 0, as senders trim trailing zeros.
void DecodeMountOrientation(const TMavMessage& msg, TAttitude& attitude);

// "hh:nn:ss.zzz" of the time of day; whole days are dropped.
std::string BootTimeText(double bootTimeDays);

// Fixed decimals with a point whatever the locale; no "-0.00" for values that
// round to zero.
std::string AngleText(float degrees, int decimals);
