// gimcal's text log kept on disk beside the recordings, with the same lock and
// flush rules, so its length costs no memory: lines are appended as they come,
// read back streaming, cleared on demand and saved with the safe file write.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "spool_file.h"

class TextLogSpool {
 public:
  explicit TextLogSpool(MicrosClock monotonic = MonotonicUs) : file_(std::move(monotonic)) {}

  // Creates <folder>/<tool>_<start>_<pid>.txt.
  SaveResult Create(const std::string& folder, const std::string& tool, uint64_t startStampUs) {
    return file_.Create(folder, tool, startStampUs, SpoolKind::TextLog);
  }

  // Adds the line and a line feed. False once the spool has failed.
  bool AppendLine(std::string_view line);
  bool Flush() { return file_.Flush(); }
  // Removes all lines.
  bool Clear() { return file_.Truncate(); }

  // Every line so far, in order, without its line feed; false from the
  // callback stops. Flushes first.
  SaveResult ForEachLine(const std::function<bool(std::string_view line)>& onLine);
  // Writes all lines, each ended by a line feed, to path (safe file write).
  SaveResult SaveTo(const std::string& path, const SaveProgress& progress = {});

  void Close() { file_.Close(); }
  SaveResult Remove() { return file_.Remove(); }

  bool failed() const { return file_.failed(); }
  // Bytes handed to the kernel; after Flush, the whole log so far.
  uint64_t bytesWritten() const { return file_.bytesWritten(); }
  const std::string& error() const { return file_.error(); }
  const std::string& path() const { return file_.path(); }

 private:
  SpoolFile file_;
};
