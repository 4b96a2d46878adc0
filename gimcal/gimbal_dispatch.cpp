#include "gimbal_dispatch.h"

#include <algorithm>
#include <cstdio>

namespace {
// Payload offsets, counted from the first payload byte.
constexpr int kTypeOffset = 0;
constexpr int kTemperatureOffset = 29;
constexpr int kVoltageOffset = 5;
constexpr int kCurrentOffset = 9;
constexpr int kEncoderPOffset = 11;
constexpr int kEncoderROffset = 13;
constexpr int kEncoderYOffset = 15;
constexpr int kTimeBootOffset = 0;
constexpr int kRollOffset = 4;
constexpr int kPitchOffset = 8;
constexpr int kYawOffset = 12;

int At(int payloadOffset) {
  return kMavHeaderLen + payloadOffset;
}

bool Printable(uint8_t b) {
  return b == 10 || b == 13 || (b >= 32 && b <= 127);
}
}  // namespace

GimbalReport ClassifyGimbalType(uint8_t type) {
  if (type >= 1 && type <= 4) return GimbalReport::kIgnored;
  if (type == 5) return GimbalReport::kTemperature;
  if (type == 6) return GimbalReport::kPower;
  if (type >= 9 && type <= 13) return GimbalReport::kIgnored;
  if (type == 14 || type == 15) return GimbalReport::kTextAt9;
  if (type >= 28 && type <= 31) return GimbalReport::kIgnored;
  if (type == 254) return GimbalReport::kTextAt1;
  return GimbalReport::kUnlisted;
}

std::string ExtractPrintableText(const TMavMessage& msg, int offset) {
  std::string text;
  // A record's length field may claim more than the record holds.
  const int end = std::min<int>(msg.Len, kMavMaxFrame - At(0));
  for (int i = offset < 0 ? 0 : offset; i < end; ++i) {
    const uint8_t b = msg.Bytes[static_cast<size_t>(At(i))];
    if (Printable(b)) text.push_back(static_cast<char>(b));
  }
  return text;
}

std::string UnknownMessageLine(uint32_t msgId) {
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
    case kMavHeartbeat.id:
    case kMavCommandLong.id:
      return;
    case kMavMountOrientation.id:
      display.ShowMountOrientation(
          ReadUInt32(msg, At(kTimeBootOffset)), ReadFloat(msg, At(kRollOffset)),
          ReadFloat(msg, At(kPitchOffset)), ReadFloat(msg, At(kYawOffset)));
      return;
    case kMavGimbalService.id:
      DispatchGimbalMessage(msg, display);
      return;
    default:
      display.AppendGimbalText(UnknownMessageLine(msg.MsgId));
  }
}

void DispatchGimbalMessage(const TMavMessage& msg, GimbalDisplay& display) {
  const uint8_t type = msg.Len > kTypeOffset ? msg.Bytes[At(kTypeOffset)] : 0;
  switch (ClassifyGimbalType(type)) {
    case GimbalReport::kIgnored:
      return;
    case GimbalReport::kTemperature:
      display.ShowGimbalTemperature(ReadUInt16(msg, At(kTemperatureOffset)) / 100.0);
      return;
    case GimbalReport::kPower:
      display.ShowGimbalPower(
          ReadUInt16(msg, At(kVoltageOffset)) / 100.0, ReadUInt16(msg, At(kCurrentOffset)),
          ReadInt16(msg, At(kEncoderPOffset)), ReadInt16(msg, At(kEncoderROffset)),
          ReadInt16(msg, At(kEncoderYOffset)));
      return;
    case GimbalReport::kTextAt9:
      display.AppendGimbalText(ExtractPrintableText(msg, 9));
      return;
    case GimbalReport::kTextAt1:
      display.AppendGimbalText(ExtractPrintableText(msg, 1));
      return;
    case GimbalReport::kUnlisted:
      display.AppendGimbalText(UnknownGimbalTypeLine(type));
      return;
  }
}
