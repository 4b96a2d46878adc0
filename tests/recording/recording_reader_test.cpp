// Reading recordings back for replay: each format is told by its content, every
// whole record comes out in order with its time, and what is not a recording,
// or not all of one, is said plainly.
#include "recording_reader.h"

#include <gtest/gtest.h>

#include "replay_test_support.h"
#include "scratch_dir.h"

namespace {

constexpr uint64_t kStartStamp = 1'765'000'000'123'456;  // 2025-12-06, with microseconds

// One file to read: failsAtOpen says Open returns false, otherwise error is what reading ends
// with; errorSays must appear inside ErrorText(), and lastIndex stays -1 unless a CSV case sets
// it.
struct FormatCase {
  std::string name;
  std::string contents;
  std::vector<Recorded> expected;  // the records the reader gives, in order
  RecordingError error = RecordingError::kNone;
  bool failsAtOpen = false;
  RecordingFormat format = RecordingFormat::kTlog;
  int lastIndex = -1;
  uint64_t cutBytes = 0;
  uint64_t skippedRows = 0;
  uint64_t firstSkippedLine = 0;
  std::string errorSays;
};

// Records from index from up to, not including, to.
std::vector<Recorded> Slice(const std::vector<Recorded>& all, size_t from, size_t to) {
  return {all.begin() + static_cast<long>(from), all.begin() + static_cast<long>(to)};
}

// The returned reference points into cases and is only good until the next case is added, since
// emplace_back may move the elements; each caller sets its fields at once.
FormatCase& Add(std::vector<FormatCase>& cases, std::string name, std::string contents,
                std::vector<Recorded> expected = {}) {
  FormatCase& c = cases.emplace_back();
  c.name = std::move(name);
  c.contents = std::move(contents);
  c.expected = std::move(expected);
  return c;
}

FormatCase& AddCsv(std::vector<FormatCase>& cases, std::string name, std::string contents,
                   std::vector<Recorded> expected, int lastIndex) {
  FormatCase& c = Add(cases, std::move(name), std::move(contents), std::move(expected));
  c.format = RecordingFormat::kCsv;
  c.lastIndex = lastIndex;
  return c;
}

// A case whose Open fails, with no records.
FormatCase& AddFailing(std::vector<FormatCase>& cases, std::string name, std::string contents,
                       RecordingError error, std::string says) {
  FormatCase& c = Add(cases, std::move(name), std::move(contents));
  c.error = error;
  c.failsAtOpen = true;
  c.errorSays = std::move(says);
  return c;
}

std::vector<FormatCase> Cases() {
  // A minute at 50 frames a second; heartbeats and 267-byte frames among them.
  const std::vector<Recorded> tlog = Connection(3000, kStartStamp, 20'000);
  const std::string tlogBytes = TlogBytes(tlog);
  // One record 60 s after the first; its leading bytes make the cut tails below.
  const std::string nextRecord = TlogBytes(Connection(1, kStartStamp + 60'000'000, 0));
  // A CSV's times are whole milliseconds since connect.
  const std::vector<Recorded> csv = Connection(3000, 250'000, 20'000);
  const std::string fcdemoHeader = CsvHeaderLine("Time", 50);

  std::vector<FormatCase> cases;
  Add(cases, "telemetry log", tlogBytes, tlog);
  // A trailing part record is no error: every whole record still comes out, and cutBytes reports
  // the leftover, here 20 bytes; 5 bytes ends inside the 8-byte stamp.
  Add(cases, "spool cut inside a frame", tlogBytes + nextRecord.substr(0, 20), tlog).cutBytes = 20;
  Add(cases, "spool cut inside a stamp", tlogBytes + nextRecord.substr(0, 5), tlog).cutBytes = 5;
  // Trailing zeros count as cut bytes, not as damage.
  Add(cases, "spool ending in zeros a crash left", tlogBytes + std::string(4096, '\0'), tlog)
      .cutBytes = 4096;
  Add(cases, "telemetry log of one record", TlogBytes(Slice(tlog, 0, 1)), Slice(tlog, 0, 1));
  // Two recordings joined: the second's stamps start before the first's end.
  std::vector<Recorded> joined = Slice(tlog, 0, 1500);
  for (const Recorded& r : Slice(tlog, 0, 1500))
    joined.push_back({r.stampUs + 10'000'000, r.frame});
  // With 20 ms frames the first part ends at 29.98 s and the second starts at 10 s; the reader
  // must give both in file order.
  Add(cases, "two telemetry logs joined", TlogBytes(joined), joined);
  const std::string firstPart = TlogBytes(Slice(tlog, 0, 1000));
  FormatCase& damagedLog =
      Add(cases, "telemetry log damaged part-way",
          firstPart + "this is no record at all" + TlogBytes(Slice(tlog, 1000, 3000)),
          Slice(tlog, 0, 1000));
  damagedLog.error = RecordingError::kDamaged;
  // Only the records before the garbage come out, though whole ones follow it; the reported byte
  // is 8 past where the garbage starts, since a record begins with an 8-byte stamp.
  damagedLog.errorSays = "damaged: no frame starts at byte " + std::to_string(firstPart.size() + 8);

  AddCsv(cases, "fcdemo CSV", CsvBytes(fcdemoHeader, csv), csv, 50);
  // A different header word, count and line ending, with the same records as the fcdemo case;
  // lastIndex follows the header's count.
  AddCsv(cases, "gimcal CSV in German with CR LF", CsvBytes(CsvHeaderLine("Zeit", 79), csv, "\r\n"),
         csv, 79);
  std::vector<Recorded> joinedCsv = Slice(csv, 0, 1500);
  const std::vector<Recorded> again = Slice(csv, 0, 1500);
  joinedCsv.insert(joinedCsv.end(), again.begin(), again.end());
  // The second header, in the middle of the file, is no damaged row; the rows repeat.
  AddCsv(cases, "two CSV recordings joined, with both headers",
         CsvBytes(fcdemoHeader, Slice(csv, 0, 1500)) + CsvBytes(fcdemoHeader, Slice(csv, 0, 1500)),
         joinedCsv, 50);
  // Rows 100, 200 and 300 damaged: a bad digit, a byte short of the frame's
  // length, and a line longer than any row. Row i is on line i + 2.
  std::string damaged = fcdemoHeader + "\n";
  std::vector<Recorded> undamaged;
  for (size_t i = 0; i < csv.size(); ++i) {
    std::string row = CsvRowLine(csv[i]);
    if (i == 100) row[12] = 'Z';
    if (i == 200) row.resize(row.size() - 3);
    if (i == 300) row += std::string(3000, 'F');
    if (i != 100 && i != 200 && i != 300) undamaged.push_back(csv[i]);
    damaged += row + "\n";
  }
  FormatCase& damagedCsv = AddCsv(cases, "CSV with damaged rows", damaged, undamaged, 50);
  damagedCsv.skippedRows = 3;
  damagedCsv.firstSkippedLine = 102;
  // The unfinished row has no newline and is 14 characters long, so it counts as cut bytes, not a
  // skipped row, and all whole rows come out.
  AddCsv(cases, "CSV cut inside its last row", CsvBytes(fcdemoHeader, csv) + "61.234;FD;14;0", csv,
         50)
      .cutBytes = 14;
  // Opens as CSV and gives no records.
  AddCsv(cases, "CSV with its header only", fcdemoHeader + "\n", {}, 50);

  const std::string neither =
      "is neither a telemetry log (.tlog) nor a CSV recording of fcdemo or gimcal";
  AddFailing(cases, "text file", "Dear gimbal,\nplease hold still.\n",
             RecordingError::kNotARecording, neither + ": its first line is not the header");
  AddFailing(cases, "CSV saved again by a spreadsheet, with commas", "Time,00,01,02\n0.250,FD,00\n",
             RecordingError::kNotARecording, neither);
  // The length is given because the literal holds NUL bytes, and a std::string built from a char
  // pointer alone stops at the first one.
  AddFailing(cases, "image", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x04\0", 20),
             RecordingError::kNotARecording, neither + ": no MAVLink frame");
  AddFailing(cases, "empty file", "", RecordingError::kEmpty, "is empty");
  return cases;
}

TEST(RecordingReader, TellsTheFormatAndGivesEveryWholeRecordInAnyChunkSize) {
  ScratchDir scratch("k75-replay");
  ASSERT_TRUE(scratch.ok());
  for (const FormatCase& c : Cases()) {
    // Both chunk sizes must give the same records, errors and counts.
    for (const size_t chunk :
         {RecordingReader::kMinChunkBytes, RecordingReader::kDefaultChunkBytes}) {
      SCOPED_TRACE(c.name + ", chunks of " + std::to_string(chunk));
      const std::string path = scratch.File("recording");
      Put(path, c.contents);
      RecordingReader reader(chunk);
      const bool opened = reader.Open(path);
      EXPECT_EQ(opened, !c.failsAtOpen) << reader.ErrorText();
      if (!opened) {
        EXPECT_EQ(reader.error(), c.error);
        EXPECT_NE(reader.ErrorText().find(c.errorSays), std::string::npos) << reader.ErrorText();
        // A failed Open leaves the reader closed.
        EXPECT_FALSE(reader.open());
        continue;
      }
      EXPECT_EQ(reader.format(), c.format);
      EXPECT_EQ(reader.csvLastIndex(), c.lastIndex);

      const bool csv = c.format == RecordingFormat::kCsv;
      const std::vector<uint64_t> times = RecordingTimes(c.expected, csv ? 1000 : 1);
      RecordingRecord record;
      size_t n = 0;
      while (reader.Next(record)) {
        ASSERT_LT(n, c.expected.size());
        const Recorded& want = c.expected[n];
        EXPECT_EQ(Bytes(record.frame, record.frame + record.size), want.frame) << "record " << n;
        // A CSV stamp keeps only whole milliseconds, so the expected one is cut down to them.
        EXPECT_EQ(record.stampUs, csv ? want.stampUs / 1000 * 1000 : want.stampUs);
        EXPECT_EQ(record.at.timeUs, times[n]) << "record " << n;
        EXPECT_EQ(record.at.number, n);
        ++n;
      }
      EXPECT_EQ(n, c.expected.size());
      EXPECT_EQ(reader.error(), c.error);
      // The reader is at its end only when reading finished without error; a damaged telemetry log
      // stops short of it.
      EXPECT_EQ(reader.atEnd(), c.error == RecordingError::kNone);
      EXPECT_NE(reader.ErrorText().find(c.errorSays), std::string::npos) << reader.ErrorText();
      EXPECT_EQ(reader.cutBytes(), c.cutBytes);
      EXPECT_EQ(reader.skippedRows(), c.skippedRows);
      EXPECT_EQ(reader.firstSkippedLine(), c.firstSkippedLine);
      EXPECT_FALSE(reader.Next(record)) << "nothing more after the end";
    }
  }
}

TEST(RecordingReader, SaysWhatIsWrongWithAPathThatIsNoReadableFile) {
  ScratchDir scratch("k75-replay");
  ASSERT_TRUE(scratch.ok());
  struct PathCase {
    std::string path;
    RecordingError error;
    std::string says;
  };
  // A directory and /dev/null both report kNotAFile; a missing path reports kCannotOpen with the
  // system's No such file message.
  const PathCase cases[] = {
      {scratch.path, RecordingError::kNotAFile, "is not a file"},
      {scratch.File("missing.tlog"), RecordingError::kCannotOpen, "No such file"},
      {"/dev/null", RecordingError::kNotAFile, "is not a file"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.path);
    RecordingReader reader;
    EXPECT_FALSE(reader.Open(c.path));
    EXPECT_EQ(reader.error(), c.error);
    EXPECT_NE(reader.ErrorText().find(c.says), std::string::npos) << reader.ErrorText();
  }
}

}  // namespace
