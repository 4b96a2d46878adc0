// framedump and telemetry logs: writing one from a live line, reading one, and
// taking a tool's CSV recording to a .tlog and back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "csv_log.h"
#include "file_size_limit.h"
#include "frame_bytes.h"
#include "gimbal_frames.h"
#include "sim_process.h"
#include "tlog.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A fresh folder for one test, removed with its content afterwards.
struct TempFolder {
  // mkdtemp fills in the XXXXXX within name's own buffer. If it fails, path stays empty and ok()
  // is false.
  explicit TempFolder(const std::string& prefix) {
    std::string name = testing::TempDir() + prefix + "-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) path = name;
  }
  // The error_code overload keeps a failed clean-up from throwing out of the destructor.
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  bool ok() const { return !path.empty(); }
  std::string File(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

struct DumpResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A negative stopAfterMs lets framedump end by itself. Otherwise it gets SIGINT after that delay,
// and either way the wait is up to 10 s.
DumpResult Framedump(const std::vector<std::string>& args, int stopAfterMs = -1) {
  ChildProcess dump;
  DumpResult run;
  if (!dump.Start(K75_FRAMEDUMP_PATH, args)) {
    ADD_FAILURE() << dump.error();
    return run;
  }
  if (stopAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
    dump.Signal(SIGINT);
  }
  run.status = dump.Collect(10000);
  run.out = dump.output();
  run.err = dump.errors();
  return run;
}

// A row split into its time (ms) and the hex after it.
struct Row {
  uint64_t ms = 0;
  std::string hex;
  bool operator==(const Row&) const = default;
};

// Each line "S.mmm;hex" becomes S*1000 plus the three digits after the dot, so "12.345;FD;09"
// gives 12345 ms and ";FD;09". skipHeader drops the first line of a CSV recording.
std::vector<Row> Rows(const std::string& text, bool skipHeader = false) {
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string line;
  if (skipHeader) std::getline(in, line);
  while (std::getline(in, line)) {
    const size_t semi = line.find(';');
    const size_t dot = line.find('.');
    rows.push_back({std::stoull(line.substr(0, dot)) * 1000 + std::stoull(line.substr(dot + 1, 3)),
                    line.substr(semi)});
  }
  return rows;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Record {
  uint64_t stampUs;
  Bytes frame;
};

// Read without the project's reader: 8-byte big-endian time, then a frame of
// its length byte plus 12 bytes.
std::vector<Record> Records(const std::string& path) {
  const std::string bytes = Contents(path);
  std::vector<Record> records;
  size_t at = 0;
  // Ten bytes are needed to reach a frame's length byte at at+9. Because at only advances past
  // records that fit whole, bytes.size() - at never wraps.
  while (bytes.size() - at >= 10) {
    uint64_t stamp = 0;
    for (size_t i = 0; i < 8; ++i) stamp = stamp << 8 | static_cast<uint8_t>(bytes[at + i]);
    const size_t size = static_cast<uint8_t>(bytes[at + 9]) + 12u;
    // A record whose frame runs past the end stops the loop. The check after it then reports the
    // leftover bytes.
    if (bytes.size() - at - 8 < size) break;
    records.push_back({stamp, Bytes(bytes.begin() + static_cast<long>(at + 8),
                                    bytes.begin() + static_cast<long>(at + 8 + size))});
    at += 8 + size;
  }
  EXPECT_EQ(at, bytes.size()) << "bytes after the last whole record";
  return records;
}

// The files of a folder, by name.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// This is wall-clock time in microseconds since the epoch, the scale the tlog stamps are compared
// on.
uint64_t NowUs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

TEST(FramedumpTlog, WritesTheFramesItPrintsWithTheirTimes) {
  TempFolder scratch("k75-dump-tlog");
  SimProcess sim({"--rate", "50"});
  ASSERT_TRUE(sim.ok()) << sim.error();
  const std::string tlog = scratch.File("line.tlog");
  // before and after bracket the whole run, so each stamp written during it must lie between them.
  const uint64_t before = NowUs();
  const DumpResult run = Framedump({"--tlog", tlog, sim.device()}, 1200);
  const uint64_t after = NowUs();
  ASSERT_EQ(run.status, 0) << run.err;

  const std::vector<Row> rows = Rows(run.out);
  const std::vector<Record> records = Records(tlog);
  ASSERT_GT(rows.size(), 20u);
  // Every printed row must have exactly one record, in the same order.
  ASSERT_EQ(records.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(CsvHexFields(records[i].frame), rows[i].hex) << "frame " << i;
    EXPECT_GE(records[i].stampUs, before);
    EXPECT_LE(records[i].stampUs, after);
    // Stamps and rows come from one monotonic reading: the same milliseconds.
    EXPECT_EQ(records[i].stampUs / 1000 - records[0].stampUs / 1000, rows[i].ms - rows[0].ms);
  }

  // Read back, the times count from the first record.
  const DumpResult back = Framedump({tlog});
  ASSERT_EQ(back.status, 0) << back.err;
  std::vector<Row> expected = rows;
  // The expected rows are shifted so the first one reads 0 ms, as a read-back counts from the
  // first record.
  for (Row& row : expected) row.ms -= rows[0].ms;
  EXPECT_EQ(Rows(back.out), expected);
}

class FramedumpRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    // Four frames become a CSV recording whose row times, as the tests below read them, are 250,
    // 583, 916 and 1249 ms.
    frames_ = {BuildGimbalHeartbeat(0), BuildMountOrientation(1, {1000, 0.1f, -20.0f, 5.0f, 5.0f}),
               BuildPowerReport(2, {1204, 230, -100, 3, 50}), BuildInfoText(3, "Version 2.4")};
    CsvLines list;
    CsvHeader(list, 79);    // gimcal's header width
    uint64_t ticks = 1250;  // the first frame a while after the connect
    for (const TMavMessage& msg : frames_) {
      CsvAddRow(list, msg, 1000, ticks);
      ticks += 333;
    }
    ASSERT_TRUE(WriteLinesToFile(csv_, list).ok);
    // Saved when the connection ended, at 12:00:00.500 UTC on 2025-03-11.
    const timespec saved[2] = {{1741694400, 500'000'000}, {1741694400, 500'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, csv_.c_str(), saved, 0), 0);
  }

  // scratch_ is declared before csv_, so it is built first and its path exists when csv_ is
  // initialised.
  TempFolder scratch_{"k75-dump-rec"};
  std::string csv_ = scratch_.File("FDmessages_20250311_120000.csv");
  std::vector<TMavMessage> frames_;
};

TEST_F(FramedumpRecording, GoesToATlogAndBackWithEveryFrameAndTime) {
  const std::string tlog = scratch_.File("rec.tlog");
  const DumpResult toTlog = Framedump({"--tlog", tlog, csv_});
  ASSERT_EQ(toTlog.status, 0) << toTlog.err;
  EXPECT_EQ(Rows(toTlog.out), Rows(Contents(csv_), true));  // rows as recorded

  const std::vector<Record> records = Records(tlog);
  ASSERT_EQ(records.size(), frames_.size());
  // For row i the stamp is the saved time minus 1249 ms plus 250 + 333*i ms. Row 3 lands exactly
  // on the saved time, and row 0 999 ms before it.
  const uint64_t lastMs = 250 + 3 * 333;
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].frame, WireBytes(frames_[i]));
    // The connection began the last row's time before the file was saved.
    EXPECT_EQ(records[i].stampUs, (1741694400500 - lastMs + 250 + 333 * i) * 1000);
  }

  const std::string back = scratch_.File("back.csv");
  // With --count and --csv, stdout holds only the totals line. Its bytes value covers the whole
  // tlog, stamps included.
  const DumpResult toCsv = Framedump({"--count", "--csv", back, "--tool", "gimcal", tlog});
  ASSERT_EQ(toCsv.status, 0) << toCsv.err;
  EXPECT_EQ(toCsv.out, "valid=4 invalid=0 bytes=" + std::to_string(Contents(tlog).size()) + "\n");
  // Same header and frames; the times now count from the first frame.
  std::vector<Row> expected = Rows(Contents(csv_), true);
  for (Row& row : expected) row.ms -= 250;
  EXPECT_EQ(Rows(Contents(back), true), expected);
  const std::string header = Contents(csv_).substr(0, Contents(csv_).find('\n'));
  // The header line must come through unchanged, newline included.
  EXPECT_EQ(Contents(back).substr(0, header.size() + 1), header + "\n");
}

// A disk that fills while an output is written: the older file of that name
// stays whole, and nothing is left beside it.
TEST_F(FramedumpRecording, AnOutputThatCannotBeWrittenLeavesTheOlderFile) {
  // Both options run against the same folder. old.out is rewritten before each run, and the
  // folder's listing is taken after that.
  for (const char* option : {"--tlog", "--csv"}) {
    const std::string out = scratch_.File("old.out");
    std::ofstream(out) << "an earlier recording\n";
    const std::vector<std::string> before = FolderEntries(scratch_.path);
    DumpResult run;
    {
      // The limit is held only while framedump runs. 100 bytes is less than the four frames need,
      // so writing fails partway.
      const FileSizeLimit full(100);  // less than the frames need
      run = Framedump({option, out, csv_});
    }
    EXPECT_EQ(run.status, 1) << option;
    EXPECT_EQ(run.err, "Error: " + out + ": File too large\n") << option;
    EXPECT_EQ(Contents(out), "an earlier recording\n") << option;
    // The listing taken before the run includes old.out, so any temporary file left behind would
    // show up here.
    EXPECT_EQ(FolderEntries(scratch_.path), before) << option;
  }
}

TEST_F(FramedumpRecording, AnOutputThatIsALinkReplacesTheFileItNames) {
  const std::string target = scratch_.File("rec.tlog");
  const std::string link = scratch_.File("latest.tlog");
  std::ofstream(target) << "an older log\n";
  // The link's target is relative, so it resolves inside the scratch folder.
  ASSERT_EQ(::symlink("rec.tlog", link.c_str()), 0);
  const DumpResult run = Framedump({"--tlog", link, csv_});
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  // After the run the link is still a link, and the four records are found in the file it names.
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Records(target).size(), frames_.size());
}

TEST_F(FramedumpRecording, ACutTlogGivesItsWholeRecordsAndSaysSo) {
  const std::string tlog = scratch_.File("rec.tlog");
  ASSERT_EQ(Framedump({"--tlog", tlog, csv_}).status, 0);
  const std::string whole = Contents(tlog);
  // Cutting 5 bytes leaves the last record incomplete. framedump still exits 0, prints the three
  // whole records and mentions the cut on stderr.
  ASSERT_EQ(::truncate(tlog.c_str(), static_cast<off_t>(whole.size() - 5)), 0);
  const DumpResult run = Framedump({tlog});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Rows(run.out).size(), frames_.size() - 1);
  EXPECT_NE(run.err.find("cut off"), std::string::npos) << run.err;
}

struct ErrorCase {
  std::string name;
  std::vector<std::string> args;  // "@" is the scratch folder
  int status;
  std::string err;  // how stderr begins, "@" the scratch folder
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class FramedumpTlogErrors : public ::testing::TestWithParam<ErrorCase> {};

// Replaces each '@' with the folder, resuming the search past the inserted text so an '@' inside
// the folder's own path is left alone. "@/gone.tlog" with folder "/tmp/x" gives
// "/tmp/x/gone.tlog".
std::string InScratch(std::string text, const std::string& folder) {
  for (size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + folder.size())) {
    text.replace(at, 1, folder);
  }
  return text;
}

TEST_P(FramedumpTlogErrors, NameTheFileAndExitAsDocumented) {
  TempFolder scratch("k75-dump-err");
  // Three inputs are prepared: a .tlog of plain text, a CSV whose second line holds the non-hex
  // field "zz", and a .bin with no frame in it.
  std::ofstream(scratch.File("notes.tlog")) << "plain text, no telemetry\n";
  std::ofstream(scratch.File("notes.csv")) << "Time;00;01\n0.250;FD;zz\n";
  std::ofstream(scratch.File("capture.bin")) << "no frames";
  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(InScratch(arg, scratch.path));
  const DumpResult run = Framedump(args);
  EXPECT_EQ(run.status, GetParam().status);
  const std::string err = InScratch(GetParam().err, scratch.path);
  // Only the beginning of stderr is compared, to the length of the expected text.
  EXPECT_EQ(run.err.substr(0, err.size()), err) << run.err;
}

// The "byte 8" in not_a_tlog is where the first frame should follow an 8-byte stamp. Option errors
// exit 2 and file errors exit 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FramedumpTlogErrors,
    ::testing::Values(
        ErrorCase{
            "missing_tlog", {"@/gone.tlog"}, 1, "Error: @/gone.tlog: No such file or directory"},
        ErrorCase{"not_a_tlog",
                  {"@/notes.tlog"},
                  1,
                  "Error: @/notes.tlog: no MAVLink frame at byte 8; not a telemetry log"},
        ErrorCase{"bad_csv_row",
                  {"@/notes.csv"},
                  1,
                  "Error: @/notes.csv: line 2 is not a row of a CSV recording"},
        ErrorCase{"tlog_folder_missing",
                  {"--tlog", "@/no/out.tlog", "@/capture.bin"},
                  1,
                  "Error: @/no/out.tlog: No such file or directory"},
        ErrorCase{
            "csv_into_a_folder", {"--csv", "@", "@/capture.bin"}, 1, "Error: @: Is a directory"},
        ErrorCase{"tlog_without_name", {"--tlog"}, 2, "Error: --tlog needs a value"},
        ErrorCase{"unknown_tool",
                  {"--tool", "qgc", "x.tlog"},
                  2,
                  "Error: --tool takes fcdemo or gimcal"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Outputs that would destroy the input, or that cannot be finished: what
// framedump says, and that every file in the folder is as it was before.
struct OutputCase {
  std::string name;
  std::vector<std::string> args;  // "@" is the scratch folder
  int status;
  std::string err;  // all of stderr, "@" the scratch folder
};

void PrintTo(const OutputCase& c, std::ostream* os) {
  *os << c.name;
}

class FramedumpOutputsLeaveFilesAlone : public ::testing::TestWithParam<OutputCase> {};

TEST_P(FramedumpOutputsLeaveFilesAlone, WhenTheyAreRefusedOrTheSourceFails) {
  TempFolder scratch("k75-dump-out");
  ASSERT_TRUE(scratch.ok());
  // line.tlog is one record: an 8-byte zero stamp and a heartbeat. hard.csv is a second name for
  // that same file, and link.tlog points to it.
  const Bytes frame = WireBytes(BuildGimbalHeartbeat(0));
  std::string log(8, '\0');
  log.append(frame.begin(), frame.end());
  std::ofstream(scratch.File("line.tlog"), std::ios::binary) << log;
  std::ofstream(scratch.File("garbage.tlog")) << "plain text, no telemetry\n";
  std::ofstream(scratch.File("old.csv")) << "an earlier recording\n";
  ASSERT_EQ(::symlink("line.tlog", scratch.File("link.tlog").c_str()), 0);
  ASSERT_EQ(::link(scratch.File("line.tlog").c_str(), scratch.File("hard.csv").c_str()), 0);
  const std::vector<std::string> before = FolderEntries(scratch.path);

  std::vector<std::string> args;
  for (const std::string& arg : GetParam().args) args.push_back(InScratch(arg, scratch.path));
  const DumpResult run = Framedump(args);
  EXPECT_EQ(run.status, GetParam().status);
  // Here the whole of stderr must match, not just its beginning.
  EXPECT_EQ(run.err, InScratch(GetParam().err, scratch.path));
  EXPECT_EQ(run.out, "");                          // no rows, and no totals beside an error
  EXPECT_EQ(FolderEntries(scratch.path), before);  // no file made, no temporary left
  // Even after a refusal, the source and the older output keep their bytes.
  EXPECT_EQ(Contents(scratch.File("line.tlog")), log);
  EXPECT_EQ(Contents(scratch.File("old.csv")), "an earlier recording\n");
}

// The cases name the source again through its own name, a symbolic link or a hard link. Another
// case names one new file twice, as "@/new" and "@/./new". Refusals made before reading exit 2,
// and a device output or a failing source exits 1.
INSTANTIATE_TEST_SUITE_P(
    Table, FramedumpOutputsLeaveFilesAlone,
    ::testing::Values(
        OutputCase{"tlog_over_its_source",
                   {"--tlog", "@/line.tlog", "@/line.tlog"},
                   2,
                   "Error: --tlog @/line.tlog is the SOURCE itself; writing it would destroy "
                   "what is read. Name another file\n"},
        OutputCase{"csv_over_its_source",
                   {"--csv", "@/line.tlog", "@/line.tlog"},
                   2,
                   "Error: --csv @/line.tlog is the SOURCE itself; writing it would destroy "
                   "what is read. Name another file\n"},
        OutputCase{"through_a_symbolic_link",
                   {"--tlog", "@/link.tlog", "@/line.tlog"},
                   2,
                   "Error: --tlog @/link.tlog is the SOURCE itself; writing it would destroy "
                   "what is read. Name another file\n"},
        OutputCase{"through_a_hard_link",
                   {"--count", "--csv", "@/hard.csv", "@/line.tlog"},
                   2,
                   "Error: --csv @/hard.csv is the SOURCE itself; writing it would destroy "
                   "what is read. Name another file\n"},
        OutputCase{"both_outputs_one_new_file",
                   {"--tlog", "@/new", "--csv", "@/./new", "@/line.tlog"},
                   2,
                   "Error: --tlog and --csv name the same file, @/./new\n"},
        OutputCase{"output_is_a_device",
                   {"--tlog", "/dev/null", "@/line.tlog"},
                   1,
                   "Error: /dev/null: not a regular file; --tlog writes a file\n"},
        // The source fails: an older file of the output's name stays whole.
        OutputCase{"count_of_a_garbage_log",
                   {"--count", "--csv", "@/old.csv", "@/garbage.tlog"},
                   1,
                   "Error: @/garbage.tlog: no MAVLink frame at byte 8; not a telemetry log\n"},
        OutputCase{"tlog_from_a_garbage_log",
                   {"--count", "--tlog", "@/old.csv", "@/garbage.tlog"},
                   1,
                   "Error: @/garbage.tlog: no MAVLink frame at byte 8; not a telemetry log\n"}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// A live capture writes beside its output while it runs; at its end (an
// interrupt, or the line failing) the output holds every frame it printed,
// and no temporary file is left.
struct CaptureEnd {
  std::string name;
  std::vector<std::string> simArgs;
  // stopSignal picks how the capture ends, and status is framedump's expected exit status.
  int stopSignal;  // 0: the simulator hangs up by itself
  int status;
};

void PrintTo(const CaptureEnd& c, std::ostream* os) {
  *os << c.name;
}

class FramedumpLiveCapture : public ::testing::TestWithParam<CaptureEnd> {};

TEST_P(FramedumpLiveCapture, ReplacesTheOutputWhole) {
  const CaptureEnd& c = GetParam();
  TempFolder scratch("k75-dump-live");
  ASSERT_TRUE(scratch.ok());
  const std::string out = scratch.File("line.tlog");
  std::ofstream(out) << "last week's capture\n";
  SimProcess sim(c.simArgs);
  ASSERT_TRUE(sim.ok()) << sim.error();

  ChildProcess dump;
  ASSERT_TRUE(dump.Start(K75_FRAMEDUMP_PATH, {"--tlog", out, sim.device()})) << dump.error();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // Running: the old file is untouched, the frames go to a file beside it.
  if (c.stopSignal != 0) {
    EXPECT_EQ(Contents(out), "last week's capture\n");
    // Two entries: the older file and the one being written beside it.
    EXPECT_EQ(FolderEntries(scratch.path).size(), 2u);
    dump.Signal(c.stopSignal);
  }
  const int status = dump.Collect(10000);
  EXPECT_EQ(status, c.status) << dump.errors();

  const std::vector<Row> rows = Rows(dump.output());
  const std::vector<Record> records = Records(out);
  ASSERT_GT(rows.size(), 5u);
  ASSERT_EQ(records.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(CsvHexFields(records[i].frame), rows[i].hex) << "frame " << i;
  }
  // Once framedump has ended, only the output's own name is left in the folder.
  EXPECT_EQ(FolderEntries(scratch.path), std::vector<std::string>{"line.tlog"});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, FramedumpLiveCapture,
    ::testing::Values(CaptureEnd{"interrupt", {"--rate", "50"}, SIGINT, 0},
                      CaptureEnd{"terminate", {"--rate", "50"}, SIGTERM, 0},
                      CaptureEnd{"line_hung_up", {"--rate", "50", "--hangup-after", "0.6"}, 0, 1}),
    [](const ::testing::TestParamInfo<CaptureEnd>& info) { return info.param.name; });

}  // namespace
