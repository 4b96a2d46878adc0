// Takes the picture of the fcdemo window for the documentation: connects to a
// device (gimbal-sim), moves the controls through a few positions so the
// charts have something to show, and saves the window as a PNG. With
// --readout the charts are paused and show markers A and B and the readout
// under a mouse over the middle chart.
//
//   fcdemo_screenshot --device PATH [--seconds N] --out FILE.png [--readout]
#include <QApplication>
#include <QDial>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <cstdio>

#include "bench_window.h"
#include "chart_plot.h"
#include "fcdemo_main.h"
#include "fcdemo_texts.h"
#include "link_load.h"

int main(int argc, char* argv[]) {
  PrepareBenchEnvironment();  // the picture shows a first start, not the user's settings
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(fcdemo_text::kApplicationTitle));

  QStringList arguments = QApplication::arguments();
  const bool readout = arguments.removeAll(QStringLiteral("--readout")) > 0;
  const std::optional<ScreenshotOptions> options =
      ParseScreenshotOptions(arguments, "fcdemo_screenshot", 12, 2);
  if (!options) return 2;
  const QString& device = options->device;
  const QString& out = options->out;
  const double seconds = options->seconds;

  TForm1 form;
  if (!ShowAndConnect(form, device)) return 1;

  auto* tilt = form.findChild<QSlider*>(QStringLiteral("tbTiltControl"));
  auto* knob = form.findChild<QDial*>(QStringLiteral("knPanControl"));
  auto* panControllable = form.findChild<QRadioButton*>(QStringLiteral("rbPanP"));
  // Positions spread over the run: the head swings in tilt and pan.
  const int steps[][2] = {{2900, 1024}, {1500, 3000}, {3300, 2048}, {2200, 1400}};
  const int stepMs = static_cast<int>(seconds * 1000 / 5);
  panControllable->setChecked(true);
  for (int i = 0; i < 4; ++i) {
    QTimer::singleShot(stepMs * (i + 1) - stepMs / 2, &form, [=] {
      tilt->setValue(steps[i][0]);
      knob->setValue(steps[i][1]);
    });
  }
  int rc = 0;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &form, [&] {
    if (readout) {
      ChartExplorer& charts = form.chartExplorer();
      charts.Pause();
      const LiveLineChart* middle = &form.panChart();
      QCustomPlot& plot = middle->plot();
      const QRect area = plot.axisRect()->rect();
      charts.PlaceMarker(*middle, area.left() + area.width() * 0.35);
      charts.PlaceMarker(*middle, area.left() + area.width() * 0.8);
      const QPointF mouse(area.left() + area.width() * 0.6, area.center().y());
      QMouseEvent move(QEvent::MouseMove, mouse, plot.mapToGlobal(mouse), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&plot, &move);
    }
    if (!form.grab().save(out)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
      rc = 1;
    }
    QApplication::quit();
  });
  QApplication::exec();
  return rc;
}
