/*
 * Builds a time index of a recording in steps. Advance pulls records from the reader and keeps the
 * position of the first record in each interval. Whenever the entries exceed the limit, Add
 * doubles the interval. SeekReader uses the index to jump near a time, then reads forward to the
 * exact record.
 */
#include "recording_index.h"

#include <algorithm>

const RecordingPosition* RecordingIndex::EntryAtOrBefore(uint64_t timeUs) const {
  const auto after =
      std::upper_bound(entries.begin(), entries.end(), timeUs,
                       [](uint64_t t, const RecordingPosition& entry) { return t < entry.timeUs; });
  // upper_bound finds the first entry later than timeUs, and the entry before it is the last one
  // at or before. The result is nullptr when the index is empty or every entry is later.
  return after == entries.begin() ? nullptr : &*(after - 1);
}

RecordingIndexer::RecordingIndexer(uint64_t intervalUs, size_t maxEntries)
    : maxEntries_(std::max<size_t>(maxEntries, 2)) {
  index_.intervalUs = std::max<uint64_t>(intervalUs, 1);
}

bool RecordingIndexer::Open(const std::string& path) {
  const uint64_t intervalUs = index_.intervalUs;
  index_ = RecordingIndex{};
  index_.intervalUs = intervalUs;
  nextBoundaryUs_ = 0;
  done_ = false;
  return reader_.Open(path);
}

void RecordingIndexer::Add(const RecordingPosition& at) {
  index_.entries.push_back(at);
  while (index_.entries.size() > maxEntries_) {
    // Twice the interval: keep the first entry of each doubled interval,
    // which is the first record in it.
    index_.intervalUs *= 2;
    std::vector<RecordingPosition> kept;
    kept.reserve(index_.entries.size());
    for (const RecordingPosition& entry : index_.entries) {
      if (kept.empty() ||
          entry.timeUs / index_.intervalUs != kept.back().timeUs / index_.intervalUs) {
        kept.push_back(entry);
      }
    }
    index_.entries = std::move(kept);
  }
}

bool RecordingIndexer::Advance(uint64_t maxRecords) {
  if (done_) return true;
  RecordingRecord record;
  for (uint64_t n = 0; n < maxRecords; ++n) {
    if (!reader_.Next(record)) {
      done_ = true;
      index_.complete = reader_.error() == RecordingError::kNone;
      break;
    }
    if (index_.entries.empty() || record.at.timeUs >= nextBoundaryUs_) {
      Add(record.at);
      // The next boundary is the start of the interval after this record's, so later records in
      // the same interval add no entry.
      nextBoundaryUs_ = (record.at.timeUs / index_.intervalUs + 1) * index_.intervalUs;
    }
    ++index_.records;
    index_.durationUs = record.at.timeUs;
  }
  index_.skippedRows = reader_.skippedRows();
  index_.firstSkippedLine = reader_.firstSkippedLine();
  index_.cutBytes = reader_.cutBytes();
  return done_;
}

bool SeekReader(RecordingReader& reader, const RecordingIndex& index, uint64_t timeUs) {
  const RecordingPosition* entry = index.EntryAtOrBefore(timeUs);
  if (!(entry != nullptr ? reader.SeekTo(*entry) : reader.Rewind())) return false;
  RecordingRecord record;
  while (reader.Next(record)) {
    // One record too far: step back to it, still in the reader's buffer.
    if (record.at.timeUs >= timeUs) return reader.SeekTo(record.at);
  }
  return reader.error() == RecordingError::kNone;
}
