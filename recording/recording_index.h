// Where a recording's records lie in its file, one place per interval of its
// time, so that a seek reads from the nearest place before its target instead
// of from the start. Built in one pass that a caller can run in slices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recording_reader.h"

struct RecordingIndex {
  uint64_t intervalUs = 0;
  // The first record, then the first record at or after each multiple of the
  // interval that has one, in file order.
  std::vector<RecordingPosition> entries;
  // Over the part indexed so far (the whole file once complete):
  uint64_t records = 0;
  uint64_t durationUs = 0;  // recording time of the last record
  uint64_t skippedRows = 0;
  uint64_t firstSkippedLine = 0;
  uint64_t cutBytes = 0;
  bool complete = false;

  // The last entry at or before timeUs; nullptr when there is none.
  const RecordingPosition* EntryAtOrBefore(uint64_t timeUs) const;
};

class RecordingIndexer {
 public:
  static constexpr uint64_t kDefaultIntervalUs = 1'000'000;
  // Past this many entries the interval doubles, so a recording of days
  // keeps the index small; a seek then reads a longer stretch.
  static constexpr size_t kMaxEntries = 1 << 16;

  explicit RecordingIndexer(uint64_t intervalUs = kDefaultIntervalUs,
                            size_t maxEntries = kMaxEntries);

  // Opens the file with a reader of its own. False: reader().error() says why.
  bool Open(const std::string& path);
  // Indexes at most maxRecords further records. True once the whole file is
  // indexed or reading failed (reader().error(); the index then covers the
  // records before the failure and is not complete).
  bool Advance(uint64_t maxRecords);
  bool done() const { return done_; }

  const RecordingIndex& index() const { return index_; }
  const RecordingReader& reader() const { return reader_; }

 private:
  void Add(const RecordingPosition& at);

  RecordingReader reader_;
  RecordingIndex index_;
  size_t maxEntries_;
  uint64_t nextBoundaryUs_ = 0;
  bool done_ = false;
};

// Moves the reader so that its next record is the first one at or after
// timeUs (at the end when there is none). Reads at most one interval of
// records when the index covers timeUs. False when the reader failed.
bool SeekReader(RecordingReader& reader, const RecordingIndex& index, uint64_t timeUs);
