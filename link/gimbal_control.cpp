/*
 * Packs and unpacks the gimbal control payload as thirteen little 16-bit slots, each at twice its
 * index in bytes. Encoding writes every slot, zeroing 0 to 6, and decoding reads only the six
 * named ones; ReadGimbalControl filters frames before decoding.
 */
#include "gimbal_control.h"

#include "mav_messages.h"
#include "payload_fields.h"

using namespace payload_fields;

namespace {
constexpr int kSlotCount = 13;
// Byte offset of slot k: slot 7 (pan) starts at byte 14, slot 12 at byte 24, so thirteen slots
// fill 26 bytes.
constexpr size_t Slot(int k) {
  return static_cast<size_t>(2 * k);
}
constexpr int kPan = 7;
constexpr int kTilt = 8;
constexpr int kSlot9 = 9;
constexpr int kPanMode = 10;
constexpr int kTiltMode = 11;
constexpr int kSlot12 = 12;
}  // namespace

void EncodeGimbalControl(const GimbalControl& control, std::span<uint8_t> payload) {
  for (int k = 0; k < kPan; ++k) PutU16(payload, Slot(k), 0);
  PutU16(payload, Slot(kPan), control.pan);
  PutU16(payload, Slot(kTilt), control.tilt);
  PutU16(payload, Slot(kSlot9), control.slot9);
  PutU16(payload, Slot(kPanMode), control.panMode);
  PutU16(payload, Slot(kTiltMode), control.tiltMode);
  PutU16(payload, Slot(kSlot12), control.slot12);
  // Fails the build if slot 12 is ever not the last of the thirteen slots.
  static_assert(kSlot12 + 1 == kSlotCount);
}

GimbalControl DecodeGimbalControl(std::span<const uint8_t> payload) {
  GimbalControl control;
  control.pan = GetU16(payload, Slot(kPan));
  control.tilt = GetU16(payload, Slot(kTilt));
  control.slot9 = GetU16(payload, Slot(kSlot9));
  control.panMode = GetU16(payload, Slot(kPanMode));
  control.tiltMode = GetU16(payload, Slot(kTiltMode));
  control.slot12 = GetU16(payload, Slot(kSlot12));
  return control;
}

bool ReadGimbalControl(const TMavMessage& msg, GimbalControl& control) {
  // On false the caller's control is left as it was.
  if (!msg.Valid || msg.MsgId != kMavGimbalControl.id) return false;
  control = DecodeGimbalControl(PayloadOf(msg));
  return true;
}
