#include "telemetry_stream.h"

#include <cstring>

#include "frame_decoder.h"
#include "frame_encoder.h"

namespace {

constexpr uint32_t kMountOrientation = 265;
constexpr uint8_t kMountOrientationExtra = 26;
constexpr uint8_t kHeartbeatExtra = 50;
constexpr uint8_t kGimbalSysId = 1;
constexpr uint8_t kGimbalCompId = 154;

void AppendFloat(TMavMessage& msg, int pos, float value) {
  std::memcpy(&msg.Bytes[static_cast<size_t>(pos)], &value, sizeof value);
}

void Append(std::vector<uint8_t>& out, const TMavMessage& msg) {
  out.insert(out.end(), msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg, kMavHeaderLen));
}

}  // namespace

std::vector<uint8_t> GimbalTelemetryStream(size_t frameCount) {
  std::vector<uint8_t> out;
  out.reserve(frameCount * 32);
  TMavMessage msg;
  for (size_t i = 0; i < frameCount; ++i) {
    const uint8_t seq = static_cast<uint8_t>(i);
    if (i % 25 == 12) {
      StartFrame(msg, 9);
      msg.Bytes[14] = 26;  // MAV_TYPE_GIMBAL
      msg.Bytes[15] = 8;   // MAV_AUTOPILOT_INVALID
      msg.Bytes[17] = 4;   // MAV_STATE_ACTIVE
      msg.Bytes[18] = 3;
      msg.Bytes[4] = seq;
      msg.Bytes[5] = kGimbalSysId;
      msg.Bytes[6] = kGimbalCompId;
      FinishFrame(msg, kMavHeaderLen, kHeartbeatExtra);
    } else {
      // 50 Hz reports of a gimbal sweeping slowly.
      const float t = static_cast<float>(i) * 0.02f;
      StartFrame(msg, 20);
      msg.Bytes[4] = seq;
      msg.Bytes[5] = kGimbalSysId;
      msg.Bytes[6] = kGimbalCompId;
      WriteUInt16(msg, 7, kMountOrientation);
      const uint32_t bootMs = static_cast<uint32_t>(i * 20);
      std::memcpy(&msg.Bytes[10], &bootMs, sizeof bootMs);
      AppendFloat(msg, 14, 0.5f * t);
      AppendFloat(msg, 18, -30.0f + 0.25f * t);
      AppendFloat(msg, 22, 180.0f - t);
      AppendFloat(msg, 26, 0.0f);
      FinishFrame(msg, kMavHeaderLen, kMountOrientationExtra);
    }
    if (i % 50 == 49) msg.Bytes[12] ^= 0x10;
    Append(out, msg);
  }
  return out;
}

DecodeResult DecodeStream(const uint8_t* data, size_t size, size_t chunk) {
  FrameDecoder decoder;
  uint64_t validPayloadBytes = 0;
  for (size_t at = 0; at < size; at += chunk) {
    const size_t n = size - at < chunk ? size - at : chunk;
    decoder.Feed(data + at, n, [&](const TMavMessage& msg) {
      if (msg.Valid) validPayloadBytes += msg.Len;
    });
  }
  (void)validPayloadBytes;
  return {decoder.counts().valid, decoder.counts().invalid};
}
