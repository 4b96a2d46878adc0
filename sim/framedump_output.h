// What framedump does with each frame it reads: print its row (or only count
// it), and write the valid ones to a telemetry log and/or a CSV recording.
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

class FrameOutput {
 public:
  // Opens the outputs; on failure error() names the file and says why.
  bool Open(const FrameOutputOptions& options);

  // A frame read from the source: its bytes (start byte to last checksum or
  // signature byte), whether it is valid, its row time and its stamp.
  void Take(const TMavMessage& frame, size_t size, uint64_t elapsedMs, uint64_t stampUs);
  // The frame bytes of a record or row: validated here first.
  void TakeBytes(const uint8_t* bytes, size_t size, uint64_t elapsedMs, uint64_t stampUs);

  // Hands the telemetry log's bytes to the kernel; false on a write error.
  bool Flush();
  // Finishes the outputs; false (error() set) when one could not be written.
  bool Close();

  // False once an output has failed; the reading should stop then.
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  uint64_t valid() const { return valid_; }
  uint64_t invalid() const { return invalid_; }

 private:
  FrameOutputOptions options_;
  TlogSpoolWriter tlog_;
  std::optional<AtomicFileWriter> csv_;
  std::string row_;
  uint64_t valid_ = 0;
  uint64_t invalid_ = 0;
  std::string error_;
};
