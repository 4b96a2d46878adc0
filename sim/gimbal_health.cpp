/*
 * Derives the simulated gimbal's sensor readings from constants fixed here. PowerAt sums idle,
 * capped motion and test currents, takes the source-resistance drop off the supply, rounds to
 * centivolts and milliamps, and fills the encoder fields through EncoderCounts. TemperatureAt
 * follows an exponential warm-up from the time since boot. No state is kept between calls.
 */
#include "gimbal_health.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSupplyVolts = 12.10;
constexpr double kSourceOhms = 0.3;
constexpr double kIdleMilliamps = 210;
constexpr double kMilliampsPerDegPerSec = 6;
constexpr double kMotionMilliampsMax = 600;
constexpr double kTestMilliamps = 450;
constexpr double kCountsPerTurn = 16384;
constexpr double kColdCelsius = 31.5;
constexpr double kWarmCelsius = 46.0;
constexpr double kWarmUpSeconds = 600;
}  // namespace

int16_t EncoderCounts(double degrees) {
  // For example, 90 degrees gives 90 / 360 * 16384 = 4096 counts; angles beyond about ±720 degrees
  // saturate at the int16 limits.
  const double counts = std::round(degrees / 360.0 * kCountsPerTurn);
  return static_cast<int16_t>(std::clamp(counts, -32768.0, 32767.0));
}

GimbalPowerReport PowerAt(const GimbalAttitude& attitude, double motionDegPerSec,
                          bool motorTestRunning) {
  // At 50 deg/s with a test running: 210 + min(600, 300) + 450 = 960 mA, so 12.10 - 0.3 * 0.96 =
  // 11.812 V, reported as 1181 centivolts.
  double milliamps =
      kIdleMilliamps + std::min(kMotionMilliampsMax, kMilliampsPerDegPerSec * motionDegPerSec);
  if (motorTestRunning) milliamps += kTestMilliamps;
  const double volts = kSupplyVolts - kSourceOhms * milliamps / 1000.0;
  GimbalPowerReport power;
  power.centivolts = static_cast<uint16_t>(std::lround(volts * 100));
  power.milliamps = static_cast<uint16_t>(std::lround(milliamps));
  power.encoderP = EncoderCounts(attitude.pitch);
  power.encoderR = EncoderCounts(attitude.roll);
  power.encoderY = EncoderCounts(attitude.yaw);
  return power;
}

uint16_t TemperatureAt(double secondsSinceBoot) {
  // Negative times count as boot, which gives 3150.
  const double t = std::max(0.0, secondsSinceBoot);
  // At 600 s the reading is 46 - 14.5 * e^-1 ≈ 40.67 C, reported as 4067.
  const double celsius =
      kWarmCelsius - (kWarmCelsius - kColdCelsius) * std::exp(-t / kWarmUpSeconds);
  return static_cast<uint16_t>(std::lround(celsius * 100));
}
