// The .tlog spool: what lands on disk and when, reading it back (also after a
// crash), the lock that tells a running program's spool from an orphan.
#include "tlog_spool.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>

#include "scratch_dir.h"
#include "spool_folder.h"
#include "spool_test_support.h"
#include "tlog.h"

namespace {

// Its last six digits, 123456, are the part after the dot in the spool file names the tests below
// expect.
constexpr uint64_t kStartStamp = 1'765'000'000'123'456;  // 2025-12-06, with microseconds

// The defaulted operator== compares stamp and bytes, so whole vectors of records compare with one
// EXPECT_EQ.
struct Stamped {
  uint64_t stampUs;
  Bytes frame;
  bool operator==(const Stamped&) const = default;
};

// Reads a .tlog without the code under test: an 8-byte big-endian time, then
// a MAVLink 2 frame whose length is its own length byte plus 12.
std::vector<Stamped> ReadIndependently(const std::string& path, size_t& leftOver) {
  const std::string bytes = Contents(path);
  std::vector<Stamped> records;
  size_t at = 0;
  // Ten bytes are needed to see a frame's length: eight stamp bytes, the start byte, then the
  // length byte at offset 9. A frame is its payload length plus 12 (10 header and 2 checksum
  // bytes), so 20 payload bytes give a 32-byte frame and a 40-byte record.
  while (bytes.size() - at >= 10) {
    uint64_t stamp = 0;
    for (int i = 0; i < 8; ++i) stamp = stamp * 256 + static_cast<uint8_t>(bytes[at + i]);
    const size_t size = static_cast<uint8_t>(bytes[at + 9]) + 12u;
    // A frame cut by the end of the file stops the loop, so its stamp and partial bytes are
    // counted in leftOver.
    if (bytes.size() - at - 8 < size) break;
    records.push_back({stamp, Bytes(bytes.begin() + static_cast<long>(at + 8),
                                    bytes.begin() + static_cast<long>(at + 8 + size))});
    at += 8 + size;
  }
  leftOver = bytes.size() - at;
  return records;
}

std::vector<Stamped> ReadWithTlogReader(const std::string& path, TlogReadEnd& end) {
  std::vector<Stamped> records;
  // ReadTlog is the reader under test; returning true keeps it going, and end receives whether it
  // finished cleanly, its error and any cut tail.
  end = ReadTlog(path, [&](uint64_t stamp, const uint8_t* frame, size_t size) {
    records.push_back({stamp, Bytes(frame, frame + size)});
    return true;
  });
  return records;
}

class TlogSpool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  // A connection of telemetry and heartbeats, one frame every 20 ms.
  std::vector<Stamped> Connection(int frames) {
    std::vector<Stamped> records;
    for (int i = 0; i < frames; ++i) {
      const TMavMessage msg = i % 50 == 0 ? MakeFrame(0, 9, static_cast<uint8_t>(i))
                                          : MakeFrame(265, 20, static_cast<uint8_t>(i));
      // Stamps are 20 ms apart plus 311 µs, so none is a whole millisecond; frames 0, 50, 100 and
      // so on are message 0 with 9 payload bytes (21 on the wire), the rest message 265 with 20
      // (32 on the wire).
      records.push_back({kStartStamp + 20'000u * static_cast<uint64_t>(i) + 311, Wire(msg)});
    }
    return records;
  }

  // ASSERT inside this void helper only returns from the helper, so the calling test carries on
  // after a failed Append.
  void WriteAll(TlogSpoolWriter& writer, const std::vector<Stamped>& records) {
    for (const Stamped& r : records) {
      ASSERT_TRUE(writer.Append(r.stampUs, r.frame.data(), r.frame.size())) << writer.error();
    }
  }

  ScratchDir scratch_{"k75-spool"};
  std::string folder_ = scratch_.path + "/state/k75-tools/recordings";
  // Moves only when a test adds to nowUs, so how old the writer's buffered bytes are is fully
  // under the test's control.
  ManualClock clock_;
};

TEST_F(TlogSpool, AnIndependentReaderFindsEveryFrameAndTime) {
  const std::vector<Stamped> written = Connection(500);
  TlogSpoolWriter writer(clock_.Reader());
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
  WriteAll(writer, written);
  writer.Close();

  // Starting at 99 makes the check fail if the reader never sets leftOver.
  size_t leftOver = 99;
  EXPECT_EQ(ReadIndependently(writer.path(), leftOver), written);
  EXPECT_EQ(leftOver, 0u);
  TlogReadEnd end;
  EXPECT_EQ(ReadWithTlogReader(writer.path(), end), written);
  EXPECT_TRUE(end.ok) << end.error;
  EXPECT_FALSE(end.cutTail());
}

TEST_F(TlogSpool, FolderAndFileArePrivateAndNamedAfterToolAndStart) {
  TlogSpoolWriter writer(clock_.Reader());
  ASSERT_TRUE(writer.Create(folder_, "gimcal", kStartStamp).ok);
  struct stat st {};
  ASSERT_EQ(::stat(folder_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(writer.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string name = std::filesystem::path(writer.path()).filename();
  EXPECT_EQ(name, "gimcal_20251206T054640.123456Z_" + std::to_string(::getpid()) + ".tlog");
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(TlogSpool, TwoRecordingsStartedInTheSameMicrosecondGetTwoFiles) {
  TlogSpoolWriter first(clock_.Reader()), second(clock_.Reader());
  ASSERT_TRUE(first.Create(folder_, "fcdemo", kStartStamp).ok);
  ASSERT_TRUE(second.Create(folder_, "fcdemo", kStartStamp).ok);
  // Tool, stamp and pid are all the same, yet the paths differ, and the second name still parses
  // back to the same start stamp.
  EXPECT_NE(first.path(), second.path());
  EXPECT_EQ(ParseSpoolFileName(std::filesystem::path(second.path()).filename())->startStampUs,
            kStartStamp);
}

uint64_t SizeOnDisk(const std::string& path) {
  struct stat st {};
  // A missing file and an empty one both read as 0.
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

TEST_F(TlogSpool, BytesReachTheFileWhenAQuarterSecondOldOrOnFlush) {
  TlogSpoolWriter writer(clock_.Reader());
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
  const Bytes frame = Wire(MakeFrame(265, 20, 1));
  // Each record is 8 stamp bytes plus the 32-byte frame, 40 bytes. At +249 ms nothing is written;
  // at +250 ms the first record reaches the age limit and all three buffered records, 120 bytes,
  // go out together.
  const uint64_t record = 8 + frame.size();

  ASSERT_TRUE(writer.Append(kStartStamp, frame.data(), frame.size()));
  clock_.nowUs += 249'000;
  ASSERT_TRUE(writer.Append(kStartStamp, frame.data(), frame.size()));
  EXPECT_EQ(SizeOnDisk(writer.path()), 0u);  // still buffered
  clock_.nowUs += 1'000;
  ASSERT_TRUE(writer.Append(kStartStamp, frame.data(), frame.size()));
  EXPECT_EQ(SizeOnDisk(writer.path()), 3 * record);

  // A quiet line: only the caller's timer gets the last frame out.
  ASSERT_TRUE(writer.Append(kStartStamp, frame.data(), frame.size()));
  // The fourth record came at the same clock time as that write, so nothing in the buffer is old
  // and it stays there until Flush.
  EXPECT_EQ(SizeOnDisk(writer.path()), 3 * record);
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(SizeOnDisk(writer.path()), 4 * record);
}

TEST_F(TlogSpool, AFastLineNeverLeavesMoreThanTheSmallBufferInMemory) {
  TlogSpoolWriter writer(clock_.Reader());  // the clock stands still
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
  const Bytes frame = Wire(MakeFrame(265, 20, 1));
  // With the clock still, no byte ever gets old enough to be written, so only a full buffer pushes
  // bytes out; after each 40-byte append, the appended bytes minus those on disk must stay within
  // SpoolFile::kBufferBytes.
  for (uint64_t i = 1; i <= 10'000; ++i) {
    ASSERT_TRUE(writer.Append(kStartStamp + i, frame.data(), frame.size()));
    ASSERT_LE(i * (8 + frame.size()) - SizeOnDisk(writer.path()), SpoolFile::kBufferBytes);
  }
}

TEST_F(TlogSpool, HeldSpoolIsNoOrphanUntilItsWriterIsGone) {
  TlogSpoolWriter writer(clock_.Reader());
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
  const Bytes frame = Wire(MakeFrame(265, 20, 1));
  ASSERT_TRUE(writer.Append(kStartStamp + 5, frame.data(), frame.size()));

  const int other = ::open(writer.path().c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  // The writer's lock conflicts with a second exclusive flock, which fails at once with
  // EWOULDBLOCK instead of waiting.
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(errno, EWOULDBLOCK);
  ::close(other);
  EXPECT_TRUE(FindOrphanSpools(folder_).empty());
  // While the writer holds its spool, RemoveSpool refuses with the system's busy text.
  EXPECT_EQ(RemoveSpool(writer.path()).error, "Device or resource busy");

  writer.Close();
  const std::vector<SpoolEntry> orphans = FindOrphanSpools(folder_);
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].path, writer.path());
  EXPECT_EQ(orphans[0].name.tool, "fcdemo");
  EXPECT_EQ(orphans[0].name.startStampUs, kStartStamp);
  // One 40-byte record, so Close wrote out the record still in the buffer.
  EXPECT_EQ(orphans[0].bytes, 8 + frame.size());
  EXPECT_TRUE(RemoveSpool(writer.path()).ok);
  EXPECT_TRUE(FindOrphanSpools(folder_).empty());
}

// The end of a connection: closed, saved, then removed; or removed at once.
TEST_F(TlogSpool, RemovedAfterSaveLeavesNothing) {
  // Both passes use the same folder, so the empty count in the second pass also rests on the first
  // pass's Remove; Remove is tried on a closed and on an open writer.
  for (bool closedFirst : {true, false}) {
    TlogSpoolWriter writer(clock_.Reader());
    ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
    WriteAll(writer, Connection(10));
    if (closedFirst) writer.Close();
    const SaveResult removed = writer.Remove();
    EXPECT_TRUE(removed.ok) << removed.error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 0);
  }
}

// A program killed while recording: what it handed to the kernel survives and
// the next start finds the spool.
TEST_F(TlogSpool, SpoolOfAKilledProgramIsFoundAndReadable) {
  const std::vector<Stamped> written = Connection(300);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child only writes, then kills itself with SIGKILL, so no destructor or exit handler runs
  // and only what Flush handed to the kernel can survive; _exit(3) on a failed Create skips the
  // exit handlers too.
  if (child == 0) {
    TlogSpoolWriter writer;
    if (!writer.Create(folder_, "gimcal", kStartStamp).ok) ::_exit(3);
    for (const Stamped& r : written) writer.Append(r.stampUs, r.frame.data(), r.frame.size());
    writer.Flush();
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A death by signal rules out the _exit(3) path taken when Create fails.
  ASSERT_TRUE(WIFSIGNALED(status));

  const std::vector<SpoolEntry> orphans = FindOrphanSpools(folder_);
  ASSERT_EQ(orphans.size(), 1u);
  // The orphan's name carries the killed child's pid, not the test process's.
  EXPECT_EQ(orphans[0].name.pid, child);
  TlogReadEnd end;
  EXPECT_EQ(ReadWithTlogReader(orphans[0].path, end), written);
}

// Power lost in the middle of a record: every whole record is read, the cut is
// reported.
class CutSpool : public TlogSpool, public ::testing::WithParamInterface<size_t> {};

TEST_P(CutSpool, YieldsTheWholeRecordsAndReportsTheCut) {
  const std::vector<Stamped> written = Connection(3);
  TlogSpoolWriter writer(clock_.Reader());
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
  WriteAll(writer, written);
  writer.Close();
  // With the first frame 21 bytes and the second 32, two whole records are 16 + 21 + 32 = 69
  // bytes; the file is cut GetParam bytes past them, inside the third record of 40.
  const uint64_t twoRecords = 16 + written[0].frame.size() + written[1].frame.size();
  ASSERT_EQ(::truncate(writer.path().c_str(), static_cast<off_t>(twoRecords + GetParam())), 0);

  TlogReadEnd end;
  const std::vector<Stamped> read = ReadWithTlogReader(writer.path(), end);
  // A cut tail is no error: ok stays true and the cut bytes come back in end.cut.
  EXPECT_TRUE(end.ok) << end.error;
  EXPECT_EQ(read, std::vector<Stamped>(written.begin(), written.begin() + 2));
  EXPECT_EQ(end.cut.size(), GetParam());
}

// Inside the stamp, at the start byte, inside the header, one byte short.
INSTANTIATE_TEST_SUITE_P(Points, CutSpool, ::testing::Values(3u, 9u, 12u, 8u + 31u));

TEST(TlogReader, TakesSignedAndMavlink1FramesByTheirOwnLength) {
  ScratchDir scratch("k75-tlog");
  Bytes signedFrame = Wire(MakeFrame(265, 20, 4));
  // Byte 2 set to 0x01 marks it signed, and with the 13 appended bytes it is 45 bytes long; the
  // reader must step by each frame's own length (45, 11, 21) to find the next stamp.
  signedFrame[2] = 0x01;
  signedFrame.insert(signedFrame.end(), 13, 0x5A);  // link id, timestamp, signature
  const Bytes v1Frame = {0xFE, 0x03, 0x01, 0x01, 0x01, 0x00, 0xAA, 0xBB, 0xCC, 0x12, 0x34};
  const Bytes plain = Wire(MakeFrame(0, 9, 0));
  std::string file;
  uint64_t stamp = 1000;
  for (const Bytes* frame : std::initializer_list<const Bytes*>{&signedFrame, &v1Frame, &plain}) {
    uint8_t be[8];
    PutTlogStamp(stamp++, be);
    file.append(reinterpret_cast<const char*>(be), 8);
    file.append(frame->begin(), frame->end());
  }
  Put(scratch.File("mixed.tlog"), file);

  TlogReadEnd end;
  const std::vector<Stamped> read = ReadWithTlogReader(scratch.File("mixed.tlog"), end);
  EXPECT_TRUE(end.ok) << end.error;
  EXPECT_EQ(read, (std::vector<Stamped>{{1000, signedFrame}, {1001, v1Frame}, {1002, plain}}));
}

// A signed frame the decoder kept without its signature gets zeros in its
// place, so that its record is as long as its header says and a reader finds
// the next one behind it. Other bytes are recorded as given.
TEST(TlogRecord, HoldsTheFrameAsGivenWithZerosForAMissingSignature) {
  const Bytes plain = Wire(MakeFrame(265, 20, 4));
  Bytes signedFrame = plain;
  signedFrame[2] = 0x01;
  Bytes signedWhole = signedFrame;
  signedWhole.insert(signedWhole.end(), 13, 0x5A);
  Bytes signedZeros = signedFrame;
  signedZeros.insert(signedZeros.end(), 13, 0x00);
  Bytes plainAndMore = plain;
  plainAndMore.insert(plainAndMore.end(), {0xFD, 0x09, 0x00});
  const Bytes v1Frame = {0xFE, 0x03, 0x01, 0x01, 0x01, 0x00, 0xAA, 0xBB, 0xCC, 0x12, 0x34};
  // plainCut lacks the last 5 bytes of its frame, signedCut the last 4 of its signature.
  const Bytes plainCut(plain.begin(), plain.end() - 5);
  const Bytes signedCut(signedWhole.begin(), signedWhole.end() - 4);
  struct Case {
    const char* name;
    Bytes given;
    Bytes recorded;
    bool whole;  // reads back as one record
  };
  const Case cases[] = {
      {"unsigned", plain, plain, true},
      {"signed, without its signature", signedFrame, signedZeros, true},
      {"signed, with its signature", signedWhole, signedWhole, true},
      {"signed, cut inside its signature", signedCut, signedCut, false},
      {"MAVLink 1", v1Frame, v1Frame, true},
      {"bytes behind the frame", plainAndMore, plainAndMore, false},
      {"shorter than it says", plainCut, plainCut, false},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, kTlogMaxRecord> record;
    // Filled with 0xEE so that any byte PutTlogRecord leaves unwritten shows up in the
    // comparisons.
    record.fill(0xEE);
    const size_t size =
        PutTlogRecord(0x0102030405060708, c.given.data(), c.given.size(), record.data());
    ASSERT_GE(size, kTlogStampBytes) << c.name;
    // The stamp 0x0102030405060708 must come out most significant byte first.
    EXPECT_EQ(Bytes(record.begin(), record.begin() + kTlogStampBytes),
              (Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}))
        << c.name;
    EXPECT_EQ(Bytes(record.begin() + kTlogStampBytes, record.begin() + static_cast<long>(size)),
              c.recorded)
        << c.name;
    // TlogRecordSize takes the length from the record's own header, so it matches size only when
    // the frame is as long as it says: the 35-byte plainAndMore, 27-byte plainCut and 41-byte
    // signedCut all differ from the 32 or 45 their headers give.
    EXPECT_EQ(TlogRecordSize(record.data()) == size, c.whole) << c.name;
  }
}

TEST(TlogReader, StopsWithAReasonWhereNoFrameStarts) {
  ScratchDir scratch("k75-tlog");
  // The first 8 bytes are taken as a stamp, so the search for a frame start falls on byte 8, the
  // offset the error names; nothing is read and ok is false.
  Put(scratch.File("notes.tlog"), "this is a text file, no telemetry log\n");
  TlogReadEnd end;
  EXPECT_TRUE(ReadWithTlogReader(scratch.File("notes.tlog"), end).empty());
  EXPECT_FALSE(end.ok);
  EXPECT_EQ(end.error, "no MAVLink frame at byte 8; not a telemetry log");

  end =
      ReadTlog(scratch.File("missing.tlog"), [](uint64_t, const uint8_t*, size_t) { return true; });
  EXPECT_EQ(end.error, "No such file or directory");
}

TEST_F(TlogSpool, CreateFailsWithTheReasonWhenTheFolderCannotBeMade) {
  // A plain file stands where the first folder Create must make would go, so making the folders
  // fails with the system's "Not a directory" text.
  Put(scratch_.File("state"), "a file where a folder should be");
  TlogSpoolWriter writer(clock_.Reader());
  const SaveResult created = writer.Create(folder_, "fcdemo", kStartStamp);
  EXPECT_FALSE(created.ok);
  EXPECT_EQ(created.error, "Not a directory");
  // After a failed Create, Append refuses frames; 21 is the size of that 9-byte-payload frame.
  EXPECT_FALSE(writer.Append(kStartStamp, Wire(MakeFrame(0, 9, 0)).data(), 21));
}

TEST_F(TlogSpool, AFailedWriteIsReportedOnceWithItsReasonAndStopsTheSpool) {
  TlogSpoolWriter writer(clock_.Reader());
  ASSERT_TRUE(writer.Create(folder_, "fcdemo", kStartStamp).ok);
  const Bytes frame = Wire(MakeFrame(265, 20, 1));
  bool appended = true;
  int accepted = 0;
  {
    // The limit object lives only inside this block; the loop stops at the first refused Append.
    FileSizeLimit limit(10'000);
    for (int i = 0; i < 1000 && appended; ++i) {
      appended = writer.Append(kStartStamp + static_cast<uint64_t>(i), frame.data(), frame.size());
      accepted += appended ? 1 : 0;
    }
  }
  EXPECT_FALSE(appended);
  EXPECT_TRUE(writer.failed());
  EXPECT_EQ(writer.error(), "File too large");
  // At 40 bytes a record the limit holds 250 records, so more than 130 accepted shows the spool
  // took frames well toward the limit rather than failing early.
  EXPECT_GT(accepted, 10'000 / 40 - 120);  // the spool took frames up to the limit
  // These run after the limit's block has ended, yet the spool stays stopped: Append and Flush
  // both keep failing.
  EXPECT_FALSE(writer.Append(kStartStamp, frame.data(), frame.size()));
  EXPECT_FALSE(writer.Flush());
}

TEST(SpoolFolder, FollowsXdgStateHomeThenHome) {
  const char* savedState = std::getenv("XDG_STATE_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied into strings because getenv's pointers may not survive the setenv calls below; saved*
  // remembers whether each variable was set at all.
  const std::string state = savedState ? savedState : "", home = savedHome ? savedHome : "";
  ::setenv("HOME", "/home/pilot", 1);
  ::setenv("XDG_STATE_HOME", "/var/state/pilot", 1);
  EXPECT_EQ(StateFolder(), "/var/state/pilot/k75-tools");
  EXPECT_EQ(DefaultSpoolFolder(), "/var/state/pilot/k75-tools/recordings");
  ::setenv("XDG_STATE_HOME", "", 1);  // empty counts as unset
  EXPECT_EQ(DefaultSpoolFolder(), "/home/pilot/.local/state/k75-tools/recordings");
  ::setenv("XDG_STATE_HOME", "relative/state", 1);  // so does a relative path
  EXPECT_EQ(StateFolder(), "/home/pilot/.local/state/k75-tools");
  ::unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(DefaultSpoolFolder(), "/home/pilot/.local/state/k75-tools/recordings");
  ::unsetenv("HOME");  // nowhere to keep state
  EXPECT_EQ(StateFolder(), "");
  EXPECT_EQ(DefaultSpoolFolder(), "");
  // Restored as before, set or unset; the EXPECTs above are non-fatal, so this runs even when one
  // fails.
  savedState ? ::setenv("XDG_STATE_HOME", state.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
  savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

TEST(SpoolFolder, NamesOfOtherFilesAreNoSpools) {
  // Rejected are another extension, unrelated names, a stamp without microseconds, an empty pid
  // and an empty tool name.
  for (const char* name :
       {"fcdemo_20251206T054640.123456Z_77.csv", "notes.txt", ".new-spool-abc123",
        "fcdemo_20251206T054640Z_77.tlog", "fcdemo_20251206T054640.123456Z_.tlog",
        "_20251206T054640.123456Z_77.tlog"}) {
    EXPECT_FALSE(ParseSpoolFileName(name).has_value()) << name;
  }
  // A "-2" after the pid still parses to pid 77, .txt maps to the text log kind, and the stamp
  // text maps back to kStartStamp.
  const auto parsed = ParseSpoolFileName("gimcal_20251206T054640.123456Z_77-2.txt");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->tool, "gimcal");
  EXPECT_EQ(parsed->pid, 77);
  EXPECT_EQ(parsed->kind, SpoolKind::TextLog);
  EXPECT_EQ(parsed->startStampUs, kStartStamp);
}

}  // namespace
