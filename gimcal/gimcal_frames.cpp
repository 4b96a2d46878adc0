#include "gimcal_frames.h"

#include "frame_encoder.h"

namespace {
constexpr int kSeqPos = 4;
constexpr int kMsgIdPos = 7;
constexpr int kHeartbeatVersionPos = kMavHeaderLen + 8;  // mavlink_version
constexpr uint8_t kMavlinkVersion = 3;
}  // namespace

void BuildHeartbeatFrame(TMavMessage& msg, uint8_t seq) {
  StartFrame(msg, kHeartbeatPayloadLen);
  msg.Bytes[kSeqPos] = seq;
  msg.Bytes[kHeartbeatVersionPos] = kMavlinkVersion;
  msg.MsgId = 0;
  FinishFrame(msg, kMavHeaderLen, kHeartbeatCrcExtra);
}

void BuildCommandFrame(TMavMessage& msg, uint8_t seq, uint8_t code) {
  StartFrame(msg, kGimbalServicePayloadLen);
  msg.Bytes[kSeqPos] = seq;
  WriteUInt16(msg, kMsgIdPos, static_cast<uint16_t>(kGimbalServiceMsgId));
  msg.MsgId = kGimbalServiceMsgId;
  msg.Bytes[kMavHeaderLen] = code;
  FinishFrame(msg, kMavHeaderLen, kGimbalServiceCrcExtra);
}
