// What framedump does with each frame it reads: print its row (or only count
// it), and write the valid ones to a telemetry log and/or a CSV recording.
// Each output goes to a temporary file beside its name and takes the name
// only when framedump ends well, so a failure never leaves a cut-off file
// there and an older file of that name stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "atomic_file.h"
#include "mav_def.h"
#include "tlog_spool.h"

struct FrameOutputOptions {
  bool countOnly = false;
  std::string tlogPath;  // "" for none
  std::string csvPath;   // "" for none
  int csvLastIndex = 0;
};

// Why the outputs cannot be written as asked, "" when they can: an output that
// is the source itself (the same file, also through a symbolic or hard link),
// two outputs that are one file, or an output that is a folder or a device.
// The first two are command-line errors, the third a file error; usageError
// says which.
std::string CheckOutputs(const std::string& source, const FrameOutputOptions& options,
                         bool& usageError);

class FrameOutput {
 public:
  ~FrameOutput() { Close(false); }

  // Opens the outputs' temporary files; on failure error() names the file and says why.
  bool Open(const FrameOutputOptions& options);

  // Whether Take needs the frames at all: rows to print or files to write.
  bool wantsFrames() const { return !options_.countOnly || tlog_.open() || csv_.has_value(); }

  // A frame read from the source: its bytes (start byte to last checksum or
  // signature byte), whether it is valid, its row time and its stamp.
  void Take(const TMavMessage& frame, size_t size, uint64_t elapsedMs, uint64_t stampUs);
  // The frame bytes of a record or row: validated here first.
  void TakeBytes(const uint8_t* bytes, size_t size, uint64_t elapsedMs, uint64_t stampUs);

  // Finishes the outputs. keep: the outputs take their names (when nothing
  // failed); otherwise their temporary files are removed. False (error() set)
  // when an output could not be written.
  bool Close(bool keep);

  // False once an output has failed; the reading should stop then.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  uint64_t valid() const { return valid_; }
  uint64_t invalid() const { return invalid_; }

 private:
  // Hands the telemetry log's bytes to the kernel; false on a write error.
  bool Flush();
  void CloseTlog(bool keep);

  FrameOutputOptions options_;
  TlogSpoolWriter tlog_;
  std::string tlogTarget_;  // the file the telemetry log replaces
  std::string tlogTemp_;    // the telemetry log's bytes until it takes its name
  std::optional<AtomicFileWriter> csv_;
  std::string row_;
  TMavMessage scratch_;  // TakeBytes' frame, reused
  uint64_t valid_ = 0;
  uint64_t invalid_ = 0;
  std::string error_;
};
