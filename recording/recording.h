// One connection's recording of received frames: spooled to a .tlog while the
// disk takes it, held in memory from the moment it does not. When the
// connection ends it is exported once (CSV, or the .tlog itself) or discarded.
//
// Appends, flushes and Discard belong to one thread (the window's). Once the
// last frame is in, Export may run on another thread while nothing else
// touches the object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "csv_export.h"
#include "mav_def.h"
#include "recording_clock.h"
#include "tlog_spool.h"

// The CSV the tools write: their column count and time word, counted from the
// connection's start stamp. Both the save at a connection's end and the offer
// of an orphan spool use it.
CsvExportOptions MakeCsvExportOptions(int lastIndex, const std::string& timeWord,
                                      uint64_t originStampUs);

// True when the path ends in ".tlog" (any case): the file is the spool itself.
bool IsTlogFileName(const std::string& path);

// Writes a telemetry spool to target: its .tlog bytes for a ".tlog" name (see
// IsTlogFileName), its CSV otherwise. tail: the records that follow the spool
// file's bytes (held in memory after its write failed); spoolPath "" when there
// is no file. Both the save at a connection's end and the offer of an orphan
// spool use it.
SaveResult ExportSpool(const std::string& spoolPath, const std::string& target,
                       const CsvExportOptions& options, const SaveProgress& progress = {},
                       std::span<const uint8_t> tail = {});

struct RecordingSetup {
  std::string spoolFolder;  // where the spool goes
  std::string tool;         // names the spool file
  int csvLastIndex = 0;
  std::string timeWord = "Time";
};

class Recording {
 public:
  Recording(RecordingSetup setup, RecordingClock clock);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // One valid frame received at the monotonic time nowUs. False when this
  // append made the recording fall back to memory; fallbackReason() says why.
  // The frame is kept either way.
  bool Append(const TMavMessage& msg, uint64_t nowUs);
  // Hands the spool's buffer to the kernel; false when that made the
  // recording fall back to memory.
  bool Flush();
  // Flushes; the spool stays locked until Discard.
  void Finish();

  // Writes the recording to path: the .tlog bytes for a ".tlog" name, CSV
  // otherwise. The progress callback may cancel (kSaveCancelled).
  SaveResult Export(const std::string& path, const SaveProgress& progress = {}) const;
  // Removes the spool; after a save or a decline.
  void Discard();

  uint64_t rows() const { return rows_; }
  bool inMemory() const { return inMemory_; }
  // Copied when the spool failed: it outlives the spool.
  const std::string& fallbackReason() const { return fallbackReason_; }
  // "" while nothing is spooled.
  std::string spoolPath() const { return spool_ ? spool_->path() : std::string(); }
  // Bytes held in memory (records after the spool failed).
  size_t memoryBytes() const { return memory_.size(); }

 private:
  void FallBack(const std::string& reason);

  RecordingSetup setup_;
  RecordingClock clock_;
  // Kept after a failure: what reached it is still the recording's start,
  // read back only by Export. The lock stays until Discard.
  std::unique_ptr<TlogSpoolWriter> spool_;
  // The spool is tried once, at the first frame: after that there is one, or
  // the recording is in memory.
  bool inMemory_ = false;
  // Telemetry-log records (stamp, frame) that are not in the spool file: what
  // its failed write kept back, then every frame after it.
  std::vector<uint8_t> memory_;
  uint64_t rows_ = 0;
  std::string fallbackReason_;
};
