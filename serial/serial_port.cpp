/*
 * Implements TSerialPort on a non-blocking descriptor. Connect opens and locks the device, and
 * Config sets raw termios at a speed from kSpeeds. The send calls write with or without a bounded
 * wait. The receive calls share a 4096-byte read-ahead buffer, so RecvByte and RecvAvailable can
 * be mixed without losing bytes. Every public call overwrites lastError_, so LastError describes
 * only the most recent call. Calls made without a descriptor fail with kErrNotConnected, or EBADF
 * in Config's case.
 */
#include "serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

// Longest a write may wait for the driver to take the bytes; a frame of 267
// bytes needs 28 ms at 115200 baud, so this only trips on a stuck line.
constexpr int kWriteTimeoutMs = 1000;

// The classic Linux error texts. Kept as our own table: glibc's wording
// differs from the one users of these tools know (errno 9 above all).
const char* const kErrorTexts[] = {
    "OK",
    "Operation not permitted",
    "No such file or directory",
    "No such process",
    "Interrupted system call",
    "I/O error",
    "No such device or address",
    "Arg list too long",
    "Exec format error",
    "Bad file number",
    "No child processes",
    "Try again",
    "Out of memory",
    "Permission denied",
    "Bad address",
    "Block device required",
    "Device or resource busy",
    "File exists",
    "Cross-device link",
    "No such device",
    "Not a directory",
    "Is a directory",
    "Invalid argument",
    "File table overflow",
    "Too many open files",
    "Not a typewriter",
    "Text file busy",
    "File too large",
    "No space left on device",
    "Illegal seek",
    "Read-only file system",
    "Too many links",
    "Broken pipe",
    "Math argument out of domain of func",
    "Math result not representable",
    "Resource deadlock would occur",
    "File name too long",
    "No record locks available",
    "Function not implemented",
    "Directory not empty",
    "Too many symbolic links encountered",
};
// The entry count, so GetErrorDesc indexes the table only for codes from 0 to count minus one.
constexpr int kErrorTextCount = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);

struct SpeedEntry {
  int baud;
  speed_t constant;
};

// Exact baud values only: a rate between entries, such as 250000, has no constant here.
const SpeedEntry kSpeeds[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

// Clamps at zero so a passed deadline becomes a zero timeout, never a negative one, which poll
// would take as waiting forever.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

std::string TSerialPort::GetErrorDesc(int code) {
  // The tool's own codes are checked first, since they lie far above the table. Codes past the
  // table get specific texts for three values; any other code shows its number, e.g. 5000 gives
  // "Unknown Error (5000)".
  if (code == kErrNotConnected) return "Instance not yet connected";
  if (code == kErrTimeout) return "Timeout during operation";
  if (code >= 0 && code < kErrorTextCount) return kErrorTexts[code];
  if (code == 71) return "Protocol error";
  if (code == 110) return "Connection timed out";
  if (code == 121) return "Remote I/O error";
  return "Unknown Error (" + std::to_string(code) + ")";
}

// A linear search; speed is written only on a match.
bool TSerialPort::SpeedConstant(int baud, unsigned& speed) {
  for (const SpeedEntry& entry : kSpeeds) {
    if (entry.baud == baud) {
      speed = entry.constant;
      return true;
    }
  }
  return false;
}

TSerialPort::~TSerialPort() {
  if (fd_ >= 0) CloseSocket();
}

void TSerialPort::Connect(const std::string& device) {
  // Reconnecting closes any open device first and drops its buffered bytes, so no byte from the
  // old device is returned for the new one.
  if (fd_ >= 0) CloseSocket();
  readAhead_.clear();
  readPos_ = 0;
  // O_NONBLOCK keeps open from waiting for carrier and makes later reads and writes return EAGAIN
  // instead of blocking. O_NOCTTY keeps the device from becoming the controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(errno);
    return;
  }
  // TIOCEXCL first: a file that is no terminal is refused before it is locked,
  // so a shared non-terminal such as /dev/null never reports itself busy.
  if (::ioctl(fd, TIOCEXCL) != 0) {
    const int err = errno;
    ::close(fd);
    SetError(err);
    return;
  }
  // flock also holds against root, whom TIOCEXCL lets through.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A lock held elsewhere reports EWOULDBLOCK. It becomes EBUSY so the user sees the same busy
    // text as for TIOCEXCL.
    const int err = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd);
    SetError(err);
    return;
  }
  // fd_ is set only after both locks succeed, so a failed Connect leaves the object with no
  // device.
  fd_ = fd;
  // Pseudo-terminals have no modem lines; their refusal is not an error.
  const int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd_, TIOCMBIS, &lines);
  ::tcflush(fd_, TCIOFLUSH);
  SetError(0);
}

void TSerialPort::Config(int baud, int dataBits, char parity, int stopBits, bool softFlow,
                         bool hardFlow) {
  if (fd_ < 0) {
    SetError(EBADF);
    return;
  }
  termios tio{};
  if (::tcgetattr(fd_, &tio) != 0) {
    SetError(errno);
    return;
  }
  unsigned speed = 0;
  if (!SpeedConstant(baud, speed)) {
    SetError(EINVAL);
    return;
  }
  ::cfmakeraw(&tio);
  // CLOCAL ignores modem status, CREAD enables the receiver, and HUPCL drops the modem lines on
  // last close.
  tio.c_cflag |= CLOCAL | CREAD | HUPCL;
  tio.c_cflag &= ~CSIZE;
  switch (dataBits) {
    case 5:
      tio.c_cflag |= CS5;
      break;
    case 6:
      tio.c_cflag |= CS6;
      break;
    case 7:
      tio.c_cflag |= CS7;
      break;
    // Any count other than 5, 6 or 7 gives 8 data bits.
    default:
      tio.c_cflag |= CS8;
      break;
  }
  // Both parity bits are cleared first, so any letter other than E or O, in either case, means no
  // parity.
  tio.c_cflag &= ~(PARENB | PARODD);
  if (parity == 'E' || parity == 'e') tio.c_cflag |= PARENB;
  if (parity == 'O' || parity == 'o') tio.c_cflag |= PARENB | PARODD;
  if (stopBits == 2) {
    tio.c_cflag |= CSTOPB;
  } else {
    tio.c_cflag &= ~CSTOPB;
  }
  if (hardFlow) {
    tio.c_cflag |= CRTSCTS;
  } else {
    tio.c_cflag &= ~CRTSCTS;
  }
  if (softFlow) {
    tio.c_iflag |= IXON | IXOFF;
  } else {
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  }
  // With O_NONBLOCK, VMIN 1 makes an empty read say EAGAIN and a hang-up read 0.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    SetError(errno);
    return;
  }
  SetError(0);
}

int TSerialPort::SendBuffer(const uint8_t* data, int count) {
  if (fd_ < 0) {
    SetError(kErrNotConnected);
    return 0;
  }
  // One deadline covers the whole call, not each write, so a stalled line costs at most
  // kWriteTimeoutMs in total.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
  int written = 0;
  while (written < count) {
    const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      SetError(errno);
      return -1;
    }
    // A zero-byte write or EAGAIN means the driver is full, so the code waits for room until the
    // deadline. On timeout it returns the partial count with kErrTimeout: if 100 of 267 bytes were
    // taken, it returns 100.
    pollfd p{fd_, POLLOUT, 0};
    const int left = RemainingMs(deadline);
    const int ready = left > 0 ? ::poll(&p, 1, left) : 0;
    if (ready == 0) {
      SetError(kErrTimeout);
      return written;
    }
    if (ready < 0 && errno != EINTR) {
      SetError(errno);
      return -1;
    }
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      SetError(EIO);
      return -1;
    }
  }
  SetError(0);
  return written;
}

int TSerialPort::SendAvailable(const uint8_t* data, int count) {
  if (fd_ < 0) {
    SetError(kErrNotConnected);
    return -1;
  }
  for (;;) {
    // A count of 0 writes nothing and returns 0 with no error.
    const ssize_t n = ::write(fd_, data, static_cast<size_t>(count));
    if (n >= 0) {
      SetError(0);
      return static_cast<int>(n);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      SetError(0);
      return 0;
    }
    SetError(errno);
    return -1;
  }
}

bool TSerialPort::FillReadAhead(int timeoutMs) {
  // The buffer is emptied first, so a failed fill leaves the read position at the end and the next
  // RecvByte tries the device again.
  readAhead_.clear();
  readPos_ = 0;
  if (!CanRead(timeoutMs)) {
    // CanRead clears the error on a plain timeout, so it becomes kErrTimeout here; a poll failure
    // keeps its own errno.
    if (lastError_ == 0) SetError(kErrTimeout);
    return false;
  }
  readAhead_.resize(4096);
  const ssize_t n = ::read(fd_, readAhead_.data(), readAhead_.size());
  if (n > 0) {
    readAhead_.resize(static_cast<size_t>(n));
    SetError(0);
    return true;
  }
  readAhead_.clear();
  // A read of 0 means hang-up and is reported as EIO. EAGAIN after poll said ready counts as a
  // timeout.
  SetError(n == 0 ? EIO : (errno == EAGAIN ? kErrTimeout : errno));
  return false;
}

uint8_t TSerialPort::RecvByte(int timeoutMs) {
  if (fd_ < 0) {
    SetError(kErrNotConnected);
    return 0;
  }
  // Only an empty buffer triggers a device read. On failure the call returns 0, the same as a
  // received zero byte, so callers must check LastError to tell them apart.
  if (readPos_ >= readAhead_.size() && !FillReadAhead(timeoutMs)) return 0;
  SetError(0);
  return readAhead_[readPos_++];
}

bool TSerialPort::CanRead(int timeoutMs) {
  if (fd_ < 0) {
    SetError(kErrNotConnected);
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do {
    // A signal restarts poll with the full timeoutMs.
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    SetError(errno);
    return false;
  }
  SetError(0);
  // A hang-up counts as input: the read that follows reports it.
  return ready > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int TSerialPort::RecvAvailable(uint8_t* buffer, int capacity) {
  if (fd_ < 0) {
    SetError(kErrNotConnected);
    return -1;
  }
  // Buffered bytes come first, so bytes left behind by RecvByte keep their order ahead of new
  // reads.
  int count = 0;
  while (readPos_ < readAhead_.size() && count < capacity) buffer[count++] = readAhead_[readPos_++];
  if (count == capacity) {
    SetError(0);
    return count;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer + count, static_cast<size_t>(capacity - count));
    if (n > 0) {
      SetError(0);
      return count + static_cast<int>(n);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      SetError(0);
      return count;
    }
    // read() of 0 on a terminal in this mode means the line was hung up.
    SetError(n == 0 ? EIO : errno);
    // Bytes already copied are returned even when the device then fails; LastError still holds the
    // failure.
    return count > 0 ? count : -1;
  }
}

void TSerialPort::CloseSocket() {
  if (fd_ >= 0) {
    ::tcflush(fd_, TCIOFLUSH);
    // Clears the DTR and RTS that Connect raised, after discarding both directions.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIC, &lines);
    // A pseudo-terminal outlives our close and would otherwise stay exclusive,
    // refusing every later open but root's.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
  }
  readAhead_.clear();
  readPos_ = 0;
  // The error is cleared even when no device was open, so LastError reads 0 after any close.
  SetError(0);
}
