// Paces writes like a UART: 10 bits per byte (start, 8 data, stop) at the line
// speed. The sender may hand the driver a little ahead (aheadUs worth of bytes),
// as a real driver's buffer holds a few bytes in flight, so a late wake-up does
// not leave the line idle; idle time is never saved up for a later burst.
// Pure: times are passed in, in microseconds.
#pragma once

#include <cstddef>
#include <cstdint>

class LinePacer {
 public:
  explicit LinePacer(int baud, int64_t aheadUs = 4000);

  // Bytes the line can take at nowUs.
  size_t Allowance(int64_t nowUs) const;
  // Records bytes handed to the driver at nowUs.
  void Sent(size_t bytes, int64_t nowUs);
  // Earliest time at which `bytes` may be written (nowUs if they may now).
  int64_t ReadyAt(size_t bytes, int64_t nowUs) const;
  // When everything written so far has left the line.
  int64_t DrainedAt(int64_t nowUs) const;

  double bytesPerSecond() const { return 1e6 / usPerByte_; }

 private:
  double usPerByte_;
  double aheadUs_;
  double lineFreeUs_ = -1e18;  // when the bytes written so far have left
};
