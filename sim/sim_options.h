// Command line of gimbal-sim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SimOptions {
  std::string linkPath;  // symlink to the device, empty for none
  double rateHz = 50;    // MOUNT_ORIENTATION rate
  bool rateMax = false;  // as fast as the line allows
  int baud = 500000;
  double corruptPercent = 0;  // share of frames with one damaged byte
  bool garbage = false;
  bool unlisted = false;
  double stallEverySec = 0;   // 0: never
  double hangupAfterSec = 0;  // 0: never
  std::string logPath;        // CSV of received frames, empty for none
  uint32_t seed = 1;
  bool help = false;
  bool version = false;
};

struct SimOptionsResult {
  bool ok = false;
  std::string error;  // what was wrong with the command line
  SimOptions options;
};

// args without the program name. Accepts "--opt value" and "--opt=value".
SimOptionsResult ParseSimOptions(const std::vector<std::string>& args);

std::string SimHelpText();
