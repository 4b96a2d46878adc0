// The CSV recording written from a spooled .tlog: the same header and rows the
// in-memory recording gives for the same frames and times, streamed in
// constant memory through the safe file write.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "atomic_file.h"

struct CsvExportOptions {
  int lastIndex = 0;  // kFcdemoCsvLastIndex or kGimcalCsvLastIndex
  std::string timeWord = "Time";
  // The stamp the time column counts from: the connection's start stamp
  // (RecordingClock::startStampUs, also in the spool's file name). Unset: the
  // first record's stamp.
  std::optional<uint64_t> originStampUs;
};

struct CsvExportResult {
  bool ok = false;
  std::string error;  // the reason, for the user, when !ok
  uint64_t rows = 0;
  bool cutTail = false;  // the spool ended inside a record; all whole ones are in
};

// Writes csvPath from the records of tlogPath, then those of tail: records that
// follow the file (see ReadTlog; tlogPath "" for the tail alone). The progress
// callback sees the spool's bytes read and may cancel (error kSaveCancelled,
// csvPath untouched).
CsvExportResult WriteCsvFromTlog(const std::string& tlogPath, const std::string& csvPath,
                                 const CsvExportOptions& options, const SaveProgress& progress = {},
                                 std::span<const uint8_t> tail = {});
