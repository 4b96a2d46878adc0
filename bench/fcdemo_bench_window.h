// Shows an fcdemo window and connects it to a device, as the user would.
#pragma once

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "fcdemo_main.h"

// False (with a line on stderr) when the port did not open.
inline bool ShowAndConnect(TForm1& form, const QString& device) {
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
  form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  while (form.Settling()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(device));
    return false;
  }
  return true;
}
