#include "csv_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

void CsvHeader(CsvLines& list, int lastIndex, const std::string& timeWord) {
  list.clear();
  std::string line = timeWord;
  char index[16];
  for (int i = 0; i <= lastIndex; ++i) {
    std::snprintf(index, sizeof index, ";%02d", i);
    line += index;
  }
  list.push_back(std::move(line));
}

std::string CsvRow(const TMavMessage& msg, uint64_t elapsedMs) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Integer arithmetic keeps the time exact and independent of the locale.
  std::string line = std::to_string(elapsedMs / 1000);
  const unsigned millis = static_cast<unsigned>(elapsedMs % 1000);
  line += '.';
  line += static_cast<char>('0' + millis / 100);
  line += static_cast<char>('0' + millis / 10 % 10);
  line += static_cast<char>('0' + millis % 10);
  const int last = msg.Len + kMavHeaderLen + 1;
  line.reserve(line.size() + 3 * static_cast<size_t>(last + 1));
  for (int i = 0; i <= last && i < kMavMaxFrame; ++i) {
    const uint8_t b = msg.Bytes[static_cast<size_t>(i)];
    line += ';';
    line += kHex[b >> 4];
    line += kHex[b & 0x0F];
  }
  return line;
}

void CsvAddRow(CsvLines& list, const TMavMessage& msg, uint64_t startTicks, uint64_t nowTicks) {
  list.push_back(CsvRow(msg, nowTicks - startTicks));
}

namespace {
SaveResult Failure(int err) {
  return {false, std::strerror(err)};
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

SaveResult WriteLinesToFile(const std::string& path, const CsvLines& lines) {
  if (path.empty()) return Failure(ENOENT);
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Failure(errno);

  // mkstemp creates the file private; give it the mode of the file it replaces,
  // or the one a plain create would.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }

  std::string buffer;
  int err = 0;
  for (const std::string& line : lines) {
    buffer += line;
    buffer += '\n';
    if (buffer.size() >= (1u << 20)) {
      if (!WriteAll(fd, buffer.data(), buffer.size())) {
        err = errno;
        break;
      }
      buffer.clear();
    }
  }
  if (err == 0 && !WriteAll(fd, buffer.data(), buffer.size())) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return Failure(err);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Failure(err);
  }
  return {true, {}};
}
