// Load figures of the fcdemo window on a live connection: the CPU it takes
// (utime + stime from /proc/self/stat) and whether any valid frame went
// missing (the sender numbers its frames; every gap is a lost frame).
//
//   fcdemo_link_load --idle [--seconds N]         connected, nothing arrives
//   fcdemo_link_load --device PATH [--seconds N]  e.g. gimbal-sim --rate max
//
// The window is the one the program shows (offscreen unless a display is
// set), with its timers sending and its charts drawing. Prints one line of
// key=value figures.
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

#include "fcdemo_main.h"
#include "fcdemo_texts.h"

namespace {

double CpuSeconds() {
  std::ifstream stat("/proc/self/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name is in parentheses and may hold blanks; count after it.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stoull(field);  // utime, stime
  }
  return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The window, with a look at the sender's sequence number of every valid frame.
class CountingForm : public TForm1 {
 public:
  long long frames = 0;
  long long missing = 0;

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

}  // namespace

int main(int argc, char* argv[]) {
  QTemporaryDir config;  // no stored properties of the user's are read or written
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));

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
      std::fprintf(stderr, "usage: fcdemo_link_load (--idle | --device PATH) [--seconds N]\n");
      return 2;
    }
  }
  if (idle == !device.isEmpty() || seconds <= 0) {
    std::fprintf(stderr, "usage: fcdemo_link_load (--idle | --device PATH) [--seconds N]\n");
    return 2;
  }

  int master = -1;
  if (idle) {
    // A line that stays silent: the far end is held open and never written.
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
      std::perror("openpty");
      return 1;
    }
    ::close(slave);
    device = QString::fromLocal8Bit(name);
  }

  CountingForm form;
  form.ReadStoredProperties();
  form.SetPortText(device);
  form.show();
  // Activation stops the timers, so connect once it has happened (or after a
  // second when no window manager activates anything).
  QElapsedTimer activation;
  activation.start();
  while (!form.isActiveWindow() && activation.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  form.acConnectExecute();
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(device));
    return 1;
  }

  // A second to settle, then the measured span.
  double cpuStart = 0;
  long long framesStart = 0;
  long long missingStart = 0;
  int32_t receivedStart = 0;
  QElapsedTimer wall;
  QTimer::singleShot(1000, Qt::PreciseTimer, &form, [&] {
    cpuStart = CpuSeconds();
    framesStart = form.frames;
    missingStart = form.missing;
    receivedStart = form.link().MsgsReceived;
    wall.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &form, [&] {
      const double cpu = CpuSeconds() - cpuStart;
      const double span = static_cast<double>(wall.elapsed()) / 1000.0;
      const long long frames = form.frames - framesStart;
      const FramePump* pump = form.session().pump();
      std::printf(
          "seconds=%.2f cpu_seconds=%.3f cpu_percent=%.2f received=%d frames_per_s=%.0f "
          "missing=%lld invalid=%llu sent=%d connected=%d points=%zu\n",
          span, cpu, 100.0 * cpu / span, form.link().MsgsReceived - receivedStart,
          static_cast<double>(frames) / span, form.missing - missingStart,
          static_cast<unsigned long long>(pump != nullptr ? pump->counts().invalid : 0),
          form.link().MsgsSent, form.link().PortConnected ? 1 : 0,
          form.tiltChart().points().size());
      std::fflush(stdout);
      form.acDisconnectExecute();
      QApplication::quit();
    });
  });
  const int rc = QApplication::exec();
  if (master >= 0) ::close(master);
  return rc;
}
