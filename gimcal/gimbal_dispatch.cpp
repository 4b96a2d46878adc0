/*
 * Turns one received frame into calls on GimbalDisplay and keeps no state between frames.
 * DispatchMessage routes by message id and hands gimbal service frames to DispatchGimbalMessage.
 * That function reads the type from the payload, and ClassifyGimbalType chooses whether to decode
 * it, extract text, ignore it, or log an unknown-type line. GimbalTextOf uses the same
 * classification and text offsets, so callers get the same text without a display.
 */
#include "gimbal_dispatch.h"

#include <cstdio>
#include <span>

#include "gimbal_service.h"
#include "mount_orientation.h"

namespace {
// Keeps line feed, carriage return and 32 to 127 inclusive; all other bytes, zero included, are
// dropped.
bool Printable(uint8_t b) {
  return b == 10 || b == 13 || (b >= 32 && b <= 127);
}

std::string PrintableText(std::span<const uint8_t> bytes) {
  std::string text;
  for (const uint8_t b : bytes) {
    if (Printable(b)) text.push_back(static_cast<char>(b));
  }
  return text;
}

// The text of a report whose type is classified as text.
std::string TextOfReport(const TMavMessage& msg, uint8_t type) {
  return ExtractPrintableText(msg, static_cast<int>(GimbalTextOffset(type)));
}
}  // namespace

// Checks run in this order and the first match wins, so a named type constant that fell inside an
// ignored range would be ignored.
GimbalReport ClassifyGimbalType(uint8_t type) {
  if (type >= 1 && type <= 4) return GimbalReport::kIgnored;
  if (type == kTemperatureReport) return GimbalReport::kTemperature;
  if (type == kPowerReport) return GimbalReport::kPower;
  if (type >= 9 && type <= 13) return GimbalReport::kIgnored;
  if (type == kProgressText || type == kResultText) return GimbalReport::kTextAt9;
  if (type >= 28 && type <= 31) return GimbalReport::kIgnored;
  if (type == kInfoText) return GimbalReport::kTextAt1;
  return GimbalReport::kUnlisted;
}

std::string ExtractPrintableText(const TMavMessage& msg, int offset) {
  const std::span<const uint8_t> payload = PayloadOf(msg);
  // A negative offset reads from the start of the payload; an offset at or past its end yields an
  // empty string.
  const size_t from = offset < 0 ? 0 : static_cast<size_t>(offset);
  return from < payload.size() ? PrintableText(payload.subspan(from)) : std::string();
}

std::optional<GimbalTextLine> GimbalTextOf(const TMavMessage& msg) {
  // Only the gimbal service message can carry a text report; other ids, and non-text types, give
  // nothing.
  if (msg.MsgId != kMavGimbalService.id) return std::nullopt;
  const uint8_t type = GimbalServiceType(PayloadOf(msg));
  switch (ClassifyGimbalType(type)) {
    case GimbalReport::kTextAt9:
    case GimbalReport::kTextAt1:
      return GimbalTextLine{type, TextOfReport(msg, type)};
    default:
      return std::nullopt;
  }
}

std::string UnknownMessageLine(uint32_t msgId) {
  // The hex field has at least two digits and widens as needed, e.g. 300 prints as 0x12C   = 300.
  char line[80];
  std::snprintf(line, sizeof line, "Unknown message ID: 0x%02X   = %u",
                static_cast<unsigned>(msgId), static_cast<unsigned>(msgId));
  return line;
}

std::string UnknownGimbalTypeLine(uint8_t type) {
  char line[80];
  std::snprintf(line, sizeof line, "Unknown gimbal message type: 0x%02X   = %u",
                static_cast<unsigned>(type), static_cast<unsigned>(type));
  return line;
}

void DispatchMessage(const TMavMessage& msg, GimbalDisplay& display) {
  switch (msg.MsgId) {
    // HEARTBEAT and COMMAND_LONG frames change nothing on screen; any id not listed becomes an
    // unknown-message line in the text log.
    case kMavHeartbeat.id:
    case kMavCommandLong.id:
      return;
    case kMavMountOrientation.id: {
      const MountOrientation o = DecodeMountOrientation(PayloadOf(msg));
      display.ShowMountOrientation(o.timeBootMs, o.roll, o.pitch, o.yaw);
      return;
    }
    case kMavGimbalService.id:
      DispatchGimbalMessage(msg, display);
      return;
    default:
      display.AppendGimbalText(UnknownMessageLine(msg.MsgId));
  }
}

void DispatchGimbalMessage(const TMavMessage& msg, GimbalDisplay& display) {
  const std::span<const uint8_t> payload = PayloadOf(msg);
  const uint8_t type = GimbalServiceType(payload);
  switch (ClassifyGimbalType(type)) {
    case GimbalReport::kIgnored:
      return;
    case GimbalReport::kTemperature:
      // Centidegrees to degrees, e.g. 2534 shows as 25.34.
      display.ShowGimbalTemperature(DecodeGimbalTemperatureReport(payload).centidegrees / 100.0);
      return;
    case GimbalReport::kPower: {
      const GimbalPowerReport power = DecodeGimbalPowerReport(payload);
      // Centivolts to volts, e.g. 1234 gives 12.34; current and encoder values pass through
      // unchanged.
      display.ShowGimbalPower(power.centivolts / 100.0, power.milliamps, power.encoderP,
                              power.encoderR, power.encoderY);
      return;
    }
    case GimbalReport::kTextAt9:
    case GimbalReport::kTextAt1:
      display.AppendGimbalText(TextOfReport(msg, type));
      return;
    case GimbalReport::kUnlisted:
      display.AppendGimbalText(UnknownGimbalTypeLine(type));
      return;
  }
}
