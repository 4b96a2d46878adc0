// How gimcal writes the values it shows. Independent of the user's locale:
// a full stop as decimal separator, no digit grouping.
#pragma once

#include <cstdint>
#include <string>

// Rounded to two decimals, half away from zero: "0.50", "-12.30". Rounds the
// exact binary value, so the float nearest 1.005 (just below it) gives "1.00".
// A result of zero has no sign. Not-a-number shows as "NaN", the
// infinities as "Inf" and "-Inf".
std::string FixedTwoDecimals(double value);

// "12.34V" for 12.34.
std::string VoltsText(double volts);
// "65535mA".
std::string MilliampsText(uint16_t milliamps);
// "25.00°C" (degree sign U+00B0, UTF-8).
std::string CelsiusText(double celsius);
// "-32768".
std::string EncoderText(int16_t value);
// "hh:nn:ss.zzz" of the time since boot; whole days are dropped.
std::string BootTimeText(uint32_t timeBootMs);
