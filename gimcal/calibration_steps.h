// The guided calibration's steps, in the order the calibration panel lists
// them from top to bottom, with the version query first so the report says
// which gimbal it belongs to. Each command step sends the code of one of the
// window's buttons; the power cycle asks the operator and sends nothing.
#pragma once

#include <array>
#include <cstdint>

enum class StepKind { kCommand, kPowerCycle };

struct CalibrationStep {
  StepKind kind;
  uint8_t code;            // the command code (0 for the power cycle)
  const char* buttonName;  // the button that sends the same code, or the label
  const char* caption;     // the button's (or label's) caption
};

inline constexpr int kCalibrationStepCount = 10;
inline constexpr int kVersionStep = 0;
inline constexpr int kPowerCycleStep = 8;

inline constexpr std::array<CalibrationStep, kCalibrationStepCount> kCalibrationSteps = {{
    {StepKind::kCommand, 24, "btnVersion", "SW versions"},
    {StepKind::kCommand, 13, "btnYawEncErs", "YawEncErase"},
    {StepKind::kCommand, 17, "btnZeroPhaseErs", "ZeroPhaseErs"},
    {StepKind::kCommand, 19, "btnAccErase", "AccErase"},
    {StepKind::kCommand, 21, "btnFrontErs", "FrontErase"},
    {StepKind::kCommand, 12, "btnYawEncCali", "YawEncCali"},
    {StepKind::kCommand, 15, "btnPreFrontCali", "PreFrontCali"},
    {StepKind::kCommand, 16, "btnZeroPhaseCali", "ZeroPhaseCali"},
    {StepKind::kPowerCycle, 0, "lblPowerCycle", "Power cycle cam"},
    {StepKind::kCommand, 18, "btnAccCali", "AccCali"},
}};

// What each command step asks of the gimbal, in the words of the report
// (which stays English, like the gimbal's own texts).
inline constexpr std::array<const char*, kCalibrationStepCount> kStepRequests = {{
    "Read different software version from gimbal firmware",
    "Erase the yaw encoder calibration",
    "Erase the zero-phase calibration",
    "Erase the Acc calibration",
    "Erase the front calibration",
    "Calibrate the yaw encoder",
    "Front pre-calibration",
    "Zero-phase calibration",
    "Disconnect, switch off camera, wait a moment,\nswitch on camera and connect.",
    "Acc calibration",
}};
