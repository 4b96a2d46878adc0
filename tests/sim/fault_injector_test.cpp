// Faults the simulator puts on the line must be what the receiving decoder
// sees: damaged frames rejected one by one, noise skipped without losing a frame.
#include "fault_injector.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame_bytes.h"
#include "frame_decoder.h"
#include "gimbal_frames.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Telemetry(int i) {
  // Frame i carries sequence byte i and values that differ with i, so no two frames are alike.
  return WireBytes(BuildMountOrientation(
      static_cast<uint8_t>(i), {static_cast<uint32_t>(i * 20), 0.1f, -float(i), 3.0f, 3.0f}));
}

FrameDecoder::Counts Decode(const Bytes& stream) {
  FrameDecoder decoder;
  decoder.Feed(stream.data(), stream.size(), [](const TMavMessage&) {});
  decoder.DropPartial();
  return decoder.counts();
}

TEST(FaultInjector, EachDamagedFrameIsRejectedAloneAndTheRestStayValid) {
  // With 200 frames, a first argument of 30 is expected to damage between 31 and 89 of them; the 1
  // is the seed.
  FaultInjector faults(30, false, 1);
  Bytes stream;
  int damaged = 0;
  for (int i = 0; i < 200; ++i) {
    const Bytes original = Telemetry(i);
    Bytes frame = original;
    if (faults.MaybeCorrupt(frame)) {
      ++damaged;
      int differing = 0;
      for (size_t k = 0; k < frame.size(); ++k) {
        if (frame[k] == original[k]) continue;
        ++differing;
        EXPECT_GE(k, 2u) << "start and length byte stay, so the frame keeps its place";
      }
      // A damaged frame differs in exactly one byte, never in the first two.
      EXPECT_EQ(differing, 1);
    } else {
      EXPECT_EQ(frame, original);
    }
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  EXPECT_GT(damaged, 30);
  EXPECT_LT(damaged, 90);
  const FrameDecoder::Counts counts = Decode(stream);
  // Each damaged frame counts once as invalid, and the next frame still decodes because the start
  // and length bytes are intact.
  EXPECT_EQ(counts.invalid, static_cast<uint64_t>(damaged));
  EXPECT_EQ(counts.valid, static_cast<uint64_t>(200 - damaged));
}

TEST(FaultInjector, NoiseHasNoStartByteAndCostsNoFrame) {
  FaultInjector faults(0, true, 3);
  Bytes stream;
  size_t noiseBytes = 0;
  for (int i = 0; i < 200; ++i) {
    const Bytes noise = faults.Noise();
    EXPECT_LE(noise.size(), 8u);
    // Noise never contains the start byte, so the decoder cannot begin a false frame inside it.
    for (uint8_t b : noise) EXPECT_NE(b, kMavStartByte);
    noiseBytes += noise.size();
    stream.insert(stream.end(), noise.begin(), noise.end());
    const Bytes frame = Telemetry(i);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  EXPECT_GT(noiseBytes, 100u);
  const FrameDecoder::Counts counts = Decode(stream);
  EXPECT_EQ(counts.valid, 200u);
  EXPECT_EQ(counts.invalid, 0u);
}

TEST(FaultInjector, WithoutFaultOptionsNothingChanges) {
  FaultInjector faults(0, false, 1);
  for (int i = 0; i < 50; ++i) {
    Bytes frame = Telemetry(i);
    EXPECT_FALSE(faults.MaybeCorrupt(frame));
    EXPECT_TRUE(faults.Noise().empty());
  }
}

TEST(FaultInjector, SameSeedSameFaults) {
  FaultInjector a(50, true, 42);
  FaultInjector b(50, true, 42);
  for (int i = 0; i < 50; ++i) {
    Bytes fa = Telemetry(i);
    Bytes fb = fa;
    // Equal seeds give the same choice, the same damaged bytes and the same noise on every call.
    EXPECT_EQ(a.MaybeCorrupt(fa), b.MaybeCorrupt(fb));
    EXPECT_EQ(fa, fb);
    EXPECT_EQ(a.Noise(), b.Noise());
  }
}

}  // namespace
