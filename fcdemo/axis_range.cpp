/*
 * Picks axis ranges that change only when the data outgrows them. NiceStep gives a tick step of 1,
 * 2 or 5 times a power of ten, and both range functions return the current range while it still
 * fits, otherwise a fresh one laid on whole steps.
 */
#include "axis_range.h"

#include <algorithm>
#include <cmath>

double NiceStep(double span, double smallest) {
  const double raw = std::max(span / 5, smallest);
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    // For span 12, raw is 2.4 and power 1: factors 1 and 2 fall short, so 5 is returned. The 1e-9
    // slack keeps a raw that already is a step, such as 2, from being passed by rounding.
    if (factor * power >= raw * (1 - 1e-9)) return factor * power;
  }
  return 10 * power;
}

AxisRange GrowingXRange(const AxisRange& current, double firstX, double lastX,
                        double smallestStep) {
  if (current.low == firstX && lastX <= current.high && current.high > current.low) return current;
  const double room = std::max(lastX - firstX, 1.0) * 1.25;
  AxisRange range;
  range.step = NiceStep(room, smallestStep);
  range.low = firstX;
  // For x from 0 to 100: room is 125, the step 50, and high is 0 + 3 * 50 = 150.
  range.high = firstX + std::ceil(room / range.step) * range.step;
  return range;
}

AxisRange GrowingYRange(const AxisRange& current, double minY, double maxY) {
  const double span = maxY > minY ? maxY - minY : std::max(std::abs(maxY), 1.0);
  const double spare = span / 8;
  AxisRange fit;
  fit.step = NiceStep(span + 2 * spare, 0);
  fit.low = std::floor((minY - spare) / fit.step) * fit.step;
  fit.high = std::ceil((maxY + spare) / fit.step) * fit.step;
  // Kept while it holds the data without squeezing it into a stripe.
  const bool holds = current.low <= minY && maxY <= current.high;
  const bool squeezes = current.high - current.low > 4 * (fit.high - fit.low);
  return holds && !squeezes ? current : fit;
}
