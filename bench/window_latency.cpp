// Frame-to-screen latency of a window: a writer thread puts MOUNT_ORIENTATION
// frames on a pseudo-terminal at a steady rate, each with its own
// time_boot_ms, and notes when each was written; the window's boot-time label
// is watched for paints, and each paint of a new boot time gives the time from
// that frame's write to its value being painted.
//
//   gimcal_latency | fcdemo_latency [--rate FRAMES_PER_S] [--seconds N]
//
// Prints one line of key=value figures (milliseconds). The same source builds
// both programs; K75_LATENCY_GIMCAL picks the window.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "frame_encoder.h"
#include "link_load.h"
#include "mav_messages.h"
#include "mount_orientation.h"

#ifdef K75_LATENCY_GIMCAL
#include "gimcal_main.h"
constexpr char kLabel[] = "lblGimbalBootTime";
#else
#include "fcdemo_main.h"
constexpr char kLabel[] = "lblBootTimeOut";
#endif

namespace {
using Clock = std::chrono::steady_clock;

// "hh:mm:ss.zzz" back to milliseconds; -1 for anything else.
int64_t ShownMs(const QString& text) {
  const QStringList parts = text.split(QRegularExpression(QStringLiteral("[:.]")));
  if (parts.size() != 4) return -1;
  bool ok[4];
  const int64_t h = parts[0].toLongLong(&ok[0]), m = parts[1].toLongLong(&ok[1]),
                s = parts[2].toLongLong(&ok[2]), ms = parts[3].toLongLong(&ok[3]);
  if (!(ok[0] && ok[1] && ok[2] && ok[3])) return -1;
  return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

class PaintWatch : public QObject {
 public:
  PaintWatch(QLabel* label, const std::vector<std::atomic<int64_t>>& written)
      : label_(label), written_(written) {
    label->installEventFilter(this);
  }
  std::vector<double> latenciesMs;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    const int64_t ms = ShownMs(label_->text());
    if (ms <= 0 || ms == lastMs_ || ms > int64_t(written_.size())) return false;
    lastMs_ = ms;
    const int64_t at = written_[size_t(ms - 1)].load();
    if (at == 0) return false;
    const int64_t now = Clock::now().time_since_epoch().count();
    latenciesMs.push_back(double(now - at) / 1e6);
    return false;
  }

 private:
  QLabel* label_;
  const std::vector<std::atomic<int64_t>>& written_;
  int64_t lastMs_ = 0;
};

double At(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}
}  // namespace

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();
  QApplication app(argc, argv);
  double rate = 200, seconds = 10;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--rate")) rate = args[i + 1].toDouble();
    if (args[i] == QLatin1String("--seconds")) seconds = args[i + 1].toDouble();
  }
  int master = -1, slave = -1;
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return 1;

#ifdef K75_LATENCY_GIMCAL
  TForm1 form({QStringLiteral("gimcal")});
#else
  TForm1 form;
#endif
  form.show();
  form.SetPortText(QString::fromLatin1(name));
  form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", name);
    return 1;
  }
  const size_t count = size_t(rate * seconds);
  std::vector<std::atomic<int64_t>> written(count);
  PaintWatch watch(form.findChild<QLabel*>(QLatin1String(kLabel)), written);

  std::atomic<bool> stop{false};
  std::thread writer;
  // A second for the window to settle, then the steady stream.
  QTimer::singleShot(1000, [&] {
    writer = std::thread([&] {
      const auto period = std::chrono::nanoseconds(int64_t(1e9 / rate));
      auto next = Clock::now();
      for (size_t i = 0; i < count && !stop; ++i) {
        TMavMessage msg;
        StartFrame(msg, kMavMountOrientation, uint8_t(i));
        MountOrientation orientation;
        orientation.timeBootMs = uint32_t(i + 1);
        EncodeMountOrientation(orientation, PayloadOf(msg));
        SealFrame(msg, uint8_t(i));
        next += period;
        std::this_thread::sleep_until(next);
        written[i] = Clock::now().time_since_epoch().count();
        if (::write(master, msg.Bytes.data(), size_t(FrameSize(msg))) < 0) break;
      }
    });
    QTimer::singleShot(int(seconds * 1000) + 300, [&] {
      stop = true;
      writer.join();
      const auto& l = watch.latenciesMs;
      std::printf("frames_written=%zu shown=%zu p50_ms=%.1f p99_ms=%.1f max_ms=%.1f\n", count,
                  l.size(), At(l, 0.5), At(l, 0.99), At(l, 1.0));
      std::fflush(stdout);
      form.findChild<QAction*>(QStringLiteral("acDisconnect"))->trigger();
      QApplication::quit();
    });
  });
  const int rc = app.exec();
  ::close(master);
  ::close(slave);
  return rc;
}
