// The simulator's end of the line: a pseudo-terminal whose slave side a tool
// opens like a serial adapter, plus the optional symlink to it.
#pragma once

#include <string>

class PtyDevice {
 public:
  PtyDevice() = default;
  ~PtyDevice() { Close(); }
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  // Opens the master (non-blocking) and puts the slave in raw mode. Returns
  // false with the reason in error.
  bool Open(std::string& error);

  int master() const { return master_; }
  const std::string& path() const { return path_; }

  // Hangs the line up: a tool that has the device open sees the adapter go.
  void Close();

 private:
  int master_ = -1;
  // Held open so the master never reports a hang-up while no tool is
  // connected, and the slave keeps its raw settings between connections.
  int slave_ = -1;
  std::string path_;
};

// Makes linkPath a symlink to target. An existing symlink is replaced; any
// other file there is kept and the call fails with the reason in error.
bool MakeDeviceLink(const std::string& linkPath, const std::string& target, std::string& error);

// Removes linkPath if it is still a symlink to target.
void RemoveDeviceLink(const std::string& linkPath, const std::string& target);
