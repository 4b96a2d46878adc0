#include "gimcal_frames.h"

#include "frame_encoder.h"

namespace {
constexpr int kHeartbeatVersionPos = kMavHeaderLen + 8;  // mavlink_version
constexpr uint8_t kMavlinkVersion = 3;
}  // namespace

void BuildHeartbeatFrame(TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kMavHeartbeat, seq);
  msg.Bytes[kHeartbeatVersionPos] = kMavlinkVersion;
  FinishFrame(msg);
}

void BuildCommandFrame(TMavMessage& msg, uint8_t seq, uint8_t code) {
  StartFrame(msg, kMavGimbalService, seq);
  msg.Bytes[kMavHeaderLen] = code;
  FinishFrame(msg);
}
