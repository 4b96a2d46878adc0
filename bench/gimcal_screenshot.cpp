// Takes the pictures of the gimcal window for the documentation: connects to a
// device (gimbal-sim), asks for the software versions, waits for the reports
// and saves the window as a PNG. With --guided the guided calibration is
// opened beside it and run through its first steps instead, and the picture
// shows both windows side by side.
//
//   gimcal_screenshot --device PATH --out FILE.png [--seconds N] [--guided]
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "bench_window.h"
#include "calibration_window.h"
#include "gimcal_main.h"
#include "gimcal_texts.h"
#include "link_load.h"

namespace {

// Opens the guided calibration and presses through the versions and the four
// erases, each sent and answered, then sends the yaw encoder calibration so it
// reports while the picture is taken (six seconds in all).
CalibrationWindow* RunGuidedSteps(TForm1& form) {
  form.findChild<QPushButton*>(QStringLiteral("btnGuided"))->click();
  auto* window = form.findChild<CalibrationWindow*>();
  const auto press = [window](const char* name) {
    window->findChild<QPushButton*>(QLatin1String(name))->click();
  };
  int at = 300;
  for (int step = 0; step < 5; ++step) {
    QTimer::singleShot(at, window, [press] { press("btnSendStep"); });
    QTimer::singleShot(at + 700, window, [press] { press("btnNextStep"); });
    at += 800;
  }
  QTimer::singleShot(at, window, [press] { press("btnSendStep"); });
  return window;
}

QPixmap SideBySide(const QPixmap& left, const QPixmap& right) {
  QPixmap both(left.width() + 12 + right.width(), qMax(left.height(), right.height()));
  both.fill(Qt::white);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, left);
  painter.drawPixmap(left.width() + 12, 0, right);
  painter.end();
  return both;
}

}  // namespace

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();
  // The run's logs and reports go to a scratch folder, not the user's.
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QLatin1String(gimcal_texts::kApplicationTitle));

  QStringList arguments = QApplication::arguments();
  const bool guided = arguments.removeAll(QStringLiteral("--guided")) > 0;
  const std::optional<ScreenshotOptions> options = ParseScreenshotOptions(
      arguments, "gimcal_screenshot [--guided]", guided ? 7 : 5, guided ? 6 : 3);
  if (!options) return 2;

  TForm1 form({QStringLiteral("gimcal")});
  if (!ShowAndConnect(form, options->device)) return 1;
  CalibrationWindow* guidedWindow = nullptr;
  if (guided) {
    guidedWindow = RunGuidedSteps(form);
  } else {
    // The periodic request fills the table after 2 s; the versions go to the log.
    QTimer::singleShot(500, &form, [&form] {
      form.findChild<QPushButton*>(QStringLiteral("btnVersion"))->click();
    });
  }
  int rc = 0;
  QTimer::singleShot(static_cast<int>(options->seconds * 1000), &form, [&] {
    const QPixmap picture =
        guidedWindow != nullptr ? SideBySide(form.grab(), guidedWindow->grab()) : form.grab();
    if (!picture.save(options->out)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(options->out));
      rc = 1;
    }
    QApplication::quit();
  });
  QApplication::exec();
  return rc;
}
