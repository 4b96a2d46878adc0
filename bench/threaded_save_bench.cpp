// The window's event loop while a long recording is saved: a one-hour spool
// (5.6 million frames) is written as CSV through the offers' background
// write, while a 10 ms timer on the window's thread
// measures how late it fires. Prints the save's time, the peak memory and the
// timer's worst lateness.
//
//   threaded_save_bench [--frames N] [--folder DIR]      (QT_QPA_PLATFORM=offscreen)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "background_write.h"
#include "csv_export.h"
#include "frame_encoder.h"
#include "mav_messages.h"
#include "recording_clock.h"
#include "spool_bench_support.h"
#include "tlog_spool.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  uint32_t frames = 5'600'000;
  std::string folder = "/tmp";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      folder = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: threaded_save_bench [--frames N] [--folder DIR]\n");
      return 2;
    }
  }
  // Integer division spaces the frames 642 µs apart, so the default 5.6 million frames cover about
  // one hour of recording.
  const uint64_t stepUs = 3'600'000'000ull / 5'600'000;
  const RecordingClock clock = RecordingClock::Start(WallClockUs(), 1'000'000);
  TlogSpoolWriter writer;
  if (!writer.Create(folder, "fcdemo", clock.startStampUs).ok) return 1;
  for (uint32_t i = 0; i < frames; ++i) {
    if (!writer.Append(clock.StampAt(1'000'000 + i * stepUs), NumberedTelemetry(i))) return 1;
  }
  // Flushed so the spool file holds every frame before the worker thread reads it back by its
  // path.
  writer.Flush();
  // Taken before the save so the save's own share of the peak shows by comparison.
  const long peakBefore = PeakKb();

  QWidget window;
  window.show();
  QElapsedTimer sinceTick;
  qint64 worstLateMs = 0;
  int ticks = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // The first tick is skipped for lateness; after that, a tick 23 ms after the previous one
    // counts as 13 ms late.
    if (ticks++ > 0) worstLateMs = std::max(worstLateMs, sinceTick.elapsed() - 10);
    sinceTick.restart();
  });
  tick.start();
  sinceTick.start();

  CsvExportOptions options;
  options.lastIndex = 50;
  options.originStampUs = clock.startStampUs;
  const std::string csv = folder + "/bench-threaded.csv";
  QElapsedTimer took;
  took.start();
  // Runs on the worker thread and reads writer and options by reference, so both must stay
  // untouched until finished arrives; the callable itself must also outlive the worker.
  const FileWriteFn write = [&](const std::string& path,
                                const SaveProgress& progress) -> SaveResult {
    const CsvExportResult r = WriteCsvFromTlog(writer.path(), path, options, progress);
    return {r.ok, r.error};
  };
  SaveResult result;
  // The write starts here, yet connecting finished afterwards loses nothing: it is posted as a
  // queued call and handled only once app.exec() runs.
  BackgroundWrite background(csv, write);
  QObject::connect(&background, &BackgroundWrite::finished, &app,
                   [&](bool ok, const QString& error) {
                     result = {ok, error.toStdString()};
                     app.quit();
                   });
  // The same loop serves the 10 ms timer and the save's progress and finished calls, so any stall
  // in it shows up as lateness.
  app.exec();
  const qint64 ms = took.elapsed();
  std::printf(
      "threaded CSV save: %s, %u frames in %.2f s; peak %ld KiB (%ld KiB before the save); "
      "10 ms timer: %d ticks, worst lateness %lld ms\n",
      result.ok ? "ok" : result.error.c_str(), frames, ms / 1000.0, PeakKb(), peakBefore, ticks,
      static_cast<long long>(worstLateMs));
  // Both the CSV and the spool file are removed whatever the outcome.
  std::remove(csv.c_str());
  writer.Remove();
  return result.ok ? 0 : 1;
}
