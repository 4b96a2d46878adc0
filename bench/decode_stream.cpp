// Builds a telemetry stream of the given number of frames and decodes it once.
// scripts/bench-decoder.sh counts the instructions of DecodeStream under
// callgrind for two lengths.
#include <cstdio>
#include <cstdlib>

#include "telemetry_stream.h"

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: %s FRAMES (a positive number)\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> stream = GimbalTelemetryStream(static_cast<size_t>(frames));
  const DecodeResult result = DecodeStream(stream.data(), stream.size(), 4096);
  std::printf("frames %ld bytes %zu valid %llu invalid %llu\n", frames, stream.size(),
              static_cast<unsigned long long>(result.valid),
              static_cast<unsigned long long>(result.invalid));
  // Every 50th frame is damaged; anything else means the decoder lost frames.
  const unsigned long long damaged = static_cast<unsigned long long>(frames) / 50;
  return result.valid + result.invalid == static_cast<unsigned long long>(frames) &&
                 result.invalid == damaged
             ? 0
             : 1;
}
