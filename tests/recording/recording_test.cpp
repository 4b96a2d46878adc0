// One connection's recording: the same CSV and .tlog whether every frame
// reached the spool, the spool's disk filled up half way, or there never was
// a spool; the reason of a failure kept after the spool is gone.
#include "recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "csv_log.h"
#include "frame_decoder.h"
#include "scratch_dir.h"
#include "spool_test_support.h"
#include "tlog.h"

namespace {

constexpr uint64_t kStartMono = 5'000'000;
const RecordingClock kClock = RecordingClock::Start(1'765'000'000'123'456, kStartMono);

// What each of the three ways must give: the frames, every 7 ms.
struct Fixture {
  std::vector<TMavMessage> frames;
  Fixture() {
    for (int i = 0; i < 400; ++i) {
      frames.push_back(MakeFrame(static_cast<uint32_t>(i % 3 == 0 ? 265 : 0), 20,
                                 static_cast<uint8_t>(i), static_cast<uint8_t>(i)));
    }
  }
  uint64_t At(size_t i) const { return kStartMono + i * 7000; }
};

std::string ExpectedCsv(const Fixture& f) {
  CsvLines lines;
  CsvHeader(lines, 10, "Time");
  std::string all = lines.front() + "\n";
  for (size_t i = 0; i < f.frames.size(); ++i) {
    std::string row;
    AppendCsvRow(row, f.frames[i].Bytes.data(), f.frames[i].Len + 12u, i * 7);
    all += row + "\n";
  }
  return all;
}

std::string ExpectedTlog(const Fixture& f) {
  std::string all;
  for (size_t i = 0; i < f.frames.size(); ++i) {
    uint8_t stamp[8];
    PutTlogStamp(kClock.StampAt(f.At(i)), stamp);
    all.append(reinterpret_cast<const char*>(stamp), 8);
    all.append(reinterpret_cast<const char*>(f.frames[i].Bytes.data()), f.frames[i].Len + 12u);
  }
  return all;
}

enum class Spool { kWorks, kFillsUp, kNone };

const char* SpoolName(Spool way) {
  switch (way) {
    case Spool::kWorks:
      return "SpoolWorks";
    case Spool::kFillsUp:
      return "SpoolDiskFillsUp";
    case Spool::kNone:
      return "NoSpool";
  }
  return "";
}

void PrintTo(Spool way, std::ostream* os) {
  *os << SpoolName(way);
}

std::string SpoolFolder(const ScratchDir& scratch, Spool way) {
  return way == Spool::kNone ? "/dev/null/k75" : scratch.File("spool");
}

// Appends the fixture's frames the given way; returns the frame whose append
// made the recording fall back to memory, SIZE_MAX for none.
size_t RecordAll(Recording& recording, const Fixture& f, Spool way) {
  size_t fellBackAt = SIZE_MAX;
  // 6 kB of the 16 kB of records reach the file before the disk is "full".
  std::unique_ptr<FileSizeLimit> full;
  if (way == Spool::kFillsUp) full = std::make_unique<FileSizeLimit>(6000);
  for (size_t i = 0; i < f.frames.size(); ++i) {
    if (!recording.Append(f.frames[i], f.At(i)) && fellBackAt == SIZE_MAX) fellBackAt = i;
  }
  recording.Finish();
  return fellBackAt;
}

class RecordingWays : public ::testing::TestWithParam<Spool> {};

TEST_P(RecordingWays, GiveTheSameFilesAndKeepTheReason) {
  ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const Fixture f;
  Recording recording({SpoolFolder(scratch, GetParam()), "rectest", 10, "Time"}, kClock);
  const size_t fellBackAt = RecordAll(recording, f, GetParam());
  EXPECT_EQ(recording.rows(), f.frames.size());
  switch (GetParam()) {
    case Spool::kWorks:
      EXPECT_EQ(fellBackAt, SIZE_MAX);
      EXPECT_FALSE(recording.inMemory());
      EXPECT_EQ(recording.memoryBytes(), 0u);
      break;
    case Spool::kFillsUp:
      EXPECT_GT(fellBackAt, 0u);
      EXPECT_LT(fellBackAt, f.frames.size());
      EXPECT_TRUE(recording.inMemory());
      EXPECT_EQ(recording.fallbackReason(), "File too large");
      // Only what the disk did not take is held in memory.
      EXPECT_LT(recording.memoryBytes(), ExpectedTlog(f).size() - 5000);
      break;
    case Spool::kNone:
      EXPECT_EQ(fellBackAt, 0u);
      EXPECT_EQ(recording.fallbackReason(), "Not a directory");
      break;
  }
  ASSERT_TRUE(recording.Export(scratch.File("rec.csv")).ok);
  EXPECT_EQ(Contents(scratch.File("rec.csv")), ExpectedCsv(f));
  ASSERT_TRUE(recording.Export(scratch.File("rec.TLOG")).ok);
  EXPECT_EQ(Contents(scratch.File("rec.TLOG")), ExpectedTlog(f));

  const std::string spool = recording.spoolPath();
  EXPECT_EQ(spool.empty(), GetParam() == Spool::kNone);
  recording.Discard();
  if (!spool.empty()) EXPECT_FALSE(std::filesystem::exists(spool));
}

// A signed frame comes from the decoder without the signature that follows
// it on the line. Its record gets zeros in the signature's place, so the
// records behind it are still found: every frame is exported, and its CSV row
// is the frame as received.
TEST_P(RecordingWays, SignedFrameAmongOthersExportsEveryFrame) {
  ScratchDir scratch;
  Fixture f;
  constexpr size_t kSigned = 150;     // in the spool file or in memory, by the way
  f.frames[kSigned].Bytes[2] = 0x01;  // incompatibility flag: signed
  FinishFrame(f.frames[kSigned]);
  Bytes line;
  for (size_t i = 0; i < f.frames.size(); ++i) {
    const Bytes wire = Wire(f.frames[i]);
    line.insert(line.end(), wire.begin(), wire.end());
    if (i == kSigned) line.insert(line.end(), 13, 0x5A);  // link id, time, signature
  }
  Fixture received;
  received.frames.clear();
  FrameDecoder decoder;
  decoder.Feed(line.data(), line.size(), [&](const TMavMessage& msg) {
    EXPECT_TRUE(msg.Valid);
    received.frames.push_back(msg);
  });
  ASSERT_EQ(received.frames.size(), f.frames.size());
  ASSERT_EQ(Wire(received.frames[kSigned]), Wire(f.frames[kSigned]));

  Recording recording({SpoolFolder(scratch, GetParam()), "rectest", 10, "Time"}, kClock);
  RecordAll(recording, received, GetParam());
  const SaveResult tlog = recording.Export(scratch.File("rec.tlog"));
  ASSERT_TRUE(tlog.ok) << tlog.error;
  std::vector<Bytes> read;
  const TlogReadEnd end =
      ReadTlog(scratch.File("rec.tlog"), [&](uint64_t, const uint8_t* frame, size_t size) {
        read.emplace_back(frame, frame + size);
        return true;
      });
  ASSERT_TRUE(end.ok) << end.error;
  EXPECT_FALSE(end.cutTail());
  ASSERT_EQ(read.size(), f.frames.size());
  for (size_t i = 0; i < read.size(); ++i) {
    Bytes expected = Wire(f.frames[i]);
    if (i == kSigned) expected.insert(expected.end(), 13, 0x00);
    EXPECT_EQ(read[i], expected) << "frame " << i;
  }
  const SaveResult csv = recording.Export(scratch.File("rec.csv"));
  ASSERT_TRUE(csv.ok) << csv.error;
  EXPECT_EQ(Contents(scratch.File("rec.csv")), ExpectedCsv(f));
  recording.Discard();
}

INSTANTIATE_TEST_SUITE_P(Recording, RecordingWays,
                         ::testing::Values(Spool::kWorks, Spool::kFillsUp, Spool::kNone),
                         [](const auto& info) { return std::string(SpoolName(info.param)); });

TEST(Recording, ExportCancelledByProgressLeavesNoFile) {
  ScratchDir scratch;
  const Fixture f;
  Recording recording({scratch.File("spool"), "rectest", 10, "Time"}, kClock);
  for (size_t i = 0; i < f.frames.size(); ++i) recording.Append(f.frames[i], f.At(i));
  recording.Finish();
  const SaveResult result =
      recording.Export(scratch.File("rec.csv"), [](uint64_t, uint64_t) { return false; });
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, kSaveCancelled);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("rec.csv")));
  recording.Discard();
}

// A save the disk cannot take says why; it is no cancel, and asking again
// without the reason would not help. More than a megabyte of rows comes from
// the spool file alone, so the write fails while the file is read.
TEST(Recording, ExportThatCannotBeWrittenSaysWhy) {
  ScratchDir scratch;
  Recording recording({scratch.File("spool"), "rectest", 10, "Time"}, kClock);
  const TMavMessage frame = MakeFrame(0, 255, 1);
  uint64_t at = kStartMono;
  for (int i = 0; i < 4000; ++i) recording.Append(frame, at += 1000);
  ASSERT_TRUE(recording.Flush());
  {
    // The spool's disk fills up: the last frames are held in memory.
    FileSizeLimit full(Contents(recording.spoolPath()).size());
    for (int i = 0; i < 10; ++i) recording.Append(frame, at += 1000);
    recording.Finish();
  }
  ASSERT_TRUE(recording.inMemory());
  FileSizeLimit full(100'000);
  for (const char* name : {"rec.csv", "rec.tlog"}) {
    const SaveResult result = recording.Export(scratch.File(name));
    EXPECT_FALSE(result.ok) << name;
    EXPECT_EQ(result.error, "File too large") << name;
    EXPECT_FALSE(std::filesystem::exists(scratch.File(name))) << name;
  }
  recording.Discard();
}

TEST(CsvExportOptions, OneFunctionForBothCallers) {
  const CsvExportOptions options = MakeCsvExportOptions(50, "Zeit", 1234);
  EXPECT_EQ(options.lastIndex, 50);
  EXPECT_EQ(options.timeWord, "Zeit");
  EXPECT_EQ(options.originStampUs, std::optional<uint64_t>(1234));
}

// The reader hands back the bytes of a record cut at the end, so a spool that
// failed mid-record can be made whole with what its writer kept back.
TEST(ReadTlog, HandsBackTheCutRecord) {
  ScratchDir scratch;
  const Fixture f;
  const std::string whole = ExpectedTlog(f).substr(0, 2 * (8 + 32) + 17);
  {
    std::ofstream out(scratch.File("cut.tlog"), std::ios::binary);
    out << whole;
  }
  const TlogReadEnd end =
      ReadTlog(scratch.File("cut.tlog"), [](uint64_t, const uint8_t*, size_t) { return true; });
  EXPECT_TRUE(end.ok);
  EXPECT_EQ(end.records, 2u);
  EXPECT_EQ(end.cut.size(), 17u);
  EXPECT_EQ(std::string(end.cut.begin(), end.cut.end()), whole.substr(2 * 40));
}

// Records that follow the file (a spool's that never reached it) are read
// after it; the first of them finishes the file's cut record, wherever the
// cut lies. A tail too short to finish it leaves all of it cut.
TEST(ReadTlog, TailMakesTheCutRecordWhole) {
  ScratchDir scratch;
  const Fixture f;
  const std::string all = ExpectedTlog(f).substr(0, 5 * 40);
  for (size_t cut : {0, 3, 8, 9, 11, 30, 39, 40, 80, 199, 200}) {
    Put(scratch.File("cut.tlog"), all.substr(0, cut));
    const std::string rest = all.substr(cut);
    for (size_t tailBytes : {rest.size(), rest.size() - std::min<size_t>(rest.size(), 1),
                             std::min<size_t>(rest.size(), 5)}) {
      const std::vector<uint8_t> tail(rest.begin(), rest.begin() + static_cast<long>(tailBytes));
      std::string read;
      const TlogReadEnd end = ReadTlog(
          scratch.File("cut.tlog"),
          [&](uint64_t stamp, const uint8_t* frame, size_t size) {
            uint8_t head[8];
            PutTlogStamp(stamp, head);
            read.append(reinterpret_cast<const char*>(head), 8);
            read.append(reinterpret_cast<const char*>(frame), size);
            return true;
          },
          {}, tail);
      ASSERT_TRUE(end.ok) << end.error;
      const std::string joined = all.substr(0, cut + tailBytes);
      const size_t whole = (cut + tailBytes) / 40 * 40;
      EXPECT_EQ(read, joined.substr(0, whole)) << "cut " << cut << " tail " << tailBytes;
      EXPECT_EQ(std::string(end.cut.begin(), end.cut.end()), joined.substr(whole))
          << "cut " << cut << " tail " << tailBytes;
    }
  }
}

}  // namespace
