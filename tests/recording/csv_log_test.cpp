// The CSV recording: header, rows timed from the connect, and a file write
// that never leaves a broken file in place of an older one.
#include "csv_log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "scratch_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct HeaderCase {
  int lastIndex;
  std::string timeWord;
  std::string line;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << "last index " << c.lastIndex;
}

class Header : public ::testing::TestWithParam<HeaderCase> {};

// The list starts with leftover entries to show that the header replaces the whole list rather
// than being added to it.
TEST_P(Header, ReplacesTheListWithOneLine) {
  CsvLines list = {"left over", "from before"};
  CsvHeader(list, GetParam().lastIndex, GetParam().timeWord);
  EXPECT_EQ(list, CsvLines{GetParam().line});
}

// A last index of N gives N+1 two-digit columns, 00 to N, after the time word.
INSTANTIATE_TEST_SUITE_P(
    Tools, Header,
    ::testing::Values(
        // fcdemo's and gimcal's widths.
        HeaderCase{50, "Time",
                   "Time;00;01;02;03;04;05;06;07;08;09;10;11;12;13;14;15;16;17;18;19;20;21;22;23;"
                   "24;25;26;27;28;29;30;31;32;33;34;35;36;37;38;39;40;41;42;43;44;45;46;47;48;"
                   "49;50"},
        HeaderCase{79, "Time",
                   "Time;00;01;02;03;04;05;06;07;08;09;10;11;12;13;14;15;16;17;18;19;20;21;22;23;"
                   "24;25;26;27;28;29;30;31;32;33;34;35;36;37;38;39;40;41;42;43;44;45;46;47;48;"
                   "49;50;51;52;53;54;55;56;57;58;59;60;61;62;63;64;65;66;67;68;69;70;71;72;73;"
                   "74;75;76;77;78;79"},
        // The time word is a translated text.
        HeaderCase{3, "Zeit", "Zeit;00;01;02;03"}));

// A received frame in the work record; bytes behind it hold what a longer,
// earlier frame left there.
TMavMessage Received(const Bytes& wire) {
  // Filling with 0xEE makes any byte printed beyond the frame's real length show up as EE in the
  // row. The length is taken from the second wire byte, as a received frame carries it.
  TMavMessage msg;
  msg.Bytes.fill(0xEE);
  std::copy(wire.begin(), wire.end(), msg.Bytes.begin());
  msg.Len = wire[1];
  msg.Valid = true;
  return msg;
}

struct RowCase {
  std::string name;
  uint64_t startTicks;
  uint64_t nowTicks;
  Bytes wire;
  std::string row;
};

void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.name;
}

class Row : public ::testing::TestWithParam<RowCase> {};

// The row's time is nowTicks minus startTicks in milliseconds, shown as seconds with three
// decimals: 1250 - 1000 gives 0.250 and 3'600'000 gives 3600.000. Each case has 12 + Len byte
// fields: FD, nine more header bytes, the payload and two checksum bytes.
TEST_P(Row, HoldsSecondsThenTheFrameBytes) {
  CsvLines list = {"header"};
  CsvAddRow(list, Received(GetParam().wire), GetParam().startTicks, GetParam().nowTicks);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], "header");
  EXPECT_EQ(list[1], GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Row,
    ::testing::Values(
        // Empty payload: time, nine header bytes after FD, two checksum bytes.
        RowCase{"empty_payload_quarter_second",
                1000,
                1250,
                {0xFD, 0x00, 0x00, 0x00, 0x07, 0x01, 0x9A, 0x00, 0x00, 0x00, 0x0A, 0xFF},
                "0.250;FD;00;00;00;07;01;9A;00;00;00;0A;FF"},
        RowCase{"heartbeat_after_one_and_a_half_seconds",
                5000,
                6500,
                {0xFD, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                 0x00, 0x04, 0x03, 0x0D, 0x0C, 0x1D, 0x03, 0x03, 0x4E, 0x84},
                "1.500;FD;09;00;00;00;01;00;00;00;00;00;00;04;03;0D;0C;1D;03;03;4E;84"},
        RowCase{
            "after_one_hour",
            987654321,
            987654321 + 3600000,
            {0xFD, 0x02, 0x00, 0x00, 0x01, 0x01, 0x9A, 0x09, 0x01, 0x00, 0x0A, 0xFF, 0xC1, 0xC2},
            "3600.000;FD;02;00;00;01;01;9A;09;01;00;0A;FF;C1;C2"},
        RowCase{"same_millisecond",
                42,
                42,
                {0xFD, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xAB, 0xCD},
                "0.000;FD;00;00;00;00;01;00;00;00;00;AB;CD"}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, ';');) fields.push_back(field);
  return fields;
}

// 10 header bytes, 255 payload bytes and 2 checksum bytes give 267 byte fields, plus the time, so
// 268 fields in all.
TEST(Row, LongestFrameHasTwoHundredSixtySevenByteFields) {
  Bytes wire(267, 0x5C);
  wire[0] = 0xFD;
  wire[1] = 0xFF;
  wire[266] = 0x3E;
  CsvLines list;
  CsvAddRow(list, Received(wire), 0, 7);
  const std::vector<std::string> fields = Fields(list.at(0));
  ASSERT_EQ(fields.size(), 1u + 267u);
  EXPECT_EQ(fields[0], "0.007");
  EXPECT_EQ(fields[1], "FD");
  EXPECT_EQ(fields[2], "FF");
  EXPECT_EQ(fields.back(), "3E");
}

// Files written into a fresh folder of their own.
class SavedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    dir_ = scratch_.path;
  }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  // Each fixture gets its own scratch directory, so Entries sees only what the test and
  // WriteLinesToFile made.
  ScratchDir scratch_{"k75-csv"};
  std::string dir_;
};

TEST_F(SavedFile, WritesEachLineEndedByLineFeed) {
  const std::string path = dir_ + "/FDmessages_20250311_142501.csv";
  const SaveResult result = WriteLinesToFile(path, {"Time;00;01", "0.250;FD;00", "1.500;FD;09"});
  EXPECT_TRUE(result.ok) << result.error;
  EXPECT_EQ(Contents(path), "Time;00;01\n0.250;FD;00\n1.500;FD;09\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"FDmessages_20250311_142501.csv"});
}

// The new text is shorter than the old one; reading back only the new line shows that no tail of
// the older file remains.
TEST_F(SavedFile, ReplacesAnOlderFile) {
  const std::string path = dir_ + "/log.csv";
  Put(path, "an older and longer recording\nwith more lines\n");
  ASSERT_TRUE(WriteLinesToFile(path, {"Time;00"}).ok);
  EXPECT_EQ(Contents(path), "Time;00\n");
}

// Under umask 022 a plain create gets 0666 & ~022, which is 0644; the old umask is restored before
// any assertion can return early.
TEST_F(SavedFile, FileGetsTheModeOfAPlainCreate) {
  const mode_t old = ::umask(022);
  const std::string path = dir_ + "/log.csv";
  const SaveResult result = WriteLinesToFile(path, {"Time;00"});
  ::umask(old);
  ASSERT_TRUE(result.ok);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(SavedFile, ReplacedFileKeepsItsMode) {
  const std::string path = dir_ + "/log.csv";
  Put(path, "older\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteLinesToFile(path, {"Time;00"}).ok);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

struct FailedWriteCase {
  std::string name;
  std::string target;  // inside the scratch directory
  std::string reason;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) {
  *os << c.name;
}

class FailedWrite : public SavedFile, public ::testing::WithParamInterface<FailedWriteCase> {};

// existing_dir is created before the snapshot, so it counts as already there. After the failed
// write the directory must be unchanged: no temporary file added, and the folder still a folder
// even when it was the target.
TEST_P(FailedWrite, SaysWhyAndLeavesNothingBehind) {
  ASSERT_EQ(::mkdir((dir_ + "/existing_dir").c_str(), 0755), 0);
  const std::set<std::string> before = Entries();

  const SaveResult result = WriteLinesToFile(dir_ + GetParam().target, {"Time;00", "0.250;FD"});

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, GetParam().reason);
  EXPECT_EQ(Entries(), before);  // no temporary file left over
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/existing_dir"));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedWrite,
    ::testing::Values(FailedWriteCase{"folder_missing", "/no_such_folder/log.csv",
                                      "No such file or directory"},
                      FailedWriteCase{"name_is_a_folder", "/existing_dir", "Is a directory"}),
    [](const ::testing::TestParamInfo<FailedWriteCase>& info) { return info.param.name; });

// 2000 lines of 101 bytes each come to 202'000 bytes, far past the 4096-byte limit, so the write
// fails partway. The braces end the limit's lifetime before the checks, which require the older
// text and the single entry.
TEST_F(SavedFile, WriteFailingHalfwayKeepsTheOlderFile) {
  const std::string path = dir_ + "/log.csv";
  const std::string older = "Time;00\n0.250;FD;00\n";
  Put(path, older);
  const CsvLines lines(2000, std::string(100, 'A'));

  SaveResult result;
  {
    FileSizeLimit limit(4096);
    result = WriteLinesToFile(path, lines);
  }

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "File too large");
  EXPECT_EQ(Contents(path), older);
  EXPECT_EQ(Entries(), std::set<std::string>{"log.csv"});
}

}  // namespace
