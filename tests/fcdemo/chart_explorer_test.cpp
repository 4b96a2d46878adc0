// Exploring the three charts with the mouse and the context menu: they zoom
// and pan together, keep taking data while paused, go back to following the
// newest data, read out the values under the mouse, take markers, show the
// statistics of what is in view, switch x to seconds, export the visible
// range and save their picture.
#include "chart_explorer.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "chart_plot.h"
#include "form_under_test.h"
#include "live_chart.h"
#include "offer_queue.h"

class ChartExplorerTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void wheel_zoomsAllChartsAndPauses_data();
  void wheel_zoomsAllChartsAndPauses();
  void drag_pansAllCharts();
  void doubleClick_followsAgain();
  void pause_keepsRangeWhileDataArrives();
  void showAll_spansTheHistory();
  void picture_hasTheChartsSize();
  void savePicture_goesThroughTheSaveDialog();
  void readout_followsTheMouseOnAllCharts_data();
  void readout_followsTheMouseOnAllCharts();
  void readout_goesWhenTheMouseLeaves();
  void markers_clickAThenB_escapeClears();
  void markers_doubleClickSetsNone();
  void markers_keysSetAAndBAtTheCursor();
  void statistics_ofWhatIsInView();
  void statistics_whileStreamingCatchUp();
  void seconds_axisKeepsThePausedPoints();
  void export_writesTheVisibleRange();
  void redraw_oneTimerForAllCharts();

 private:
  // Appends to all charts, and draws them at once unless told not to.
  void Feed(int count, bool drawNow = true);
  QCustomPlot& Plot(int i) { return *plots_[i]; }
  LiveLineChart& Chart(int i) { return *charts_[i]; }
  // The same x range on all three charts.
  bool RangesAgree() const;
  // All charts paused on this x range.
  void View(double low, double high);

  std::unique_ptr<QWidget> host_;
  ChartPlot* plots_[3] = {};
  std::unique_ptr<LiveLineChart> charts_[3];
  std::unique_ptr<ChartExplorer> explorer_;
  int fed_ = 0;
};

void ChartExplorerTest::init() {
  host_ = std::make_unique<QWidget>();
  host_->resize(830, 640);
  const char* titles[] = {"Tilt", "Pan", "Roll"};
  std::vector<LiveLineChart*> charts;
  for (int i = 0; i < 3; ++i) {
    // As in the window: stacked with one pixel of overlap.
    plots_[i] = new ChartPlot(host_.get());
    plots_[i]->setGeometry(288, 8 + 200 * i, 536, 207);
    charts_[i] = std::make_unique<LiveLineChart>(*plots_[i], QString::fromUtf8(titles[i]),
                                                 Qt::darkGreen, QStringLiteral("line"));
    charts.push_back(charts_[i].get());
  }
  explorer_ = std::make_unique<ChartExplorer>(charts, nullptr);
  host_->show();
  QVERIFY(QTest::qWaitForWindowExposed(host_.get()));
  fed_ = 0;
  Feed(10000);
}

void ChartExplorerTest::cleanup() {
  explorer_.reset();
  for (auto& chart : charts_) chart.reset();
  host_.reset();
}

void ChartExplorerTest::Feed(int count, bool drawNow) {
  for (int n = 0; n < count; ++n, ++fed_) {
    // A report every millisecond; the charts' values differ by a fixed offset.
    for (int i = 0; i < 3; ++i)
      charts_[i]->Append(fed_, static_cast<float>(fed_ % 100 + 1000 * i), fed_ / 1000.0);
  }
  if (drawNow) explorer_->RedrawNow();
}

void ChartExplorerTest::View(double low, double high) {
  for (auto& chart : charts_) chart->ShowXRange(low, high);
  explorer_->Pause();
}

bool ChartExplorerTest::RangesAgree() const {
  for (int i = 1; i < 3; ++i) {
    if (charts_[i]->xLow() != charts_[0]->xLow() || charts_[i]->xHigh() != charts_[0]->xHigh())
      return false;
  }
  return true;
}

void ChartExplorerTest::wheel_zoomsAllChartsAndPauses_data() {
  QTest::addColumn<int>("steps");  // positive: away from the user, zooms in
  QTest::newRow("in") << 2;
  QTest::newRow("out") << -2;
}

void ChartExplorerTest::wheel_zoomsAllChartsAndPauses() {
  QFETCH(int, steps);
  QVERIFY(explorer_->following());
  const double span = Chart(1).xHigh() - Chart(1).xLow();
  const QPointF centre = Plot(1).axisRect()->center();
  QWheelEvent wheel(centre, Plot(1).mapToGlobal(centre), QPoint(), QPoint(0, 120 * steps),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&Plot(1), &wheel);
  const double zoomed = Chart(1).xHigh() - Chart(1).xLow();
  QVERIFY(steps > 0 ? zoomed < span * 0.9 : zoomed > span * 1.1);
  QVERIFY(!explorer_->following());
  QVERIFY(RangesAgree());
  // The zoomed view is drawn from the history anew, to its own width.
  QVERIFY(Plot(0).graph(0)->dataCount() > 0);
}

void ChartExplorerTest::drag_pansAllCharts() {
  const double low = Chart(0).xLow(), high = Chart(0).xHigh();
  const QPoint start = Plot(0).axisRect()->center();
  QTest::mousePress(&Plot(0), Qt::LeftButton, {}, start);
  QTest::mouseMove(&Plot(0), start + QPoint(100, 0));
  QTest::mouseRelease(&Plot(0), Qt::LeftButton, {}, start + QPoint(100, 0));
  // Dragged to the right: earlier frames come into view, the span stays.
  QVERIFY(Chart(0).xLow() < low - 1);
  QCOMPARE(Chart(0).xHigh() - Chart(0).xLow(), high - low);
  QVERIFY(!explorer_->following());
  QVERIFY(RangesAgree());
}

void ChartExplorerTest::doubleClick_followsAgain() {
  explorer_->Pause();
  Chart(2).ShowXRange(100, 200);
  Feed(5000);
  QCOMPARE(Chart(2).xHigh(), 200.0);
  QTest::mouseDClick(&Plot(2), Qt::LeftButton, {}, Plot(2).axisRect()->center());
  QVERIFY(explorer_->following());
  // Following holds all the data again, the newest included.
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(Chart(i).xLow(), 0.0);
    QVERIFY(Chart(i).xHigh() >= fed_ - 1);
  }
}

void ChartExplorerTest::pause_keepsRangeWhileDataArrives() {
  QVERIFY(explorer_->pauseAction()->isEnabled());
  QVERIFY(!explorer_->followAction()->isEnabled());
  explorer_->pauseAction()->trigger();
  QVERIFY(!explorer_->following());
  QVERIFY(explorer_->followAction()->isEnabled());
  const double high = Chart(0).xHigh();
  Feed(20000);  // far beyond the range shown
  QCOMPARE(Chart(0).xHigh(), high);
  QCOMPARE(Chart(0).points().size(), size_t(30000));
  explorer_->followAction()->trigger();
  QVERIFY(explorer_->following());
  QVERIFY(Chart(0).xHigh() >= 29999);
}

void ChartExplorerTest::showAll_spansTheHistory() {
  Chart(0).ShowXRange(10, 20);
  explorer_->showAllAction()->trigger();
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(Chart(i).xLow(), 0.0);
    QCOMPARE(Chart(i).xHigh(), 9999.0);
  }
  QVERIFY(!explorer_->following());
}

void ChartExplorerTest::picture_hasTheChartsSize() {
  const QImage picture = explorer_->Picture();
  QCOMPARE(picture.size(), QSize(536, 607));  // 8..615: three 207 px charts, overlapping
  // The line is in it, in the chart's colour.
  bool lineFound = false;
  for (int y = 0; y < picture.height() && !lineFound; ++y) {
    for (int x = 0; x < picture.width() && !lineFound; ++x)
      lineFound = QColor(picture.pixel(x, y)) == QColor(Qt::darkGreen);
  }
  QVERIFY(lineFound);
}

void ChartExplorerTest::savePicture_goesThroughTheSaveDialog() {
  QTemporaryDir dir;
  ScriptedSaveDialog dialog;
  const QString unwritable = dir.filePath(QStringLiteral("missing/charts.png"));
  const QString path = dir.filePath(QStringLiteral("charts.png"));
  dialog.answers = {unwritable, path};
  SaveDialogState state;
  QSignalSpy requested(explorer_.get(), &ChartExplorer::savePictureRequested);
  explorer_->savePictureAction()->trigger();
  QCOMPARE(requested.count(), 1);

  SaveChartPicture(host_.get(), dialog, state, *explorer_);
  // Offered with the Screenshot entry, asked again after the failed write.
  QCOMPARE(dialog.asked.size(), 2);
  QCOMPARE(dialog.asked[0].filterIndex, 3);
  QVERIFY(dialog.asked[0].fileName.endsWith(QStringLiteral(".png")));
  QCOMPARE(dialog.errors.size(), 1);
  QVERIFY(dialog.errors[0].contains(unwritable));
  QImage saved;
  QVERIFY(saved.load(path, "PNG"));
  QCOMPARE(saved.size(), QSize(536, 607));
  QCOMPARE(state.initialDir, dir.path());
}

namespace {

// Frame x carries x % 100 + 1000 * chart: the lowest and highest in a span.
std::pair<int, int> ExpectedRange(int from, int to, int chart) {
  int low = 1000000, high = -1;
  for (int x = from; x <= to; ++x) {
    low = std::min(low, x % 100 + 1000 * chart);
    high = std::max(high, x % 100 + 1000 * chart);
  }
  return {low, high};
}

void MoveMouse(QCustomPlot& plot, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, plot.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&plot, &move);
}

}  // namespace

void ChartExplorerTest::readout_followsTheMouseOnAllCharts_data() {
  QTest::addColumn<double>("span");  // frames in view
  QTest::newRow("a point per column") << 100.0;
  QTest::newRow("many points per column") << 9999.0;
}

void ChartExplorerTest::readout_followsTheMouseOnAllCharts() {
  QFETCH(double, span);
  View(9999 - span, 9999);
  const QPoint at = Plot(1).axisRect()->center();
  MoveMouse(Plot(1), at);
  QVERIFY(explorer_->cursorKey().has_value());
  const QRegularExpression point(QStringLiteral("^Frame (\\d+) · ([\\d.]+) s\n(\\w+) ([-\\d.]+)$"));
  const QRegularExpression column(QStringLiteral(
      "^Frames (\\d+)–(\\d+) · ([\\d.]+)–([\\d.]+) s\n(\\w+) min ([-\\d.]+) max ([-\\d.]+)$"));
  int frame = -1;
  for (int i = 0; i < 3; ++i) {
    const QString text = Chart(i).readoutText();
    if (span < 1000) {
      const QRegularExpressionMatch m = point.match(text);
      QVERIFY2(m.hasMatch(), qPrintable(text));
      const int x = m.captured(1).toInt();
      // The same frame on all three charts, near the mouse, with its value and time.
      if (frame < 0) frame = x;
      QCOMPARE(x, frame);
      QVERIFY(std::abs(x - explorer_->cursorKey().value()) <= 1);
      QCOMPARE(m.captured(2), QString::number(x / 1000.0, 'f', 3));
      QCOMPARE(m.captured(4).toDouble(), double(x % 100 + 1000 * i));
    } else {
      const QRegularExpressionMatch m = column.match(text);
      QVERIFY2(m.hasMatch(), qPrintable(text));
      const int from = m.captured(1).toInt(), to = m.captured(2).toInt();
      QVERIFY(to > from);
      QVERIFY(from <= explorer_->cursorKey().value() + 1 &&
              explorer_->cursorKey().value() <= to + 1);
      const auto [low, high] = ExpectedRange(from, to, i);
      QCOMPARE(m.captured(6).toDouble(), double(low));
      QCOMPARE(m.captured(7).toDouble(), double(high));
    }
  }
}

void ChartExplorerTest::readout_goesWhenTheMouseLeaves() {
  MoveMouse(Plot(0), Plot(0).axisRect()->center());
  QVERIFY(!Chart(2).readoutText().isEmpty());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&Plot(0), &leave);
  for (int i = 0; i < 3; ++i) QVERIFY(Chart(i).readoutText().isEmpty());
}

void ChartExplorerTest::markers_clickAThenB_escapeClears() {
  View(1000, 1200);
  const QRect r = Plot(0).axisRect()->rect();
  const QPoint a(r.left() + r.width() / 4, r.center().y());
  const QPoint b(r.left() + 3 * r.width() / 4, r.center().y());
  QTest::mouseClick(&Plot(0), Qt::LeftButton, {}, a);
  QVERIFY(explorer_->markers().a().has_value());
  QVERIFY(!explorer_->markers().b().has_value());
  QVERIFY(Chart(1).differenceText().isEmpty());
  QTest::mouseClick(&Plot(0), Qt::LeftButton, {}, b);
  QVERIFY(explorer_->markers().both());
  // A click does not move the view.
  QCOMPARE(Chart(0).xLow(), 1000.0);
  const int frameA = static_cast<int>(explorer_->markers().a()->x);
  const int frameB = static_cast<int>(explorer_->markers().b()->x);
  QVERIFY(std::abs(frameA - 1050) <= 2 && std::abs(frameB - 1150) <= 2);
  for (int i = 0; i < 3; ++i) {
    const int value = (frameB % 100) - (frameA % 100);
    QCOMPARE(Chart(i).differenceText(), QStringLiteral("B − A: %1 frames · %2 s · %3")
                                            .arg(frameB - frameA)
                                            .arg((frameB - frameA) / 1000.0, 0, 'f', 3)
                                            .arg((value >= 0 ? QStringLiteral("+") : QString()) +
                                                 QString::number(value, 'f', 2)));
  }
  QVERIFY(explorer_->clearMarkersAction()->isEnabled());
  QTest::keyClick(&Plot(0), Qt::Key_Escape);
  QVERIFY(!explorer_->markers().a().has_value());
  QVERIFY(Chart(2).differenceText().isEmpty());
}

void ChartExplorerTest::markers_doubleClickSetsNone() {
  const QPoint at = Plot(1).axisRect()->center();
  QTest::mouseDClick(&Plot(1), Qt::LeftButton, {}, at);
  QVERIFY(!explorer_->markers().a().has_value());
  QVERIFY(explorer_->following());
}

void ChartExplorerTest::markers_keysSetAAndBAtTheCursor() {
  View(0, 100);
  const QRect r = Plot(2).axisRect()->rect();
  Plot(2).setFocus();
  QTest::keyClick(&Plot(2), Qt::Key_A);  // no cursor yet: nothing
  QVERIFY(!explorer_->markers().a().has_value());
  MoveMouse(Plot(2), QPoint(r.left() + r.width() / 2, r.center().y()));
  QTest::keyClick(&Plot(2), Qt::Key_B);
  MoveMouse(Plot(2), QPoint(r.left() + r.width() / 10, r.center().y()));
  QTest::keyClick(&Plot(2), Qt::Key_A);
  QVERIFY(explorer_->markers().both());
  QVERIFY(std::abs(explorer_->markers().b()->x - 50) <= 1);
  QVERIFY(std::abs(explorer_->markers().a()->x - 10) <= 1);
  const int frames = static_cast<int>(explorer_->markers().b()->x - explorer_->markers().a()->x);
  QVERIFY(Chart(0).differenceText().startsWith(QStringLiteral("B − A: %1 frames").arg(frames)));
}

void ChartExplorerTest::statistics_ofWhatIsInView() {
  // Following: all 10,000 points, each chart its own values.
  QCOMPARE(Chart(0).statisticsText(),
           QStringLiteral("min 0.00  max 99.00  mean 49.50  p-p 99.00  points 10000"));
  QCOMPARE(Chart(2).statisticsText(),
           QStringLiteral("min 2000.00  max 2099.00  mean 2049.50  p-p 99.00  points 10000"));
  // Zoomed to frames 250..259.
  View(250, 259);
  QCOMPARE(Chart(0).statisticsText(),
           QStringLiteral("min 50.00  max 59.00  mean 54.50  p-p 9.00  points 10"));
  // Paused on a range the data grows into: the new points count.
  View(9990, 10019);
  QVERIFY(Chart(1).statisticsText().endsWith(QStringLiteral("points 10")));
  Feed(100);
  QVERIFY(Chart(1).statisticsText().endsWith(QStringLiteral("points 30")));
  View(20000, 20100);
  QCOMPARE(Chart(0).statisticsText(), QStringLiteral("no points in view"));
}

// While points stream in, the line is drawn ten times a second and the
// statistics twice; when the points stop, the statistics catch up on their own.
void ChartExplorerTest::statistics_whileStreamingCatchUp() {
  const QString before = Chart(0).statisticsText();
  QTest::qWait(ChartExplorer::kRedrawIntervalMs);
  Feed(100, false);
  explorer_->Redraw();
  QCOMPARE(Chart(0).series()->data()->size() > 0, true);
  QCOMPARE(Chart(0).points().size(), size_t(10100));
  QCOMPARE(Chart(0).statisticsText(), before);
  QTRY_VERIFY_WITH_TIMEOUT(Chart(0).statisticsText().endsWith(QStringLiteral("points 10100")),
                           2 * ChartExplorer::kStatisticsIntervalMs);
  QVERIFY(Chart(2).statisticsText().endsWith(QStringLiteral("points 10100")));
}

void ChartExplorerTest::seconds_axisKeepsThePausedPoints() {
  View(1000, 2000);
  explorer_->secondsAction()->trigger();
  QCOMPARE(explorer_->axis(), ChartHistory::Axis::kSeconds);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(Chart(i).axis(), ChartHistory::Axis::kSeconds);
    QCOMPARE(Chart(i).xLow(), 1.0);
    QCOMPARE(Chart(i).xHigh(), 2.0);
  }
  Plot(0).replot();
  QVERIFY(Plot(0).xAxis->tickVectorLabels().first().endsWith(QStringLiteral(" s")));
  // The readout names the frames and their seconds whichever axis is shown.
  MoveMouse(Plot(0),
            QPoint(qRound(Plot(0).xAxis->coordToPixel(1.5)), Plot(0).axisRect()->center().y()));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Frames? (\\d+)(?:–\\d+)? · ([\\d.]+)"))
          .match(Chart(0).readoutText());
  QVERIFY2(m.hasMatch(), qPrintable(Chart(0).readoutText()));
  QVERIFY(std::abs(m.captured(1).toInt() - 1500) <= 3);
  QCOMPARE(m.captured(2), QString::number(m.captured(1).toInt() / 1000.0, 'f', 3));
  explorer_->secondsAction()->trigger();
  QCOMPARE(explorer_->axis(), ChartHistory::Axis::kFrames);
  QCOMPARE(Chart(1).xLow(), 1000.0);
  QCOMPARE(Chart(1).xHigh(), 2000.0);
  // Following, the axis spans the seconds of the whole history.
  explorer_->Follow();
  explorer_->SetAxis(ChartHistory::Axis::kSeconds);
  QCOMPARE(Chart(2).xLow(), 0.0);
  QVERIFY(Chart(2).xHigh() >= 9.999);
  QVERIFY(Chart(2).xHigh() < 20);
}

void ChartExplorerTest::export_writesTheVisibleRange() {
  QTemporaryDir dir;
  ScriptedSaveDialog dialog;
  const QString path = dir.filePath(QStringLiteral("range.csv"));
  dialog.answers = {path};
  SaveDialogState state;
  View(9950, 10049.5);
  QSignalSpy requested(explorer_.get(), &ChartExplorer::exportRequested);
  explorer_->exportAction()->trigger();
  QCOMPARE(requested.count(), 1);
  // Data that comes while the dialog is open is not in the file.
  dialog.whenAsked = [this] { Feed(10); };
  OfferQueue offers(host_.get(), dialog, state);
  QVERIFY(ExportVisibleRange(offers, *explorer_));
  // One export at a time: a second one waits until the first is done.
  QVERIFY(!explorer_->exportAction()->isEnabled());
  QVERIFY(!ExportVisibleRange(offers, *explorer_));
  QTRY_VERIFY(!offers.Busy());
  QCOMPARE(state.fileName, path);
  QCOMPARE(dialog.asked.size(), 1);
  QCOMPARE(dialog.asked[0].filterIndex, 1);
  QVERIFY(dialog.asked[0].fileName.startsWith(QStringLiteral("FDcharts_")));
  QVERIFY(dialog.asked[0].fileName.endsWith(QStringLiteral(".csv")));
  QVERIFY(explorer_->exportAction()->isEnabled());
  QFile file(path);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QStringList lines =
      QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 51);
  QCOMPARE(lines[0], QStringLiteral("Frame;Seconds;Tilt;Pan;Roll"));
  QCOMPARE(lines[1], QStringLiteral("9950;9.950000;50;1050;2050"));
  QCOMPARE(lines[50], QStringLiteral("9999;9.999000;99;1099;2099"));
}

void ChartExplorerTest::redraw_oneTimerForAllCharts() {
  // The newest points wait for the interval, then one timer draws all charts.
  explorer_->RedrawNow();
  const int drawn = Plot(0).graph(0)->dataCount();
  for (auto& chart : charts_) chart->Append(fed_, 5, fed_ / 1000.0);
  ++fed_;
  explorer_->Redraw();
  QVERIFY(Chart(0).dirty());
  QTRY_VERIFY(!Chart(0).dirty() && !Chart(1).dirty() && !Chart(2).dirty());
  QVERIFY(Plot(0).graph(0)->dataCount() >= drawn);
}

QTEST_MAIN(ChartExplorerTest)
#include "chart_explorer_test.moc"
