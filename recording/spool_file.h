// A file that a running program appends to while it holds an exclusive lock on
// it, so no other program takes it for an orphan. Appended bytes wait in a small
// buffer that goes to the kernel when it is a quarter second old or nearly
// full, or when Flush is called; the memory held never grows with the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "recording_clock.h"
#include "spool_folder.h"

class SpoolFile {
 public:
  static constexpr size_t kBufferBytes = 4096;
  static constexpr uint64_t kMaxAgeUs = 250000;

  // monotonic: the clock that ages the buffer (injectable for tests).
  explicit SpoolFile(MicrosClock monotonic = MonotonicUs);
  ~SpoolFile() { Close(); }
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Makes the folder if needed and creates a new, locked file named after the
  // tool and start stamp. The file is locked before it appears under its name.
  SaveResult Create(const std::string& folder, const std::string& tool, uint64_t startStampUs,
                    SpoolKind kind);

  // Creates or truncates the file at path (mode 0666 less the umask) and
  // locks it the same way, for a telemetry log written to a chosen name.
  SaveResult CreateAt(const std::string& path);

  // False once a write has failed (see error()); nothing more is written then,
  // and what did not reach the file (this call's data included) is in pending().
  bool Append(const void* data, size_t size);
  // Hands what is buffered to the kernel.
  bool Flush();
  // Drops everything written so far.
  bool Truncate();
  // Flushes and closes; the file stays for a later save or recovery.
  void Close();
  // Closes and deletes the file, also after Close (unless another program
  // has taken it since).
  SaveResult Remove();

  bool open() const { return fd_ >= 0; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& path() const { return path_; }
  uint64_t bytesWritten() const { return written_; }
  // The bytes appended that are not in the file: after a failed write, what
  // the file misses at its end.
  const std::vector<char>& pending() const { return buffer_; }

 private:
  bool Fail(int err);
  bool WriteOut(const char* data, size_t size);

  MicrosClock monotonic_;
  int fd_ = -1;
  std::string path_;
  std::vector<char> buffer_;
  uint64_t oldestUs_ = 0;  // when the first byte now buffered came
  uint64_t written_ = 0;
  std::string error_;
};
