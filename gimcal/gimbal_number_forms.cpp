#include "gimbal_number_forms.h"

#include <cmath>
#include <cstdio>

std::string FixedTwoDecimals(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  // The extended type holds a double times 100 exactly (53 + 7 bits of
  // mantissa), so the rounding decides on the true value, not on a product
  // that was itself rounded.
  const long double hundredths = std::round(static_cast<long double>(value) * 100.0L);
  char digits[400];
  // An integer value: printed exactly, no decimal point, so no locale at work.
  std::snprintf(digits, sizeof digits, "%.0Lf", std::fabs(hundredths));
  std::string whole(digits);
  if (whole.size() < 3) whole.insert(0, 3 - whole.size(), '0');
  std::string text = hundredths < 0 ? "-" : "";
  text += whole.substr(0, whole.size() - 2);
  text += '.';
  text += whole.substr(whole.size() - 2);
  return text;
}

std::string VoltsText(double volts) {
  return FixedTwoDecimals(volts) + "V";
}

std::string MilliampsText(uint16_t milliamps) {
  return std::to_string(milliamps) + "mA";
}

std::string CelsiusText(double celsius) {
  return FixedTwoDecimals(celsius) + "\u00B0C";
}

std::string EncoderText(int16_t value) {
  return std::to_string(value);
}

std::string BootTimeText(uint32_t timeBootMs) {
  constexpr uint32_t kDayMs = 86'400'000;
  const uint32_t t = timeBootMs % kDayMs;
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", t / 3'600'000, (t / 60'000) % 60,
                (t / 1000) % 60, t % 1000);
  return text;
}
