// The simulated gimbal's sensor readings: supply, motor current, encoders and
// board temperature. Pure functions of the head's state and the time since boot.
//
// Supply 12.10 V sagging 0.3 V per ampere drawn; 210 mA at rest, 6 mA more per
// deg/s of head motion (up to 600 mA) and 450 mA more while a motor or
// vibration test runs; encoders are 14-bit (16384 counts per turn) of pitch,
// roll and yaw; the board warms from 31.5 C towards 46 C with a ten-minute
// time constant.
#pragma once

#include <cstdint>

#include "attitude_model.h"
#include "gimbal_frames.h"

GimbalPowerReport PowerAt(const GimbalAttitude& attitude, double motionDegPerSec,
                          bool motorTestRunning);

uint16_t TemperatureAt(double secondsSinceBoot);  // hundredths of a degree Celsius

// Encoder counts for an angle in degrees.
int16_t EncoderCounts(double degrees);
