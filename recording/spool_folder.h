// Where recordings wait on disk while a connection lasts, how their files are
// named, and finding the ones a crashed program left behind.
//
// Folder: $XDG_STATE_HOME/k75-tools/recordings/ (~/.local/state/... when the
// variable is unset or empty), made private (0700).
// Names: <tool>_<UTC start, yyyymmddThhmmss.uuuuuuZ>_<pid>[-<n>].<tlog|txt>,
// e.g. fcdemo_20261217T035305.123456Z_4711.tlog. The start in the name is the
// recording's start stamp to the microsecond: the time origin of its CSV.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "atomic_file.h"

enum class SpoolKind { Telemetry, TextLog };

// The tools' state folder for the current user: $XDG_STATE_HOME/k75-tools
// (~/.local/state/k75-tools when the variable is unset, empty or not
// absolute); "" when neither it nor HOME is set.
std::string StateFolder();
// StateFolder()/recordings; "" without a state folder.
std::string DefaultSpoolFolder();
// Makes the folder and any missing parents with mode 0700.
SaveResult MakeSpoolFolder(const std::string& folder);

std::string SpoolFileName(const std::string& tool, uint64_t startStampUs, pid_t pid, int serial,
                          SpoolKind kind);

struct SpoolName {
  std::string tool;
  uint64_t startStampUs = 0;
  pid_t pid = 0;
  SpoolKind kind = SpoolKind::Telemetry;
};
// The parts of a spool file name (no folder); nullopt for any other name.
std::optional<SpoolName> ParseSpoolFileName(const std::string& name);

struct SpoolEntry {
  std::string path;
  SpoolName name;
  uint64_t bytes = 0;
};

// The spool files of the folder that no running program holds (their lock is
// free), oldest start first. A missing folder has none.
std::vector<SpoolEntry> FindOrphanSpools(const std::string& folder);

// Deletes a spool file that no program holds; fails with "Device or resource
// busy" while one does.
SaveResult RemoveSpool(const std::string& path);
