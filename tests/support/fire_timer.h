// Runs a window's timer handler now, as if the timer had run out, without
// reaching into the window: the timer is found by its object name.
#pragma once

#include <QMetaObject>
#include <QTimer>

inline void FireTimer(QTimer* timer) {
  // timeout() is a private signal; the meta-object can still emit it.
  QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}
