// Load figures of the fcdemo window on a live connection: the CPU it takes
// (utime + stime of the process) and whether any valid frame went
// missing (the sender numbers its frames; every gap is a lost frame).
//
//   fcdemo_link_load --idle [--seconds N]         connected, nothing arrives
//   fcdemo_link_load --device PATH [--seconds N]  e.g. gimbal-sim --rate max
//
// K75_BATCH_WAIT_MS in the environment sets the frame pump's wait before each
// read (0 reads as soon as the port wakes it), to measure what the wait saves.
//
// The window is the one the program shows (offscreen unless a display is
// set), with its timers sending and its charts drawing. Prints one line of
// key=value figures.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "bench_clock.h"
#include "bench_window.h"
#include "counting_form.h"
#include "fcdemo_main.h"
#include "fcdemo_texts.h"
#include "link_load.h"

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();
  if (qEnvironmentVariableIsSet("K75_BATCH_WAIT_MS"))
    FramePump::SetBatchWaitMs(qEnvironmentVariableIntValue("K75_BATCH_WAIT_MS"));
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));
  const std::optional<LoadOptions> options =
      ParseLoadOptions(QApplication::arguments(), "fcdemo_link_load");
  if (!options) return 2;
  QString device = options->device;
  const double seconds = options->seconds;
  const int master = options->idle ? OpenSilentLine(device) : -1;
  if (options->idle && master < 0) return 1;

  CountingForm<TForm1> form;
  if (!ShowAndConnect(form, device)) return 1;

  // A second to settle, then the measured span.
  double cpuStart = 0;
  uint64_t framesStart = 0;
  uint64_t missingStart = 0;
  int32_t receivedStart = 0;
  QElapsedTimer wall;
  QTimer::singleShot(1000, Qt::PreciseTimer, &form, [&] {
    cpuStart = CpuSeconds();
    framesStart = form.gaps.frames();
    missingStart = form.gaps.missing();
    receivedStart = form.link().MsgsReceived;
    wall.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &form, [&] {
      const double cpu = CpuSeconds() - cpuStart;
      const double span = static_cast<double>(wall.elapsed()) / 1000.0;
      const uint64_t frames = form.gaps.frames() - framesStart;
      const FramePump* pump = form.session().pump();
      std::printf(
          "seconds=%.2f cpu_seconds=%.3f cpu_percent=%.2f received=%d frames_per_s=%.0f "
          "missing=%lld invalid=%llu sent=%d connected=%d points=%zu reads=%zu "
          "bytes_per_read=%.0f\n",
          span, cpu, 100.0 * cpu / span, form.link().MsgsReceived - receivedStart,
          static_cast<double>(frames) / span,
          static_cast<long long>(form.gaps.missing() - missingStart),
          static_cast<unsigned long long>(pump != nullptr ? pump->counts().invalid : 0),
          form.link().MsgsSent, form.link().PortConnected ? 1 : 0, form.tiltChart().points().size(),
          pump != nullptr ? pump->reads() : 0,
          pump != nullptr && pump->reads() > 0
              ? static_cast<double>(pump->counts().bytes) / static_cast<double>(pump->reads())
              : 0.0);
      std::fflush(stdout);
      form.findChild<QAction*>(QStringLiteral("acDisconnect"))->trigger();
      QApplication::quit();
    });
  });
  const int rc = QApplication::exec();
  if (master >= 0) ::close(master);
  return rc;
}
