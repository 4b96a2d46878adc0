// gimbal-sim as a program, heard through a serial port opened on its
// pseudo-terminal the way the tools open an adapter.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "csv_log.h"
#include "gimbal_frames.h"
#include "gimbal_sim.h"
#include "line_reader.h"
#include "scratch_dir.h"
#include "serial_port.h"
#include "sim_process.h"
#include "tool_frames.h"

namespace {

// Payload byte k of a frame sits at Bytes[P + k], so every field read below adds P to a payload
// offset.
constexpr int P = kMavHeaderLen;

// What one or more listening windows heard. frames and atMs run in parallel, so atMs[i] is the
// arrival time of frames[i].
struct Heard {
  std::vector<TMavMessage> frames;  // the valid ones, in order
  std::vector<int64_t> atMs;        // arrival of each, since listening began
  // Decoder counters for the whole window. They include invalid frames and every byte read, while
  // frames keeps only the valid ones.
  FrameDecoder::Counts counts;
  uint64_t droppedPartials = 0;
  int error = 0;

  // Merges a later window into this one. offsetMs is added to each of its arrival times, and the
  // counters are summed field by field.
  void Append(const Heard& more, int64_t offsetMs) {
    frames.insert(frames.end(), more.frames.begin(), more.frames.end());
    for (int64_t at : more.atMs) atMs.push_back(at + offsetMs);
    counts.valid += more.counts.valid;
    counts.invalid += more.counts.invalid;
    counts.bytes += more.counts.bytes;
    droppedPartials += more.droppedPartials;
    // The first nonzero error is kept, so a later clean window cannot hide an earlier failure.
    error = error != 0 ? error : more.error;
  }

  // Copies of the valid frames with this message id, in arrival order. The result is empty when
  // none came.
  std::vector<TMavMessage> WithId(uint32_t id) const {
    std::vector<TMavMessage> out;
    for (const TMavMessage& f : frames)
      if (f.MsgId == id) out.push_back(f);
    return out;
  }

  // Gimbal message types of the service messages heard, in order.
  std::vector<int> ServiceTypes() const {
    std::vector<int> types;
    // The gimbal message type is payload byte 0 of each service frame.
    for (const TMavMessage& f : WithId(kMavGimbalService.id)) types.push_back(f.Bytes[P]);
    return types;
  }
};

// Starts the simulator as a process and opens its device through TSerialPort, as the tools do. The
// fields are destroyed in reverse order of declaration, so port_ goes before sim_.
class GimbalSimLine : public testing::Test {
 protected:
  // A failed ASSERT only returns from this helper. The test goes on with the failure recorded, and
  // Connect is skipped.
  void Start(const std::vector<std::string>& args = {}) {
    sim_ = std::make_unique<SimProcess>(args);
    ASSERT_TRUE(sim_->ok()) << sim_->error();
    Connect();
  }

  void Connect() {
    port_.Connect(sim_->device());
    // Config runs only after a successful Connect, so the assertion reports the first error.
    // 500000 baud matches the simulator's default.
    if (port_.LastError() == 0) port_.Config(500000, 8, 'N', 0, false, false);
    ASSERT_EQ(port_.LastError(), 0) << port_.LastErrorDesc();
  }

  // Each window gets a fresh decoder, so its counts start at zero. A frame split across two
  // windows is not joined.
  Heard Listen(int ms) {
    Heard heard;
    FrameDecoder decoder;
    const uint64_t startMs = MonotonicMs();
    LineReadLimits limits;
    limits.durationMs = ms;
    const LineReadEnd end = ReadFramesFromPort(
        port_, decoder,
        [&](const TMavMessage& frame) {
          // Invalid frames are dropped here but stay counted in decoder.counts().
          if (!frame.Valid) return;
          heard.frames.push_back(frame);
          heard.atMs.push_back(static_cast<int64_t>(MonotonicMs() - startMs));
        },
        limits);
    // A frame still arriving when listening stops is not the line's fault.
    heard.counts = decoder.counts();
    heard.droppedPartials = end.droppedPartials;
    heard.error = end.error;
    return heard;
  }

  // The whole frame must go out in a single SendBuffer call.
  void Send(const TMavMessage& frame) {
    const std::vector<uint8_t> bytes = WireBytes(frame);
    ASSERT_EQ(port_.SendBuffer(bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
  }

  std::unique_ptr<SimProcess> sim_;
  TSerialPort port_;  // closed before the simulator stops
};

// The default rate is 50 Hz, so about 55 orientation messages are due in 1100 ms. The bound of 40
// leaves room for start-up and timing.
TEST_F(GimbalSimLine, CleanLineCarriesHeartbeatAndTelemetryOnly) {
  Start();
  const Heard heard = Listen(1100);
  EXPECT_EQ(heard.counts.invalid, 0u);
  EXPECT_EQ(heard.droppedPartials, 0u);
  const auto heartbeats = heard.WithId(kMavHeartbeat.id);
  ASSERT_GE(heartbeats.size(), 1u);
  EXPECT_EQ(heartbeats.front().Bytes[P + 4], 26);  // a gimbal
  EXPECT_EQ(heartbeats.front().CompId, kMavCompIdGimbal);
  EXPECT_GE(heard.WithId(kMavMountOrientation.id).size(), 40u);
  // The two counts adding up to all frames heard means no other message id appeared.
  EXPECT_EQ(heard.WithId(kMavHeartbeat.id).size() + heard.WithId(kMavMountOrientation.id).size(),
            heard.frames.size());
}

// One command: its code, how long to wait for the answer, and the service message types expected
// in order.
struct AnswerCase {
  std::string name;
  uint8_t code;
  int listenMs;
  std::vector<int> types;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandAnswers : public GimbalSimLine, public testing::WithParamInterface<AnswerCase> {};

TEST_P(CommandAnswers, ComeAsTheExpectedGimbalMessageTypes) {
  Start();
  // This first 100 ms of traffic is heard and thrown away before the command goes out.
  Listen(100);
  Send(ToolCommandFrame(GetParam().code));
  const Heard heard = Listen(GetParam().listenMs);
  EXPECT_EQ(heard.ServiceTypes(), GetParam().types);
}

// The last lambda names each instance after its case. The unknown_code case expects no service
// message at all within 300 ms.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandAnswers,
    testing::Values(AnswerCase{"status_request", 254, 300, {kPowerReport, kTemperatureReport}},
                    AnswerCase{"versions", 24, 400, {254, 254, 254, 254, 254}},
                    AnswerCase{"erase", 13, 800, {kProgressText, kResultText}},
                    AnswerCase{"unknown_code", 77, 300, {}}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(GimbalSimLine, StatusReportsCarryPlausibleValues) {
  Start();
  Send(ToolCommandFrame(254));
  const Heard heard = Listen(300);
  const auto reports = heard.WithId(kMavGimbalService.id);
  // Exactly two service frames means nothing besides the power and temperature reports answered.
  ASSERT_EQ(reports.size(), 2u);
  const double volts = ReadUInt16(reports[0], P + 5) / 100.0;
  const int milliamps = ReadUInt16(reports[0], P + 9);
  const double celsius = ReadUInt16(reports[1], P + 29) / 100.0;
  EXPECT_GT(volts, 11.0);
  EXPECT_LT(volts, 13.0);
  EXPECT_GT(milliamps, 100);
  EXPECT_LT(milliamps, 2000);
  EXPECT_GT(celsius, 20.0);
  EXPECT_LT(celsius, 60.0);
}

// Each text runs from kProgressTextOffset to the end of the payload, Len - kProgressTextOffset
// bytes, with no terminator counted.
TEST_F(GimbalSimLine, TextReportsSayWhatRunsAndWhenItIsDone) {
  Start();
  Send(ToolCommandFrame(13));
  const auto reports = Listen(800).WithId(kMavGimbalService.id);
  ASSERT_EQ(reports.size(), 2u);
  auto text = [](const TMavMessage& m) {
    return std::string(reinterpret_cast<const char*>(&m.Bytes[P + kProgressTextOffset]),
                       m.Len - kProgressTextOffset);
  };
  EXPECT_EQ(text(reports[0]), "Erasing yaw encoder calibration");
  EXPECT_EQ(text(reports[1]), "Yaw encoder calibration erased");
}

// The first job is still running when the second command arrives, so only one result text comes
// back.
TEST_F(GimbalSimLine, JobCommandWhileAnotherRunsIsAnsweredBusy) {
  Start();
  Send(ToolCommandFrame(12));  // a calibration of several seconds
  Listen(100);
  Send(ToolCommandFrame(13));
  const auto reports = Listen(300).WithId(kMavGimbalService.id);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Bytes[P], kResultText);
  const std::string text(reinterpret_cast<const char*>(&reports[0].Bytes[P + kProgressTextOffset]),
                         reports[0].Len - kProgressTextOffset);
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("Busy", 0), 0u) << text;
}

// Sixteen control frames, each followed by 50 ms of listening, about 800 ms in all. The payload
// holds pitch at offset 8 and yaw at offset 12.
TEST_F(GimbalSimLine, ControlMessagesTurnTheHeadTowardsTheSetPoints) {
  Start();
  Heard heard;
  const uint64_t startMs = MonotonicMs();
  for (int i = 0; i < 16; ++i) {  // fcdemo's 50 ms cadence: tilt down, pan right
    Send(ToolControlFrame(1024, 800, 830, 2100, static_cast<uint8_t>(i)));
    heard.Append(Listen(50), static_cast<int64_t>(MonotonicMs() - startMs));
  }
  const auto orientation = heard.WithId(kMavMountOrientation.id);
  // At 50 Hz about 40 orientation messages are due in that time, so 10 is a loose floor.
  ASSERT_GE(orientation.size(), 10u);
  const float firstPitch = ReadFloat(orientation.front(), P + 8);
  const float lastPitch = ReadFloat(orientation.back(), P + 8);
  const float lastYaw = ReadFloat(orientation.back(), P + 12);
  EXPECT_GT(firstPitch, -10.0f);
  EXPECT_LT(lastPitch, -20.0f);
  EXPECT_GT(lastPitch, -90.0f);  // on its way, at a plausible speed
  EXPECT_GT(lastYaw, 20.0f);
  EXPECT_LT(lastYaw, 90.0f);
}

// After the reboot command, one frame must be cut off, then a silence, then orientation messages
// with a boot time near zero and a boot info text.
TEST_F(GimbalSimLine, RebootCutsAFrameFallsSilentAndRestartsTheBootClock) {
  Start();
  Listen(100);
  Send(ToolCommandFrame(25));
  const Heard heard = Listen(2500);
  EXPECT_GE(heard.droppedPartials, 1u) << "the frame on the line is cut";

  // The longest silence, counted from the command on, and the frame that ends it.
  size_t resumed = 0;
  int64_t longestGapMs = 0;
  for (size_t i = 0; i < heard.atMs.size(); ++i) {
    const int64_t gap = heard.atMs[i] - (i == 0 ? 0 : heard.atMs[i - 1]);
    if (gap > longestGapMs) {
      longestGapMs = gap;
      resumed = i;
    }
  }
  EXPECT_GE(longestGapMs, 1500);
  bool bootTimeRestarted = false;
  bool bootTextSeen = false;
  // Only frames from the end of the silence on are checked. The first orientation must carry a
  // boot time under 500 ms in payload bytes 0 to 3.
  for (size_t i = resumed; i < heard.frames.size(); ++i) {
    const TMavMessage& f = heard.frames[i];
    if (f.MsgId == kMavMountOrientation.id && !bootTimeRestarted) {
      EXPECT_LT(ReadUInt32(f, P), 500u);
      bootTimeRestarted = true;
    }
    if (f.MsgId == kMavGimbalService.id && f.Bytes[P] == kInfoText) bootTextSeen = true;
  }
  EXPECT_TRUE(bootTimeRestarted);
  EXPECT_TRUE(bootTextSeen);
}

// SIGUSR1 switches the gimbal off until SIGUSR2: silence however long it
// lasts, commands unheard, then a boot with its texts.
TEST_F(GimbalSimLine, PowerSwitchSilencesTheLineUntilSwitchedOnAgain) {
  Start();
  ASSERT_FALSE(Listen(200).frames.empty());
  // The signal goes to the simulator process itself. Its answer is read only on the line.
  ASSERT_TRUE(sim_->process().Signal(SIGUSR1));
  Listen(300);                 // what was on its way, and the broken-off frame
  Send(ToolCommandFrame(24));  // nobody listens
  EXPECT_TRUE(Listen(2500).frames.empty()) << "longer than a reboot's silence";

  // Switching on must bring a boot, like a reboot.
  ASSERT_TRUE(sim_->process().Signal(SIGUSR2));
  const Heard heard = Listen(800);
  std::vector<std::string> texts;
  bool bootTimeRestarted = false;
  for (const TMavMessage& f : heard.frames) {
    if (f.MsgId == kMavMountOrientation.id && !bootTimeRestarted) {
      EXPECT_LT(ReadUInt32(f, P), 500u);
      bootTimeRestarted = true;
    }
    if (f.MsgId == kMavGimbalService.id && f.Bytes[P] == kInfoText) {
      texts.emplace_back(reinterpret_cast<const char*>(&f.Bytes[P + kInfoTextOffset]),
                         f.Len - kInfoTextOffset);
    }
  }
  EXPECT_TRUE(bootTimeRestarted);
  // The texts must equal BootTexts() exactly. An answer to the command sent while off would add
  // entries.
  EXPECT_EQ(texts, BootTexts()) << "the boot lines, and no answer to the unheard command";
}

// Simulator arguments and a check run on what one second of listening heard.
struct FaultCase {
  std::string name;
  std::vector<std::string> args;
  std::function<void(const Heard&)> check;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class FaultOptions : public GimbalSimLine, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultOptions, PutWhatTheySayOnTheLine) {
  Start(GetParam().args);
  const Heard heard = Listen(1000);
  // More than 20 valid frames shows the line keeps serving under the fault.
  EXPECT_GT(heard.counts.valid, 20u);
  GetParam().check(heard);
}

// Wire size of the valid frames only, for comparison with the decoder's total byte count.
size_t FrameBytes(const Heard& heard) {
  size_t sum = 0;
  for (const TMavMessage& f : heard.frames) sum += static_cast<size_t>(FrameSize(f));
  return sum;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FaultOptions,
    testing::Values(FaultCase{"corrupt",
                              {"--corrupt", "30"},
                              [](const Heard& h) {
                                // Corruption damages whole frames without cutting any.
                                EXPECT_GT(h.counts.invalid, 5u);
                                EXPECT_EQ(h.droppedPartials, 0u);
                              }},
                    FaultCase{"garbage",
                              {"--garbage"},
                              [](const Heard& h) {
                                // The garbage bytes are skipped without being counted as invalid
                                // frames. Over 20 bytes were read beyond those of valid frames.
                                EXPECT_EQ(h.counts.invalid, 0u);
                                EXPECT_GT(h.counts.bytes, FrameBytes(h) + 20);
                              }},
                    FaultCase{"unlisted",
                              {"--unlisted"},
                              [](const Heard& h) {
                                // The extra message ids and the diagnostic report type must still
                                // decode as valid frames.
                                EXPECT_EQ(h.counts.invalid, 0u);
                                EXPECT_FALSE(h.WithId(kMavAttitude.id).empty());
                                EXPECT_FALSE(h.WithId(kMavGimbalStatus.id).empty());
                                const std::vector<int> types = h.ServiceTypes();
                                EXPECT_NE(std::find(types.begin(), types.end(), kDiagnosticReport),
                                          types.end());
                              }},
                    FaultCase{"stall",
                              {"--stall", "0.5"},
                              [](const Heard& h) {
                                // Every invalid frame is a cut one, so the two counts match.
                                EXPECT_GE(h.droppedPartials, 1u);
                                EXPECT_EQ(h.counts.invalid, h.droppedPartials);
                              }}),
    [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// After closing and reopening the same device, the simulator must serve again with no damaged
// frames.
TEST_F(GimbalSimLine, ServesAgainAfterTheToolReconnects) {
  Start();
  EXPECT_GT(Listen(200).counts.valid, 0u);
  port_.CloseSocket();
  Connect();
  const Heard again = Listen(300);
  EXPECT_GT(again.counts.valid, 5u);
  EXPECT_EQ(again.counts.invalid, 0u);
}

// Wait returns the exit status, which must be 0 within 2 s after the hang-up.
TEST_F(GimbalSimLine, HangUpAfterClosesTheLineAndEndsCleanly) {
  Start({"--hangup-after", "0.4"});
  const Heard heard = Listen(2000);
  EXPECT_GT(heard.counts.valid, 5u);
  EXPECT_NE(heard.error, 0) << "the reader sees the adapter go";
  EXPECT_EQ(sim_->process().Wait(2000), 0);
}

TEST_F(GimbalSimLine, SaysOnExitHowManyFramesItSent) {
  Start({"--hangup-after", "0.4"});
  const Heard heard = Listen(2000);
  ASSERT_EQ(sim_->process().Collect(2000), 0);
  const std::string out = sim_->process().output();
  const std::string prefix = "gimbal-sim: sent ";
  const size_t at = out.find(prefix);
  ASSERT_NE(at, std::string::npos) << out;
  // The count is parsed right after the prefix, and strtoull stops at the first non-digit.
  const unsigned long long sent = std::strtoull(out.c_str() + at + prefix.size(), nullptr, 10);
  EXPECT_NE(out.find(" frames\n", at), std::string::npos) << out;
  // A clean line loses nothing on the way. The first frames may go out before
  // the port is opened and set up (which empties its input), the last ones just
  // before the line closes: a few more sent than heard, never fewer.
  EXPECT_GE(sent, heard.counts.valid);
  EXPECT_LE(sent, heard.counts.valid + 4);
}

// A missing or unreadable file gives an empty vector, because getline fails at once.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The row's frame bytes, without the time.
std::string HexPart(const std::string& row) {
  // Takes everything from the first ';' on, the separator included. A row without ';' would make
  // substr throw std::out_of_range.
  return row.substr(row.find(';'));
}

// Of three frames sent, the damaged one must not reach the log. The header comes first, then one
// row per valid frame in arrival order.
TEST_F(GimbalSimLine, LogRecordsEveryValidFrameItReceives) {
  const ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string& dir = scratch.path;
  const std::string log = dir + "/rx.csv";
  Start({"--log", log});

  const TMavMessage control = ToolControlFrame(2048, 900, 830, 2100, 0);
  TMavMessage damaged = ToolCommandFrame(24, 1);
  // Flipping one bit after FinishFrame leaves a frame that no longer matches what FinishFrame
  // sealed.
  damaged.Bytes[P + 20] ^= 0x40;
  const TMavMessage command = ToolCommandFrame(24, 2);
  Send(control);
  Send(damaged);
  Send(command);
  Listen(300);

  std::vector<std::string> lines = ReadLines(log);
  CsvLines header;
  // The expected header line is built with CsvHeader for the same last index.
  CsvHeader(header, kReceiveLogLastIndex);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], header.front());
  // CsvRow is given time 0, so only the part after the time column is compared.
  EXPECT_EQ(HexPart(lines[1]), HexPart(CsvRow(control, 0)));
  EXPECT_EQ(HexPart(lines[2]), HexPart(CsvRow(command, 0)));
  // strtod reads the leading time and stops at ';'. Both times must be in order and under 5 s.
  const double t1 = std::strtod(lines[1].c_str(), nullptr);
  const double t2 = std::strtod(lines[2].c_str(), nullptr);
  EXPECT_GE(t1, 0.0);
  EXPECT_LE(t1, t2);
  EXPECT_LT(t2, 5.0);

  // A second run appends below, without a second header.
  port_.CloseSocket();
  // The port is closed before the process goes, as in the fixture's field order.
  sim_.reset();
  Start({"--log", log});
  Send(ToolCommandFrame(254, 3));
  Listen(200);
  lines = ReadLines(log);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(HexPart(lines[3]), HexPart(CsvRow(ToolCommandFrame(254, 3), 0)));
}

// A stale link is replaced by one to the live device and removed when the simulator ends.
TEST(GimbalSimLink, PointsToTheDeviceWhileServingAndGoesAway) {
  const ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string& dir = scratch.path;
  const std::string link = dir + "/gimbal";
  ASSERT_EQ(::symlink("/nonexistent/old-device", link.c_str()), 0);  // left by an earlier run

  auto sim = std::make_unique<SimProcess>(std::vector<std::string>{"--link", link});
  ASSERT_TRUE(sim->ok()) << sim->error();
  char target[256] = {};
  // readlink writes no terminator, hence the zeroed buffer and the size minus one.
  ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), sim->device());
  TSerialPort port;
  port.Connect(link);
  EXPECT_EQ(port.LastError(), 0) << port.LastErrorDesc();
  port.CloseSocket();

  sim.reset();
  struct stat st {};
  // lstat fails with ENOENT once the link itself is gone.
  EXPECT_NE(::lstat(link.c_str(), &st), 0);
  EXPECT_EQ(errno, ENOENT);
}

// A regular file at the link path must make the simulator exit with status 1 and an error, leaving
// the file untouched.
TEST(GimbalSimLink, RefusesToReplaceAFileThatIsNoLink) {
  const ScratchDir scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string& dir = scratch.path;
  const std::string path = dir + "/precious.txt";
  std::ofstream(path) << "keep me\n";

  ChildProcess sim;
  ASSERT_TRUE(sim.Start(K75_GIMBAL_SIM_PATH, {"--link", path})) << sim.error();
  EXPECT_EQ(sim.Collect(3000), 1);
  EXPECT_EQ(sim.errors().rfind("Error: ", 0), 0u) << sim.errors();
  EXPECT_NE(sim.errors().find("not a symbolic link"), std::string::npos) << sim.errors();
  EXPECT_EQ(ReadLines(path), std::vector<std::string>{"keep me"});
}

// A malformed value must give exit status 2 with nothing on standard output. The error on standard
// error starts with the option name.
TEST(GimbalSimCommandLine, BadOptionIsReportedWithoutServing) {
  ChildProcess sim;
  ASSERT_TRUE(sim.Start(K75_GIMBAL_SIM_PATH, {"--rate", "fast"})) << sim.error();
  EXPECT_EQ(sim.Collect(3000), 2);
  EXPECT_EQ(sim.output(), "");
  EXPECT_EQ(sim.errors().rfind("Error: --rate", 0), 0u) << sim.errors();
}

}  // namespace
