/*
 * Finds out why a serial device will not open, using only system queries, and returns raw facts
 * for the windows to word. DiagnosePermission compares CurrentUser's identity with stat of the
 * device and with the group database, and picks one PermissionAdvice. FindDeviceHolders walks
 * procRoot's numbered folders and reads every fd link, plus fdinfo for pseudo-terminal masters, to
 * list the processes that have the device open. ProbePortOpen repeats the steps of open, terminal
 * check, flock and termios on a descriptor of its own, and reports the first step that fails. The
 * functions share no state and may be called in any order.
 */
#include "port_help.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "serial_port.h"

namespace fs = std::filesystem;

// The effective ids are the starting point. When the user database knows the uid, its name and
// primary group replace the fallback primary gid, so GroupDatabaseHasUser compares against the
// database's view.
UserIdentity CurrentUser() {
  UserIdentity user;
  user.uid = ::geteuid();
  user.primaryGid = ::getegid();
  if (const passwd* pw = ::getpwuid(user.uid)) {
    user.name = pw->pw_name;
    user.primaryGid = pw->pw_gid;
  }
  // getegid goes first because getgroups need not list the effective group; a duplicate does no
  // harm, since the list is only searched.
  user.sessionGroups.push_back(::getegid());
  // getgroups(0, nullptr) only counts. The second call may return fewer if the set changed in
  // between, so only the first got entries are kept.
  const int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    if (got > 0)
      user.sessionGroups.insert(user.sessionGroups.end(), groups.begin(), groups.begin() + got);
  }
  return user;
}

namespace {

// The group database's view: is the user a member of gid (primary or listed)?
bool GroupDatabaseHasUser(const UserIdentity& user, gid_t gid) {
  if (user.primaryGid == gid) return true;
  if (user.name.empty()) return false;
  // getgrouplist writes at most count gids. When the user has more, it returns -1 and sets count
  // to the number needed, so the vector is resized once and the call repeated. A user with no name
  // can't be looked up and counts as a member only through the primary gid.
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (::getgrouplist(user.name.c_str(), user.primaryGid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    if (::getgrouplist(user.name.c_str(), user.primaryGid, groups.data(), &count) < 0) return false;
  }
  // count now holds the entries actually written; this trims the unused tail of the 64 slots.
  groups.resize(static_cast<size_t>(count));
  return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

std::string GroupName(gid_t gid) {
  if (const group* gr = ::getgrgid(gid)) return gr->gr_name;
  return std::to_string(gid);
}

std::string UserName(uid_t uid) {
  if (const passwd* pw = ::getpwuid(uid)) return pw->pw_name;
  return std::to_string(uid);
}

// The N of /dev/pts/N, or -1 for any other path.
int PseudoTerminalIndex(const std::string& path) {
  const std::string prefix = "/dev/pts/";
  // At least one character must follow the prefix. The digit check rejects names such as
  // /dev/pts/ptmx, and the nine-digit cap keeps stoi within int range. Example: /dev/pts/3 gives
  // 3, and /dev/pts/ gives -1.
  if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size()) return -1;
  const std::string number = path.substr(prefix.size());
  if (number.size() > 9 ||
      !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return -1;
  }
  return std::stoi(number);
}

// Whether descriptor fd of a process is the master of pseudo-terminal index:
// the kernel names the terminal a master serves in its fdinfo.
bool IsMasterOf(const std::string& processDir, const std::string& fd, const std::string& points,
                int index) {
  // Only a descriptor opened on the multiplexer can be a master. Its fdinfo carries "tty-index:"
  // and then the number, and the 10 skips that label. A missing fdinfo file yields no lines, and
  // so false.
  if (points != "/dev/ptmx" && points != "/dev/pts/ptmx") return false;
  std::ifstream info(processDir + "/fdinfo/" + fd);
  std::string line;
  while (std::getline(info, line)) {
    if (line.rfind("tty-index:", 0) == 0) {
      return std::strtol(line.c_str() + 10, nullptr, 10) == index;
    }
  }
  return false;
}

}  // namespace

bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // An unset PATH falls back to two folders. An empty entry (a leading, trailing or doubled colon)
  // means the current folder. The loop runs while start <= size so that a trailing colon still
  // yields its empty entry: "/usr/bin:" tries /usr/bin/name, then ./name.
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

PermissionDiagnosis DiagnosePermission(const std::string& device, const UserIdentity& user) {
  PermissionDiagnosis d;
  d.device = device;
  // Falls back to the uid number so messages have a name to show.
  d.userName = user.name.empty() ? std::to_string(user.uid) : user.name;
  d.sudoInstalled = ProgramOnPath("sudo");
  std::error_code ec;
  // canonical follows by-id links to the node; if it fails, the path is used as given. If stat
  // then fails, found stays false and advice stays Unknown.
  const fs::path resolved = fs::canonical(device, ec);
  d.resolvedPath = ec ? device : resolved.string();
  struct stat st {};
  if (::stat(d.resolvedPath.c_str(), &st) != 0) return d;
  d.found = true;
  d.ownerName = UserName(st.st_uid);
  d.groupId = st.st_gid;
  d.groupName = GroupName(st.st_gid);
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
  // type.
  d.mode = st.st_mode & 07777;
  d.userInGroup = GroupDatabaseHasUser(user, st.st_gid);
  d.sessionHasGroup = std::find(user.sessionGroups.begin(), user.sessionGroups.end(), st.st_gid) !=
                      user.sessionGroups.end();
  // The advice is tried in order: the owner needs no group; a mode without group read and write
  // can't be fixed by joining; then membership in the database; then whether this session carries
  // the group. Example: mode 0660, group dialout, the user listed in dialout but the session
  // lacking it gives LogInAgain.
  const bool groupReadWrite = (d.mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  if (st.st_uid == user.uid) {
    d.advice = PermissionAdvice::Unknown;  // the owner's own bits decide; nothing a group fixes
  } else if (!groupReadWrite) {
    d.advice = PermissionAdvice::GroupCannotOpen;
  } else if (!d.userInGroup) {
    d.advice = PermissionAdvice::AddToGroup;
  } else if (!d.sessionHasGroup) {
    d.advice = PermissionAdvice::LogInAgain;
  } else {
    d.advice = PermissionAdvice::Unknown;
  }
  return d;
}

KnownHolder ClassifyHolder(const std::string& processName) {
  // comm is cut at 15 characters: "ModemManager" fits, so does "brltty".
  if (processName == "ModemManager") return KnownHolder::ModemManager;
  // A prefix match, so any comm that begins with brltty counts.
  if (processName.rfind("brltty", 0) == 0) return KnownHolder::Brltty;
  return KnownHolder::Other;
}

std::vector<DeviceHolder> FindDeviceHolders(const std::string& device,
                                            const std::string& procRoot) {
  std::vector<DeviceHolder> holders;
  std::error_code ec;
  // If canonical fails, resolved is empty and the matching below uses only the name as given.
  const std::string resolved = fs::canonical(device, ec).string();
  struct stat target {};
  // stat follows links. The target's rdev lets a holder be matched through any other node of the
  // same character device.
  const bool haveTarget = ::stat(device.c_str(), &target) == 0;

  DIR* proc = ::opendir(procRoot.c_str());
  if (proc == nullptr) return holders;
  const int self = ::getpid();
  // ptyIndex is -1 for anything outside /dev/pts, which turns the far-end check off.
  const int ptyIndex = PseudoTerminalIndex(resolved.empty() ? device : resolved);
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Only entries whose whole name is a positive number are processes; all others are skipped.
    if (*end != '\0' || pid <= 0) continue;
    const std::string fdDir = procRoot + "/" + entry->d_name + "/fd";
    DIR* fds = ::opendir(fdDir.c_str());
    if (fds == nullptr) continue;  // not ours to read, or gone meanwhile
    bool holds = false;
    bool farEnd = false;
    while (const dirent* fd = ::readdir(fds)) {
      // Skips . and .. (and any other dot name).
      if (fd->d_name[0] == '.') continue;
      const std::string link = fdDir + "/" + fd->d_name;
      char buffer[PATH_MAX];
      // readlink does not terminate the buffer, so the string is built from the returned length.
      const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
      if (n <= 0) continue;
      const std::string points(buffer, static_cast<size_t>(n));
      // A master held by this process is not treated as a far end, so this process can still be
      // listed. Any other process holding the master is dropped entirely, even if it also has the
      // device open.
      if (ptyIndex >= 0 && pid != self &&
          IsMasterOf(procRoot + "/" + entry->d_name, fd->d_name, points, ptyIndex)) {
        farEnd = true;
        break;
      }
      // Once a process is known to hold the device, its later descriptors are scanned only for the
      // master check.
      if (holds) continue;
      if (points == device || (!resolved.empty() && points == resolved)) {
        holds = true;
        continue;
      }
      // The same device under another name (a second node, a by-id name the
      // holder opened). Only device files are examined: stat on any other
      // descriptor's file could wait on a network file system.
      struct stat st {};
      if (haveTarget && S_ISCHR(target.st_mode) && points.rfind("/dev/", 0) == 0 &&
          ::stat(link.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == target.st_rdev) {
        holds = true;
      }
    }
    ::closedir(fds);
    if (!holds || farEnd) continue;
    DeviceHolder holder;
    holder.pid = static_cast<int>(pid);
    // getline drops comm's newline. A process that has exited by now leaves the name empty and
    // known as Other.
    std::ifstream comm(procRoot + "/" + entry->d_name + "/comm");
    std::getline(comm, holder.name);
    holder.known = ClassifyHolder(holder.name);
    holder.thisProcess = holder.pid == self;
    holders.push_back(holder);
  }
  ::closedir(proc);
  // readdir gives no order, so holders are sorted by pid for a stable result.
  std::sort(holders.begin(), holders.end(),
            [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
  return holders;
}

PortOpenReport ProbePortOpen(const std::string& device, int baud) {
  PortOpenReport report;
  report.device = device;
  report.baud = baud;
  // fail records the step and errno and returns a copy, so each early return carries exactly one
  // failed step.
  auto fail = [&report](OpenStep step, int error) {
    report.failedStep = step;
    report.error = error;
    return report;
  };
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(OpenStep::Open, errno);
  // Closer closes the descriptor on every return path, and closing also releases the flock.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (!::isatty(fd)) return fail(OpenStep::Terminal, ENOTTY);
  // The tools take a non-blocking flock; a holder shows up here even when root
  // got through TIOCEXCL. The lock goes with the descriptor.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // EWOULDBLOCK becomes EBUSY, the same code TSerialPort::Connect reports for a held lock.
    return fail(OpenStep::ExclusiveUse, errno == EWOULDBLOCK ? EBUSY : errno);
  }
  termios original{};
  if (::tcgetattr(fd, &original) != 0) return fail(OpenStep::ReadSettings, errno);
  unsigned speed = 0;
  // Only speeds in TSerialPort's table pass. For example, 250000 stops here with EINVAL before any
  // setting is changed.
  if (!TSerialPort::SpeedConstant(baud, speed)) return fail(OpenStep::Speed, EINVAL);
  termios wanted = original;
  ::cfmakeraw(&wanted);
  wanted.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&wanted, speed);
  ::cfsetospeed(&wanted, speed);
  const int applied = ::tcsetattr(fd, TCSANOW, &wanted);
  // errno is saved at once, because the tcgetattr and restoring tcsetattr that follow may
  // overwrite it.
  const int applyError = errno;
  // tcsetattr succeeds when any part of the request was taken: read the speed back.
  termios taken{};
  // The output speed is read back before the original settings go back. The restore runs whatever
  // the outcome, so the probe leaves the line as it found it.
  const bool speedTaken =
      applied == 0 && ::tcgetattr(fd, &taken) == 0 && ::cfgetospeed(&taken) == speed;
  ::tcsetattr(fd, TCSANOW, &original);
  if (applied != 0) return fail(OpenStep::ApplySettings, applyError);
  if (!speedTaken) return fail(OpenStep::ApplySettings, EINVAL);
  return report;
}
