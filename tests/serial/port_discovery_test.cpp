// Which candidate device names exist: checked in a scratch directory.
#include "port_discovery.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace {

// Device names made up in a fresh folder of their own.
class DeviceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    dir_ = scratch_.path;
  }

  // Creates an empty regular file in the scratch folder and returns its full path. The descriptor
  // is closed at once, so only the file's existence matters to the tests.
  std::string Touch(const std::string& name) {
    const std::string path = dir_ + "/" + name;
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    EXPECT_GE(fd, 0);
    ::close(fd);
    return path;
  }

  ScratchDir scratch_{"k75-ports"};
  std::string dir_;
};

TEST_F(DeviceFolder, KeepsTheCandidatesOrderAndSkipsMissingOnes) {
  const std::string usb0 = Touch("ttyUSB0");
  const std::string acm0 = Touch("ttyACM0");
  // Mixes missing names, an empty string and existing files in an order unlike their creation. The
  // expected result keeps candidate order, ttyACM0 before ttyUSB0, and drops every name that does
  // not exist.
  const std::vector<std::string> candidates = {dir_ + "/ttyUSB1", acm0, dir_ + "/ttyAMA0", "",
                                               usb0};
  EXPECT_EQ(ExistingPorts(candidates), (std::vector<std::string>{acm0, usb0}));
}

TEST_F(DeviceFolder, ReportsPathsAsGiven) {
  Touch("ttyUSB0");
  // A doubled slash and "." still name the same file. The result must echo the caller's spelling,
  // not a normalised path.
  const std::string spelled = dir_ + "//./ttyUSB0";
  EXPECT_EQ(ExistingPorts({spelled}), std::vector<std::string>{spelled});
}

TEST_F(DeviceFolder, NoneExisting) {
  EXPECT_TRUE(ExistingPorts({dir_ + "/ttyUSB0", dir_ + "/ttyACM1"}).empty());
}

TEST_F(DeviceFolder, DanglingLinkCountsAsLsShowsIt) {
  const std::string link = dir_ + "/ttyUSB0";
  // The link points at a file that is never created. It is still reported, so existence is judged
  // on the link itself and not on its target.
  ASSERT_EQ(::symlink((dir_ + "/gone").c_str(), link.c_str()), 0);
  EXPECT_EQ(ExistingPorts({link}), std::vector<std::string>{link});
}

}  // namespace
