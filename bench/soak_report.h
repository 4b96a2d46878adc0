// What the soak harnesses share: a line of the window's counters every ten
// seconds and at the end, then a hard exit.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

struct SoakCounts {
  uint64_t received = 0;  // the window's "R:" counter
  uint64_t invalid = 0;   // frames the window's decoder rejected
  uint64_t missing = 0;   // gaps in the sender's 8-bit numbering of valid frames
  uint64_t sent = 0;      // the window's "S:" counter
};

// Then prints "soak t=SECONDS received=.. invalid=.. missing=.. sent=.." every ten
// seconds and once more after `seconds`, then leaves at once: a Disconnect
// would offer the recording in a save dialog that nobody is there to answer.
// Call once connected: says "soak connected" first.
inline void RunSoakReports(QObject* owner, double seconds, std::function<SoakCounts()> counts) {
  std::printf("soak connected\n");
  std::fflush(stdout);
  static QElapsedTimer clock;
  clock.start();
  auto print = [counts] {
    const SoakCounts c = counts();
    std::printf(
        "soak t=%.1f received=%llu invalid=%llu missing=%llu sent=%llu\n",
        static_cast<double>(clock.elapsed()) / 1000.0, static_cast<unsigned long long>(c.received),
        static_cast<unsigned long long>(c.invalid), static_cast<unsigned long long>(c.missing),
        static_cast<unsigned long long>(c.sent));
    std::fflush(stdout);
  };
  auto* every = new QTimer(owner);
  QObject::connect(every, &QTimer::timeout, owner, print);
  every->start(10000);
  QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, owner, [print] {
    print();
    std::_Exit(0);
  });
}
