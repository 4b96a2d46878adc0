/*
 * Maps a service command code to a ServiceAction. The status, version and reboot codes get fixed
 * answers, and each job code gets an action built from its kJobs entry. Each reply carries its
 * delay from the command's arrival, its kind and, for text, a message type and percent. Unknown
 * codes give a default ServiceAction with no replies and an empty job.
 */
#include "service_script.h"

#include "gimbal_frames.h"

namespace {

// Shared by the version reply and BootTexts, so both report the same firmware line.
const char* const kFirmwareLine = "Main controller FW 2.4.1 build 0417";

// One calibration or test: durationMs becomes both busyMs and the delay of the final reply.
struct Job {
  uint8_t code;
  const char* name;
  int durationMs;
  bool motorTest;
  const char* started;
  const char* halfway;  // nullptr for jobs too quick to report progress
  const char* done;
};

// Erases are quick flash writes; calibrations and tests take seconds and
// report half-way.
const Job kJobs[] = {
    {13, "yaw encoder erase", 400, false, "Erasing yaw encoder calibration", nullptr,
     "Yaw encoder calibration erased"},
    {17, "zero phase erase", 400, false, "Erasing zero phase calibration", nullptr,
     "Zero phase calibration erased"},
    {19, "acc erase", 400, false, "Erasing accelerometer calibration", nullptr,
     "Accelerometer calibration erased"},
    {21, "front erase", 400, false, "Erasing front calibration", nullptr,
     "Front calibration erased"},
    {10, "IMU temp erase", 400, false, "Erasing IMU temperature calibration", nullptr,
     "IMU temperature calibration erased"},
    {12, "yaw encoder cali", 2400, false, "Yaw encoder calibration started",
     "Yaw encoder calibration 50%", "Yaw encoder calibration done"},
    {15, "front pre-cali", 1600, false, "Front pre-calibration started",
     "Front pre-calibration 50%", "Front pre-calibration done"},
    {16, "zero phase cali", 2000, false, "Zero phase calibration started",
     "Zero phase calibration 50%", "Zero phase calibration done"},
    {18, "acc cali", 3000, false, "Accelerometer calibration started",
     "Accelerometer calibration 50%", "Accelerometer calibration done"},
    {9, "IMU temp cali", 6000, false, "IMU temperature calibration started",
     "IMU temperature calibration 50%", "IMU temperature calibration done"},
    {30, "motor test", 2000, true, "Motor test started", "Motor test: yaw axis",
     "Motor test passed: P R Y ok"},
    {32, "vibration test", 3000, true, "Vibration test started", "Vibration test 50%",
     "Vibration test passed, peak 0.08 g"},
};

// Replies are built in delay order. The start line comes at 20 ms with 0%, the half-way line (when
// present) at durationMs / 2 with 50%, and the result at durationMs with 100%. For a 400 ms erase
// that gives 20 and 400 ms; for the 3000 ms acc calibration it gives 20, 1500 and 3000 ms.
ServiceAction JobAction(const Job& job) {
  ServiceAction action;
  action.job = job.name;
  action.busyMs = job.durationMs;
  action.motorTest = job.motorTest;
  action.replies.push_back({20, ReplyKind::kText, kProgressText, 0, job.started});
  if (job.halfway != nullptr) {
    action.replies.push_back(
        {job.durationMs / 2, ReplyKind::kText, kProgressText, 50, job.halfway});
  }
  action.replies.push_back({job.durationMs, ReplyKind::kText, kResultText, 100, job.done});
  return action;
}

}  // namespace

ServiceAction ServiceScript(uint8_t code) {
  ServiceAction action;
  switch (code) {
    case kCodeStatusRequest:
      // These replies carry only their kind; no text or values are set here.
      action.replies = {{3, ReplyKind::kPower, 0, 0, {}}, {6, ReplyKind::kTemperature, 0, 0, {}}};
      return action;
    case kCodeVersions:
      action.replies = {
          {10, ReplyKind::kText, kInfoText, 0, kFirmwareLine},
          {30, ReplyKind::kText, kInfoText, 0, "Motor driver FW 1.9.3"},
          {50, ReplyKind::kText, kInfoText, 0, "IMU FW 3.0.2, sensor rev B"},
          {70, ReplyKind::kText, kInfoText, 0, "Bootloader 1.2.0"},
          {90, ReplyKind::kText, kInfoText, 0, "Hardware rev C2, serial SIM-00154"},
      };
      return action;
    case kCodeReboot:
      // No replies are scripted for a reboot; the action only sets the flag.
      action.reboot = true;
      return action;
    default:
      // Searches the twelve jobs in table order. The codes in the table are all distinct, and the
      // codes handled above never reach this search.
      for (const Job& job : kJobs) {
        if (job.code == code) return JobAction(job);
      }
      return action;
  }
}

std::string BusyText(const std::string& runningJob) {
  return "Busy: " + runningJob + " running";
}

std::vector<std::string> BootTexts() {
  return {kFirmwareLine, "Gimbal ready"};
}
