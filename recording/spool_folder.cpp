/*
 * Decides where spool files live, names them, and finds the ones left without a live writer. A
 * name carries the tool, the UTC start stamp to the microsecond and the pid. SpoolFileName builds
 * it, ParseSpoolFileName reads it back, and FindOrphanSpools keeps only names that parse. A file
 * counts as held while another descriptor has an exclusive flock on it. LockIfFree tries that lock
 * without waiting, and RemoveSpool deletes a file only while holding the lock itself.
 */
#include "spool_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
const char* Extension(SpoolKind kind) {
  return kind == SpoolKind::Telemetry ? ".tlog" : ".txt";
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Opens and locks the file the way a writer would; -1 when another holds it.
int LockIfFree(const std::string& path, int& err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A lock held elsewhere is reported as EBUSY instead of EWOULDBLOCK, so callers see "Device or
    // resource busy". The descriptor is closed because the caller needs it only when the lock was
    // taken.
    err = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A value that does not start with '/' is ignored, and the code falls back to HOME as if the
  // variable were unset.
  if (state != nullptr && *state == '/') return std::string(state) + "/k75-tools";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.local/state/k75-tools";
}

std::string DefaultSpoolFolder() {
  const std::string state = StateFolder();
  return state.empty() ? state : state + "/recordings";
}

SaveResult MakeSpoolFolder(const std::string& folder) {
  if (folder.empty()) return SaveFailure(ENOENT);
  // Creates each prefix that ends before a slash, then the whole path. The search starts at index
  // 1 so a leading '/' makes no empty part: "/a/b" tries "/a" and then "/a/b".
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST is accepted so that parents that already exist pass. A plain file in the way also
    // gives EEXIST, and the stat below catches that case.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return SaveFailure(errno);
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return SaveFailure(errno);
  if (!S_ISDIR(st.st_mode)) return SaveFailure(ENOTDIR);
  return {true, {}};
}

std::string SpoolFileName(const std::string& tool, uint64_t startStampUs, pid_t pid, int serial,
                          SpoolKind kind) {
  // Whole seconds go to gmtime_r and the remainder becomes the six-digit fraction: 1500000 µs
  // gives second 1 and ".500000".
  const auto seconds = static_cast<time_t>(startStampUs / 1000000);
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d.%06uZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<unsigned>(startStampUs % 1000000));
  std::string name = tool + "_" + stamp + "_" + std::to_string(pid);
  // A serial of 1 or less adds no suffix; a serial of 2 adds "-2".
  if (serial > 1) name += "-" + std::to_string(serial);
  return name + Extension(kind);
}

std::optional<SpoolName> ParseSpoolFileName(const std::string& name) {
  SpoolName parsed;
  std::string stem;
  // Both extensions cannot match the same name. With neither, stem stays empty and the underscore
  // checks below reject the name.
  for (SpoolKind kind : {SpoolKind::Telemetry, SpoolKind::TextLog}) {
    const std::string ext = Extension(kind);
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
      parsed.kind = kind;
      stem = name.substr(0, name.size() - ext.size());
    }
  }
  const size_t first = stem.find('_');
  const size_t second = stem.find('_', first == std::string::npos ? 0 : first + 1);
  if (first == std::string::npos || first == 0 || second == std::string::npos) return {};
  parsed.tool = stem.substr(0, first);
  const std::string stamp = stem.substr(first + 1, second - first - 1);
  std::string pid = stem.substr(second + 1);
  // A "-n" serial must be all digits, but it is not kept in SpoolName.
  const size_t dash = pid.find('-');
  if (dash != std::string::npos) {
    if (!AllDigits(pid.substr(dash + 1))) return {};
    pid.resize(dash);
  }
  // Allowing at most nine digits keeps the value within the range of std::stol and pid_t.
  if (!AllDigits(pid) || pid.size() > 9) return {};
  parsed.pid = static_cast<pid_t>(std::stol(pid));

  // yyyymmddThhmmss.uuuuuuZ
  if (stamp.size() != 23 || stamp[8] != 'T' || stamp[15] != '.' || stamp[22] != 'Z') return {};
  const std::string date = stamp.substr(0, 8), time = stamp.substr(9, 6),
                    micros = stamp.substr(16, 6);
  if (!AllDigits(date) || !AllDigits(time) || !AllDigits(micros)) return {};
  std::tm utc{};
  utc.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  utc.tm_mon = std::stoi(date.substr(4, 2)) - 1;
  utc.tm_mday = std::stoi(date.substr(6, 2));
  utc.tm_hour = std::stoi(time.substr(0, 2));
  utc.tm_min = std::stoi(time.substr(2, 2));
  utc.tm_sec = std::stoi(time.substr(4, 2));
  // timegm reads the fields as UTC, which matches gmtime_r in SpoolFileName. A negative result
  // rejects the name.
  const time_t seconds = ::timegm(&utc);
  if (seconds < 0) return {};
  parsed.startStampUs = static_cast<uint64_t>(seconds) * 1000000 + std::stoull(micros);
  return parsed;
}

std::vector<SpoolEntry> FindOrphanSpools(const std::string& folder) {
  std::vector<SpoolEntry> orphans;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return orphans;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<SpoolName> name = ParseSpoolFileName(entry->d_name);
    if (!name) continue;
    const std::string path = folder + "/" + entry->d_name;
    int err = 0;
    const int fd = LockIfFree(path, err);
    // Files that a running writer holds, or that cannot be opened, are skipped.
    if (fd < 0) continue;
    struct stat st {};
    // The lock is dropped at close, so the list shows the files that were free when they were
    // scanned.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      orphans.push_back({path, *name, static_cast<uint64_t>(st.st_size)});
    }
    ::close(fd);
  }
  ::closedir(dir);
  // Equal start stamps are ordered by path, so the result does not depend on directory order.
  std::sort(orphans.begin(), orphans.end(), [](const SpoolEntry& a, const SpoolEntry& b) {
    return a.name.startStampUs != b.name.startStampUs ? a.name.startStampUs < b.name.startStampUs
                                                      : a.path < b.path;
  });
  return orphans;
}

SaveResult RemoveSpool(const std::string& path) {
  int err = 0;
  const int fd = LockIfFree(path, err);
  if (fd < 0) return SaveFailure(err);
  // Unlinked while the lock is held, so no writer can take it in between.
  const int result = ::unlink(path.c_str());
  // errno is saved before close, because close may change it.
  err = errno;
  ::close(fd);
  return result == 0 ? SaveResult{true, {}} : SaveFailure(err);
}
