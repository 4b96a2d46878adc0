// The little-endian field readers at any position and for any payload length,
// including lengths no received frame can have, and the message codecs that
// read the same payloads.
//
// Input: bytes 0-1 the record's Len, bytes 2-5 a position, the rest the frame
// bytes. Every reader must agree with a byte-wise reading in which a byte
// outside the payload (or the record) is 0; every codec's field must agree
// with the reader at its position, and survive encoding again.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "gimbal_control.h"
#include "gimbal_service.h"
#include "heartbeat.h"
#include "mav_def.h"
#include "mount_orientation.h"

namespace {

uint8_t ByteAt(const TMavMessage& msg, int64_t pos) {
  const int64_t end = kMavHeaderLen + static_cast<int64_t>(msg.Len);
  if (pos < 0 || pos >= end || pos >= kMavMaxFrame) return 0;
  return msg.Bytes[static_cast<size_t>(pos)];
}

void CheckReadersAt(const TMavMessage& msg, int32_t pos) {
  uint32_t expected = 0;
  for (int i = 3; i >= 0; --i) expected = (expected << 8) | ByteAt(msg, int64_t{pos} + i);
  FUZZ_CHECK(ReadUInt32(msg, pos) == expected);
  FUZZ_CHECK(ReadUInt16(msg, pos) == (expected & 0xFFFF));
  FUZZ_CHECK(ReadInt16(msg, pos) == static_cast<int16_t>(expected & 0xFFFF));
  const float f = ReadFloat(msg, pos);
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  FUZZ_CHECK(bits == expected);
}

uint32_t Bits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Frame position of payload offset k.
constexpr int32_t At(int32_t k) {
  return kMavHeaderLen + k;
}

void CheckCodecs(const TMavMessage& msg) {
  const std::span<const uint8_t> payload = PayloadOf(msg);

  const MountOrientation o = DecodeMountOrientation(payload);
  FUZZ_CHECK(o.timeBootMs == ReadUInt32(msg, At(0)));
  FUZZ_CHECK(Bits(o.roll) == ReadUInt32(msg, At(4)) && Bits(o.pitch) == ReadUInt32(msg, At(8)));
  FUZZ_CHECK(Bits(o.yaw) == ReadUInt32(msg, At(12)));
  FUZZ_CHECK(Bits(o.yawAbsolute) == ReadUInt32(msg, At(16)));

  const GimbalPowerReport power = DecodeGimbalPowerReport(payload);
  FUZZ_CHECK(power.centivolts == ReadUInt16(msg, At(5)) &&
             power.milliamps == ReadUInt16(msg, At(9)));
  FUZZ_CHECK(power.encoderP == ReadInt16(msg, At(11)) && power.encoderR == ReadInt16(msg, At(13)));
  FUZZ_CHECK(power.encoderY == ReadInt16(msg, At(15)));
  FUZZ_CHECK(DecodeGimbalTemperatureReport(payload).centidegrees == ReadUInt16(msg, At(29)));
  FUZZ_CHECK(GimbalServiceType(payload) == (ReadUInt16(msg, At(0)) & 0xFF));

  const GimbalControl control = DecodeGimbalControl(payload);
  FUZZ_CHECK(control.pan == ReadUInt16(msg, At(14)) && control.tilt == ReadUInt16(msg, At(16)));
  FUZZ_CHECK(control.slot9 == ReadUInt16(msg, At(18)) && control.slot12 == ReadUInt16(msg, At(24)));
  FUZZ_CHECK(control.panMode == ReadUInt16(msg, At(20)));
  FUZZ_CHECK(control.tiltMode == ReadUInt16(msg, At(22)));

  const Heartbeat heartbeat = DecodeHeartbeat(payload);
  FUZZ_CHECK(heartbeat.customMode == ReadUInt32(msg, At(0)));
  FUZZ_CHECK(heartbeat.mavlinkVersion == (ReadUInt16(msg, At(8)) & 0xFF));

  // Whatever was read goes back into a payload and reads the same again.
  std::vector<uint8_t> again(50, 0);
  EncodeMountOrientation(o, again);
  const MountOrientation o2 = DecodeMountOrientation(again);
  FUZZ_CHECK(o2.timeBootMs == o.timeBootMs && Bits(o2.yawAbsolute) == Bits(o.yawAbsolute));
  again.assign(50, 0);
  EncodeGimbalPowerReport(power, again);
  const GimbalPowerReport power2 = DecodeGimbalPowerReport(again);
  FUZZ_CHECK(power2.centivolts == power.centivolts && power2.encoderY == power.encoderY);
  const GimbalTextReport text = DecodeGimbalTextReport(payload);
  again.assign(50, 0);
  EncodeGimbalTextReport(text, again);
  const GimbalTextReport text2 = DecodeGimbalTextReport(again);
  FUZZ_CHECK(text2.type == text.type);
  // The text is cut to the room of a full-length payload, and padded with its zeros.
  const size_t common = std::min(text.text.size(), text2.text.size());
  FUZZ_CHECK(text2.text.compare(0, common, text.text, 0, common) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  TMavMessage msg;
  msg.Len = static_cast<uint16_t>(data[0] | (data[1] << 8));
  int32_t pos = 0;
  std::memcpy(&pos, data + 2, sizeof pos);
  const size_t frameBytes = size - 6 < msg.Bytes.size() ? size - 6 : msg.Bytes.size();
  std::memcpy(msg.Bytes.data(), data + 6, frameBytes);

  CheckReadersAt(msg, pos);
  for (int32_t edge : {INT32_MIN, INT32_MIN + 1, -4, -1, INT32_MAX - 3, INT32_MAX - 1, INT32_MAX}) {
    CheckReadersAt(msg, edge);
  }
  // Every position that straddles the record's start, the payload's end or the
  // record's end.
  const int32_t payloadEnd = kMavHeaderLen + msg.Len;
  for (int32_t edge : {0, payloadEnd, kMavMaxFrame}) {
    for (int32_t p = edge - 4; p <= edge + 1; ++p) CheckReadersAt(msg, p);
  }
  CheckCodecs(msg);
  return 0;
}
