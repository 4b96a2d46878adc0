// Replay of a recording without a window: how fast the replay feed at max speed
// and the frame decoder take a long log, in what memory, and how long a
// seek waits in a one-hour log. Each mode runs in its own process so that its
// peak memory is its own; run by scripts/bench-replay.sh.
//
//   replay_bench make FILE.tlog FRAMES     a full-rate log of MOUNT_ORIENTATION
//   replay_bench csv FILE.tlog FILE.csv    the same log as fcdemo's CSV
//   replay_bench play FILE                 at max speed, through the decoder
//   replay_bench seek FILE [--cold]        index it, then seek (--cold: the
//                                          file's pages dropped from the cache)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "csv_export.h"
#include "frame_decoder.h"
#include "recording_index.h"
#include "recording_reader.h"
#include "replay_feed.h"
#include "spool_bench_support.h"
#include "tlog_spool.h"

namespace {

// One frame every 643 us: 5.6 million frames in an hour, the full line.
constexpr uint64_t kStepUs = 3'600'000'000ull / 5'600'000;

using SteadyClock = std::chrono::steady_clock;

int Make(const std::string& path, uint32_t frames) {
  if (!WriteNumberedTlog(path, frames, kStepUs)) return 1;
  std::printf("made %s: %u frames, %.1f s of recording\n", path.c_str(), frames,
              static_cast<double>(frames) * static_cast<double>(kStepUs) / 1e6);
  return 0;
}

int Csv(const std::string& tlog, const std::string& csv) {
  CsvExportOptions options;
  options.lastIndex = 50;
  const CsvExportResult result = WriteCsvFromTlog(tlog, csv, options);
  if (!result.ok) {
    std::fprintf(stderr, "Error: %s: %s\n", csv.c_str(), result.error.c_str());
    return 1;
  }
  std::printf("made %s: %llu rows\n", csv.c_str(), static_cast<unsigned long long>(result.rows));
  return 0;
}

// What a replay at max speed does: the feed hands over batches of due frames,
// which the decoder takes as the pump would, and the index pass runs in
// slices beside it.
int Play(const std::string& path) {
  const auto wallStart = SteadyClock::now();
  const double cpuStart = CpuSeconds();
  ReplayFeed feed;
  if (!feed.Open(path)) {
    std::fprintf(stderr, "Error: %s\n", feed.reader().ErrorText().c_str());
    return 1;
  }
  const long openedKb = PeakKb();
  feed.SetSpeed(ReplaySpeed::kMax);
  feed.Play();
  FrameDecoder decoder;
  std::vector<uint8_t> batch;
  batch.reserve(64 * 1024);
  uint64_t frames = 0;
  uint64_t valid = 0;
  bool indexed = false;
  while (!feed.atEnd()) {
    if (!indexed) indexed = feed.IndexSome(20'000);
    frames += feed.Take(batch, 60 * 1024);
    decoder.Feed(batch.data(), batch.size(), [&](const TMavMessage& msg) { valid += msg.Valid; });
    batch.clear();
  }
  while (!feed.IndexSome(20'000)) {
  }
  if (feed.reader().error() != RecordingError::kNone) {
    std::fprintf(stderr, "Error: %s\n", feed.reader().ErrorText().c_str());
    return 1;
  }
  const double wall = SecondsSince(wallStart);
  const double cpu = CpuSeconds() - cpuStart;
  const auto fileBytes = static_cast<double>(feed.reader().fileBytes());
  std::printf(
      "play %s (%s, %.0f MB, with the index pass): %llu frames, %llu valid, %.2f s (CPU %.2f s), "
      "%.2f M frames/s (%.2f M per CPU second); peak RSS %ld KiB (%ld KiB after open); "
      "recording time %.1f s\n",
      path.c_str(), feed.reader().format() == RecordingFormat::kTlog ? "tlog" : "csv",
      fileBytes / 1e6, static_cast<unsigned long long>(frames),
      static_cast<unsigned long long>(valid), wall, cpu, static_cast<double>(frames) / wall / 1e6,
      static_cast<double>(frames) / cpu / 1e6, PeakKb(), openedKb,
      static_cast<double>(feed.durationUs()) / 1e6);
  return valid == frames && frames == feed.index().records ? 0 : 1;
}

struct SeekTimes {
  double maxMs = 0;
  double sumMs = 0;
  int count = 0;
};

// One seek as the replay does it: move the reader, read the record there.
bool TimedSeek(RecordingReader& reader, const RecordingIndex& index, uint64_t targetUs,
               SeekTimes& times) {
  const auto start = SteadyClock::now();
  RecordingRecord record;
  const bool ok = SeekReader(reader, index, targetUs);
  const bool found = ok && reader.Next(record);
  const double ms = SecondsSince(start) * 1e3;
  times.maxMs = std::max(times.maxMs, ms);
  times.sumMs += ms;
  ++times.count;
  if (found && record.at.timeUs < targetUs) {
    std::fprintf(stderr, "Error: seek to %llu us gave a record at %llu us\n",
                 static_cast<unsigned long long>(targetUs),
                 static_cast<unsigned long long>(record.at.timeUs));
    return false;
  }
  return ok && (found || targetUs > index.durationUs);
}

int Seek(const std::string& path, bool cold) {
  if (cold) {
    // Drops this file's pages from the cache, as after a reboot.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fdatasync(fd);
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      ::close(fd);
    }
  }
  const auto indexStart = SteadyClock::now();
  const double cpuStart = CpuSeconds();
  RecordingIndexer indexer;
  if (!indexer.Open(path)) {
    std::fprintf(stderr, "Error: %s\n", indexer.reader().ErrorText().c_str());
    return 1;
  }
  // In slices, as a window's timer would run it.
  int slices = 0;
  while (!indexer.Advance(50'000)) ++slices;
  const RecordingIndex& index = indexer.index();
  std::printf(
      "index %s%s: %llu records, %.1f s of recording, %zu entries every %.1f s, built in %.3f s "
      "(CPU %.3f s, %d slices); peak RSS %ld KiB\n",
      path.c_str(), cold ? " (cold cache)" : "", static_cast<unsigned long long>(index.records),
      static_cast<double>(index.durationUs) / 1e6, index.entries.size(),
      static_cast<double>(index.intervalUs) / 1e6, SecondsSince(indexStart),
      CpuSeconds() - cpuStart, slices + 1, PeakKb());

  RecordingReader reader;
  if (!reader.Open(path)) return 1;
  const uint64_t end = index.durationUs;
  // The named seeks, then random ones back and forth.
  const uint64_t named[] = {0, end / 2, end, end + 1'000'000, end / 10, end - 500'000, 1};
  SeekTimes withIndex;
  for (const uint64_t t : named) {
    if (!TimedSeek(reader, index, t, withIndex)) return 1;
  }
  std::mt19937_64 random(17);
  for (int i = 0; i < 1000; ++i) {
    if (!TimedSeek(reader, index, random() % (end + 1), withIndex)) return 1;
  }
  // The same without the index, from the start each time, for comparison.
  RecordingIndex none;
  SeekTimes withoutIndex;
  for (const uint64_t t : {end / 10, end / 2, end}) {
    if (!TimedSeek(reader, none, t, withoutIndex)) return 1;
  }
  std::printf(
      "seek with the index: %d seeks (start, middle, end, past the end, backwards, 1000 random), "
      "longest %.3f ms, mean %.3f ms; without an index (to 10%%, 50%%, 100%%): longest %.0f ms\n",
      withIndex.count, withIndex.maxMs, withIndex.sumMs / withIndex.count, withoutIndex.maxMs);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "Usage: replay_bench make FILE.tlog FRAMES | csv FILE.tlog FILE.csv | play FILE | "
               "seek FILE [--cold]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string mode = argv[1];
  if (mode == "make" && argc == 4) {
    return Make(argv[2], static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)));
  }
  if (mode == "csv" && argc == 4) return Csv(argv[2], argv[3]);
  if (mode == "play" && argc == 3) return Play(argv[2]);
  if (mode == "seek" && (argc == 3 || (argc == 4 && std::strcmp(argv[3], "--cold") == 0))) {
    return Seek(argv[2], argc == 4);
  }
  return Usage();
}
