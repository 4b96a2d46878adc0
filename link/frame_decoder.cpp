/*
 * Fills a received frame's length and 24-bit message id, checks its checksum, and takes its ids
 * only when valid.
 */
#include "frame_decoder.h"

void ValidateReceivedFrame(TMavMessage& msg) {
  msg.Len = msg.Bytes[1];
  msg.MsgId = (msg.Bytes[7] | (msg.Bytes[8] << 8) | (msg.Bytes[9] << 16)) & 0xFFFFFFu;
  msg.Valid = CrcCheck(msg, kMavHeaderLen, 1, true, GetCrcExtra(static_cast<int32_t>(msg.MsgId)));
  if (msg.Valid) {
    msg.SysId = msg.Bytes[5];
    msg.CompId = msg.Bytes[6];
  }
}
