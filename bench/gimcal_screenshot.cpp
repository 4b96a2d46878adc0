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

  const std::optional<ScreenshotOptions> options =
      ParseScreenshotOptions(QApplication::arguments(), "gimcal_screenshot", 5, 3);
  if (!options) return 2;
  const QString& device = options->device;
  const QString& out = options->out;
  const double seconds = options->seconds;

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
