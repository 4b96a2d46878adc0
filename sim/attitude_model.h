// How the simulated gimbal's head moves under the flight controller's
// set-points (message 5000). Pure: time passes only through Step.
//
// Tilt (slot 8, 800..3412; slot 11 the mode):
//   2100 angle:    pitch goes to -90 + (tilt - 800) * 135 / 2612 degrees
//                  (800 = straight down, 3412 = 45 up), at most 60 deg/s.
//   3000 velocity: pitch turns at (tilt - 2106) / 1306 * 30 deg/s
//                  (20 counts around 2106 hold still), stopping at -90 and +45.
// Pan (slot 7, 0..4096, 2048 centre; slot 10 the mode):
//   830 follow/pan: yaw goes to (2048 - pan) * 180 / 2048 degrees relative to
//                  the vehicle, at most 60 deg/s; at the centre value (+-16) it
//                  follows the vehicle, drifting back to 0 at 15 deg/s.
//   3000 global:   yaw goes to the same angle as an earth-fixed heading, at
//                  most 60 deg/s.
// Any other mode value holds that axis where it is. Before the first control
// message the head holds 0/0. Roll stays level with a small stabiliser wobble.
#pragma once

#include <cstdint>

#include "gimbal_frames.h"

struct GimbalAttitude {
  double roll = 0;   // degrees
  double pitch = 0;  // degrees, up positive
  double yaw = 0;    // degrees relative to the vehicle, right positive
};

// Pitch for a tilt value in angle mode; values outside 800..3412 are clamped.
double TiltToPitch(uint16_t tilt);
// Yaw for a pan value: 0 -> +180, 2048 -> 0, 4096 -> -180.
double PanToYaw(uint16_t pan);

class AttitudeModel {
 public:
  void SetControl(const GimbalControl& control);
  // Moves the head for the given time.
  void Step(double seconds);
  // Back to the state after power-on.
  void Reset() { *this = AttitudeModel(); }

  const GimbalAttitude& attitude() const { return attitude_; }
  // How fast the head turned in the last step, degrees per second (both axes).
  double motionSpeed() const { return motionSpeed_; }

 private:
  GimbalAttitude attitude_;
  GimbalControl control_;
  bool controlled_ = false;
  double clock_ = 0;  // seconds of Step, for the wobble
  double motionSpeed_ = 0;
};
