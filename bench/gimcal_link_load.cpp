// Load figures of the gimcal window on a live connection: the CPU it takes
// (from /proc/self/stat) and whether any valid frame went missing (the
// sender's sequence numbers must follow each other).
//
//   gimcal_link_load --idle [--seconds N]          connected, nothing arrives
//   gimcal_link_load --device PATH [--seconds N]   e.g. gimbal-sim --rate max
//
// Prints one line of key=value figures. The window is shown (offscreen unless
// a display is set), so painting is part of the cost.
#include <pty.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "gimcal_main.h"

namespace {

// utime + stime of this process in seconds.
double CpuSeconds() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses and may hold blanks.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The window, plus a look at every valid frame's sequence number.
class MeasuredForm : public TForm1 {
 public:
  using TForm1::TForm1;
  uint64_t frames = 0;
  uint64_t missing = 0;  // frames skipped in the sender's numbering

  void HandleFrame(const TMavMessage& msg) override {
    const uint8_t seq = msg.Bytes[4];
    if (frames > 0) missing += static_cast<uint8_t>(seq - lastSeq_ - 1);
    lastSeq_ = seq;
    ++frames;
    TForm1::HandleFrame(msg);
  }

 private:
  uint8_t lastSeq_ = 0;
};

int Usage() {
  std::fprintf(stderr, "usage: gimcal_link_load (--idle | --device PATH) [--seconds N]\n");
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  QTemporaryDir config;  // stored properties stay out of the user's folder
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);

  QString device;
  bool idle = false;
  double seconds = 10;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--idle")) {
      idle = true;
    } else if (args[i] == QLatin1String("--device") && i + 1 < args.size()) {
      device = args[++i];
    } else if (args[i] == QLatin1String("--seconds") && i + 1 < args.size()) {
      seconds = args[++i].toDouble();
    } else {
      return Usage();
    }
  }
  if (idle == !device.isEmpty() || seconds <= 0) return Usage();

  int master = -1;
  if (idle) {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      std::perror("openpty");
      return 1;
    }
    ::close(slave);
    device = QString::fromLocal8Bit(name);
  }

  MeasuredForm form({QStringLiteral("gimcal")});
  form.show();
  form.SetPortText(device);
  form.acConnectExecute();
  if (!form.Session().link.PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(device));
    return 1;
  }

  // One second to settle, then the measured span.
  double cpuStart = 0;
  uint64_t framesStart = 0;
  QElapsedTimer wall;
  QTimer::singleShot(1000, Qt::PreciseTimer, &form, [&] {
    cpuStart = CpuSeconds();
    framesStart = form.frames;
    wall.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &form, [&] {
      const double cpu = CpuSeconds() - cpuStart;
      const double span = static_cast<double>(wall.elapsed()) / 1000.0;
      const FramePump* pump = form.Session().pump();
      std::printf(
          "seconds=%.2f cpu_seconds=%.3f cpu_percent=%.2f frames=%llu frames_per_s=%.0f "
          "missing=%llu invalid=%llu sent=%llu\n",
          span, cpu, 100.0 * cpu / span, static_cast<unsigned long long>(form.frames - framesStart),
          static_cast<double>(form.frames - framesStart) / span,
          static_cast<unsigned long long>(form.missing),
          static_cast<unsigned long long>(pump != nullptr ? pump->counts().invalid : 0),
          static_cast<unsigned long long>(form.Session().link.MsgsSent));
      std::fflush(stdout);
      form.acDisconnectExecute();
      QApplication::quit();
    });
  });
  const int rc = app.exec();
  if (master >= 0) ::close(master);
  return rc;
}
