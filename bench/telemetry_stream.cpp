/*
 * Builds a synthetic byte stream of gimbal telemetry and decodes it in chunks, for timing the
 * frame decoder. GimbalTelemetryStream seals MOUNT_ORIENTATION frames with a heartbeat among every
 * 25 and damages every 50th frame. DecodeStream then feeds those bytes to one FrameDecoder in
 * fixed-size pieces and returns its valid and invalid counts.
 */
#include "telemetry_stream.h"

#include "frame_decoder.h"
#include "frame_encoder.h"
#include "heartbeat.h"
#include "mount_orientation.h"

namespace {

void Append(std::vector<uint8_t>& out, const TMavMessage& msg) {
  out.insert(out.end(), msg.Bytes.begin(), msg.Bytes.begin() + FrameSize(msg));
}

}  // namespace

std::vector<uint8_t> GimbalTelemetryStream(size_t frameCount) {
  std::vector<uint8_t> out;
  // Sized at 32 bytes a frame; this only reserves, so frames of other sizes still fit.
  out.reserve(frameCount * 32);
  Heartbeat heartbeat;
  heartbeat.type = 26;         // MAV_TYPE_GIMBAL
  heartbeat.autopilot = 8;     // MAV_AUTOPILOT_INVALID
  heartbeat.systemStatus = 4;  // MAV_STATE_ACTIVE
  TMavMessage msg;
  for (size_t i = 0; i < frameCount; ++i) {
    const uint8_t seq = static_cast<uint8_t>(i);
    // Frames 12, 37, 62 and so on are heartbeats: one in 25.
    if (i % 25 == 12) {
      StartFrame(msg, kMavHeartbeat, seq, kMavCompIdGimbal);
      EncodeHeartbeat(heartbeat, PayloadOf(msg));
    } else {
      // 50 Hz reports of a gimbal sweeping slowly.
      const float t = static_cast<float>(i) * 0.02f;
      StartFrame(msg, kMavMountOrientation, seq, kMavCompIdGimbal);
      const MountOrientation orientation{static_cast<uint32_t>(i * 20), 0.5f * t,
                                         -30.0f + 0.25f * t, 180.0f - t, 0.0f};
      EncodeMountOrientation(orientation, PayloadOf(msg));
    }
    SealFrame(msg, seq);
    // Frames 49, 99 and so on have i % 25 == 24, so only orientation frames are damaged, and the
    // byte is flipped after SealFrame.
    if (i % 50 == 49) PayloadOf(msg)[2] ^= 0x10;  // damaged on the line
    Append(out, msg);
  }
  return out;
}

DecodeResult DecodeStream(const uint8_t* data, size_t size, size_t chunk) {
  FrameDecoder decoder;
  uint64_t validPayloadBytes = 0;
  for (size_t at = 0; at < size; at += chunk) {
    // The last piece takes what remains: 100 bytes in chunks of 32 go in as 32, 32, 32 and 4.
    const size_t n = size - at < chunk ? size - at : chunk;
    decoder.Feed(data + at, n, [&](const TMavMessage& msg) {
      if (msg.Valid) validPayloadBytes += msg.Len;
    });
  }
  (void)validPayloadBytes;
  return {decoder.counts().valid, decoder.counts().invalid};
}
