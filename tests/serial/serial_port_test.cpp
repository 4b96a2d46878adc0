// The termios port on a pseudo-terminal: bytes both ways, time-outs, hang-up,
// and the error texts users see.
#include "serial_port.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_pair.h"

namespace {

using Bytes = std::vector<uint8_t>;

class OpenLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(line_.ok());
    port_.Connect(line_.slavePath());
    // Only the error after Config is checked, so it reflects the last of the two calls. The port
    // runs at 500000 baud, 8 data bits, no parity.
    port_.Config(500000, 8, 'N', 0, false, false);
    ASSERT_EQ(port_.LastError(), 0) << port_.LastErrorDesc();
  }

  PtyPair line_;
  TSerialPort port_;
};

TEST_F(OpenLine, WritesReachTheOtherEnd) {
  const Bytes frame = {0xFD, 0x09, 0x00, 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x00};
  EXPECT_EQ(port_.SendBuffer(frame.data(), static_cast<int>(frame.size())),
            static_cast<int>(frame.size()));
  EXPECT_EQ(port_.LastError(), 0);
  // Raw line: no CR/LF translation, no XON/XOFF taken out.
  EXPECT_EQ(line_.Read(1000, frame.size()), frame);
}

TEST_F(OpenLine, RecvByteTakesBytesInOrder) {
  const Bytes sent = {0xFD, 0x00, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F};
  ASSERT_TRUE(line_.Write(sent));
  Bytes got;
  for (size_t i = 0; i < sent.size(); ++i) {
    // Each call takes one byte within 1000 ms and leaves LastError at 0, so the order is checked
    // byte by byte.
    got.push_back(port_.RecvByte(1000));
    EXPECT_EQ(port_.LastError(), 0);
  }
  EXPECT_EQ(got, sent);
}

TEST_F(OpenLine, RecvAvailableHandsOverWhatRecvByteFetchedAhead) {
  ASSERT_TRUE(line_.Write({1, 2, 3, 4, 5}));
  ASSERT_EQ(port_.RecvByte(1000), 1);  // fetches all five into the read-ahead
  uint8_t buffer[16];
  const int n = port_.RecvAvailable(buffer, sizeof buffer);
  // n is guarded so that a -1 return cannot build a negative range.
  EXPECT_EQ(Bytes(buffer, buffer + (n > 0 ? n : 0)), Bytes({2, 3, 4, 5}));
  EXPECT_EQ(port_.LastError(), 0);
}

TEST_F(OpenLine, RecvAvailableNeverWaits) {
  uint8_t buffer[16];
  // With nothing pending it returns 0 at once, not -1, and records no error.
  EXPECT_EQ(port_.RecvAvailable(buffer, sizeof buffer), 0);
  EXPECT_EQ(port_.LastError(), 0);
  EXPECT_FALSE(port_.CanRead(0));

  ASSERT_TRUE(line_.Write({7, 8, 9}));
  EXPECT_TRUE(port_.CanRead(1000));
  Bytes got;
  // Loops because three bytes may come over in more than one read. Each wait is bounded by 1000
  // ms.
  while (got.size() < 3 && port_.CanRead(1000)) {
    const int n = port_.RecvAvailable(buffer, sizeof buffer);
    ASSERT_GE(n, 0);
    got.insert(got.end(), buffer, buffer + n);
  }
  EXPECT_EQ(got, Bytes({7, 8, 9}));
}

TEST_F(OpenLine, RecvByteTimesOutWithZeroAndCode9997) {
  // On a time-out the returned 0 cannot be told from a received zero byte; only LastError tells
  // them apart.
  EXPECT_EQ(port_.RecvByte(20), 0);
  EXPECT_EQ(port_.LastError(), kErrTimeout);
  EXPECT_EQ(port_.LastErrorDesc(), "Timeout during operation");

  // The next operation sets the error state afresh.
  ASSERT_TRUE(line_.Write({0x42}));
  EXPECT_EQ(port_.RecvByte(1000), 0x42);
  EXPECT_EQ(port_.LastError(), 0);
}

TEST_F(OpenLine, HangUpIsADeviceError) {
  // Closing the master hangs up the slave. Reads then return -1 with an error instead of 0.
  line_.CloseMaster();
  uint8_t buffer[16];
  EXPECT_EQ(port_.RecvAvailable(buffer, sizeof buffer), -1);
  EXPECT_NE(port_.LastError(), 0);
  EXPECT_NE(port_.LastErrorDesc(), "OK");
  // The window is woken by the descriptor: a hang-up must wake it too.
  EXPECT_TRUE(port_.CanRead(0));

  const uint8_t frame[3] = {0xFD, 0, 0};
  EXPECT_EQ(port_.SendBuffer(frame, 3), -1);
  EXPECT_NE(port_.LastError(), 0);
}

TEST_F(OpenLine, CloseSocketLeavesNoDevice) {
  port_.CloseSocket();
  EXPECT_EQ(port_.LastError(), 0);
  EXPECT_EQ(port_.Handle(), -1);
  const uint8_t b = 0;
  // A closed port returns 0, not -1, from SendBuffer and records kErrNotConnected.
  EXPECT_EQ(port_.SendBuffer(&b, 1), 0);
  EXPECT_EQ(port_.LastError(), kErrNotConnected);
}

TEST(SerialPortWithoutDevice, EveryOperationSaysNotConnected) {
  TSerialPort port;
  uint8_t buffer[4] = {};
  EXPECT_EQ(port.SendBuffer(buffer, 4), 0);
  EXPECT_EQ(port.LastErrorDesc(), "Instance not yet connected");
  // Closing an unconnected port resets LastError, so each following check sees the error of its
  // own call.
  port.CloseSocket();  // clears the error
  EXPECT_EQ(port.RecvByte(10), 0);
  EXPECT_EQ(port.LastError(), kErrNotConnected);
  port.CloseSocket();
  EXPECT_EQ(port.RecvAvailable(buffer, 4), -1);
  EXPECT_EQ(port.LastError(), kErrNotConnected);
  port.CloseSocket();
  EXPECT_FALSE(port.CanRead(0));
  EXPECT_EQ(port.LastError(), kErrNotConnected);
}

struct ErrorText {
  int code;
  std::string text;
};

void PrintTo(const ErrorText& e, std::ostream* os) {
  *os << e.code;
}

class ErrorTexts : public ::testing::TestWithParam<ErrorText> {};

TEST_P(ErrorTexts, NameTheCode) {
  EXPECT_EQ(TSerialPort::GetErrorDesc(GetParam().code), GetParam().text);
}

// Known errno values map to fixed texts. 9994 and 9997 are the port's own not-connected and
// time-out codes, and any other value, negative ones included, is written as "Unknown Error (n)".
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTexts,
    ::testing::Values(
        ErrorText{0, "OK"}, ErrorText{2, "No such file or directory"}, ErrorText{5, "I/O error"},
        ErrorText{9, "Bad file number"}, ErrorText{13, "Permission denied"},
        ErrorText{16, "Device or resource busy"}, ErrorText{25, "Not a typewriter"},
        ErrorText{9994, "Instance not yet connected"}, ErrorText{9997, "Timeout during operation"},
        ErrorText{12345, "Unknown Error (12345)"}, ErrorText{-1, "Unknown Error (-1)"}));

}  // namespace
