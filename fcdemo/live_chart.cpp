#include "live_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

const AxisRange kEmptyX{0, 10, 2};
const AxisRange kEmptyY{-1, 1, 0.5};

void ShowTicks(QCPAxis& axis, double step) {
  auto ticker = qSharedPointerDynamicCast<QCPAxisTickerFixed>(axis.ticker());
  if (!ticker) {
    ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    // Exactly the step asked for: 1, 2 or 5 times a power of ten.
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    axis.setTicker(ticker);
  }
  ticker->setTickStep(step);
  axis.setNumberFormat(QStringLiteral("f"));
  axis.setNumberPrecision(std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))));
}

}  // namespace

LiveLineChart::LiveLineChart(QCustomPlot& plot, const QString& title, const QColor& colour,
                             const QString& seriesName)
    : QObject(&plot), plot_(plot), xRange_(kEmptyX), yRange_(kEmptyY) {
  plot_.plotLayout()->insertRow(0);
  QFont titleFont = plot_.font();
  titleFont.setBold(true);
  auto* titleElement = new QCPTextElement(&plot_, title, titleFont);
  titleElement->setObjectName(seriesName + QStringLiteral("Title"));
  plot_.plotLayout()->addElement(0, 0, titleElement);
  graph_ = plot_.addGraph();
  // The line has a buffer of its own: while the axes stay, a redraw paints only
  // the line, not the axes, their labels and the title.
  plot_.addLayer(QStringLiteral("line"), plot_.layer(QStringLiteral("main")),
                 QCustomPlot::limAbove);
  lineLayer_ = plot_.layer(QStringLiteral("line"));
  lineLayer_->setMode(QCPLayer::lmBuffered);
  graph_->setLayer(lineLayer_);
  graph_->setName(seriesName);
  graph_->setObjectName(seriesName);
  graph_->setPen(QPen(colour, 1));
  graph_->setAdaptiveSampling(false);  // the history already brings it down to the width
  // A line per pixel column needs no smoothing, and drawing without it is cheaper.
  plot_.setNotAntialiasedElements(QCP::aeAll);
  plot_.setPlottingHint(QCP::phCacheLabels, true);
  // Only the x axis can be zoomed and dragged: y always holds the data.
  plot_.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_.axisRect()->setRangeDrag(Qt::Horizontal);
  plot_.axisRect()->setRangeZoom(Qt::Horizontal);
  ShowAxisRanges();
  heldRedraw_.setSingleShot(true);
  connect(&heldRedraw_, &QTimer::timeout, this, &LiveLineChart::Redraw);
  connect(plot_.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          &LiveLineChart::OnXRangeChanged);
}

void LiveLineChart::Append(double x, float y) {
  history_.Append(x, y);
  dirty_ = true;
}

void LiveLineChart::Clear() {
  history_.Clear();
  graph_->data()->clear();
  dirty_ = false;
  heldRedraw_.stop();
  sinceRedraw_.invalidate();
  following_ = true;
  xRange_ = kEmptyX;
  yRange_ = kEmptyY;
  ShowAxisRanges();
  plot_.replot(QCustomPlot::rpQueuedReplot);
}

void LiveLineChart::Follow() {
  following_ = true;
  dirty_ = true;
  sinceRedraw_.invalidate();
  Redraw();
}

void LiveLineChart::ShowXRange(double low, double high) {
  if (!(high > low)) return;
  following_ = false;
  settingRange_ = true;
  plot_.xAxis->setRange(low, high);
  settingRange_ = false;
  ShowTicks(*plot_.xAxis, NiceStep(high - low, 0));
  axesChanged_ = true;
  Render();
}

double LiveLineChart::xLow() const {
  return plot_.xAxis->range().lower;
}

double LiveLineChart::xHigh() const {
  return plot_.xAxis->range().upper;
}

void LiveLineChart::OnXRangeChanged(const QCPRange& range) {
  if (settingRange_) return;
  following_ = false;
  ShowTicks(*plot_.xAxis, NiceStep(range.size(), 0));
  axesChanged_ = true;
  Render();
  emit xRangeChangedByUser(range.lower, range.upper);
}

void LiveLineChart::ShowAxisRanges() {
  settingRange_ = true;
  if (following_) {
    plot_.xAxis->setRange(xRange_.low, xRange_.high);
    ShowTicks(*plot_.xAxis, xRange_.step);
  }
  plot_.yAxis->setRange(yRange_.low, yRange_.high);
  ShowTicks(*plot_.yAxis, yRange_.step);
  settingRange_ = false;
  axesChanged_ = true;
}

void LiveLineChart::Redraw() {
  if (!dirty_) return;
  // Ten pictures a second show a line that grows by thousands of points a
  // second well enough; each costs more than the points it adds.
  if (sinceRedraw_.isValid() && sinceRedraw_.elapsed() < kRedrawIntervalMs) {
    if (!heldRedraw_.isActive())
      heldRedraw_.start(kRedrawIntervalMs - static_cast<int>(sinceRedraw_.elapsed()));
    return;
  }
  RedrawNow();
}

void LiveLineChart::RedrawNow() {
  if (!dirty_) return;
  heldRedraw_.stop();
  sinceRedraw_.start();
  dirty_ = false;
  if (!history_.empty()) {
    // x counts frames: no ticks between whole numbers.
    const AxisRange x = GrowingXRange(xRange_, history_.firstX(), history_.lastX(), 1);
    const AxisRange y = GrowingYRange(yRange_, history_.minY(), history_.maxY());
    const bool xMoves = following_ && !(x == xRange_ && plot_.xAxis->range().lower == x.low &&
                                        plot_.xAxis->range().upper == x.high);
    xRange_ = x;
    if (xMoves || !(y == yRange_)) {
      yRange_ = y;
      ShowAxisRanges();
    }
  }
  Render();
}

int LiveLineChart::PlotWidth() const {
  const int width = plot_.axisRect()->width();
  // Before the first layout the axis rectangle is empty; the plot is close enough.
  return std::max(width > 1 ? width : plot_.width(), 1);
}

// The line as the visible x range and the width can show it.
void LiveLineChart::Render() {
  const QCPRange range = plot_.xAxis->range();
  const std::vector<ChartHistory::Point> points =
      history_.Decimate(range.lower, range.upper, PlotWidth());
  QVector<QCPGraphData> data;
  data.reserve(static_cast<qsizetype>(points.size()));
  for (const ChartHistory::Point& p : points) data.append(QCPGraphData(p.x, p.y));
  graph_->data()->set(data, true);
  if (axesChanged_) {
    axesChanged_ = false;
    plot_.replot(QCustomPlot::rpQueuedReplot);
  } else {
    lineLayer_->replot();
  }
}
