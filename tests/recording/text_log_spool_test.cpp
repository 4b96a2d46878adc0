// gimcal's text log on disk: lines back in order, cleared on demand, saved.
#include "text_log_spool.h"

#include <gtest/gtest.h>

#include "scratch_dir.h"
#include "spool_test_support.h"

namespace {

// Each test gets a fresh scratch folder and a spool created in its "spool" subfolder for the tool
// "gimcal"; scratch_ is declared first, so it is built before log_ and destroyed after it.
class TextLog : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no test runs against a spool that was never
  // created.
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    ASSERT_TRUE(log_.Create(scratch_.File("spool"), "gimcal", 1'765'000'000'000'000).ok);
  }

  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    // The callback returns true to keep reading; a failed read is only a non-fatal failure, and
    // the lines gathered up to it are still returned.
    const SaveResult read = log_.ForEachLine([&](std::string_view line) {
      lines.emplace_back(line);
      return true;
    });
    EXPECT_TRUE(read.ok) << read.error;
    return lines;
  }

  ScratchDir scratch_{"k75-textlog"};
  TextLogSpool log_;
};

TEST_F(TextLog, GivesBackItsLinesInOrderAcrossChunks) {
  // Lines longer than the write buffer and the read chunk, and empty ones.
  const std::vector<std::string> lines = {"Bootloader 1.2.0", "", std::string(5000, 'x'),
                                          std::string(70'000, 'y'), "Calibration done"};
  for (const std::string& line : lines) ASSERT_TRUE(log_.AppendLine(line));
  EXPECT_EQ(Lines(), lines);
  EXPECT_NE(log_.path().find(".txt"), std::string::npos);
}

TEST_F(TextLog, ClearEmptiesItAndItGoesOn) {
  ASSERT_TRUE(log_.AppendLine("before"));
  ASSERT_TRUE(log_.Flush());
  // Clear must drop this still-buffered line as well as the flushed one, and the spool must keep
  // taking lines afterwards.
  ASSERT_TRUE(log_.AppendLine("buffered, still dropped"));
  ASSERT_TRUE(log_.Clear());
  EXPECT_TRUE(Lines().empty());
  ASSERT_TRUE(log_.AppendLine("after"));
  EXPECT_EQ(Lines(), std::vector<std::string>{"after"});
  EXPECT_EQ(Contents(log_.path()), "after\n");
}

TEST_F(TextLog, SaveWritesEveryLineEndedByALineFeed) {
  ASSERT_TRUE(log_.SaveTo(scratch_.File("empty.txt")).ok);
  EXPECT_EQ(Contents(scratch_.File("empty.txt")), "");
  ASSERT_TRUE(log_.AppendLine("/dev/ttyUSB0"));
  ASSERT_TRUE(log_.AppendLine("Version 2.4"));
  ASSERT_TRUE(log_.SaveTo(scratch_.File("log.txt")).ok);
  EXPECT_EQ(Contents(scratch_.File("log.txt")), "/dev/ttyUSB0\nVersion 2.4\n");
  // A missing folder makes SaveTo fail with the system's text for that error.
  EXPECT_EQ(log_.SaveTo(scratch_.File("no/such/folder.txt")).error, "No such file or directory");
}

TEST_F(TextLog, IsHeldWhileOpenAndFoundAsAnOrphanOfItsKindAfterwards) {
  ASSERT_TRUE(log_.AppendLine("Calibration started"));
  // While log_ is open its spool is not an orphan; after Close the folder holds exactly one, of
  // the text log kind, whose file ends the line with a line feed.
  EXPECT_TRUE(FindOrphanSpools(scratch_.File("spool")).empty());
  log_.Close();
  const std::vector<SpoolEntry> orphans = FindOrphanSpools(scratch_.File("spool"));
  ASSERT_EQ(orphans.size(), 1u);
  EXPECT_EQ(orphans[0].name.kind, SpoolKind::TextLog);
  EXPECT_EQ(Contents(orphans[0].path), "Calibration started\n");
}

}  // namespace
