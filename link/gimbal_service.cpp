/*
 * Turns the gimbal service message's typed values into payload bytes and back, with byte 0
 * choosing the layout: a command carries only its code there, and each report type writes its own
 * fields at fixed offsets. Text reports of types 14 and 15 put a progress block in bytes 1 to 6
 * and their text from byte 9, while any other type's text starts at byte 1. Every read and write
 * goes through payload_fields, so a short payload reads as zeros and writes past its end are left
 * out.
 */
#include "gimbal_service.h"

#include <algorithm>

#include "mav_messages.h"
#include "payload_fields.h"

using namespace payload_fields;

namespace {
// Byte 0 is shared by every layout: the command code in a request, the report type in an answer.
constexpr size_t kType = 0;
// Power report.
constexpr size_t kVoltage = 5;
// The power encoder does not write bytes 1 to 4 or 7 to 8, so they keep the zeros the payload
// started with.
constexpr size_t kCurrent = 9;
constexpr size_t kEncoderP = 11;
constexpr size_t kEncoderR = 13;
constexpr size_t kEncoderY = 15;
// Temperature report.
constexpr size_t kTemperature = 29;
// Diagnostic report.
constexpr size_t kDiagnosticTime = 1;
// Time since boot takes bytes 1 to 4, the loop period bytes 5 and 6, and the motor bits byte 7.
constexpr size_t kLoopPeriod = 5;
constexpr size_t kMotors = 7;
// Progress and result texts.
constexpr size_t kCommandCode = 1;
// Command code at byte 1, time at 2 to 5, percent at 6; bytes 7 and 8 stay zero ahead of the text
// at 9.
constexpr size_t kTimeBootMs = 2;
constexpr size_t kPercent = 6;

// Only types 14 and 15 carry the progress block; any other type, 254 included, is treated as a
// plain text.
bool HasProgress(uint8_t type) {
  return type == kProgressText || type == kResultText;
}
}  // namespace

uint8_t GimbalServiceType(std::span<const uint8_t> payload) {
  return GetU8(payload, kType);
}

// Example: type 15 gives 9, while type 254 and any unlisted type, such as 7, give 1.
size_t GimbalTextOffset(uint8_t type) {
  return HasProgress(type) ? kProgressTextOffset : kInfoTextOffset;
}

void EncodeGimbalCommand(const GimbalCommand& command, std::span<uint8_t> payload) {
  PutU8(payload, kType, command.code);
}

void EncodeGimbalPowerReport(const GimbalPowerReport& report, std::span<uint8_t> payload) {
  PutU8(payload, kType, kPowerReport);
  PutU16(payload, kVoltage, report.centivolts);
  PutU16(payload, kCurrent, report.milliamps);
  PutI16(payload, kEncoderP, report.encoderP);
  PutI16(payload, kEncoderR, report.encoderR);
  PutI16(payload, kEncoderY, report.encoderY);
}

void EncodeGimbalTemperatureReport(const GimbalTemperatureReport& report,
                                   std::span<uint8_t> payload) {
  PutU8(payload, kType, kTemperatureReport);
  PutU16(payload, kTemperature, report.centidegrees);
}

void EncodeGimbalTextReport(const GimbalTextReport& report, std::span<uint8_t> payload) {
  PutU8(payload, kType, report.type);
  if (HasProgress(report.type)) {
    PutU8(payload, kCommandCode, report.progress.commandCode);
    PutU32(payload, kTimeBootMs, report.progress.timeBootMs);
    PutU8(payload, kPercent, report.progress.percent);
  }
  const size_t from = GimbalTextOffset(report.type);
  // With a 50-byte payload and offset 9, up to 41 text bytes fit. A payload no longer than the
  // offset gets no text, which also keeps the subtraction below from wrapping.
  if (from >= payload.size()) return;
  const size_t count = std::min(report.text.size(), payload.size() - from);
  std::copy_n(report.text.begin(), count, payload.begin() + static_cast<ptrdiff_t>(from));
}

void EncodeGimbalDiagnosticReport(const GimbalDiagnosticReport& report,
                                  std::span<uint8_t> payload) {
  PutU8(payload, kType, kDiagnosticReport);
  PutU32(payload, kDiagnosticTime, report.timeBootMs);
  PutU16(payload, kLoopPeriod, report.loopPeriodUs);
  PutU8(payload, kMotors, report.motorsPowered);
}

GimbalCommand DecodeGimbalCommand(std::span<const uint8_t> payload) {
  return {GetU8(payload, kType)};
}

GimbalPowerReport DecodeGimbalPowerReport(std::span<const uint8_t> payload) {
  GimbalPowerReport report;
  report.centivolts = GetU16(payload, kVoltage);
  report.milliamps = GetU16(payload, kCurrent);
  report.encoderP = GetI16(payload, kEncoderP);
  report.encoderR = GetI16(payload, kEncoderR);
  report.encoderY = GetI16(payload, kEncoderY);
  return report;
}

GimbalTemperatureReport DecodeGimbalTemperatureReport(std::span<const uint8_t> payload) {
  return {GetU16(payload, kTemperature)};
}

GimbalTextReport DecodeGimbalTextReport(std::span<const uint8_t> payload) {
  GimbalTextReport report;
  report.type = GetU8(payload, kType);
  if (HasProgress(report.type)) {
    report.progress.commandCode = GetU8(payload, kCommandCode);
    report.progress.timeBootMs = GetU32(payload, kTimeBootMs);
    report.progress.percent = GetU8(payload, kPercent);
  }
  const size_t from = GimbalTextOffset(report.type);
  // The text takes every byte to the payload's end, trailing zeros included, so a 50-byte type-254
  // payload gives a 49-byte text. An empty payload reads as type 0, so its text starts at 1 and
  // stays empty.
  if (from < payload.size())
    report.text.assign(payload.begin() + static_cast<ptrdiff_t>(from), payload.end());
  return report;
}

// Byte 0 is not read; the bytes are taken as the type-7 layout whatever they hold.
GimbalDiagnosticReport DecodeGimbalDiagnosticReport(std::span<const uint8_t> payload) {
  GimbalDiagnosticReport report;
  report.timeBootMs = GetU32(payload, kDiagnosticTime);
  report.loopPeriodUs = GetU16(payload, kLoopPeriod);
  report.motorsPowered = GetU8(payload, kMotors);
  return report;
}

// A frame that is not valid or has another id leaves command untouched; otherwise payload byte 0
// becomes the code.
bool ReadGimbalCommand(const TMavMessage& msg, GimbalCommand& command) {
  if (!msg.Valid || msg.MsgId != kMavGimbalService.id) return false;
  command = DecodeGimbalCommand(PayloadOf(msg));
  return true;
}
