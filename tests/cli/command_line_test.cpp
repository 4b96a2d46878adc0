// The command lines of fcdemo, gimcal, gimbal-sim and framedump, run as
// programs with no display at all: what each prints and its exit status.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "k75_version.h"
#include "scratch_dir.h"
#include "sim_process.h"

namespace {

struct CliCase {
  const char* program;
  std::vector<std::string> args;
  int status;       // exit status
  const char* out;  // must occur in stdout ("" for none expected)
  const char* err;  // must occur in stderr ("" for none expected)
};

// Names the case in the test's name: the command line as typed.
void PrintTo(const CliCase& c, std::ostream* os) {
  *os << c.program;
  for (const std::string& arg : c.args) *os << ' ' << arg;
}

std::ostream& operator<<(std::ostream& os, const CliCase& c) {
  os << c.program;
  for (const std::string& arg : c.args) os << ' ' << arg;
  return os;
}

std::string PathOf(const std::string& program) {
  if (program == "fcdemo") return K75_FCDEMO_PATH;
  if (program == "gimcal") return K75_GIMCAL_PATH;
  if (program == "gimbal-sim") return K75_GIMBAL_SIM_PATH;
  return K75_FRAMEDUMP_PATH;
}

// No display of any kind: --help, --version and mistakes must not need one.
class CommandLine : public ::testing::TestWithParam<CliCase> {
 protected:
  void SetUp() override {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
    ASSERT_TRUE(config_.ok());
    ::setenv("XDG_CONFIG_HOME", config_.path.c_str(), 1);
  }
  ScratchDir config_{"k75-cli"};
};

TEST_P(CommandLine, PrintsAndExitsAsDocumented) {
  const CliCase& c = GetParam();
  ChildProcess child;
  ASSERT_TRUE(child.Start(PathOf(c.program), c.args)) << child.error();
  EXPECT_EQ(child.Collect(10000), c.status) << child.errors();
  const std::string out = child.output();
  const std::string err = child.errors();
  if (*c.out != '\0') {
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
  }
  if (*c.err != '\0') {
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
  }
  // Answers go to stdout, complaints to stderr, never both.
  if (c.status == 0) {
    EXPECT_EQ(err, "");
  }
  if (c.status == 2) {
    EXPECT_EQ(out, "");
  }
}

const std::string kVersion(kK75Version);

INSTANTIATE_TEST_SUITE_P(
    Windows, CommandLine,
    ::testing::Values(
        CliCase{"fcdemo", {"--version"}, 0, "fcdemo 1", ""},
        CliCase{"fcdemo", {"-v"}, 0, "fcdemo 1", ""},
        CliCase{"fcdemo", {"--help"}, 0, "--port PATH", ""},
        CliCase{"fcdemo", {"-h"}, 0, "Usage: fcdemo", ""},
        // Qt's own options before ours are let through, not refused.
        CliCase{"fcdemo", {"-platform", "offscreen", "--version"}, 0, "fcdemo 1", ""},
        CliCase{"fcdemo", {"--port", "/dev/ttyUSB1", "--help"}, 0, "Usage: fcdemo", ""},
        CliCase{"fcdemo", {"--bogus"}, 2, "", "Unknown option 'bogus'"},
        CliCase{"fcdemo", {"-tc"}, 2, "", "Usage: fcdemo [--port PATH]"},
        CliCase{"fcdemo", {"/dev/ttyUSB0"}, 2, "", "Unexpected argument '/dev/ttyUSB0'"},
        CliCase{"fcdemo", {"--port"}, 2, "", "Missing value after '--port'"},
        CliCase{"fcdemo", {"--port="}, 2, "", "--port needs the path"},
        CliCase{"gimcal", {"--version"}, 0, "gimcal 1", ""},
        CliCase{"gimcal", {"--help"}, 0, "-tc ", ""},
        CliCase{"gimcal", {"--help"}, 0, "--port PATH", ""},
        CliCase{"gimcal", {"-tc", "--version"}, 0, "gimcal 1", ""},
        CliCase{"gimcal", {"-tc", "--port", "/dev/ttyACM0", "-v"}, 0, "gimcal 1", ""},
        // Help and version count anywhere; what gimcal does not know does not
        // stop them.
        CliCase{"gimcal", {"--version", "-tc"}, 0, "gimcal 1", ""},
        CliCase{"gimcal", {"-TC", "--bogus", "--help"}, 0, "Usage: gimcal", ""},
        CliCase{"gimcal", {"word", "-v"}, 0, "gimcal 1", ""},
        CliCase{"gimcal", {"--port="}, 2, "", "--port needs the path"},
        CliCase{"gimcal", {"--port"}, 2, "", "Missing value after '--port'"},
        // Replay: a bad speed or a missing file is refused in either tool, in
        // gimcal also after -tc and with words it passes over.
        CliCase{"fcdemo", {"--help"}, 0, "--replay-speed 1|2|5|10|max", ""},
        CliCase{"fcdemo", {"--replay", "x.tlog", "--replay-speed", "max", "-v"}, 0, "fcdemo 1", ""},
        CliCase{"fcdemo",
                {"--replay-speed", "3", "--replay", "x.tlog"},
                2,
                "",
                "--replay-speed takes 1, 2, 5, 10 or max, not '3'"},
        CliCase{"fcdemo", {"--replay-speed=MAX"}, 2, "", "not 'MAX'"},
        CliCase{"fcdemo", {"--replay"}, 2, "", "Missing value after '--replay'"},
        CliCase{"fcdemo", {"--replay="}, 2, "", "--replay needs the path of a recording"},
        CliCase{"gimcal", {"--help"}, 0, "--replay FILE", ""},
        CliCase{"gimcal", {"-tc", "--replay-speed", "10x"}, 2, "", "not '10x'"},
        CliCase{"gimcal", {"word", "--replay="}, 2, "", "--replay needs the path"},
        CliCase{"gimcal", {"--replay-speed", "2", "-tc", "-v"}, 0, "gimcal 1", ""}));

INSTANTIATE_TEST_SUITE_P(
    Sim, CommandLine,
    ::testing::Values(CliCase{"gimbal-sim", {"--version"}, 0, "gimbal-sim 1", ""},
                      CliCase{"gimbal-sim", {"--help"}, 0, "--version", ""},
                      CliCase{"gimbal-sim", {"--bogus"}, 2, "", "unknown option '--bogus'"},
                      CliCase{"gimbal-sim", {"--version=1"}, 2, "", "takes no value"},
                      CliCase{"gimbal-sim", {"--rate"}, 2, "", "needs a value"},
                      CliCase{"framedump", {"--version"}, 0, "framedump 1", ""},
                      CliCase{"framedump", {"--help"}, 0, "Usage: framedump", ""},
                      CliCase{"framedump", {"-h"}, 0, "--version", ""},
                      CliCase{"framedump", {}, 2, "", "no SOURCE given"},
                      CliCase{"framedump", {"--bogus", "x.bin"}, 2, "", "unknown option '--bogus'"},
                      CliCase{
                          "framedump", {"--speed", "12345", "x.bin"}, 2, "", "standard line speed"},
                      CliCase{"framedump", {"/no/such/capture.bin"}, 1, "", "Error: "}));

// -v is --version in every program, and each one's help says so.
TEST(CommandLineVersion, EveryProgramPrintsTheProjectVersion) {
  for (const char* program : {"fcdemo", "gimcal", "gimbal-sim", "framedump"}) {
    for (const char* option : {"--version", "-v"}) {
      ChildProcess child;
      ASSERT_TRUE(child.Start(PathOf(program), {option})) << child.error();
      EXPECT_EQ(child.Collect(10000), 0) << program << ' ' << option;
      EXPECT_EQ(child.output(), std::string(program) + " " + kVersion + "\n")
          << program << ' ' << option;
    }
    ChildProcess help;
    ASSERT_TRUE(help.Start(PathOf(program), {"--help"})) << help.error();
    EXPECT_EQ(help.Collect(10000), 0);
    EXPECT_NE(help.output().find("-v, --version"), std::string::npos) << program;
  }
}

// Each line of gimbal-sim's help is one thought: the count it prints at the
// end stands on its own line.
TEST(CommandLineHelp, SimulatorHelpKeepsItsOutputLinesApart) {
  ChildProcess child;
  ASSERT_TRUE(child.Start(PathOf("gimbal-sim"), {"--help"})) << child.error();
  EXPECT_EQ(child.Collect(10000), 0);
  EXPECT_NE(child.output().find("\n  gimbal-sim: sent N frames\n"), std::string::npos)
      << child.output();
}

// A window given Qt's -platform and our --port starts and keeps running: the
// options reached Qt and the window. -1: still running when time was up.
TEST(CommandLineWindows, StartWithQtOptionsAndAPort) {
  ScratchDir config("k75-cli");
  ASSERT_TRUE(config.ok());
  ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  // Only the -platform argument can give these windows a platform to run on.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
  const std::vector<std::pair<std::string, std::vector<std::string>>> starts = {
      {"fcdemo", {"-platform", "offscreen", "--port", "/dev/null"}},
      {"fcdemo", {"--port=/dev/null", "-platform", "offscreen"}},
      {"gimcal", {"-tc", "-platform", "offscreen", "--port", "/dev/null"}},
      {"gimcal", {"-platform", "offscreen"}}};
  for (const auto& [program, args] : starts) {
    ChildProcess child;
    ASSERT_TRUE(child.Start(PathOf(program), args)) << child.error();
    EXPECT_EQ(child.Collect(1500), -1) << program << ": " << child.errors();
  }
}

// gimcal reads only its first argument as "-tc"; any other argument it does
// not know is passed over with one warning line each, and the window starts.
TEST(CommandLineWindows, GimcalIgnoresWhatItDoesNotKnow) {
  ScratchDir config("k75-cli");
  ASSERT_TRUE(config.ok());
  ::setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
  struct Start {
    std::vector<std::string> args;
    std::vector<std::string> warnings;
  };
  const std::vector<Start> starts = {
      {{"-TC", "-platform", "offscreen"}, {"'-TC'"}},
      {{"calibrate", "-platform", "offscreen"}, {"'calibrate'"}},
      {{"-tc", "-platform", "offscreen", "-tc", "--bogus=1"}, {"'-tc'", "'--bogus=1'"}},
      {{"-tc", "-platform", "offscreen", "--port", "/dev/null"}, {}}};
  for (const Start& start : starts) {
    ChildProcess child;
    ASSERT_TRUE(child.Start(PathOf("gimcal"), start.args)) << child.error();
    EXPECT_EQ(child.Collect(1500), -1) << child.errors();
    std::string expected;
    for (const std::string& warning : start.warnings)
      expected += "gimcal: ignoring argument " + warning + "\n";
    // Qt may add lines of its own (XDG_RUNTIME_DIR and the like).
    std::string ours;
    std::istringstream errors(child.errors());
    for (std::string line; std::getline(errors, line);)
      if (line.rfind("gimcal: ", 0) == 0) ours += line + "\n";
    EXPECT_EQ(ours, expected);
  }
}

}  // namespace
