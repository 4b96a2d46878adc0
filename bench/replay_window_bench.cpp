// Replay in the fcdemo window (offscreen unless a display is set): a long
// telemetry log played at max speed through the whole window, with frames per
// CPU second, the process's CPU time and peak memory, and the seeks in a
// one-hour log. Each mode runs in its own process so its peak memory is its
// own; run by scripts/bench-replay-window.sh.
//
//   replay_window_bench make FILE.tlog FRAMES   MOUNT_ORIENTATION at the full
//                                               line rate (one every 643 us)
//   replay_window_bench play FILE               at max speed to the end
//   replay_window_bench seek FILE               indexed, then sought in
//   replay_window_bench demo FILE.tlog SECONDS  50 attitudes a second of a head
//                                               that swings, for the picture
//   replay_window_bench picture FILE OUT.png    the window replaying FILE,
//                                               paused past its middle

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <string>

#include "bench_clock.h"
#include "fcdemo_main.h"
#include "mount_orientation.h"
#include "spool_bench_support.h"
#include "tlog_spool.h"

namespace {

constexpr uint64_t kStepUs = 3'600'000'000ull / 5'600'000;

int Make(const std::string& path, uint32_t frames) {
  return WriteNumberedTlog(path, frames, kStepUs) ? 0 : 1;
}

int Demo(const std::string& path, int seconds) {
  TlogSpoolWriter writer;
  if (!writer.CreateAt(path).ok) return 1;
  const uint64_t start = WallClockUs();
  for (int i = 0; i < seconds * 50; ++i) {
    const double t = i / 50.0;
    MountOrientation o;
    o.timeBootMs = static_cast<uint32_t>(60'000 + i * 20);
    o.pitch = static_cast<float>(30 * std::sin(t / 3) + 5 * std::sin(t * 1.7));
    o.yaw = static_cast<float>(80 * std::sin(t / 7));
    o.roll = static_cast<float>(2 * std::sin(t * 2.3));
    TMavMessage msg;
    StartFrame(msg, kMavMountOrientation, static_cast<uint8_t>(i), kMavCompIdGimbal);
    EncodeMountOrientation(o, PayloadOf(msg));
    FinishFrame(msg);
    if (!writer.Append(start + static_cast<uint64_t>(i) * 20'000, msg)) return 1;
  }
  const bool ok = writer.Flush();
  writer.Close();
  return ok ? 0 : 1;
}

void ShowWindow(TForm1& form) {
  form.show();
  QElapsedTimer activation;
  activation.start();
  while (!form.isActiveWindow() && activation.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

bool Open(TForm1& form, const QString& path, ReplaySpeed speed) {
  form.SetReplaySpeed(speed);
  form.OpenRecording(path);
  if (!form.session().Replaying()) {
    std::fprintf(stderr, "cannot replay %s\n", qPrintable(path));
    return false;
  }
  return true;
}

int Play(const QString& path) {
  TForm1 form;
  ShowWindow(form);
  const long windowKb = PeakKb();
  const double cpuBefore = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  if (!Open(form, path, ReplaySpeed::kMax)) return 1;
  while (!form.session().replay()->ended()) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const double cpu = CpuSeconds() - cpuBefore;
  const auto frames = static_cast<double>(form.link().MsgsReceived);
  std::printf(
      "play frames=%.0f wall_s=%.2f cpu_s=%.2f frames_per_cpu_s=%.0f frames_per_s=%.0f "
      "window_rss_kb=%ld peak_rss_kb=%ld\n",
      frames, seconds, cpu, frames / cpu, frames / seconds, windowKb, PeakKb());
  return 0;
}

int Seek(const QString& path) {
  TForm1 form;
  ShowWindow(form);
  QElapsedTimer wall;
  wall.start();
  if (!Open(form, path, ReplaySpeed::k1)) return 1;
  ReplaySource& replay = *form.replay();
  replay.Pause();
  while (!replay.durationKnown()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double indexS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  const uint64_t end = replay.durationUs();
  std::printf("index duration_s=%.0f index_s=%.2f\n", static_cast<double>(end) / 1e6, indexS);
  // Far ahead, back, near ahead, to the end, to the start, the middle.
  const uint64_t targets[] = {end / 2, end / 10, end / 10 + 60'000'000, end, 0, end / 2 + 1};
  double longest = 0;
  for (const uint64_t target : targets) {
    wall.restart();
    replay.Seek(target);
    while (replay.seeking()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double s = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    longest = std::max(longest, s);
    std::printf("seek to_s=%.1f wait_s=%.3f frames_shown=%d\n", static_cast<double>(target) / 1e6,
                s, form.link().MsgsReceived);
  }
  std::printf("seek longest_s=%.3f peak_rss_kb=%ld\n", longest, PeakKb());
  return 0;
}

int Picture(const QString& path, const QString& out) {
  TForm1 form;
  ShowWindow(form);
  if (!Open(form, path, ReplaySpeed::kMax)) return 1;
  ReplaySource& replay = *form.replay();
  while (!replay.ended()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  replay.Pause();
  replay.SetSpeed(ReplaySpeed::k1);
  replay.Seek(replay.durationUs() * 2 / 3);
  while (replay.seeking()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QElapsedTimer settle;  // the display tick and the position's
  settle.start();
  while (settle.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (!form.grab().save(out)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc >= 4 && std::string(argv[1]) == "make") {
    return Make(argv[2], static_cast<uint32_t>(std::stoul(argv[3])));
  }
  if (argc >= 4 && std::string(argv[1]) == "demo") return Demo(argv[2], std::stoi(argv[3]));
  if (argc < 3) {
    std::fprintf(stderr, "usage: replay_window_bench make FILE FRAMES | play FILE | seek FILE\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString path = QString::fromLocal8Bit(argv[2]);
  if (mode == QLatin1String("play")) return Play(path);
  if (mode == QLatin1String("seek")) return Seek(path);
  if (mode == QLatin1String("picture") && argc >= 4)
    return Picture(path, QString::fromLocal8Bit(argv[3]));
  return 2;
}
