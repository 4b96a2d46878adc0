// A live chart that only gained points paints just its newest columns and its
// statistics again; what is on the screen then must be what a whole replot
// draws, pixel for pixel, while following, zoomed or paused.
#include "live_chart.h"

#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <memory>

#include "chart_plot.h"

namespace {

// The regions the plot is asked to paint.
class PaintRecorder : public QObject {
 public:
  QRegion painted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return QObject::eventFilter(watched, event);
  }
};

// Where two pictures of the same size differ, for the failure message.
QString Differences(const QImage& a, const QImage& b) {
  QRect box;
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      ++count;
      box |= QRect(x, y, 1, 1);
    }
  }
  return QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
      .arg(count)
      .arg(box.x())
      .arg(box.y())
      .arg(box.width())
      .arg(box.height());
}

}  // namespace

class LiveChartTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void newPointsRepaintOnlyTheNewestColumns_data();
  void newPointsRepaintOnlyTheNewestColumns();
  void overlayShownRepaintsTheLine();

 private:
  void Feed(int count);
  // Lets the queued replots and paints happen.
  static void Settle();
  // The plot as the screen shows it now, and after a whole replot.
  QImage Shown() const;
  QImage Replotted() const;

  std::unique_ptr<QWidget> host_;
  ChartPlot* plot_ = nullptr;
  std::unique_ptr<LiveLineChart> chart_;
  PaintRecorder recorder_;
  int fed_ = 0;
  int pointsPerPeriod_ = 100;
};

void LiveChartTest::init() {
  host_ = std::make_unique<QWidget>();
  host_->resize(600, 240);
  plot_ = new ChartPlot(host_.get());
  plot_->setGeometry(10, 10, 536, 207);
  chart_ = std::make_unique<LiveLineChart>(*plot_, QStringLiteral("Tilt"), QColor(0x80, 0x00, 0x80),
                                           QStringLiteral("tilt"));
  chart_->SetStatisticsSource([](const LiveLineChart& c) {
    return QStringLiteral("points %1").arg(c.points().StatisticsOf(c.xLow(), c.xHigh()).count);
  });
  host_->show();
  QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  plot_->installEventFilter(&recorder_);
  fed_ = 0;
}

void LiveChartTest::cleanup() {
  chart_.reset();
  host_.reset();
}

void LiveChartTest::Feed(int count) {
  for (int n = 0; n < count; ++n, ++fed_) {
    // Whole periods fill the y range at once, so only x grows.
    const double phase = 2 * M_PI * fed_ / pointsPerPeriod_;
    chart_->Append(fed_, static_cast<float>(10 * std::sin(phase) + (fed_ % 7) * 0.3),
                   fed_ / 1000.0);
  }
  chart_->Redraw();
}

void LiveChartTest::Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(10);
  }
}

// From the screen's copy of the window, not a fresh rendering of the widget.
QImage LiveChartTest::Shown() const {
  const QPoint at = plot_->mapTo(host_.get(), QPoint(0, 0));
  return host_->screen()
      ->grabWindow(host_->winId(), at.x(), at.y(), plot_->width(), plot_->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QImage LiveChartTest::Replotted() const {
  plot_->replot(QCustomPlot::rpImmediateRefresh);
  Settle();
  return Shown();
}

void LiveChartTest::newPointsRepaintOnlyTheNewestColumns_data() {
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("then");
  QTest::addColumn<int>("period");
  QTest::addColumn<double>("viewLow");  // NaN: following
  QTest::addColumn<double>("viewHigh");
  QTest::addColumn<bool>("lineChanges");
  const double follow = std::nan("");
  QTest::newRow("following, points wider than a column")
      << 40 << 3 << 20 << follow << follow << true;
  QTest::newRow("following, many points per column")
      << 20000 << 1500 << 700 << follow << follow << true;
  QTest::newRow("following, beyond the recent points")
      << 120000 << 1500 << 5000 << follow << follow << true;
  QTest::newRow("zoomed on the newest points") << 5000 << 200 << 300 << 4800.0 << 5600.0 << true;
  QTest::newRow("paused on older points") << 5000 << 500 << 300 << 1000.0 << 3000.0 << false;
}

void LiveChartTest::newPointsRepaintOnlyTheNewestColumns() {
  QFETCH(int, first);
  QFETCH(int, then);
  QFETCH(int, period);
  QFETCH(double, viewLow);
  QFETCH(double, viewHigh);
  QFETCH(bool, lineChanges);
  pointsPerPeriod_ = period;
  Feed(first);
  if (!std::isnan(viewLow)) chart_->ShowXRange(viewLow, viewHigh);
  Settle();
  // The first drawing after the axes moved reduces the line for the width
  // they left it.
  Feed(1);
  Settle();
  const double lowBefore = chart_->xLow();
  const double highBefore = chart_->xHigh();
  const QRect lineArea = plot_->axisRect()->rect();
  const double newestBefore = plot_->xAxis->coordToPixel(fed_ - 1);

  recorder_.painted = QRegion();
  Feed(then);
  Settle();
  // The axes stayed, so this was a drawing of new points only.
  QCOMPARE(chart_->xLow(), lowBefore);
  QCOMPARE(chart_->xHigh(), highBefore);
  const QRegion lineRepainted = recorder_.painted & lineArea;
  QCOMPARE(!lineRepainted.isEmpty(), lineChanges);
  // The older part of the line was left as it was.
  const QPoint olderLine(
      static_cast<int>(lineArea.left() + std::min<double>(newestBefore, lineArea.right())) / 2,
      lineArea.center().y());
  QVERIFY2(
      !recorder_.painted.contains(olderLine),
      qPrintable(QStringLiteral("repainted from x = %1").arg(lineRepainted.boundingRect().left())));

  const QImage shown = Shown();
  const QImage replotted = Replotted();
  QCOMPARE(shown.size(), replotted.size());
  if (shown != replotted) {
    shown.save(QStringLiteral("live_chart_shown.png"));
    replotted.save(QStringLiteral("live_chart_replotted.png"));
    QFAIL(qPrintable(QStringLiteral("the chart differs from a whole replot: %1 "
                                    "(live_chart_shown.png, live_chart_replotted.png)")
                         .arg(Differences(shown, replotted))));
  }
}

// With the cursor's readout over the line the whole layer is drawn again, so
// the readout stays on top of the new points.
void LiveChartTest::overlayShownRepaintsTheLine() {
  pointsPerPeriod_ = 50;
  Feed(1000);
  Settle();
  Feed(1);
  Settle();
  chart_->ShowCursor(500.0, QStringLiteral("readout"));
  Settle();
  recorder_.painted = QRegion();
  Feed(50);
  Settle();
  QVERIFY(recorder_.painted.contains(plot_->axisRect()->rect()));
  QCOMPARE(Shown(), Replotted());
}

QTEST_MAIN(LiveChartTest)
#include "live_chart_test.moc"
