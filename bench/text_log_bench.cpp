// gimcal's text log under a gimbal that reports text without pause: lines of
// 600 characters appended as fast as the box takes them, with the window's
// events handled between batches. Prints the resident memory (VmRSS) every
// 100,000 lines; it stays flat once the box holds its last 10,000 lines,
// while the spool file on disk takes every line.
//
//   text_log_bench [--lines N]        (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "text_log.h"

namespace {
long RssKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}
}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  long lines = 1'000'000;
  if (argc == 3 && std::strcmp(argv[1], "--lines") == 0) lines = std::strtol(argv[2], nullptr, 10);
  QTemporaryDir spool;
  TextLog log;
  log.SetSpoolFolder(spool.path().toStdString());
  log.resize(268, 362);
  log.show();
  const QString text = QString(600, QLatin1Char('x'));
  QElapsedTimer took;
  took.start();
  for (long i = 1; i <= lines; ++i) {
    log.AppendLine(QString::number(i) + text);
    if (i % 1000 == 0) QApplication::processEvents();
    if (i % 100'000 == 0) {
      std::printf("%ld lines, %.1f s: VmRSS %ld kB, shown %d lines\n", i, took.elapsed() / 1000.0,
                  RssKb(), log.LineCount());
      std::fflush(stdout);
    }
  }
  return 0;
}
