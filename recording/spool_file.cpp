/*
 * Writes a spool to disk through a buffer: Append gathers bytes, and Flush writes them once the
 * buffer is full or its oldest bytes reach kMaxAgeUs. A failed write records the system's reason
 * in error_ and keeps the unwritten bytes in buffer_. Create or CreateAt must come first; each
 * takes an exclusive lock, which Close and Remove release by closing the file.
 */
#include "spool_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

SpoolFile::SpoolFile(MicrosClock monotonic) : monotonic_(std::move(monotonic)) {
  buffer_.reserve(kBufferBytes);
}

SaveResult SpoolFile::Create(const std::string& folder, const std::string& tool,
                             uint64_t startStampUs, SpoolKind kind) {
  Close();
  error_.clear();
  written_ = 0;
  SaveResult made = MakeSpoolFolder(folder);
  if (!made.ok) return made;

  // Made under a name no one looks for, locked, then moved to its real name.
  std::string temp = folder + "/.new-spool-XXXXXX";
  // mkstemp replaces the X's and creates the file, so no other process gets the same new file.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return SaveFailure(errno);
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return SaveFailure(err);
  }
  for (int serial = 1;; ++serial) {
    const std::string path =
        folder + "/" + SpoolFileName(tool, startStampUs, ::getpid(), serial, kind);
    // RENAME_NOREPLACE fails with EEXIST rather than replace a spool already under that name; the
    // serial then goes up, for at most 1000 tries.
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      fd_ = fd;
      path_ = path;
      return {true, {}};
    }
    if (errno != EEXIST || serial >= 1000) {
      const int err = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      return SaveFailure(err);
    }
  }
}

SaveResult SpoolFile::CreateAt(const std::string& path) {
  Close();
  error_.clear();
  written_ = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return SaveFailure(errno);
  // Truncated only once locked, so a file another program is writing is left alone.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
    // A lock held by another program shows as EWOULDBLOCK and is reported as EBUSY.
    const int err = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    return SaveFailure(err);
  }
  fd_ = fd;
  path_ = path;
  return {true, {}};
}

bool SpoolFile::Fail(int err) {
  error_ = std::strerror(err);
  return false;
}

bool SpoolFile::WriteOut(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  return true;
}

bool SpoolFile::Flush() {
  if (fd_ < 0 || failed()) return false;
  const uint64_t before = written_;
  if (!WriteOut(buffer_.data(), buffer_.size())) {
    // Keep what did not reach the file, so the caller can still have it.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<ptrdiff_t>(written_ - before));
    return false;
  }
  buffer_.clear();
  return true;
}

bool SpoolFile::Append(const void* data, size_t size) {
  if (fd_ < 0 || failed()) return false;
  if (buffer_.size() + size > kBufferBytes && !Flush()) {
    // Failed writes keep everything appended in pending(), this too.
    buffer_.insert(buffer_.end(), static_cast<const char*>(data),
                   static_cast<const char*>(data) + size);
    return false;
  }
  // Bigger than the whole buffer: the check above has already flushed buffer_, so writing these
  // bytes straight out keeps them in order.
  if (size > kBufferBytes) {
    return WriteOut(static_cast<const char*>(data), size);
  }
  const uint64_t now = monotonic_();
  if (buffer_.empty()) oldestUs_ = now;
  buffer_.insert(buffer_.end(), static_cast<const char*>(data),
                 static_cast<const char*>(data) + size);
  // Age is checked only when bytes are appended, so a quiet buffer waits for the next Append or
  // Close.
  if (now - oldestUs_ >= kMaxAgeUs || buffer_.size() == kBufferBytes) return Flush();
  return true;
}

bool SpoolFile::Truncate() {
  if (fd_ < 0) return false;
  buffer_.clear();
  // The offset goes back to 0 as well, or the next write would leave a hole of zeros before it.
  if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return Fail(errno);
  written_ = 0;
  error_.clear();
  return true;
}

void SpoolFile::Close() {
  if (fd_ < 0) return;
  Flush();
  ::close(fd_);  // also releases the lock
  fd_ = -1;
}

SaveResult SpoolFile::Remove() {
  if (fd_ < 0) return path_.empty() ? SaveFailure(ENOENT) : RemoveSpool(path_);
  buffer_.clear();
  // Unlinked while still locked, so no other program can take it in between.
  const int result = ::unlink(path_.c_str());
  const int err = errno;
  ::close(fd_);
  fd_ = -1;
  return result == 0 ? SaveResult{true, {}} : SaveFailure(err);
}
