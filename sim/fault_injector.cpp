/*
 * Damages chosen frames in place and produces noise bytes between frames, drawing every choice
 * from one seeded generator.
 */
#include "fault_injector.h"

#include "mav_def.h"

FaultInjector::FaultInjector(double corruptPercent, bool garbage, uint32_t seed)
    : corruptShare_(corruptPercent / 100.0), garbage_(garbage), random_(seed) {}

bool FaultInjector::MaybeCorrupt(std::vector<uint8_t>& frame) {
  if (corruptShare_ <= 0 || frame.size() < 3) return false;
  if (std::uniform_real_distribution<double>(0, 1)(random_) >= corruptShare_) return false;
  // Starting at index 2 leaves the start and length bytes intact, so the frame keeps its length.
  std::uniform_int_distribution<size_t> position(2, frame.size() - 1);
  // Zero is excluded so the chosen byte always changes.
  std::uniform_int_distribution<int> flip(1, 255);
  frame[position(random_)] ^= static_cast<uint8_t>(flip(random_));
  return true;
}

std::vector<uint8_t> FaultInjector::Noise() {
  std::vector<uint8_t> noise;
  if (!garbage_ || std::bernoulli_distribution(0.5)(random_)) return noise;
  const int count = std::uniform_int_distribution<int>(1, 8)(random_);
  std::uniform_int_distribution<int> value(0, 255);
  while (static_cast<int>(noise.size()) < count) {
    const auto b = static_cast<uint8_t>(value(random_));
    // Start bytes are skipped so noise cannot look like a frame start.
    if (b != kMavStartByte) noise.push_back(b);
  }
  return noise;
}
