/*
 * Converts tilt and pan set-points into pitch and yaw targets and advances the head through time.
 * SetControl stores the latest control; each Step moves pitch and yaw toward targets or at
 * commanded rates, bounded by the elapsed seconds. It then sets roll from a sine of the
 * accumulated clock and records the angular speed. Before SetControl, pitch and yaw stay put.
 */
#include "attitude_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPitchMin = -90;
constexpr double kPitchMax = 45;
constexpr int kTiltMin = 800;
constexpr int kTiltMax = 3412;
constexpr int kTiltCentre = (kTiltMin + kTiltMax) / 2;  // 2106
constexpr int kTiltDeadband = 20;
constexpr double kSlewDegPerSec = 60;
constexpr double kTiltRateMaxDegPerSec = 30;
constexpr int kPanCentre = 2048;
constexpr int kFollowBand = 16;
constexpr double kFollowDegPerSec = 15;
constexpr double kWobbleDeg = 0.15;
constexpr double kWobbleHz = 0.5;
constexpr double kPi = 3.14159265358979323846;

double MoveToward(double value, double target, double maxStep) {
  // Snapping to the target once it is within one step stops the value from overshooting and
  // oscillating around it.
  if (std::abs(target - value) <= maxStep) return target;
  return value + (target > value ? maxStep : -maxStep);
}

}  // namespace

double TiltToPitch(uint16_t tilt) {
  const int clamped = std::clamp<int>(tilt, kTiltMin, kTiltMax);
  // Linear map, e.g. tilt 2106 gives -90 + 1306 * 135 / 2612 = -22.5 degrees.
  return kPitchMin + (clamped - kTiltMin) * (kPitchMax - kPitchMin) / (kTiltMax - kTiltMin);
}

double PanToYaw(uint16_t pan) {
  const int clamped = std::min<int>(pan, 2 * kPanCentre);
  // For example, pan 1024 gives (2048 - 1024) * 180 / 2048 = 90 degrees.
  return (kPanCentre - clamped) * 180.0 / kPanCentre;
}

void AttitudeModel::SetControl(const GimbalControl& control) {
  control_ = control;
  controlled_ = true;
}

void AttitudeModel::Step(double seconds) {
  if (seconds <= 0) return;
  clock_ += seconds;
  const GimbalAttitude before = attitude_;

  if (controlled_) {
    if (control_.tiltMode == kTiltAngleMode) {
      attitude_.pitch =
          MoveToward(attitude_.pitch, TiltToPitch(control_.tilt), kSlewDegPerSec * seconds);
    } else if (control_.tiltMode == kTiltVelocityMode) {
      const int offset = std::clamp<int>(control_.tilt, kTiltMin, kTiltMax) - kTiltCentre;
      // Tilt 2120 gives offset 14, inside the deadband, so pitch holds.
      if (std::abs(offset) > kTiltDeadband) {
        // Tilt 3412 gives 1306 * 30 / 1306 = 30 deg/s.
        const double rate = offset * kTiltRateMaxDegPerSec / (kTiltMax - kTiltCentre);
        attitude_.pitch = std::clamp(attitude_.pitch + rate * seconds, kPitchMin, kPitchMax);
      }
    }

    if (control_.panMode == kPanFollowMode) {
      const bool follow = std::abs(static_cast<int>(control_.pan) - kPanCentre) <= kFollowBand;
      const double speed = follow ? kFollowDegPerSec : kSlewDegPerSec;
      const double target = follow ? 0.0 : PanToYaw(control_.pan);
      attitude_.yaw = MoveToward(attitude_.yaw, target, speed * seconds);
    } else if (control_.panMode == kPanGlobalMode) {
      // The simulated vehicle keeps its heading north, so the earth-fixed
      // heading and the angle to the vehicle are the same.
      attitude_.yaw = MoveToward(attitude_.yaw, PanToYaw(control_.pan), kSlewDegPerSec * seconds);
    }
  }

  attitude_.roll = kWobbleDeg * std::sin(2 * kPi * kWobbleHz * clock_);
  motionSpeed_ =
      (std::abs(attitude_.pitch - before.pitch) + std::abs(attitude_.yaw - before.yaw)) / seconds;
}
