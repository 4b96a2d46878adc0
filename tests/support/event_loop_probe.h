// Whether a window answers while something streams at it: every 50 ms a
// queued call is posted, and the longest wait from posting to running is
// kept. A window that blocks its thread (in a send, a sleep) shows up here.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

class EventLoopProbe {
 public:
  EventLoopProbe() {
    clock_.start();
    post_.setInterval(50);
    QObject::connect(&post_, &QTimer::timeout, &context_, [this] {
      const qint64 posted = clock_.elapsed();
      QTimer::singleShot(0, &context_, [this, posted] {
        longest_ = std::max(longest_, clock_.elapsed() - posted);
      });
    });
    post_.start();
  }
  qint64 longestMs() const { return longest_; }

 private:
  QObject context_;
  QElapsedTimer clock_;
  QTimer post_;
  qint64 longest_ = 0;
};
