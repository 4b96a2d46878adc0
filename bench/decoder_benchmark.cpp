// Decoder throughput in frames and bytes per second, for reads as large as the
// frame pump takes them and for a slow line that delivers one byte per read.
#include <benchmark/benchmark.h>

#include "telemetry_stream.h"

namespace {

void DecodeTelemetry(benchmark::State& state) {
  const std::vector<uint8_t> stream = GimbalTelemetryStream(static_cast<size_t>(state.range(0)));
  const size_t chunk = static_cast<size_t>(state.range(1));
  uint64_t frames = 0;
  for (auto _ : state) {
    const DecodeResult result = DecodeStream(stream.data(), stream.size(), chunk);
    benchmark::DoNotOptimize(result);
    frames += result.valid + result.invalid;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

BENCHMARK(DecodeTelemetry)->ArgNames({"frames", "read"})->Args({10000, 4096})->Args({10000, 1});

}  // namespace

BENCHMARK_MAIN();
