// The CSV written from a spool is the CSV the in-memory recording gives, and
// it is saved as safely: complete or not at all.
#include "csv_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "csv_log.h"
#include "csv_reader.h"
#include "scratch_dir.h"
#include "spool_test_support.h"
#include "tlog_spool.h"

namespace {

// The two tools' header widths.
constexpr int kNarrowLastIndex = 50;
// With a last index of 79 the header names byte columns 00 to 79.
constexpr int kWideLastIndex = 79;

// folder_ is only a path inside the scratch directory; the spool writer is given it as the folder
// for its file.
class CsvFromSpool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  ScratchDir scratch_{"k75-export"};
  std::string folder_ = scratch_.File("spool");
};

// One connection recorded both ways, from the same monotonic readings: the
// rows the in-memory list gets, and the spool saved as CSV afterwards.
TEST_F(CsvFromSpool, IsByteForByteTheInMemoryRecording) {
  struct Arrival {
    uint64_t afterUs;  // monotonic time since the connection started
    TMavMessage msg;
  };
  // The connection starts 0.7 ms into a millisecond; the rows count whole
  // milliseconds of the monotonic clock, so 300 us later is already 0.001.
  const uint64_t monoStartUs = 86'400'000'700;
  const std::vector<Arrival> arrivals = {
      {250'000, MakeFrame(265, 20, 1)},      {250'299, MakeFrame(265, 20, 2)},
      {250'300, MakeFrame(0, 9, 3)},         {1'500'000, MakeFrame(265, 20, 4)},
      {1'500'999, MakeFrame(5002, 50, 5)},   {3'600'000'000, MakeFrame(265, 20, 6)},
      {3'600'000'299, MakeFrame(265, 0, 7)}, {3'600'000'300, MakeFrame(265, 255, 8)}};

  CsvLines list;
  CsvHeader(list, kWideLastIndex, "Zeit");
  // Floor division gives the millisecond tick the in-memory rows count from; the spool path must
  // reach the same whole milliseconds.
  const uint64_t startTicks = monoStartUs / 1000;
  for (const Arrival& a : arrivals) {
    CsvAddRow(list, a.msg, startTicks, (monoStartUs + a.afterUs) / 1000);
  }
  ASSERT_TRUE(WriteLinesToFile(scratch_.File("memory.csv"), list).ok);

  // After the start only the monotonic clock moves the stamps.
  const RecordingClock clock = RecordingClock::Start(1'765'000'000'987'654, monoStartUs);
  TlogSpoolWriter writer;
  ASSERT_TRUE(writer.Create(folder_, "gimcal", clock.startStampUs).ok);
  for (const Arrival& a : arrivals) {
    ASSERT_TRUE(writer.Append(clock.StampAt(monoStartUs + a.afterUs), a.msg));
  }
  writer.Close();
  CsvExportOptions options;
  options.lastIndex = kWideLastIndex;
  options.timeWord = "Zeit";
  // The origin is read back from the spool file's name, so exported times count from the clock
  // start and not from the first record.
  options.originStampUs =
      ParseSpoolFileName(std::filesystem::path(writer.path()).filename())->startStampUs;
  const CsvExportResult result =
      WriteCsvFromTlog(writer.path(), scratch_.File("spool.csv"), options);
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.rows, arrivals.size());

  EXPECT_EQ(Contents(scratch_.File("spool.csv")), Contents(scratch_.File("memory.csv")));
}

TEST(RecordingClock, StartStampIsTheWallClockWithinAMillisecond) {
  const RecordingClock clock = RecordingClock::Start(1'765'000'000'987'654, 86'400'000'700);
  EXPECT_EQ(clock.startStampUs, 1'765'000'000'987'700u);
  EXPECT_EQ(clock.StampAt(86'400'000'700 + 5'000'000), 1'765'000'005'987'700u);
}

// With no origin, the first record at 7'250'000 is 0.000. The second is 1'500'999 us later, which
// is cut to whole milliseconds and gives 1.500. With a last index of 2 the default time word heads
// three byte columns.
TEST_F(CsvFromSpool, WithoutAnOriginTimesCountFromTheFirstRecord) {
  TlogSpoolWriter writer;
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", 5'000'000).ok);
  ASSERT_TRUE(writer.Append(7'250'000, MakeFrame(0, 0, 0)));
  ASSERT_TRUE(writer.Append(8'750'999, MakeFrame(0, 0, 0)));
  writer.Close();
  CsvExportOptions options;
  options.lastIndex = 2;
  ASSERT_TRUE(WriteCsvFromTlog(writer.path(), scratch_.File("out.csv"), options).ok);
  const std::string frame = ";FD;00;00;00;00;01;00;00;00;00";
  const std::string text = Contents(scratch_.File("out.csv"));
  EXPECT_EQ(text.substr(0, text.find('\n')), "Time;00;01;02");
  EXPECT_NE(text.find("\n0.000;FD;00;"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1.500;FD;00;"), std::string::npos) << text;
}

// The callback returns false on its second call, which cancels the save. A 100'000-byte size limit
// then makes the next save fail. Both times the older file and its 0640 mode must survive, and the
// folder must hold only the spool folder and the target.
TEST_F(CsvFromSpool, CancelledOrFailedSaveKeepsTheOlderFileAndLeavesNoTemporary) {
  TlogSpoolWriter writer;
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", 5'000'000).ok);
  for (uint64_t i = 0; i < 20'000; ++i)
    ASSERT_TRUE(writer.Append(5'000'000 + i * 1000, MakeFrame(265, 20, 1)));
  writer.Close();
  const std::string target = scratch_.File("out.csv");
  Put(target, "older recording\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  CsvExportOptions options;
  options.lastIndex = kNarrowLastIndex;

  int calls = 0;
  CsvExportResult result =
      WriteCsvFromTlog(writer.path(), target, options, [&](uint64_t done, uint64_t total) {
        EXPECT_LE(done, total);
        return ++calls < 2;
      });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, kSaveCancelled);
  {
    FileSizeLimit limit(100'000);
    result = WriteCsvFromTlog(writer.path(), target, options);
  }
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "File too large");
  EXPECT_EQ(Contents(target), "older recording\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path), {}), 2);

  int lastDone = 0;
  result = WriteCsvFromTlog(writer.path(), target, options, [&](uint64_t done, uint64_t total) {
    // lastDone stays 1 only if the final progress call reports done equal to total.
    lastDone = static_cast<int>(done == total);
    return true;
  });
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(lastDone, 1);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The byte counts in the exact-copy test show that each record of these frames is 40 bytes.
// Cutting the file to 60 bytes leaves one whole record and 20 bytes of the second; the export
// succeeds with one row and reports the cut.
TEST_F(CsvFromSpool, ACutSpoolGivesEveryWholeFrameAndSaysSo) {
  TlogSpoolWriter writer;
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", 5'000'000).ok);
  ASSERT_TRUE(writer.Append(5'100'000, MakeFrame(265, 20, 1)));
  ASSERT_TRUE(writer.Append(5'200'000, MakeFrame(265, 20, 2)));
  writer.Close();
  ASSERT_EQ(::truncate(writer.path().c_str(), 40 + 20), 0);
  CsvExportOptions options;
  options.lastIndex = 1;
  const CsvExportResult result = WriteCsvFromTlog(writer.path(), scratch_.File("out.csv"), options);
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_TRUE(result.cutTail);
  EXPECT_EQ(result.rows, 1u);
}

TEST_F(CsvFromSpool, TheTlogItselfIsSavedAsAnExactCopy) {
  TlogSpoolWriter writer;
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", 5'000'000).ok);
  for (uint64_t i = 0; i < 50'000; ++i)
    ASSERT_TRUE(writer.Append(5'000'000 + i, MakeFrame(265, 20, 3)));
  writer.Close();
  const std::string target = scratch_.File("flight.tlog");
  Put(target, "older");
  uint64_t lastDone = 0;
  const SaveResult saved = CopyFileAtomically(writer.path(), target, [&](uint64_t done, uint64_t) {
    lastDone = done;
    return true;
  });
  ASSERT_TRUE(saved.ok) << saved.error;
  EXPECT_EQ(Contents(target), Contents(writer.path()));
  // The final progress call reports the whole file, 50'000 records of 40 bytes.
  EXPECT_EQ(lastDone, 50'000u * 40u);
  EXPECT_EQ(CopyFileAtomically(scratch_.File("gone.tlog"), target).error,
            "No such file or directory");
}

// A CSV recording read back gives the frames and times it was made from.
TEST_F(CsvFromSpool, CsvReaderReadsBackWhatWasWritten) {
  CsvLines list;
  CsvHeader(list, kNarrowLastIndex);
  const std::vector<TMavMessage> frames = {MakeFrame(265, 20, 1), MakeFrame(0, 9, 2),
                                           MakeFrame(265, 255, 3)};
  for (size_t i = 0; i < frames.size(); ++i) {
    // The start tick is 100, so the rows fall at 0, 1234 and 2468 ms, and the last is what
    // LastCsvRowMs must find.
    CsvAddRow(list, frames[i], 100, 100 + 1234 * i);
  }
  ASSERT_TRUE(WriteLinesToFile(scratch_.File("rec.csv"), list).ok);
  size_t row = 0;
  const CsvReadEnd end =
      ReadCsvRecording(scratch_.File("rec.csv"), [&](uint64_t ms, const uint8_t* f, size_t n) {
        EXPECT_EQ(ms, 1234 * row);
        EXPECT_EQ(Bytes(f, f + n), Wire(frames[row]));
        ++row;
        return true;
      });
  EXPECT_TRUE(end.ok) << end.error;
  EXPECT_EQ(row, frames.size());
  uint64_t lastMs = 0;
  ASSERT_TRUE(LastCsvRowMs(scratch_.File("rec.csv"), lastMs));
  EXPECT_EQ(lastMs, 2468u);

  Put(scratch_.File("bad.csv"), list[0] + "\n0.250;FD;0G\n");
  EXPECT_EQ(ReadCsvRecording(scratch_.File("bad.csv"),
                             [](uint64_t, const uint8_t*, size_t) { return true; })
                .error,
            "line 2 is not a row of a CSV recording");
}

}  // namespace
