// What a received frame changes on gimcal's screen: routing by message id and,
// for the gimbal service message, by the gimbal message type in payload byte 0.
// Free of Qt: the window is reached through GimbalDisplay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mav_def.h"
#include "mav_messages.h"

// The display operations the dispatch calls with decoded values.
class GimbalDisplay {
 public:
  virtual ~GimbalDisplay() = default;
  virtual void ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch, float yaw) = 0;
  // Degrees Celsius, a whole number of hundredths.
  virtual void ShowGimbalTemperature(double celsius) = 0;
  // Volts as a whole number of hundredths; milliamperes; encoder values.
  virtual void ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP, int16_t encoderR,
                               int16_t encoderY) = 0;
  virtual void AppendGimbalText(const std::string& text) = 0;
};

// What the dispatch does with one gimbal message type.
enum class GimbalReport {
  kIgnored,      // known types that show nothing
  kTemperature,  // type 5
  kPower,        // type 6
  kTextAt9,      // types 14, 15
  kTextAt1,      // type 254
  kUnlisted,     // reported as one line in the text log
};

GimbalReport ClassifyGimbalType(uint8_t type);

// Bytes 10, 13 and 32..127 of the payload from `offset` to its end; all other
// bytes are left out, and a zero byte does not end the text.
std::string ExtractPrintableText(const TMavMessage& msg, int offset);

// A text report (gimbal message type 14, 15 or 254): its type and its text as
// the text log shows it.
struct GimbalTextLine {
  uint8_t type = 0;
  std::string text;
};
// The text report a valid frame carries; nothing for any other frame.
std::optional<GimbalTextLine> GimbalTextOf(const TMavMessage& msg);

// "Unknown message ID: 0x1E   = 30"
std::string UnknownMessageLine(uint32_t msgId);
// "Unknown gimbal message type: 0x07   = 7"
std::string UnknownGimbalTypeLine(uint8_t type);

// For one valid frame.
void DispatchMessage(const TMavMessage& msg, GimbalDisplay& display);
// For one valid gimbal service message.
void DispatchGimbalMessage(const TMavMessage& msg, GimbalDisplay& display);
