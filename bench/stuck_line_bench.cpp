// How long a window's event loop is blocked while the far end of its line
// reads nothing: the window is connected to one side of a pseudo-terminal
// whose other side is never read, so the line's buffer fills and stays full.
// A 10 ms timer measures from inside how late the loop runs it; the longest
// lateness and the frames the window handed to the driver are printed.
//
//   stuck_line_bench_fcdemo|stuck_line_bench_gimcal [--seconds N]
//
// Built once per window (STUCK_LINE_GIMCAL picks gimcal); only the public
// window interface is used, so the same file also measures older builds.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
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
#else
  TForm1 form;
  const char* tool = "fcdemo";
#endif
  form.SetPortText(QString::fromLatin1(name));
  form.show();
  form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  // Past any settle time, before measuring.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) QApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", name);
    return 1;
  }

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
    longest = std::max(longest, late);
    last = now;
  });
  tick.start();
  QTimer::singleShot(seconds * 1000, &app, [&] {
    tick.stop();
    std::sort(lateness.begin(), lateness.end());
    const qint64 p99 = lateness.empty() ? 0 : lateness[lateness.size() * 99 / 100];
    std::printf(
        "%s: %d s stuck line: longest event-loop block %lld ms, 99th percentile %lld ms, "
        "%zu ticks, frames handed to the driver %lld, still connected %d\n",
        tool, seconds, static_cast<long long>(longest), static_cast<long long>(p99),
        lateness.size(), static_cast<long long>(form.link().MsgsSent),
        form.link().PortConnected ? 1 : 0);
    std::fflush(stdout);
    app.quit();
  });
  const int rc = app.exec();
  ::close(master);
  return rc;
}
