// Shows a tool window (fcdemo's or gimcal's) and connects it to a device, as
// the user would.
#pragma once

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <cstdio>

// False (with a line on stderr) when the port did not open.
template <typename Form>
bool ShowAndConnect(Form& form, const QString& device) {
  form.ReadStoredProperties();
  form.SetPortText(device);
  form.show();
  // Activation stops the timers and scans the ports, so connect once it has
  // happened (or after a second when no window manager activates anything).
  QElapsedTimer activation;
  activation.start();
  while (!form.isActiveWindow() && activation.elapsed() < 1000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  form.template findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  while (form.Settling()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(device));
    return false;
  }
  return true;
}
