// A calibration run as files: the report a technician reads (plain text) and
// the state beside it that lets a later gimcal continue the run. Both are
// made here from the run; the state is read back here too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "calibration_run.h"

// "2026-12-17 09:15:02" in local time.
std::string LocalDateTime(int64_t wallMs);
// "09:15:02" in local time.
std::string LocalTime(int64_t wallMs);

// The report: tool, times, port, the gimbal's version replies, each step with
// its history, the power cycle, the last values and the note. `tool` names
// the program and its version; `writtenWallMs` is when the text is made.
std::string CalibrationReportText(const CalibrationRun& run, const std::string& tool,
                                  int64_t writtenWallMs);

// The run's state as lines of text, and back. Nothing on a bad file.
std::string CalibrationStateText(const CalibrationRun::Stored& stored);
std::optional<CalibrationRun::Stored> ParseCalibrationState(const std::string& text);
// The status a state text starts with; head may be only the text's first
// bytes. nullopt when it is not a state text.
std::optional<CalibrationRun::Status> CalibrationStateStatus(const std::string& head);
