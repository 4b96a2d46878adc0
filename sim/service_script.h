// What the simulated gimbal answers to each command code of the gimbal service
// message (5002), and after how long. Pure: the sim fills in live values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ReplyKind { kText, kPower, kTemperature };

struct ScriptedReply {
  int delayMs = 0;  // after the command arrived
  ReplyKind kind = ReplyKind::kText;
  uint8_t type = 0;     // gimbal message type of a text reply (14, 15 or 254)
  uint8_t percent = 0;  // progress of a type 14/15 reply
  std::string text;
};

struct ServiceAction {
  std::string job;         // name of a calibration or test, empty for queries
  int busyMs = 0;          // how long the job keeps the gimbal busy
  bool motorTest = false;  // the job drives the motors hard
  bool reboot = false;
  std::vector<ScriptedReply> replies;
};

constexpr uint8_t kCodeReboot = 25;
constexpr uint8_t kCodeVersions = 24;
constexpr uint8_t kCodeStatusRequest = 254;

// The gimbal's answer; an empty action for codes it does not know.
ServiceAction ServiceScript(uint8_t code);

// Answer to a job command that arrives while another job runs.
std::string BusyText(const std::string& runningJob);

// Lines the gimbal sends once it has booted again.
std::vector<std::string> BootTexts();
