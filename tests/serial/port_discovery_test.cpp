// Which candidate device names exist: checked in a scratch directory.
#include "port_discovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class ScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/k75-ports-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Touch(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_GE(fd, 0);
    ::close(fd);
    return path;
  }

  std::string dir_;
};

TEST_F(ScratchDir, KeepsTheCandidatesOrderAndSkipsMissingOnes) {
  const std::string usb0 = Touch("ttyUSB0");
  const std::string acm0 = Touch("ttyACM0");
  const std::vector<std::string> candidates = {dir_ + "/ttyUSB1", acm0, dir_ + "/ttyAMA0", "",
                                               usb0};
  EXPECT_EQ(ExistingPorts(candidates), (std::vector<std::string>{acm0, usb0}));
}

TEST_F(ScratchDir, ReportsPathsAsGiven) {
  Touch("ttyUSB0");
  const std::string spelled = dir_ + "//./ttyUSB0";
  EXPECT_EQ(ExistingPorts({spelled}), std::vector<std::string>{spelled});
}

TEST_F(ScratchDir, NoneExisting) {
  EXPECT_TRUE(ExistingPorts({dir_ + "/ttyUSB0", dir_ + "/ttyACM1"}).empty());
}

TEST_F(ScratchDir, DanglingLinkCountsAsLsShowsIt) {
  const std::string link = dir_ + "/ttyUSB0";
  ASSERT_EQ(::symlink((dir_ + "/gone").c_str(), link.c_str()), 0);
  EXPECT_EQ(ExistingPorts({link}), std::vector<std::string>{link});
}

}  // namespace
