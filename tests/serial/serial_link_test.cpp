// Opening and closing the tool's port: the outcome codes, the line settings
// and the rule that one program holds a device at a time.
#include "serial_link.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <cerrno>
#include <string>

#include "pty_pair.h"

namespace {

using Link = TLinkState<int32_t>;

// The outcome of a successful open.
bool Opened(const PortOpenResult& result) {
  // All three are required: the attempt was made, there is no error code and the text reads OK.
  return result.attempted && result.error == 0 && result.description == "OK";
}

termios LineSettings(const Link& link) {
  termios tio{};
  // Reads the settings live from the port's descriptor, so tests check what the kernel applied and
  // not what was requested.
  EXPECT_EQ(::tcgetattr(link.SerialPort->Handle(), &tio), 0);
  return tio;
}

speed_t LineSpeed(const Link& link) {
  const termios tio = LineSettings(link);
  return cfgetospeed(&tio);
}

class PortOnPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(line_.ok()); }
  // Runs even when a test has already closed the port. The double-close test shows that a second
  // close changes nothing.
  void TearDown() override { ClosePort(link_); }

  PtyPair line_;
  Link link_;
};

TEST_F(PortOnPty, OpensRawEightNOne) {
  EXPECT_TRUE(Opened(OpenLinkPort(link_, line_.slavePath(), "500000")));
  ASSERT_TRUE(link_.PortConnected);
  ASSERT_NE(link_.SerialPort, nullptr);

  const termios tio = LineSettings(link_);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B500000));
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B500000));
  // 8 data bits, no parity, one stop bit and no hardware flow control. Modem lines are ignored,
  // the receiver is enabled and the line hangs up on close.
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD | HUPCL), static_cast<tcflag_t>(CLOCAL | CREAD | HUPCL));
  // No software flow control and no CR/LF mapping or stripping on input. The line is
  // non-canonical, with no echo, signals or extended processing, and output is not post-processed.
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

struct SpeedCase {
  std::string text;
  speed_t speed;
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class SpeedText : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedText, SetsTheLineSpeed) {
  PtyPair line;
  ASSERT_TRUE(line.ok());
  Link link;
  EXPECT_TRUE(Opened(OpenLinkPort(link, line.slavePath(), GetParam().text, 0)));
  ASSERT_TRUE(link.PortConnected);
  EXPECT_EQ(LineSpeed(link), GetParam().speed);
  ClosePort(link);
}

// Text that is not a known number, such as "fast", the empty string or "96OO" with letter O's,
// falls back to 500000.
INSTANTIATE_TEST_SUITE_P(Texts, SpeedText,
                         ::testing::Values(SpeedCase{"500000", B500000},
                                           SpeedCase{"115200", B115200}, SpeedCase{"9600", B9600},
                                           SpeedCase{"38400", B38400}, SpeedCase{"fast", B500000},
                                           SpeedCase{"", B500000}, SpeedCase{"96OO", B500000}));

struct FailedOpenCase {
  std::string name;
  std::string device;
  std::string speed;
  int error;
  std::string description;
};

void PrintTo(const FailedOpenCase& c, std::ostream* os) {
  *os << c.name;
}

class FailedOpen : public ::testing::TestWithParam<FailedOpenCase> {};

TEST_P(FailedOpen, SaysWhyAndStaysClosed) {
  PtyPair line;
  ASSERT_TRUE(line.ok());
  const std::string device = GetParam().device.empty() ? line.slavePath() : GetParam().device;
  Link link;

  const PortOpenResult result = OpenLinkPort(link, device, GetParam().speed, 0);
  EXPECT_TRUE(result.attempted);
  EXPECT_EQ(result.error, GetParam().error);
  EXPECT_EQ(result.description, GetParam().description);
  EXPECT_FALSE(link.PortConnected);
  EXPECT_EQ(link.SerialPort, nullptr);  // a failed attempt holds nothing
}

// The descriptions are the port's own error texts, so ENOTTY reads "Not a typewriter". Every case
// is expected to leave the link unconnected.
INSTANTIATE_TEST_SUITE_P(
    Devices, FailedOpen,
    ::testing::Values(FailedOpenCase{"missing_device", "/dev/ttyK75-none", "500000", ENOENT,
                                     "No such file or directory"},
                      FailedOpenCase{"not_a_terminal", "/dev/null", "500000", ENOTTY,
                                     "Not a typewriter"},
                      // empty device: the pseudo-terminal, at a speed Linux has no constant for
                      FailedOpenCase{"unsupported_speed", "", "12345", EINVAL, "Invalid argument"}),
    [](const ::testing::TestParamInfo<FailedOpenCase>& info) { return info.param.name; });

TEST_F(PortOnPty, SecondProgramFindsTheDeviceBusy) {
  ASSERT_TRUE(Opened(OpenLinkPort(link_, line_.slavePath(), "500000", 0)));
  Link other;
  // A second link on the same device is refused with EBUSY while the first still holds it.
  const PortOpenResult busy = OpenLinkPort(other, line_.slavePath(), "500000", 0);
  EXPECT_EQ(busy.error, EBUSY);
  EXPECT_EQ(busy.description, "Device or resource busy");
  EXPECT_FALSE(other.PortConnected);

  // The holder is undisturbed.
  const uint8_t b = 0x5A;
  // The holder can still send: the master end reads 0x5A within 1000 ms.
  EXPECT_EQ(link_.SerialPort->SendBuffer(&b, 1), 1);
  EXPECT_EQ(line_.Read(1000, 1), std::vector<uint8_t>{0x5A});

  // Closing releases the device.
  ClosePort(link_);
  // The same Link that was refused can open once the holder has closed.
  EXPECT_TRUE(Opened(OpenLinkPort(other, line_.slavePath(), "500000", 0)));
  ClosePort(other);
}

TEST_F(PortOnPty, OpenWhileOpenKeepsThePortAndItsSpeed) {
  ASSERT_TRUE(Opened(OpenLinkPort(link_, line_.slavePath(), "500000", 0)));
  const TSerialPort* first = link_.SerialPort.get();

  // An open on an already connected link is not attempted. The port object and its 500000 speed
  // survive, although 9600 was asked for.
  EXPECT_FALSE(OpenLinkPort(link_, line_.slavePath(), "9600", 0).attempted);
  EXPECT_TRUE(link_.PortConnected);
  EXPECT_EQ(link_.SerialPort.get(), first);
  EXPECT_EQ(LineSpeed(link_), static_cast<speed_t>(B500000));
}

TEST_F(PortOnPty, ClosePortTwiceDoesNothingTheSecondTime) {
  ASSERT_TRUE(Opened(OpenLinkPort(link_, line_.slavePath(), "500000", 0)));
  ClosePort(link_);
  EXPECT_FALSE(link_.PortConnected);
  EXPECT_EQ(link_.SerialPort, nullptr);
  ClosePort(link_);
  EXPECT_FALSE(link_.PortConnected);
  EXPECT_EQ(link_.SerialPort, nullptr);
}

TEST(ResetLinkCounters, StartsEveryConnectionFromZero) {
  // The counters work with a 64-bit sequence type too, not only the int32_t alias used above.
  TLinkState<uint64_t> link;
  link.SeqNo = 200;
  link.MsgsSent = 17;
  link.MsgsReceived = 99;
  // StartTicks must be set during the call, so it is bracketed by two clock readings.
  const uint64_t before = MonotonicMs();
  ResetLinkCounters(link);
  const uint64_t after = MonotonicMs();

  EXPECT_EQ(link.SeqNo, 0);
  EXPECT_EQ(link.MsgsSent, 0u);
  EXPECT_EQ(link.MsgsReceived, 0u);
  EXPECT_GE(link.StartTicks, before);
  EXPECT_LE(link.StartTicks, after);
}

}  // namespace
