#include "telemetry_stream.h"

#include <cstring>

#include "frame_decoder.h"
#include "frame_encoder.h"

namespace {

void PutFloat(TMavMessage& msg, int payloadOffset, float value) {
  std::memcpy(&msg.Bytes[static_cast<size_t>(kMavHeaderLen + payloadOffset)], &value, sizeof value);
}

void Append(std::vector<uint8_t>& out, const TMavMessage& msg) {
  out.insert(out.end(), msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg));
}

}  // namespace

std::vector<uint8_t> GimbalTelemetryStream(size_t frameCount) {
  std::vector<uint8_t> out;
  out.reserve(frameCount * 32);
  TMavMessage msg;
  for (size_t i = 0; i < frameCount; ++i) {
    const uint8_t seq = static_cast<uint8_t>(i);
    if (i % 25 == 12) {
      StartFrame(msg, kMavHeartbeat, seq, kMavCompIdGimbal);
      msg.Bytes[kMavHeaderLen + 4] = 26;  // MAV_TYPE_GIMBAL
      msg.Bytes[kMavHeaderLen + 5] = 8;   // MAV_AUTOPILOT_INVALID
      msg.Bytes[kMavHeaderLen + 7] = 4;   // MAV_STATE_ACTIVE
      msg.Bytes[kMavHeaderLen + 8] = 3;   // mavlink_version
      FinishFrame(msg);
    } else {
      // 50 Hz reports of a gimbal sweeping slowly.
      const float t = static_cast<float>(i) * 0.02f;
      StartFrame(msg, kMavMountOrientation, seq, kMavCompIdGimbal);
      const uint32_t bootMs = static_cast<uint32_t>(i * 20);
      std::memcpy(&msg.Bytes[kMavHeaderLen], &bootMs, sizeof bootMs);
      PutFloat(msg, 4, 0.5f * t);
      PutFloat(msg, 8, -30.0f + 0.25f * t);
      PutFloat(msg, 12, 180.0f - t);
      PutFloat(msg, 16, 0.0f);
      FinishFrame(msg);
    }
    if (i % 50 == 49) msg.Bytes[kMavHeaderLen + 2] ^= 0x10;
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
