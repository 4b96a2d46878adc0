// What the window's thread pays when a recording's spool fails (disk full)
// after N frames: the frame whose append fails is timed, fallback included.
// For comparison, the same run times what the earlier fallback did on that
// thread: read the whole spool back and format every record as a CSV row.
//
//   recording_fallback_bench [--frames N] [--folder DIR]
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_clock.h"
#include "csv_log.h"
#include "recording.h"
#include "spool_bench_support.h"
#include "tlog.h"

int main(int argc, char* argv[]) {
  uint32_t frames = 100'000;
  std::string folder = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      folder = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: recording_fallback_bench [--frames N] [--folder DIR]\n");
      return 2;
    }
  }
  const uint64_t stepUs = 250;  // 4000 frames a second, a 4 Mbaud line's worth
  const RecordingClock clock = RecordingClock::Start(WallClockUs(), 1'000'000);
  Recording recording({folder, "fallbackbench", 50, "Time"}, clock);
  for (uint32_t i = 0; i < frames; ++i) {
    if (!recording.Append(NumberedTelemetry(i), 1'000'000 + i * stepUs)) return 1;
  }
  recording.Flush();
  struct stat st {};
  ::stat(recording.spoolPath().c_str(), &st);

  // The disk is full from here on: the next buffer the spool hands over fails.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  const rlimit saved = limit;
  limit.rlim_cur = static_cast<rlim_t>(st.st_size);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  uint32_t i = frames;
  double worstMs = 0;
  double fallbackCpuMs = 0;
  while (!recording.inMemory() && i < frames + 10'000) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    recording.Append(NumberedTelemetry(i), 1'000'000 + i * stepUs);
    const double ms = SecondsSince(start) * 1e3;
    if (recording.inMemory()) fallbackCpuMs = (CpuSeconds() - cpu) * 1e3;
    if (ms > worstMs) worstMs = ms;
    ++i;
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  if (!recording.inMemory()) return 1;

  // What the earlier fallback did on the window's thread at this point.
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  CsvLines rows;
  const TlogReadEnd end =
      ReadTlog(recording.spoolPath(), [&](uint64_t stamp, const uint8_t* frame, size_t size) {
        std::string row;
        AppendCsvRow(row, frame, size, CsvElapsedMs(stamp, clock.startStampUs));
        rows.push_back(std::move(row));
        return true;
      });
  const double oldMs = SecondsSince(start) * 1e3;
  const double oldCpuMs = (CpuSeconds() - cpu) * 1e3;

  std::printf(
      "spool of %u frames (%lld bytes) fails: the failing append with its fallback took %.3f ms "
      "(%.3f ms CPU), %zu bytes held in memory; reading the spool back as the earlier fallback "
      "did: %.1f ms (%.1f ms CPU, %llu records)\n",
      frames, static_cast<long long>(st.st_size), worstMs, fallbackCpuMs, recording.memoryBytes(),
      oldMs, oldCpuMs, static_cast<unsigned long long>(end.records));
  recording.Discard();
  return 0;
}
