// Takes the picture of the gimcal window for the documentation: connects to a
// device (gimbal-sim), asks for the software versions, waits for the reports
// and saves the window as a PNG.
//
//   gimcal_screenshot --device PATH --out FILE.png [--seconds N]
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "link_load.h"

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(gimcal_texts::kApplicationTitle));

  QString device;
  QString out;
  double seconds = 5;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--device")) device = args[i + 1];
    if (args[i] == QLatin1String("--out")) out = args[i + 1];
    if (args[i] == QLatin1String("--seconds")) seconds = args[i + 1].toDouble();
  }
  if (device.isEmpty() || out.isEmpty() || seconds < 3) {
    std::fprintf(stderr, "usage: gimcal_screenshot --device PATH --out FILE.png [--seconds N]\n");
    return 2;
  }

  TForm1 form({QStringLiteral("gimcal")});
  form.ReadStoredProperties();
  form.SetPortText(device);
  form.show();
  form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  while (form.Settling()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(device));
    return 1;
  }
  // The periodic request fills the table after 2 s; the versions go to the log.
  QTimer::singleShot(
      500, &form, [&form] { form.findChild<QPushButton*>(QStringLiteral("btnVersion"))->click(); });
  int rc = 0;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &form, [&] {
    if (!form.grab().save(out)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
      rc = 1;
    }
    QApplication::quit();
  });
  QApplication::exec();
  return rc;
}
