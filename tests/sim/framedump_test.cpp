// framedump as a program: on the simulator's line, on a capture file, and
// with the errors a user meets.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "csv_log.h"
#include "frame_bytes.h"
#include "gimbal_frames.h"
#include "scratch_dir.h"
#include "serial_port.h"
#include "sim_process.h"
#include "tool_frames.h"

namespace {

// One line of framedump's default output: the leading time field in seconds, then one byte for
// each later semicolon-separated hex field.
struct Row {
  double seconds = 0;
  std::vector<uint8_t> bytes;
};

// framedump's rows; a line that is no row fails the test.
std::vector<Row> ParseRows(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    Row row;
    std::istringstream fields(line);
    std::string field;
    std::getline(fields, field, ';');
    // strtod gives 0 for a field that is no number, so a stray line is not rejected here; the size
    // checks below are what catch it.
    row.seconds = std::strtod(field.c_str(), nullptr);
    while (std::getline(fields, field, ';')) {
      // Each field is read as hex and narrowed to one byte, so "FD" gives 0xFD.
      row.bytes.push_back(static_cast<uint8_t>(std::strtoul(field.c_str(), nullptr, 16)));
    }
    // Twelve bytes is the smallest frame this accepts. Byte 1 is taken as the payload length, and
    // the whole row must be that plus 12: byte 1 = 9 requires 21 bytes. The guard keeps byte 1
    // from being read on a shorter row.
    EXPECT_GE(row.bytes.size(), 12u) << line;
    if (row.bytes.size() >= 12) {
      EXPECT_EQ(row.bytes.size(), row.bytes[1] + 12u) << line;
    }
    // Rows that failed the checks are still kept, so callers count and index them like the others.
    rows.push_back(row);
  }
  return rows;
}

// The 24-bit message id is read little-endian from bytes 7 to 9, so 0x09, 0x01, 0x00 gives 265.
// The row needs at least 10 bytes; ParseRows flags shorter rows but does not drop them.
uint32_t MsgId(const Row& row) {
  return row.bytes[7] | row.bytes[8] << 8 | row.bytes[9] << 16;
}

// Runs framedump on the device for a while, then stops it as a user would.
struct DumpRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Lets framedump run for ms milliseconds, sends stopSignal and waits up to 3 s for it to exit. If
// the start fails, the test is failed and status stays -1 with empty output.
DumpRun DumpFor(const std::vector<std::string>& args, int ms, int stopSignal = SIGTERM) {
  ChildProcess dump;
  DumpRun run;
  if (!dump.Start(K75_FRAMEDUMP_PATH, args)) {
    ADD_FAILURE() << dump.error();
    return run;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  dump.Signal(stopSignal);
  run.status = dump.Collect(3000);
  run.out = dump.output();
  run.err = dump.errors();
  return run;
}

// Sends no signal and waits up to 5 s, for sources that end or fail on their own.
DumpRun DumpToEnd(const std::vector<std::string>& args) {
  ChildProcess dump;
  DumpRun run;
  if (!dump.Start(K75_FRAMEDUMP_PATH, args)) {
    ADD_FAILURE() << dump.error();
    return run;
  }
  run.status = dump.Collect(5000);
  run.out = dump.output();
  run.err = dump.errors();
  return run;
}

TEST(FramedumpOnTheSimulator, SeesTelemetryAtTheAskedRate) {
  SimProcess sim({"--rate", "50"});
  ASSERT_TRUE(sim.ok()) << sim.error();
  const DumpRun run = DumpFor({sim.device()}, 1500);
  EXPECT_EQ(run.status, 0) << run.err;
  int telemetry = 0;
  int heartbeats = 0;
  for (const Row& row : ParseRows(run.out)) {
    // Only one second is counted, starting at 0.3 s, so start-up and the stop at 1.5 s fall
    // outside the window.
    if (row.seconds < 0.3 || row.seconds >= 1.3) continue;
    if (MsgId(row) == kMavMountOrientation.id) ++telemetry;
    if (MsgId(row) == kMavHeartbeat.id) ++heartbeats;
  }
  EXPECT_GE(telemetry, 35);  // 50 in that second, give or take a loaded machine
  EXPECT_LE(telemetry, 65);
  EXPECT_GE(heartbeats, 1);
  EXPECT_LE(heartbeats, 2);
}

TEST(FramedumpOnTheSimulator, RateMaxFillsTheLineButNoMore) {
  SimProcess sim({"--rate", "max", "--baud", "57600"});
  ASSERT_TRUE(sim.ok()) << sim.error();
  const DumpRun run = DumpFor({"--speed", "57600", sim.device()}, 1500);
  EXPECT_EQ(run.status, 0) << run.err;
  double bytes = 0;
  for (const Row& row : ParseRows(run.out)) {
    if (row.seconds >= 0.4 && row.seconds < 1.4) bytes += static_cast<double>(row.bytes.size());
  }
  // At 10 bits on the line per byte, 57600 baud carries 5760 bytes a second. The window must hold
  // between 3456 (60%) and 6048 (105%).
  const double lineBytesPerSecond = 57600 / 10.0;
  EXPECT_GT(bytes, 0.6 * lineBytesPerSecond);
  EXPECT_LT(bytes, 1.05 * lineBytesPerSecond);
}

TEST(FramedumpOnTheSimulator, CountsACleanLineAndStopsOnInterrupt) {
  SimProcess sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  const DumpRun run = DumpFor({"--count", sim.device()}, 700, SIGINT);
  EXPECT_EQ(run.status, 0) << run.err;
  // invalid starts at 99 so that it fails its check too if the totals line never filled it.
  unsigned long long valid = 0, invalid = 99, bytes = 0;
  ASSERT_EQ(
      std::sscanf(run.out.c_str(), "valid=%llu invalid=%llu bytes=%llu", &valid, &invalid, &bytes),
      3)
      << run.out;
  EXPECT_GT(valid, 20u);
  EXPECT_EQ(invalid, 0u);
  // Each valid frame is taken to be at least 13 bytes: 12 of framing plus a payload of one byte or
  // more.
  EXPECT_GE(bytes, valid * 13);
  // In --count mode only the totals line is printed, with no rows.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

TEST(FramedumpOnTheSimulator, HangUpEndsWithAnError) {
  SimProcess sim({"--hangup-after", "0.5"});
  ASSERT_TRUE(sim.ok()) << sim.error();
  const DumpRun run = DumpToEnd({sim.device()});
  // When the line drops, framedump exits 1 with an "Error: " line that has a reason after the
  // prefix. The rows read before the drop are still printed, and the simulator itself ends with
  // status 0.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("Error: ", 0), 0u) << run.err;
  EXPECT_GT(run.err.size(), std::string("Error: \n").size());
  EXPECT_FALSE(ParseRows(run.out).empty());
  EXPECT_EQ(sim.process().Wait(2000), 0);
}

TEST(FramedumpOnTheSimulator, BusyDeviceIsReported) {
  SimProcess sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  TSerialPort holder;
  holder.Connect(sim.device());
  // The holder must really have the device open, or the busy error below would not be produced.
  ASSERT_EQ(holder.LastError(), 0);
  const DumpRun run = DumpToEnd({sim.device()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Error: " + sim.device() + ": Device or resource busy\n");
}

using Bytes = std::vector<uint8_t>;

class FramedumpOnACapture : public testing::Test {
 protected:
  // The capture holds, in order: two loose bytes, a heartbeat, an info text with one bit flipped
  // at byte 14, two more loose bytes, telemetry, a power report, and the first 7 bytes of another
  // telemetry frame. The damaged frame keeps its length byte, so it is read as one frame and
  // counted invalid, like the cut-off tail.
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    heartbeat_ = WireBytes(BuildGimbalHeartbeat(0));
    telemetry_ = WireBytes(BuildMountOrientation(1, {1000, 0.1f, -20.0f, 5.0f, 5.0f}));
    power_ = WireBytes(BuildPowerReport(2, {1204, 230, -100, 3, 50}));
    Bytes damaged = WireBytes(BuildInfoText(3, "Bootloader 1.2.0"));
    damaged[14] ^= 0x01;
    const Bytes partial(telemetry_.begin(), telemetry_.begin() + 7);

    for (const Bytes& part :
         {Bytes{0x00, 0x55}, heartbeat_, damaged, Bytes{0x13, 0x37}, telemetry_, power_, partial}) {
      capture_.insert(capture_.end(), part.begin(), part.end());
    }
    path_ = scratch_.File("capture.bin");
    // The temporary stream is flushed and closed at the end of the statement, before any test runs
    // framedump on the file.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(capture_.data()),
               static_cast<std::streamsize>(capture_.size()));
  }

  ScratchDir scratch_;
  Bytes heartbeat_, telemetry_, power_, capture_;
  std::string path_;
};

TEST_F(FramedumpOnACapture, PrintsTheValidFramesInOrder) {
  const DumpRun run = DumpToEnd({path_});
  EXPECT_EQ(run.status, 0) << run.err;
  std::istringstream rows(run.out);
  std::vector<std::string> hexParts;
  // Each row is cut from its ';' on, dropping the time. The comparison therefore needs
  // CsvHexFields to start with ';' as well.
  for (std::string line; std::getline(rows, line);) hexParts.push_back(line.substr(line.find(';')));
  EXPECT_EQ(hexParts, (std::vector<std::string>{CsvHexFields(heartbeat_), CsvHexFields(telemetry_),
                                                CsvHexFields(power_)}));
}

TEST_F(FramedumpOnACapture, CountsDamagedAndUnfinishedFramesAsInvalid) {
  const DumpRun run = DumpToEnd({"--count", path_});
  EXPECT_EQ(run.status, 0) << run.err;
  // bytes counts the whole file, loose bytes and the partial frame included.
  EXPECT_EQ(run.out, "valid=3 invalid=2 bytes=" + std::to_string(capture_.size()) + "\n");
}

struct ErrorCase {
  std::string name;
  std::vector<std::string> args;
  int status;
  std::string err;  // how stderr begins
};

// gtest prints the case's name rather than a byte dump of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class FramedumpErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(FramedumpErrors, AreReportedWithAReason) {
  const DumpRun run = DumpToEnd(GetParam().args);
  EXPECT_EQ(run.status, GetParam().status);
  // rfind with position 0 only tries a match at the start, so the result is 0 exactly when stderr
  // begins with the expected text.
  EXPECT_EQ(run.err.rfind(GetParam().err, 0), 0u) << run.err;
  EXPECT_EQ(run.out, "");
}

// Exit status 1 marks a source that cannot be opened or used, and 2 a command line that is
// refused. The last argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, FramedumpErrors,
    testing::Values(
        ErrorCase{"no_such_device",
                  {"/dev/k75-no-such-adapter"},
                  1,
                  "Error: /dev/k75-no-such-adapter: No such file or directory"},
        ErrorCase{"directory", {"/"}, 1, "Error: /: Is a directory"},
        ErrorCase{"not_a_terminal", {"/dev/null"}, 1, "Error: /dev/null: Not a typewriter"},
        ErrorCase{"no_source", {}, 2, "Error: no SOURCE given"},
        ErrorCase{"two_sources", {"a", "b"}, 2, "Error: only one SOURCE"},
        ErrorCase{"odd_speed", {"--speed", "12345", "/dev/null"}, 2, "Error: --speed"},
        ErrorCase{"unknown_option", {"--follow", "/dev/null"}, 2, "Error: unknown option"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

}  // namespace
