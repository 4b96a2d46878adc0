// How long a window's event loop is blocked while the far end of its line
// reads nothing: the window is connected to one side of a pseudo-terminal
// whose other side is never read, so the line's buffer fills and stays full.
// The line holds only some 20 KB, which the windows' own sending would take
// minutes to fill, so the window's heartbeat handler is first run back to back
// until a frame no longer goes out: from then on the line is full. Then a 10
// ms timer measures from inside how late the loop runs it; the longest
// lateness and the frames the window handed to the driver are printed.
//
//   stuck_line_bench_fcdemo|stuck_line_bench_gimcal [--seconds N] [--idle]
//
// --idle measures the same window left unconnected: what the machine's load
// alone makes the timer late by, to set the figures against.
//
// Built once per window (STUCK_LINE_GIMCAL picks gimcal); only the public
// window interface is used, so the same file also measures older builds.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#ifdef STUCK_LINE_GIMCAL
#include "gimcal_main.h"
#else
#include "fcdemo_main.h"
#endif

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  int seconds = 30;
  const QStringList args = QApplication::arguments();
  const qsizetype at = args.indexOf(QStringLiteral("--seconds"));
  if (at >= 0 && at + 1 < args.size()) seconds = args.at(at + 1).toInt();
  const bool idle = args.contains(QStringLiteral("--idle"));

  int master = -1;
  int slave = -1;
  char name[128] = {};
  if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  termios tio{};
  ::tcgetattr(slave, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(slave, TCSANOW, &tio);
  ::close(slave);  // the window opens it by name; master stays open, unread

#ifdef STUCK_LINE_GIMCAL
  TForm1 form({QStringLiteral("gimcal")});
  const char* tool = "gimcal";
  const char* heartbeatTimer = "timerK75Heartbeat";
#else
  TForm1 form;
  const char* tool = "fcdemo";
  const char* heartbeatTimer = "timerFCHeartbeat";
#endif
  form.SetPortText(QString::fromLatin1(name));
  form.show();
  // Activation stops the timers, so connect once it has happened (or after a
  // second when no window manager activates anything).
  QElapsedTimer activation;
  activation.start();
  while (!form.isActiveWindow() && activation.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!idle) form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  // Past any settle time, before measuring.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!idle && !form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", name);
    return 1;
  }

  auto* heartbeat = form.findChild<QTimer*>(QLatin1String(heartbeatTimer));
  if (heartbeat == nullptr) return 1;
  int filled = 0;
  for (; !idle && filled < 100000; ++filled) {
    const auto sent = form.link().MsgsSent;
    // timeout() is a private signal; the meta-object can still emit it.
    QMetaObject::invokeMethod(heartbeat, "timeout", Qt::DirectConnection);
    if (form.link().MsgsSent == sent) break;
  }
  if (!idle) std::fprintf(stderr, "%s: line full after %d extra heartbeats\n", tool, filled);

  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.elapsed();
  qint64 longest = 0;
  std::vector<qint64> lateness;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    const qint64 late = std::max<qint64>(0, now - last - 10);
    lateness.push_back(late);
    if (late >= 50 && qEnvironmentVariableIsSet("STUCK_LINE_TRACE")) {
      std::fprintf(stderr, "late %lld ms at %lld ms\n", static_cast<long long>(late),
                   static_cast<long long>(now));
    }
    longest = std::max(longest, late);
    last = now;
  });
  tick.start();
  QTimer::singleShot(seconds * 1000, &app, [&] {
    tick.stop();
    std::sort(lateness.begin(), lateness.end());
    const qint64 p99 = lateness.empty() ? 0 : lateness[lateness.size() * 99 / 100];
    std::printf(
        "%s: %d s %s: longest event-loop block %lld ms, 99th percentile %lld ms, "
        "%zu ticks, frames handed to the driver %lld, still connected %d\n",
        tool, seconds, idle ? "unconnected" : "stuck line", static_cast<long long>(longest),
        static_cast<long long>(p99), lateness.size(), static_cast<long long>(form.link().MsgsSent),
        form.link().PortConnected ? 1 : 0);
    std::fflush(stdout);
    app.quit();
  });
  const int rc = app.exec();
  ::close(master);
  return rc;
}
