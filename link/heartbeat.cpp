/*
 * Packs a heartbeat into its 9-byte payload and back: custom mode comes first as a 32-bit field in
 * bytes 0 to 3, then the one-byte fields in payload order.
 */
#include "heartbeat.h"

#include "payload_fields.h"

using namespace payload_fields;

namespace {
constexpr size_t kCustomMode = 0;
constexpr size_t kType = 4;
constexpr size_t kAutopilot = 5;
constexpr size_t kBaseMode = 6;
constexpr size_t kSystemStatus = 7;
constexpr size_t kMavlinkVersion = 8;
}  // namespace

void EncodeHeartbeat(const Heartbeat& heartbeat, std::span<uint8_t> payload) {
  PutU32(payload, kCustomMode, heartbeat.customMode);
  PutU8(payload, kType, heartbeat.type);
  PutU8(payload, kAutopilot, heartbeat.autopilot);
  PutU8(payload, kBaseMode, heartbeat.baseMode);
  PutU8(payload, kSystemStatus, heartbeat.systemStatus);
  PutU8(payload, kMavlinkVersion, heartbeat.mavlinkVersion);
}

Heartbeat DecodeHeartbeat(std::span<const uint8_t> payload) {
  Heartbeat heartbeat;
  heartbeat.customMode = GetU32(payload, kCustomMode);
  heartbeat.type = GetU8(payload, kType);
  heartbeat.autopilot = GetU8(payload, kAutopilot);
  heartbeat.baseMode = GetU8(payload, kBaseMode);
  heartbeat.systemStatus = GetU8(payload, kSystemStatus);
  // Decoding keeps no struct default: every field is overwritten, so a byte missing at the end
  // gives 0 even for mavlinkVersion, whose default is 3.
  heartbeat.mavlinkVersion = GetU8(payload, kMavlinkVersion);
  return heartbeat;
}
