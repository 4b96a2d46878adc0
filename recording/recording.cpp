#include "recording.h"

#include <algorithm>
#include <cctype>

#include "frame_encoder.h"
#include "tlog.h"

CsvExportOptions MakeCsvExportOptions(int lastIndex, const std::string& timeWord,
                                      uint64_t originStampUs) {
  CsvExportOptions options;
  options.lastIndex = lastIndex;
  options.timeWord = timeWord;
  options.originStampUs = originStampUs;
  return options;
}

bool IsTlogFileName(const std::string& path) {
  static constexpr char kEnding[] = ".tlog";
  constexpr size_t n = sizeof kEnding - 1;
  if (path.size() < n) return false;
  return std::equal(path.end() - n, path.end(), kEnding, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

SaveResult ExportSpool(const std::string& spoolPath, const std::string& target,
                       const CsvExportOptions& options, const SaveProgress& progress,
                       std::span<const uint8_t> tail) {
  // The spool file followed by the tail already is the exact .tlog: its cut
  // last record is completed by the tail's first bytes.
  if (IsTlogFileName(target)) {
    return CopyFileAtomically(spoolPath, target, progress, UINT64_MAX, tail);
  }
  const CsvExportResult result = WriteCsvFromTlog(spoolPath, target, options, progress, tail);
  return {result.ok, result.error};
}

Recording::Recording(RecordingSetup setup, RecordingClock clock)
    : setup_(std::move(setup)), clock_(clock) {}

Recording::~Recording() = default;

bool Recording::Append(const TMavMessage& msg, uint64_t nowUs) {
  ++rows_;
  const uint64_t stamp = clock_.StampAt(nowUs);
  bool stillOnDisk = true;
  if (!inMemory_) {
    if (!spool_) {
      spool_ = std::make_unique<TlogSpoolWriter>();
      const SaveResult created =
          spool_->Create(setup_.spoolFolder, setup_.tool, clock_.startStampUs);
      if (!created.ok) {
        spool_.reset();
        FallBack(created.error);
        stillOnDisk = false;
      }
    }
    if (spool_) {
      if (spool_->Append(stamp, msg)) return true;
      // The failed append left this frame among the spool's pending bytes.
      FallBack(spool_->error());
      return false;
    }
  }
  // Recorded as the spool records it.
  uint8_t record[kTlogMaxRecord];
  const size_t size =
      PutTlogRecord(stamp, msg.Bytes.data(), static_cast<size_t>(FrameSize(msg)), record);
  memory_.insert(memory_.end(), record, record + size);
  return stillOnDisk;
}

bool Recording::Flush() {
  if (!spool_ || inMemory_) return true;
  if (spool_->Flush() || !spool_->failed()) return true;
  FallBack(spool_->error());
  return false;
}

void Recording::Finish() {
  Flush();
}

// Nothing is read back here: the spool file keeps what reached it, and only
// the bytes its failed write kept back (a few kilobytes at most) move to
// memory. Export joins the two.
void Recording::FallBack(const std::string& reason) {
  inMemory_ = true;
  fallbackReason_ = reason;
  if (spool_) {
    const std::vector<char>& pending = spool_->pending();
    memory_.insert(memory_.end(), pending.begin(), pending.end());
  }
}

SaveResult Recording::Export(const std::string& path, const SaveProgress& progress) const {
  // What reached the spool file, then what its failed write kept back and the
  // frames held since.
  return ExportSpool(
      spool_ ? spool_->path() : std::string(), path,
      MakeCsvExportOptions(setup_.csvLastIndex, setup_.timeWord, clock_.startStampUs), progress,
      memory_);
}

void Recording::Discard() {
  if (spool_) spool_->Remove();
  spool_.reset();
  memory_.clear();
  memory_.shrink_to_fit();
}
