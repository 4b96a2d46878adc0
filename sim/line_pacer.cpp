/*
 * Keeps one figure, lineFreeUs_, the time the line finishes everything handed to it. Allowance is
 * the room between that time and now plus the window, ReadyAt is when a count fits, and DrainedAt
 * is when the line empties. Sent moves the time forward, starting from now when the line was idle.
 */
#include "line_pacer.h"

#include <algorithm>
#include <cmath>

LinePacer::LinePacer(int baud, int64_t aheadUs)
    : usPerByte_(10.0 * 1e6 / std::max(baud, 1)), aheadUs_(static_cast<double>(aheadUs)) {
  // At slow speeds the window must hold at least one byte, or nothing goes.
  aheadUs_ = std::max(aheadUs_, usPerByte_);
}

size_t LinePacer::Allowance(int64_t nowUs) const {
  const double now = static_cast<double>(nowUs);
  const double room = now + aheadUs_ - std::max(lineFreeUs_, now);
  // At 115200 baud one byte takes about 86.8 µs, so an idle line allows floor(4000 / 86.8) = 46
  // bytes; the 1e-9 keeps rounding from losing a byte.
  return room <= 0 ? 0 : static_cast<size_t>(std::floor(room / usPerByte_ + 1e-9));
}

void LinePacer::Sent(size_t bytes, int64_t nowUs) {
  lineFreeUs_ =
      std::max(lineFreeUs_, static_cast<double>(nowUs)) + usPerByte_ * static_cast<double>(bytes);
}

int64_t LinePacer::ReadyAt(size_t bytes, int64_t nowUs) const {
  const double wanted = std::min(static_cast<double>(bytes) * usPerByte_, aheadUs_);
  const double at = lineFreeUs_ + wanted - aheadUs_;
  return at <= static_cast<double>(nowUs) ? nowUs : static_cast<int64_t>(std::ceil(at));
}

int64_t LinePacer::DrainedAt(int64_t nowUs) const {
  return std::max(nowUs, static_cast<int64_t>(std::ceil(lineFreeUs_)));
}
