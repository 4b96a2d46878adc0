// The simulator's command line: what it accepts, and what it says about
// what it does not.
#include "sim_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// With no arguments: 50 Hz, 500000 baud, every fault off, and no link or log path.
TEST(SimOptions, DefaultsServeACleanLineAtFiftyHertz) {
  const SimOptionsResult r = ParseSimOptions({});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.options.rateHz, 50);
  EXPECT_FALSE(r.options.rateMax);
  EXPECT_EQ(r.options.baud, 500000);
  EXPECT_EQ(r.options.corruptPercent, 0);
  EXPECT_FALSE(r.options.garbage);
  EXPECT_FALSE(r.options.unlisted);
  EXPECT_EQ(r.options.stallEverySec, 0);
  EXPECT_EQ(r.options.hangupAfterSec, 0);
  EXPECT_TRUE(r.options.linkPath.empty());
  EXPECT_TRUE(r.options.logPath.empty());
}

// Options may take their value as the next argument or after '='.
TEST(SimOptions, EveryOptionInBothSpellings) {
  const SimOptionsResult r = ParseSimOptions(
      {"--link", "/tmp/g", "--rate=max", "--baud", "115200", "--corrupt=2.5", "--garbage",
       "--unlisted", "--stall", "1.5", "--hangup-after=3", "--log", "rx.csv", "--seed=9"});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.options.linkPath, "/tmp/g");
  EXPECT_TRUE(r.options.rateMax);
  EXPECT_EQ(r.options.baud, 115200);
  EXPECT_EQ(r.options.corruptPercent, 2.5);
  EXPECT_TRUE(r.options.garbage);
  EXPECT_TRUE(r.options.unlisted);
  EXPECT_EQ(r.options.stallEverySec, 1.5);
  EXPECT_EQ(r.options.hangupAfterSec, 3);
  EXPECT_EQ(r.options.logPath, "rx.csv");
  EXPECT_EQ(r.options.seed, 9u);
  // The rate may have a fraction.
  EXPECT_EQ(ParseSimOptions({"--rate", "12.5"}).options.rateHz, 12.5);
}

// Arguments the parser must refuse, and a piece of text its error message must contain.
struct BadCase {
  std::vector<std::string> args;
  std::string mentions;  // the error names what was wrong
};

void PrintTo(const BadCase& c, std::ostream* os) {
  for (const std::string& arg : c.args) *os << arg << ' ';
}

class SimOptionErrors : public testing::TestWithParam<BadCase> {};

TEST_P(SimOptionErrors, AreRefusedWithAReason) {
  const SimOptionsResult r = ParseSimOptions(GetParam().args);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
}

// The table covers out-of-range and malformed numbers, a missing value, a value given to a flag,
// and unknown options. A bare device path is refused as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Table, SimOptionErrors,
    testing::Values(BadCase{{"--rate", "0"}, "--rate"}, BadCase{{"--rate", "fast"}, "'fast'"},
                    BadCase{{"--baud", "12x"}, "--baud"}, BadCase{{"--baud", "100"}, "--baud"},
                    BadCase{{"--corrupt", "101"}, "--corrupt"},
                    BadCase{{"--stall", "-1"}, "--stall"},
                    BadCase{{"--hangup-after", "0"}, "--hangup-after"},
                    BadCase{{"--seed", "-3"}, "--seed"}, BadCase{{"--log"}, "needs a value"},
                    BadCase{{"--garbage=yes"}, "takes no value"},
                    BadCase{{"--speed", "9600"}, "unknown option '--speed'"},
                    BadCase{{"/dev/ttyUSB0"}, "unknown option"}));

// The help must name every option and the listed numbers. "25 " keeps its space so that "254"
// alone cannot match it.
TEST(SimOptions, HelpDocumentsEveryOptionAndTheControlMapping) {
  const std::string help = SimHelpText();
  for (const char* word :
       {"--link", "--rate", "--baud", "--log", "--corrupt", "--garbage", "--unlisted", "--stall",
        "--hangup-after", "--seed", "2100", "3000", "830", "800..3412", "254", "25 "}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // --help only sets the help flag and parses like any other option.
  EXPECT_TRUE(ParseSimOptions({"--help"}).options.help);
}

}  // namespace
