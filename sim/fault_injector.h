// Line faults on demand: damaged frames and noise between frames. Seeded, so a
// run can be repeated byte for byte.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class FaultInjector {
 public:
  FaultInjector(double corruptPercent, bool garbage, uint32_t seed);

  // For the chosen share of frames, changes one byte behind the length byte
  // (header, payload or checksum), so the frame keeps its length and the
  // receiver rejects exactly this frame. Returns whether it did.
  bool MaybeCorrupt(std::vector<uint8_t>& frame);

  // Noise to send before the next frame: with --garbage about every second
  // frame gets 1 to 8 bytes, none of them a start byte; otherwise nothing.
  std::vector<uint8_t> Noise();

 private:
  double corruptShare_;
  bool garbage_;
  std::mt19937 random_;
};
