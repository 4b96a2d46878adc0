// The latest values the gimbal reported, kept between two display ticks.
// Frames arrive far faster than a screen can usefully change, so the dispatch
// only records here; the window's display tick then takes the texts that
// differ from what is on screen, and the log lines that arrived, in order.
// Free of Qt, like the dispatch that feeds it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gimbal_dispatch.h"

// What a display tick can change: the boot-time label and the value cells.
enum class ValueSlot {
  kBootTime,
  kAngleX,
  kAngleY,
  kAngleZ,
  kEncodeP,
  kEncodeR,
  kEncodeY,
  kVoltage,
  kCurrent,
  kTemperature,
};
inline constexpr int kValueSlotCount = 10;

class LatestGimbalValues : public GimbalDisplay {
 public:
  struct Change {
    ValueSlot slot;
    std::string text;
  };

  // GimbalDisplay: remembers the values; the texts are made on the tick.
  void ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch, float yaw) override;
  void ShowGimbalTemperature(double celsius) override;
  void ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP, int16_t encoderR,
                       int16_t encoderY) override;
  void AppendGimbalText(const std::string& text) override;

  // True when a value or a line arrived since the last Take.
  bool HasPending() const {
    return orientationFresh_ || temperatureFresh_ || powerFresh_ || !lines_.empty();
  }
  // The texts of the latest values that differ from those last taken, in slot
  // order; from now on they count as shown.
  std::vector<Change> TakeChanges();
  // The log lines that arrived since the last call, in order.
  std::vector<std::string> TakeLines();
  // The screen was blanked: the given slots show nothing now.
  void MarkBlank(ValueSlot first, ValueSlot last);
  // Forgets the log lines not yet taken.
  void DropLines() { lines_.clear(); }

 private:
  void Offer(ValueSlot slot, std::string text, std::vector<Change>& changes);

  uint32_t timeBootMs_ = 0;
  float roll_ = 0, pitch_ = 0, yaw_ = 0;
  double celsius_ = 0, volts_ = 0;
  uint16_t milliamps_ = 0;
  int16_t encoderP_ = 0, encoderR_ = 0, encoderY_ = 0;
  bool orientationFresh_ = false, temperatureFresh_ = false, powerFresh_ = false;
  std::vector<std::string> lines_;
  std::array<std::string, kValueSlotCount> shown_;
};
