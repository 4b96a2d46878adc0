#include "recording.h"

#include <algorithm>
#include <cctype>

#include "csv_log.h"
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

Recording::Recording(RecordingSetup setup, RecordingClock clock)
    : setup_(std::move(setup)), clock_(clock) {}

Recording::~Recording() = default;

bool Recording::Append(const TMavMessage& msg, uint64_t nowUs) {
  ++rows_;
  const uint64_t stamp = clock_.StampAt(nowUs);
  bool stillOnDisk = true;
  if (!inMemory_) {
    if (!spoolTried_) {
      spoolTried_ = true;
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
  const size_t size = static_cast<size_t>(msg.Len) + 12u;
  uint8_t head[kTlogStampBytes];
  PutTlogStamp(stamp, head);
  memory_.insert(memory_.end(), head, head + kTlogStampBytes);
  memory_.insert(memory_.end(), msg.Bytes.begin(), msg.Bytes.begin() + static_cast<long>(size));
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
  return IsTlogFileName(path) ? ExportTlog(path, progress) : ExportCsv(path, progress);
}

namespace {
// Calls onRecord for each whole record in data; returns the bytes used.
template <class OnRecord>
size_t ForEachRecord(const std::vector<uint8_t>& data, OnRecord&& onRecord) {
  size_t at = 0;
  while (data.size() - at >= kTlogStampBytes + kTlogFrameHeadBytes) {
    const size_t frame = TlogFrameSize(data.data() + at + kTlogStampBytes);
    if (frame == 0 || data.size() - at < kTlogStampBytes + frame) break;
    if (!onRecord(data.data() + at, kTlogStampBytes + frame)) break;
    at += kTlogStampBytes + frame;
  }
  return at;
}
}  // namespace

SaveResult Recording::ExportCsv(const std::string& path, const SaveProgress& progress) const {
  if (spool_ && !inMemory_) {
    const CsvExportResult result = WriteCsvFromTlog(
        spool_->path(), path,
        MakeCsvExportOptions(setup_.csvLastIndex, setup_.timeWord, clock_.startStampUs), progress);
    return {result.ok, result.error};
  }
  AtomicFileWriter file;
  const SaveResult opened = file.Open(path);
  if (!opened.ok) return opened;
  CsvLines header;
  CsvHeader(header, setup_.csvLastIndex, setup_.timeWord);
  file.Write(header.front());
  file.Write("\n", 1);
  std::string row;
  auto writeRow = [&](uint64_t stamp, const uint8_t* frame, size_t size) {
    row.clear();
    AppendCsvRow(row, frame, size, CsvElapsedMs(stamp, clock_.startStampUs));
    row += '\n';
    return file.Write(row);
  };
  // What reached the spool file, then its cut record made whole by what the
  // failed write kept back, then the frames held since.
  std::vector<uint8_t> rest;
  if (spool_) {
    TlogReadEnd end = ReadTlog(spool_->path(), writeRow, progress);
    if (end.cancelled) return {false, kSaveCancelled};
    if (!end.ok) return {false, spool_->path() + ": " + end.error};
    rest = std::move(end.cut);
  }
  const std::vector<uint8_t>* records = &memory_;
  if (!rest.empty()) {
    rest.insert(rest.end(), memory_.begin(), memory_.end());
    records = &rest;
  }
  ForEachRecord(*records, [&](const uint8_t* record, size_t size) {
    return writeRow(GetTlogStamp(record), record + kTlogStampBytes, size - kTlogStampBytes);
  });
  if (!file.error().empty()) return {false, file.error()};
  return file.Commit();
}

SaveResult Recording::ExportTlog(const std::string& path, const SaveProgress& progress) const {
  if (spool_ && !inMemory_) return CopyFileAtomically(spool_->path(), path, progress);
  AtomicFileWriter file;
  const SaveResult opened = file.Open(path);
  if (!opened.ok) return opened;
  if (spool_) {
    // The spool's whole records, then the rest from memory.
    const TlogReadEnd end = ReadTlog(
        spool_->path(),
        [&](uint64_t stamp, const uint8_t* frame, size_t size) {
          uint8_t head[kTlogStampBytes];
          PutTlogStamp(stamp, head);
          return file.Write(reinterpret_cast<const char*>(head), sizeof head) &&
                 file.Write(reinterpret_cast<const char*>(frame), size);
        },
        progress);
    if (end.cancelled) return {false, kSaveCancelled};
    if (!end.ok) return {false, spool_->path() + ": " + end.error};
    file.Write(reinterpret_cast<const char*>(end.cut.data()), end.cut.size());
  }
  file.Write(reinterpret_cast<const char*>(memory_.data()), memory_.size());
  if (!file.error().empty()) return {false, file.error()};
  return file.Commit();
}

void Recording::Discard() {
  if (spool_) spool_->Remove();
  spool_.reset();
  memory_.clear();
  memory_.shrink_to_fit();
}
