// Seeking in a recording through its index: wherever the target lies, the next
// record is the first one at or after it, with the number, line and time it
// has when the file is read from the start.
#include "recording_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "replay_test_support.h"
#include "scratch_dir.h"

namespace {

constexpr uint64_t kStartStamp = 1'765'000'000'123'456;
constexpr size_t kDamagedRow = 120;

// One record as a read from the start reports it, indexed by record number.
struct Expected {
  uint64_t timeUs;
  uint64_t line;  // CSV; 0 in a telemetry log
  Bytes frame;
};

// 500 frames, 50 a second: 3 s of silence after the 150th frame, and
// after the 350th the stamps start again 2 s earlier (two recordings joined).
std::vector<Recorded> WithAGapAndAStepBack(uint64_t firstUs) {
  // With frames 20 ms apart, frame 149 is at 2.98 s and frame 150 moves from 3.0 s to 6.0 s; frame
  // 349 is at 9.98 s and frame 350 lands at 8.0 s, so times are not sorted.
  std::vector<Recorded> records = Connection(500, firstUs, 20'000);
  for (size_t i = 150; i < records.size(); ++i) records[i].stampUs += 3'000'000;
  for (size_t i = 350; i < records.size(); ++i) records[i].stampUs -= 2'000'000;
  return records;
}

// The index may widen intervalUs to keep within maxEntries; the 100 ms cases capped at 4 entries
// make it do so.
struct IndexCase {
  std::string name;
  bool csv;
  uint64_t intervalUs;
  size_t maxEntries;
};

void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.name;
}

class Seeking : public ::testing::TestWithParam<IndexCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    const IndexCase& c = GetParam();
    std::vector<Recorded> records = WithAGapAndAStepBack(c.csv ? 250'000 : kStartStamp);
    if (c.csv) {
      // One damaged row, left out, so lines and numbers part.
      std::string text = CsvHeaderLine("Time", 79) + "\n";
      std::vector<size_t> lines;
      for (size_t i = 0; i < records.size(); ++i) {
        text += (i == kDamagedRow ? std::string("9.999;FD;14") : CsvRowLine(records[i])) + "\n";
        if (i != kDamagedRow) lines.push_back(i + 2);
      }
      // Dropped after the text is written, so expected_ follows the reader's numbering, which
      // counts only accepted rows.
      records.erase(records.begin() + kDamagedRow);
      // CSV times are built with 1000 and telemetry times with 1; a CSV record's stamp is the
      // generated one cut to whole milliseconds.
      const std::vector<uint64_t> times = RecordingTimes(records, 1000);
      for (size_t i = 0; i < records.size(); ++i) {
        expected_.push_back({times[i], lines[i], records[i].frame});
      }
      Put(path_, text);
    } else {
      Put(path_, TlogBytes(records));
      const std::vector<uint64_t> times = RecordingTimes(records, 1);
      for (size_t i = 0; i < records.size(); ++i) {
        expected_.push_back({times[i], 0, records[i].frame});
      }
    }
  }

  // The first record at or after timeUs, as reading from the start finds it.
  size_t FirstAtOrAfter(uint64_t timeUs) const {
    return static_cast<size_t>(std::find_if(expected_.begin(), expected_.end(),
                                            [&](const Expected& e) { return e.timeUs >= timeUs; }) -
                               expected_.begin());
  }

  // The reader's next records are expected_[from] and a few after it.
  void ExpectNextAre(RecordingReader& reader, size_t from) {
    RecordingRecord record;
    // At most three records, fewer near the end; from == expected_.size() instead checks that the
    // reader is at its end.
    for (size_t i = from; i < std::min(from + 3, expected_.size()); ++i) {
      ASSERT_TRUE(reader.Next(record)) << "record " << i << ": " << reader.ErrorText();
      EXPECT_EQ(record.at.number, i);
      EXPECT_EQ(record.at.timeUs, expected_[i].timeUs) << "record " << i;
      EXPECT_EQ(record.at.line, expected_[i].line);
      EXPECT_EQ(Bytes(record.frame, record.frame + record.size), expected_[i].frame);
    }
    if (from >= expected_.size()) {
      EXPECT_FALSE(reader.Next(record));
      EXPECT_TRUE(reader.atEnd());
    }
  }

  // Members initialize in declaration order, and path_ is taken from scratch_, so this must stay
  // first.
  ScratchDir scratch_{"k75-seek"};
  std::string path_ = scratch_.File("recording");
  std::vector<Expected> expected_;
};

TEST_P(Seeking, IndexCoversTheWholeFileWithinItsEntryLimit) {
  const IndexCase& c = GetParam();
  RecordingIndexer indexer(c.intervalUs, c.maxEntries);
  ASSERT_TRUE(indexer.Open(path_)) << indexer.reader().ErrorText();
  int slices = 0;
  while (!indexer.Advance(37)) ++slices;
  EXPECT_GT(slices, 10) << "indexing goes in slices";
  const RecordingIndex& index = indexer.index();
  EXPECT_TRUE(index.complete);
  EXPECT_EQ(index.records, expected_.size());
  EXPECT_EQ(index.durationUs, expected_.back().timeUs);
  EXPECT_EQ(index.skippedRows, c.csv ? 1u : 0u);
  EXPECT_LE(index.entries.size(), c.maxEntries);
  EXPECT_GE(index.intervalUs, c.intervalUs);
  // Each entry is the first record of its interval, and no interval with a
  // record lacks one.
  ASSERT_FALSE(index.entries.empty());
  EXPECT_EQ(index.entries.front().number, 0u);
  for (const RecordingPosition& entry : index.entries) {
    // Rounding an entry's time down to its interval's start, e.g. 6'020'000 to 6'000'000 with a 1
    // s interval, then scanning from the file's start must land on the entry itself.
    EXPECT_EQ(entry.number, FirstAtOrAfter(entry.timeUs / index.intervalUs * index.intervalUs));
  }
  size_t intervalsWithRecords = 0;
  // An interval counts each time a record's interval number differs from the previous record's, so
  // after the step back, intervals already seen count again.
  for (size_t i = 0; i < expected_.size(); ++i) {
    if (i == 0 ||
        expected_[i].timeUs / index.intervalUs != expected_[i - 1].timeUs / index.intervalUs) {
      ++intervalsWithRecords;
    }
  }
  EXPECT_EQ(index.entries.size(), intervalsWithRecords);
}

TEST_P(Seeking, NextRecordIsTheFirstAtOrAfterTheTargetInAnyOrderOfSeeks) {
  RecordingIndexer indexer(GetParam().intervalUs, GetParam().maxEntries);
  ASSERT_TRUE(indexer.Open(path_));
  while (!indexer.Advance(1000)) {
  }
  RecordingReader reader(RecordingReader::kMinChunkBytes);
  ASSERT_TRUE(reader.Open(path_));
  const uint64_t end = expected_.back().timeUs;
  struct Target {
    const char* name;
    uint64_t timeUs;
  };
  // Forwards, then back; past the end the reader must be at its end. 2'400'000 is 120 frames of 20
  // ms, where the CSV's damaged row was generated.
  const Target targets[] = {
      {"start", 0},
      {"middle, between two records", 4'370'000},
      {"exactly a record", 5'000'000},
      {"inside the silence", 4'500'000},
      {"where the stamps stepped back", 9'990'000},
      {"end", end},
      {"past the end", end + 1'000'000},
      {"back to the first second", 1'500'000},
      {"the damaged row's time", 2'400'000},
      {"start again", 0},
  };
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(SeekReader(reader, indexer.index(), t.timeUs)) << reader.ErrorText();
    ExpectNextAre(reader, FirstAtOrAfter(t.timeUs));
  }
}

TEST_P(Seeking, WorksWhileTheIndexIsStillBeingBuilt) {
  RecordingIndexer indexer(GetParam().intervalUs, GetParam().maxEntries);
  ASSERT_TRUE(indexer.Open(path_));
  // One slice, so the seek below runs against an unfinished index.
  indexer.Advance(100);
  ASSERT_FALSE(indexer.done());
  RecordingReader reader;
  ASSERT_TRUE(reader.Open(path_));
  ASSERT_TRUE(SeekReader(reader, indexer.index(), 9'000'000));
  ExpectNextAre(reader, FirstAtOrAfter(9'000'000));
}

// Each format with a 1 s interval under the default cap, and with 100 ms capped at 4 entries.
INSTANTIATE_TEST_SUITE_P(
    Recordings, Seeking,
    ::testing::Values(IndexCase{"TlogEverySecond", false, 1'000'000, RecordingIndexer::kMaxEntries},
                      IndexCase{"CsvEverySecond", true, 1'000'000, RecordingIndexer::kMaxEntries},
                      IndexCase{"TlogThinnedToFourEntries", false, 100'000, 4},
                      IndexCase{"CsvThinnedToFourEntries", true, 100'000, 4}),
    [](const auto& info) { return info.param.name; });

TEST(SeekIndex, OfAFileThatIsNoRecordingFailsToOpenWithTheReadersError) {
  ScratchDir scratch("k75-seek");
  ASSERT_TRUE(scratch.ok());
  Put(scratch.File("notes.txt"), "nothing recorded here\n");
  RecordingIndexer indexer;
  EXPECT_FALSE(indexer.Open(scratch.File("notes.txt")));
  EXPECT_EQ(indexer.reader().error(), RecordingError::kNotARecording);
}

}  // namespace
