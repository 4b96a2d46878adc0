// The gimbal service message (id 5002), both ways. Payload byte 0 is the
// command code in a tool's request and the report type in the gimbal's
// answer; the rest of the payload depends on that type. Typed values and
// their payload encodings; pure functions over bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mav_def.h"

// Report types the gimbal sends (payload byte 0).
inline constexpr uint8_t kTemperatureReport = 5;
inline constexpr uint8_t kPowerReport = 6;
inline constexpr uint8_t kProgressText = 14;     // what runs now
inline constexpr uint8_t kResultText = 15;       // how it ended
inline constexpr uint8_t kDiagnosticReport = 7;  // a type the tools do not list
inline constexpr uint8_t kInfoText = 254;

// Where the text of a text report starts in the payload.
inline constexpr size_t kProgressTextOffset = 9;  // types 14 and 15
inline constexpr size_t kInfoTextOffset = 1;      // type 254

// A tool's request: one command code, the rest of the payload zero.
struct GimbalCommand {
  uint8_t code = 0;
};

// Type 6.
struct GimbalPowerReport {
  uint16_t centivolts = 0;  // supply voltage in hundredths of a volt
  uint16_t milliamps = 0;
  int16_t encoderP = 0;
  int16_t encoderR = 0;
  int16_t encoderY = 0;
};

// Type 7: the control loop's state. The tools do not list this type; the
// simulated gimbal sends it to show how they cope.
struct GimbalDiagnosticReport {
  uint32_t timeBootMs = 0;
  uint16_t loopPeriodUs = 1000;
  uint8_t motorsPowered = 0x07;  // bits for P, R and Y
};

// Type 5.
struct GimbalTemperatureReport {
  uint16_t centidegrees = 0;  // hundredths of a degree Celsius
};

// What a progress or result text (types 14, 15) is about.
struct GimbalProgress {
  uint8_t commandCode = 0;
  uint32_t timeBootMs = 0;
  uint8_t percent = 0;
};

// Types 14, 15 and 254. The text holds the payload bytes from the type's
// text offset to the end, as they stand (zeros and all).
struct GimbalTextReport {
  uint8_t type = kInfoText;
  GimbalProgress progress;  // types 14 and 15 only
  std::string text;
};

// Payload byte 0: the command code or report type (0 for an empty payload).
uint8_t GimbalServiceType(std::span<const uint8_t> payload);
// Where a text report of this type has its text.
size_t GimbalTextOffset(uint8_t type);

// Encoders write into a payload of the message's full length (50 bytes) that
// starts as zeros; a text longer than the room left is cut.
void EncodeGimbalCommand(const GimbalCommand& command, std::span<uint8_t> payload);
void EncodeGimbalPowerReport(const GimbalPowerReport& report, std::span<uint8_t> payload);
void EncodeGimbalTemperatureReport(const GimbalTemperatureReport& report,
                                   std::span<uint8_t> payload);
void EncodeGimbalTextReport(const GimbalTextReport& report, std::span<uint8_t> payload);
void EncodeGimbalDiagnosticReport(const GimbalDiagnosticReport& report, std::span<uint8_t> payload);

// Decoders read a received payload; bytes missing at its end read as 0, and
// a text ends where the payload ends. They do not check the type byte.
GimbalCommand DecodeGimbalCommand(std::span<const uint8_t> payload);
GimbalPowerReport DecodeGimbalPowerReport(std::span<const uint8_t> payload);
GimbalTemperatureReport DecodeGimbalTemperatureReport(std::span<const uint8_t> payload);
GimbalTextReport DecodeGimbalTextReport(std::span<const uint8_t> payload);
GimbalDiagnosticReport DecodeGimbalDiagnosticReport(std::span<const uint8_t> payload);

// The command code of a valid gimbal service frame; false for any other frame.
bool ReadGimbalCommand(const TMavMessage& msg, GimbalCommand& command);
