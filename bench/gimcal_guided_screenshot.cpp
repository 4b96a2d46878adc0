// Takes the picture of the guided calibration for the documentation: gimcal
// on a device (gimbal-sim), the procedure opened beside it and run through its
// first steps, then both windows side by side in one PNG.
//
//   gimcal_guided_screenshot --device PATH --out FILE.png [--seconds N]
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "calibration_window.h"
#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "link_load.h"

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();
  // The run's report goes to a scratch folder, not the user's reports.
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(gimcal_texts::kApplicationTitle));

  const std::optional<ScreenshotOptions> options =
      ParseScreenshotOptions(QApplication::arguments(), "gimcal_guided_screenshot", 7, 6);
  if (!options) return 2;

  TForm1 form({QStringLiteral("gimcal")});
  form.ReadStoredProperties();
  form.SetPortText(options->device);
  form.show();
  form.findChild<QAction*>(QStringLiteral("acConnect"))->trigger();
  while (form.Settling()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!form.link().PortConnected) {
    std::fprintf(stderr, "cannot connect to %s\n", qPrintable(options->device));
    return 1;
  }
  form.findChild<QPushButton*>(QStringLiteral("btnGuided"))->click();
  auto* window = form.findChild<CalibrationWindow*>();
  const auto press = [window](const char* name) {
    window->findChild<QPushButton*>(QLatin1String(name))->click();
  };
  // Versions and the four erases, each sent and answered, then the yaw
  // encoder calibration while it reports.
  int at = 300;
  for (int step = 0; step < 5; ++step) {
    QTimer::singleShot(at, window, [press] { press("btnSendStep"); });
    QTimer::singleShot(at + 700, window, [press] { press("btnNextStep"); });
    at += 800;
  }
  QTimer::singleShot(at, window, [press] { press("btnSendStep"); });

  int rc = 0;
  QTimer::singleShot(static_cast<int>(options->seconds * 1000), &form, [&] {
    const QPixmap main = form.grab();
    const QPixmap guided = window->grab();
    QPixmap both(main.width() + 12 + guided.width(), qMax(main.height(), guided.height()));
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, main);
    painter.drawPixmap(main.width() + 12, 0, guided);
    painter.end();
    if (!both.save(options->out)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(options->out));
      rc = 1;
    }
    QApplication::quit();
  });
  QApplication::exec();
  return rc;
}
