#include "live_chart.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {
void ShowRange(QValueAxis& axis, const AxisRange& range) {
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(range.step) + 1e-9)));
  axis.setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
  axis.setTickAnchor(0);
  axis.setTickInterval(range.step);
  axis.setRange(range.low, range.high);
}

const AxisRange kEmptyX{0, 10, 2};
const AxisRange kEmptyY{-1, 1, 0.5};
}  // namespace

LiveLineChart::LiveLineChart(QChartView& view, const QString& title, const QColor& colour,
                             const QString& seriesName)
    : view_(view),
      chart_(new QChart),
      series_(new QLineSeries),
      axisX_(new QValueAxis),
      axisY_(new QValueAxis) {
  chart_->setTitle(title);
  chart_->legend()->hide();
  // Every redraw replaces the whole line; animating that would only cost time.
  chart_->setAnimationOptions(QChart::NoAnimation);
  chart_->setBackgroundRoundness(0);
  chart_->setMargins(QMargins(2, 2, 2, 2));
  // The plot gets the whole view; no frame of window colour around it.
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  series_->setName(seriesName);
  series_->setObjectName(seriesName);
  series_->setPen(QPen(colour, 1));
  chart_->addSeries(series_);
  axisX_->setTickType(QValueAxis::TicksDynamic);
  axisY_->setTickType(QValueAxis::TicksDynamic);
  ShowRange(*axisX_, xRange_);
  ShowRange(*axisY_, yRange_);
  chart_->addAxis(axisX_, Qt::AlignBottom);
  chart_->addAxis(axisY_, Qt::AlignLeft);
  series_->attachAxis(axisX_);
  series_->attachAxis(axisY_);
  view_.setChart(chart_);
  view_.setRenderHint(QPainter::Antialiasing, false);
}

void LiveLineChart::Append(double x, float y) {
  points_.Append(x, y);
  dirty_ = true;
}

void LiveLineChart::Clear() {
  points_.Clear();
  series_->clear();
  dirty_ = false;
  xRange_ = kEmptyX;
  yRange_ = kEmptyY;
  ShowRange(*axisX_, xRange_);
  ShowRange(*axisY_, yRange_);
}

// The pixel columns between the first and the last point.
int LiveLineChart::PixelColumns() const {
  const double plotWidth = chart_->plotArea().width();
  // Before the first layout the plot area is empty; the view is close enough.
  const double width = plotWidth > 0 ? plotWidth : view_.width();
  const double share = (points_.lastX() - points_.firstX()) / (xRange_.high - xRange_.low);
  return std::max(static_cast<int>(width * share), 1);
}

void LiveLineChart::Redraw() {
  if (!dirty_) return;
  dirty_ = false;
  if (points_.empty()) {
    series_->clear();
    return;
  }
  // x counts frames: no ticks between whole numbers.
  const AxisRange x = GrowingXRange(xRange_, points_.firstX(), points_.lastX(), 1);
  if (!(x == xRange_)) ShowRange(*axisX_, xRange_ = x);
  const AxisRange y = GrowingYRange(yRange_, points_.minY(), points_.maxY());
  if (!(y == yRange_)) ShowRange(*axisY_, yRange_ = y);
  series_->replace(DecimateToColumns(points_, PixelColumns()));
}
