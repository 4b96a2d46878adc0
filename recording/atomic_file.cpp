/*
 * Writes a file through a temporary file in the target's directory, which replaces the target only
 * once it is complete. Open creates the temporary file. Write collects bytes in buffer_ and drains
 * them whenever a chunk fills. Commit drains the rest and hands the descriptor to SyncAndRename.
 * After a failed step, error_ holds its strerror text, Write refuses further data and Commit
 * unlinks the temporary file. Abort does the same cleanup without touching the target, and Open
 * and the destructor both call it.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

const char kSaveCancelled[] = "Cancelled";

namespace {
constexpr size_t kWriteChunk = 1u << 20;

// This loops because write may accept fewer bytes than asked. EINTR retries the same range; any
// other error returns false and leaves errno for the caller.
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

SaveResult SaveFailure(int err) {
  return {false, std::strerror(err)};
}

int CreateTempBeside(const std::string& path, std::string& temp) {
  // mkstemp replaces the six X characters in place, so temp holds the real name afterwards. Being
  // in the target's directory keeps the later rename on one file system.
  temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    temp.clear();
    return -1;
  }
  // mkstemp creates the file private; give it the mode of the file it replaces,
  // or the one a plain create would.
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(fd, old.st_mode & 07777);
  } else {
    // umask can only be read by setting it, so it is set to 0 and restored at once. A mask of 022
    // gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  return fd;
}

int SyncAndRename(const std::string& temp, const std::string& path, int fd) {
  if (fd < 0) fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  // fsync comes before rename so the new name never points at data held only in the cache. The
  // first errno from fsync or close is kept, and it stops the rename.
  int err = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return err;
  return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

SaveResult AtomicFileWriter::Open(const std::string& path) {
  Abort();
  error_.clear();
  if (path.empty()) return SaveFailure(ENOENT);
  std::string temp;
  const int fd = CreateTempBeside(path, temp);
  if (fd < 0) return SaveFailure(errno);
  path_ = path;
  temp_ = std::move(temp);
  fd_ = fd;
  buffer_.reserve(kWriteChunk);
  return {true, {}};
}

bool AtomicFileWriter::Drain() {
  if (!WriteAll(fd_, buffer_.data(), buffer_.size())) {
    error_ = std::strerror(errno);
    return false;
  }
  buffer_.clear();
  return true;
}

bool AtomicFileWriter::Write(const char* data, size_t size) {
  if (fd_ < 0 || !error_.empty()) return false;
  buffer_.append(data, size);
  return buffer_.size() < kWriteChunk || Drain();
}

SaveResult AtomicFileWriter::Commit() {
  if (fd_ < 0) return {false, error_.empty() ? std::strerror(EBADF) : error_};
  int err = 0;
  // err -1 marks a failure whose text is already in error_. A positive err is an errno that still
  // has to be turned into text.
  if (!error_.empty() || !Drain()) err = -1;
  if (err == 0) {
    err = SyncAndRename(temp_, path_, fd_);
  } else {
    ::close(fd_);
  }
  fd_ = -1;
  if (err != 0) {
    if (err > 0) error_ = std::strerror(err);
    ::unlink(temp_.c_str());
    temp_.clear();
    return {false, error_};
  }
  temp_.clear();
  // Assigning a fresh string releases the reserved chunk instead of only emptying it.
  buffer_ = std::string();
  return {true, {}};
}

void AtomicFileWriter::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_ = std::string();
}

SaveResult CopyFileAtomically(const std::string& from, const std::string& to,
                              const SaveProgress& progress, uint64_t maxBytes,
                              std::span<const uint8_t> tail) {
  const int in = from.empty() ? -1 : ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0 && !from.empty()) return SaveFailure(errno);
  struct stat st {};
  if (in >= 0) ::fstat(in, &st);
  const auto total = std::min(static_cast<uint64_t>(st.st_size), maxBytes);
  AtomicFileWriter out;
  SaveResult result = out.Open(to);
  std::vector<char> chunk(in >= 0 ? kWriteChunk : 0);
  uint64_t done = 0;
  while (result.ok && in >= 0) {
    const ssize_t n = ::read(
        in, chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), maxBytes - done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = SaveFailure(errno);
    } else if (n == 0) {
      break;
    } else if (!out.Write(chunk.data(), static_cast<size_t>(n))) {
      result = {false, out.error()};
    } else {
      done += static_cast<uint64_t>(n);
      // If the file grew past its stat size, done is reported as the total.
      if (progress && !progress(done, total < done ? done : total)) {
        result = {false, kSaveCancelled};
      }
    }
  }
  // A chunk at a time: the tail may be large, and the writer buffers what it gets.
  for (size_t at = 0; result.ok && at < tail.size(); at += kWriteChunk) {
    const size_t n = std::min(kWriteChunk, tail.size() - at);
    if (!out.Write(reinterpret_cast<const char*>(tail.data() + at), n)) {
      result = {false, out.error()};
    }
  }
  // On failure or cancel, the writer's destructor runs Abort and removes the temporary file.
  if (result.ok) result = out.Commit();
  if (in >= 0) ::close(in);
  return result;
}

SaveResult WriteFileAtomically(const std::string& path, const std::string& text) {
  AtomicFileWriter file;
  const SaveResult result = file.Open(path);
  if (result.ok && !file.Write(text)) return {false, file.error()};
  return result.ok ? file.Commit() : result;
}
