// Load figures of the gimcal window on a live connection: the CPU it takes
// (utime + stime of the process) and whether any valid frame went missing (the
// sender's sequence numbers must follow each other).
//
//   gimcal_link_load --idle [--seconds N]          connected, nothing arrives
//   gimcal_link_load --device PATH [--seconds N]   e.g. gimbal-sim --rate max
//
// Prints one line of key=value figures. The window is shown (offscreen unless
// a display is set), so painting is part of the cost.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "bench_clock.h"
#include "bench_window.h"
#include "counting_form.h"
#include "gimcal_main.h"
#include "link_load.h"

using MeasuredForm = CountingForm<TForm1>;

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();
  QApplication app(argc, argv);
  const std::optional<LoadOptions> options =
      ParseLoadOptions(QApplication::arguments(), "gimcal_link_load");
  if (!options) return 2;
  QString device = options->device;
  const double seconds = options->seconds;
  const int master = options->idle ? OpenSilentLine(device) : -1;
  if (options->idle && master < 0) return 1;

  MeasuredForm form({QStringLiteral("gimcal")});
  if (!ShowAndConnect(form, device)) return 1;

  // One second to settle, then the measured span.
  double cpuStart = 0;
  uint64_t framesStart = 0;
  QElapsedTimer wall;
  QTimer::singleShot(1000, Qt::PreciseTimer, &form, [&] {
    cpuStart = CpuSeconds();
    framesStart = form.gaps.frames();
    wall.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &form, [&] {
      const double cpu = CpuSeconds() - cpuStart;
      const double span = static_cast<double>(wall.elapsed()) / 1000.0;
      const FramePump* pump = form.session().pump();
      std::printf(
          "seconds=%.2f cpu_seconds=%.3f cpu_percent=%.2f frames=%llu frames_per_s=%.0f "
          "missing=%llu invalid=%llu sent=%llu\n",
          span, cpu, 100.0 * cpu / span,
          static_cast<unsigned long long>(form.gaps.frames() - framesStart),
          static_cast<double>(form.gaps.frames() - framesStart) / span,
          static_cast<unsigned long long>(form.gaps.missing()),
          static_cast<unsigned long long>(pump != nullptr ? pump->counts().invalid : 0),
          static_cast<unsigned long long>(form.link().MsgsSent));
      std::fflush(stdout);
      form.findChild<QAction*>(QStringLiteral("acDisconnect"))->trigger();
      QApplication::quit();
    });
  });
  const int rc = app.exec();
  if (master >= 0) ::close(master);
  return rc;
}
