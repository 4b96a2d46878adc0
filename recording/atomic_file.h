// Writing a file so that it is either complete or not there: the bytes go to a
// temporary file beside the target, which is synced and renamed over the target
// only when everything was written. An older file of that name stays intact
// when anything fails, and keeps its permissions when it is replaced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct SaveResult {
  bool ok = false;
  std::string error;  // the reason, for the user, when !ok
};

SaveResult SaveFailure(int err);

// Progress of a long save: bytes done and bytes in all. Returning false
// cancels the save; the target is then left as it was.
using SaveProgress = std::function<bool(uint64_t done, uint64_t total)>;

// The reason given when a progress callback cancelled a save.
extern const char kSaveCancelled[];

// Creates a temporary file beside path (its name in temp) with the permissions
// of the file it is to replace, or those a plain create would give. Returns its
// descriptor, or -1 with errno set (and temp "").
int CreateTempBeside(const std::string& path, std::string& temp);
// Puts the written temporary file on disk, then gives it path's name, so a
// crash cannot leave an empty file there. fd: the file's descriptor while it
// is still open (closed here), else it is opened again. 0, or the errno of the
// step that failed.
int SyncAndRename(const std::string& temp, const std::string& path, int fd = -1);

class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter() { Abort(); }
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates the temporary file beside path.
  SaveResult Open(const std::string& path);
  // Buffered; false (and error() set) once a write has failed.
  bool Write(const char* data, size_t size);
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Writes what is buffered, syncs and renames the file over the target.
  SaveResult Commit();
  // Removes the temporary file; the target is untouched.
  void Abort();

  const std::string& error() const { return error_; }

 private:
  bool Drain();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  std::string buffer_;
  std::string error_;
};

// Copies a file through AtomicFileWriter in constant memory: its first
// maxBytes bytes, so a file still being appended to is copied as it was, then
// the tail (bytes that belong behind them). from "": the tail alone.
SaveResult CopyFileAtomically(const std::string& from, const std::string& to,
                              const SaveProgress& progress = {}, uint64_t maxBytes = UINT64_MAX,
                              std::span<const uint8_t> tail = {});

// Writes one text as the whole file.
SaveResult WriteFileAtomically(const std::string& path, const std::string& text);
