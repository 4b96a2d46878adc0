// A serial port on the Linux terminal interface. Every operation reports its
// outcome through LastError (0 = success) and LastErrorDesc; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kErrNotConnected = 9994;  // "Instance not yet connected"
constexpr int kErrTimeout = 9997;       // "Timeout during operation"

class TSerialPort {
 public:
  TSerialPort() = default;
  ~TSerialPort();  // closes a device that is still open
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Kept for the line settings' sake: lock files under /var/lock are never used.
  bool LinuxLock = false;

  // Opens the device for exclusive use (TIOCEXCL and a non-blocking flock, so a
  // second program, root included, gets "Device or resource busy"), raises DTR
  // and RTS and discards whatever both directions still hold.
  void Connect(const std::string& device);

  // Raw 8N1-style line at a standard Linux speed. stopBits 0 or 1 means one stop
  // bit, 2 means two. An unsupported speed fails with "Invalid argument".
  void Config(int baud, int dataBits, char parity, int stopBits, bool softFlow, bool hardFlow);

  // Writes the bytes, waiting a bounded time for the driver to take them.
  // Returns the count written, -1 on failure, 0 without a device (9994).
  int SendBuffer(const uint8_t* data, int count);

  // Writes what the driver takes right now; never waits. Returns the count
  // taken, 0 when the driver is full, -1 on failure (LastError says why;
  // 9994 without a device).
  int SendAvailable(const uint8_t* data, int count);

  // Next byte from the read-ahead buffer or the device, waiting at most
  // timeoutMs; 0 with LastError 9997 when nothing arrives in time.
  uint8_t RecvByte(int timeoutMs);

  // Whether the device has input waiting, waiting at most timeoutMs (-1: no limit).
  bool CanRead(int timeoutMs);

  // Everything that is waiting right now, read-ahead buffer first; never waits.
  // Returns the count (0 when nothing waits), or -1 when the device failed or
  // hung up (LastError then holds the reason).
  int RecvAvailable(uint8_t* buffer, int capacity);

  // Discards what both directions hold, drops RTS and DTR, closes the device.
  void CloseSocket();

  // The device's file descriptor, -1 when none is open: lets a window wait on it.
  int Handle() const { return fd_; }

  int LastError() const { return lastError_; }
  std::string LastErrorDesc() const { return GetErrorDesc(lastError_); }
  static std::string GetErrorDesc(int code);

  // Termios speed constant for a baud rate; false when Linux has none.
  static bool SpeedConstant(int baud, unsigned& speed);

 private:
  void SetError(int code) { lastError_ = code; }
  bool FillReadAhead(int timeoutMs);

  int fd_ = -1;
  int lastError_ = 0;
  std::vector<uint8_t> readAhead_;
  size_t readPos_ = 0;
};
