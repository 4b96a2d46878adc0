/*
 * Keeps the gimbal's latest reported numbers between display ticks and turns them into screen
 * texts only when the tick asks. Each Show method stores its numbers and sets one fresh flag for
 * its group. TakeChanges formats only the fresh groups and passes each text through Offer, which
 * compares it with the last text taken for that slot and keeps only real changes. MarkBlank makes
 * the next text for the blanked slots count as new, and TakeLines hands over the queued log lines.
 */
#include "latest_values.h"

#include "gimbal_number_forms.h"

void LatestGimbalValues::ShowMountOrientation(uint32_t timeBootMs, float roll, float pitch,
                                              float yaw) {
  timeBootMs_ = timeBootMs;
  roll_ = roll;
  pitch_ = pitch;
  yaw_ = yaw;
  orientationFresh_ = true;
}

void LatestGimbalValues::ShowGimbalTemperature(double celsius) {
  celsius_ = celsius;
  temperatureFresh_ = true;
}

void LatestGimbalValues::ShowGimbalPower(double volts, uint16_t milliamps, int16_t encoderP,
                                         int16_t encoderR, int16_t encoderY) {
  volts_ = volts;
  milliamps_ = milliamps;
  encoderP_ = encoderP;
  encoderR_ = encoderR;
  encoderY_ = encoderY;
  powerFresh_ = true;
}

void LatestGimbalValues::AppendGimbalText(const std::string& text) {
  lines_.push_back(text);
}

// shown_ is indexed by the slot's enum value; an equal text is dropped so an unchanged cell is not
// redrawn, while after MarkBlank the stored text is empty and any non-empty text passes.
void LatestGimbalValues::Offer(ValueSlot slot, std::string text, std::vector<Change>& changes) {
  std::string& shown = shown_[static_cast<size_t>(slot)];
  if (shown == text) return;
  shown = text;
  changes.push_back({slot, std::move(text)});
}

std::vector<LatestGimbalValues::Change> LatestGimbalValues::TakeChanges() {
  std::vector<Change> changes;
  // Only what arrived since the last tick is formatted: a value that was not
  // reported again is still on screen as it was.
  if (orientationFresh_) {
    Offer(ValueSlot::kBootTime, BootTimeText(timeBootMs_), changes);
    Offer(ValueSlot::kAngleX, FixedTwoDecimals(pitch_), changes);
    Offer(ValueSlot::kAngleY, FixedTwoDecimals(roll_), changes);
    Offer(ValueSlot::kAngleZ, FixedTwoDecimals(yaw_), changes);
  }
  if (powerFresh_) {
    Offer(ValueSlot::kEncodeP, EncoderText(encoderP_), changes);
    Offer(ValueSlot::kEncodeR, EncoderText(encoderR_), changes);
    Offer(ValueSlot::kEncodeY, EncoderText(encoderY_), changes);
    Offer(ValueSlot::kVoltage, VoltsText(volts_), changes);
    Offer(ValueSlot::kCurrent, MilliampsText(milliamps_), changes);
  }
  if (temperatureFresh_) Offer(ValueSlot::kTemperature, CelsiusText(celsius_), changes);
  // The flags are cleared only after all three groups are offered, so a value that arrives after
  // this tick stays fresh for the next one.
  orientationFresh_ = temperatureFresh_ = powerFresh_ = false;
  return changes;
}

std::vector<std::string> LatestGimbalValues::TakeLines() {
  std::vector<std::string> lines;
  // The swap hands over the queue and leaves lines_ empty, so HasPending no longer counts these
  // lines.
  lines.swap(lines_);
  return lines;
}

void LatestGimbalValues::MarkBlank(ValueSlot first, ValueSlot last) {
  // The range is inclusive by enum value: kAngleX to kTemperature empties nine slots, and a first
  // after last empties none.
  for (int slot = static_cast<int>(first); slot <= static_cast<int>(last); ++slot) {
    shown_[static_cast<size_t>(slot)].clear();
  }
}
