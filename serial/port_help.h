// Why a serial device could not be opened, found out from the system itself:
// who may open it (permission denied), who holds it (busy), and which step of
// opening and configuring it fails. Free of Qt; the wording lives with the windows.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// --- Permission denied ------------------------------------------------------

// The user the process runs as, and the groups its session really carries.
struct UserIdentity {
  uid_t uid = 0;
  std::string name;                  // from the user database; empty when it has none
  gid_t primaryGid = 0;              // the user database's primary group
  std::vector<gid_t> sessionGroups;  // getegid() and getgroups() of this process
};

UserIdentity CurrentUser();

enum class PermissionAdvice {
  AddToGroup,       // the user is not in the device's group: usermod, then log in again
  LogInAgain,       // the group database has the user in it, this session predates that
  GroupCannotOpen,  // the device's mode gives its group no read and write access
  Unknown,          // the device is missing, or permissions allow it (ACL, security module)
};

struct PermissionDiagnosis {
  std::string device;        // as the user gave it
  std::string resolvedPath;  // symbolic links followed (a /dev/serial/by-id name)
  bool found = false;        // the device could be examined
  std::string ownerName;     // user that owns the device
  gid_t groupId = 0;
  std::string groupName;  // the group's name, or its number when it has none
  unsigned mode = 0;      // permission bits of the device
  std::string userName;
  bool userInGroup = false;      // per the group database (getgrouplist)
  bool sessionHasGroup = false;  // per this process (getgroups)
  bool sudoInstalled = false;    // whether the advice can use sudo or must use su
  PermissionAdvice advice = PermissionAdvice::Unknown;
};

PermissionDiagnosis DiagnosePermission(const std::string& device, const UserIdentity& user);
// Whether an executable of that name is on PATH.
bool ProgramOnPath(const std::string& name);
inline PermissionDiagnosis DiagnosePermission(const std::string& device) {
  return DiagnosePermission(device, CurrentUser());
}

// --- Device or resource busy ------------------------------------------------

enum class KnownHolder { Other, ModemManager, Brltty };

struct DeviceHolder {
  int pid = 0;
  std::string name;  // /proc/PID/comm
  KnownHolder known = KnownHolder::Other;
  bool thisProcess = false;
};

// Processes that have the device open, found through /proc/*/fd; processes
// whose descriptors cannot be read are skipped. Ordered by pid. For a
// pseudo-terminal, another process that holds its master (the far end, such
// as a simulator that also keeps the device open so the line stays up) is no
// holder: it is the other end of the line, not a program in the way.
std::vector<DeviceHolder> FindDeviceHolders(const std::string& device,
                                            const std::string& procRoot = "/proc");

KnownHolder ClassifyHolder(const std::string& processName);

// --- Which step of opening fails --------------------------------------------

enum class OpenStep {
  None,           // every step succeeded
  Open,           // open(): missing device, permission, busy (TIOCEXCL), no driver
  Terminal,       // the file is no terminal
  ExclusiveUse,   // another program holds the device's lock
  ReadSettings,   // tcgetattr
  Speed,          // no Linux line speed for the number
  ApplySettings,  // the driver refused the settings at that speed
};

struct PortOpenReport {
  std::string device;
  int baud = 0;
  OpenStep failedStep = OpenStep::None;
  int error = 0;  // errno of the failing step (EINVAL for an unknown speed)
  bool ok() const { return failedStep == OpenStep::None; }
};

// Walks through the steps of opening and configuring the port the way the
// tools do, on a descriptor of its own, and stops at the first that fails.
// The line's settings are put back as they were; the device is closed again.
// Meant for after a failed connect, to tell the user more than the error text;
// like any open of a terminal it raises DTR and RTS for that moment.
PortOpenReport ProbePortOpen(const std::string& device, int baud);
