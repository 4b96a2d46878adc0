/*
 * Turns a MOUNT_ORIENTATION message into a TAttitude, with the boot time stored in days, and
 * formats that time and the angles as text for the window.
 */
#include "attitude.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "mount_orientation.h"

namespace {
constexpr double kMsPerDay = 86400000.0;
}

void DecodeMountOrientation(const TMavMessage& msg, TAttitude& attitude) {
  const MountOrientation reported = DecodeMountOrientation(PayloadOf(msg));
  // A reported 90000000 ms becomes 1.0416… days.
  attitude.BootTime = reported.timeBootMs / kMsPerDay;
  attitude.Roll = reported.roll;
  attitude.Pitch = reported.pitch;
  attitude.Yaw = reported.yaw;
  attitude.YawAbsolute = reported.yawAbsolute;
}

std::string BootTimeText(double bootTimeDays) {
  // The days came from whole milliseconds; rounding gets them back exactly.
  const auto totalMs = static_cast<int64_t>(std::llround(bootTimeDays * kMsPerDay));
  constexpr auto kDayMs = static_cast<int64_t>(kMsPerDay);
  // Adding a day before the second modulo keeps negative totals in range: -1000 ms gives 86399000,
  // shown as "23:59:59.000".
  const int64_t msOfDay = (totalMs % kDayMs + kDayMs) % kDayMs;
  const int ms = static_cast<int>(msOfDay % 1000);
  const int s = static_cast<int>(msOfDay / 1000 % 60);
  const int m = static_cast<int>(msOfDay / 60000 % 60);
  const int h = static_cast<int>(msOfDay / 3600000);
  char text[16];
  // Since h is below 24, the text is 12 characters and fits the 16-byte buffer.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", h, m, s, ms);
  return text;
}

std::string AngleText(float degrees, int decimals) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(degrees),
                                    std::chars_format::fixed, decimals);
  std::string out(text, result.ptr);
  // The sign is dropped only when the rest is zeros and a point: "-0.00" becomes "0.00", while
  // "-0.01" keeps its sign.
  if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos) {
    out.erase(0, 1);
  }
  return out;
}
