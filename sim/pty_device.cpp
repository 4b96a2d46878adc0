/*
 * Creates a pseudo-terminal pair. The master is the simulator's side and is opened non-blocking;
 * the slave is also opened and set to raw mode. Open calls Close first, so a second Open replaces
 * the old pair, and any failure leaves both descriptors at -1. The two free functions manage a
 * symlink to the slave path and never remove anything but a symlink.
 */
#include "pty_device.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool PtyDevice::Open(std::string& error) {
  Close();
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  char name[128] = {};
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    error = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
    Close();
    return false;
  }
  path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) {
    error = "cannot open " + path_ + ": " + std::strerror(errno);
    Close();
    return false;
  }
  termios tio{};
  // If the current settings cannot be read, the slave keeps them and Open still succeeds.
  if (::tcgetattr(slave_, &tio) == 0) {
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
  }
  return true;
}

void PtyDevice::Close() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = -1;
  slave_ = -1;
}

bool MakeDeviceLink(const std::string& linkPath, const std::string& target, std::string& error) {
  struct stat st {};
  // lstat examines the link itself rather than its target, so an old link whose target is gone is
  // still found and replaced.
  if (::lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = linkPath + " exists and is not a symbolic link; not replacing it";
      return false;
    }
    if (::unlink(linkPath.c_str()) != 0) {
      error = "cannot replace the old link " + linkPath + ": " + std::strerror(errno);
      return false;
    }
  }
  if (::symlink(target.c_str(), linkPath.c_str()) != 0) {
    error = "cannot create the link " + linkPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void RemoveDeviceLink(const std::string& linkPath, const std::string& target) {
  char buffer[4096];
  // One byte is held back for the terminator. The link is removed only when its text equals target
  // exactly, so a link that now points elsewhere stays.
  const ssize_t n = ::readlink(linkPath.c_str(), buffer, sizeof buffer - 1);
  if (n < 0) return;
  buffer[n] = '\0';
  if (target == buffer) ::unlink(linkPath.c_str());
}
