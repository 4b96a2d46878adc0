// Exploring the three charts with the mouse and the context menu: they zoom
// and pan together, keep taking data while paused, go back to following the
// newest data, and save their picture.
#include "chart_explorer.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "form_under_test.h"
#include "live_chart.h"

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

 private:
  void Feed(int count);
  QCustomPlot& Plot(int i) { return *plots_[i]; }
  LiveLineChart& Chart(int i) { return *charts_[i]; }
  // The same x range on all three charts.
  bool RangesAgree() const;

  std::unique_ptr<QWidget> host_;
  QCustomPlot* plots_[3] = {};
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
    plots_[i] = new QCustomPlot(host_.get());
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

void ChartExplorerTest::Feed(int count) {
  for (int n = 0; n < count; ++n, ++fed_) {
    for (auto& chart : charts_) chart->Append(fed_, static_cast<float>(fed_ % 100));
  }
  for (auto& chart : charts_) chart->Redraw();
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

QTEST_MAIN(ChartExplorerTest)
#include "chart_explorer_test.moc"
