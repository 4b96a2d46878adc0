// Time and peak memory of a recording one hour long at full line rate: the
// spool is written as the receive loop would write it, then saved as CSV.
// With --in-memory the same rows are kept as the in-memory list instead, to
// compare. Prints one line per phase; run by scripts/bench-spool.sh.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_clock.h"
#include "csv_export.h"
#include "csv_log.h"
#include "frame_encoder.h"
#include "mav_messages.h"
#include "recording_clock.h"
#include "spool_bench_support.h"
#include "tlog_spool.h"

namespace {

// The same last index drives both the in-memory header and the export options, so both paths write
// the same columns.
constexpr int kFcdemoHeaderLastIndex = 50;  // fcdemo's CSV header: 00 to 50

// A file that cannot be stat'ed counts as 0 bytes, so a missing output shows up in the printed
// line rather than ending the run.
uint64_t FileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t frames = 5'600'000;  // 3600 s of 32-byte frames at 500000 baud
  bool inMemory = false;
  std::string folder = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--in-memory") == 0) {
      inMemory = true;
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      folder = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: spool_csv_bench [--frames N] [--in-memory] [--folder DIR]\n");
      return 2;
    }
  }
  // One frame every 643 us is 5.6 million frames in an hour.
  const uint64_t stepUs = 3'600'000'000ull / 5'600'000;
  // Frame receive times below are counted from the same 1,000,000 us passed here.
  const RecordingClock clock = RecordingClock::Start(WallClockUs(), 1'000'000);

  // This branch returns before any spool is created, so each run measures one path and the printed
  // peak RSS belongs to that path alone.
  if (inMemory) {
    const auto start = std::chrono::steady_clock::now();
    CsvLines list;
    CsvHeader(list, kFcdemoHeaderLastIndex);
    for (uint32_t i = 0; i < frames; ++i) {
      // Receive times go in as milliseconds: frame 1 gives (1,000,000 + 642) / 1000 = 1000.
      CsvAddRow(list, NumberedTelemetry(i), 1000, (1'000'000 + i * stepUs) / 1000);
    }
    std::printf("in-memory list: %u rows in %.2f s, peak %ld KiB\n", frames, SecondsSince(start),
                PeakKb());
    const auto save = std::chrono::steady_clock::now();
    const SaveResult saved = WriteLinesToFile(folder + "/bench-memory.csv", list);
    std::printf("in-memory save: %s, %.2f s, %llu bytes, peak %ld KiB\n",
                saved.ok ? "ok" : saved.error.c_str(), SecondsSince(save),
                static_cast<unsigned long long>(FileBytes(folder + "/bench-memory.csv")), PeakKb());
    // Only the byte count is kept; the CSV is deleted so repeated runs do not fill the folder.
    std::remove((folder + "/bench-memory.csv").c_str());
    return saved.ok ? 0 : 1;
  }

  const auto start = std::chrono::steady_clock::now();
  TlogSpoolWriter writer;
  const SaveResult created = writer.Create(folder, "fcdemo", clock.startStampUs);
  if (!created.ok) {
    std::fprintf(stderr, "Error: %s: %s\n", folder.c_str(), created.error.c_str());
    return 1;
  }
  for (uint32_t i = 0; i < frames; ++i) {
    // Each frame is stamped through the clock, as the receive loop would stamp it, rather than
    // with a raw receive time.
    if (!writer.Append(clock.StampAt(1'000'000 + i * stepUs), NumberedTelemetry(i))) {
      std::fprintf(stderr, "Error: %s: %s\n", writer.path().c_str(), writer.error().c_str());
      return 1;
    }
  }
  // The size is read and the export runs only after the writer is closed.
  writer.Close();
  std::printf("spool write: %u frames in %.2f s, %llu bytes, peak %ld KiB\n", frames,
              SecondsSince(start), static_cast<unsigned long long>(FileBytes(writer.path())),
              PeakKb());

  const auto save = std::chrono::steady_clock::now();
  CsvExportOptions options;
  options.lastIndex = kFcdemoHeaderLastIndex;
  // Elapsed times in the CSV are counted from the same start stamp the spool was created with.
  options.originStampUs = clock.startStampUs;
  // The callback always returns true and only counts its calls, showing how often the export
  // reports progress over an hour of rows.
  int progressCalls = 0;
  const CsvExportResult result = WriteCsvFromTlog(writer.path(), folder + "/bench-spool.csv",
                                                  options, [&](uint64_t, uint64_t) {
                                                    ++progressCalls;
                                                    return true;
                                                  });
  std::printf(
      "csv from spool: %s, %llu rows in %.2f s, %llu bytes, %d progress calls, peak %ld KiB\n",
      result.ok ? "ok" : result.error.c_str(), static_cast<unsigned long long>(result.rows),
      SecondsSince(save), static_cast<unsigned long long>(FileBytes(folder + "/bench-spool.csv")),
      progressCalls, PeakKb());
  std::remove((folder + "/bench-spool.csv").c_str());
  // The spool is deleted together with the CSV, leaving nothing behind in the folder.
  writer.Remove();
  return result.ok ? 0 : 1;
}
