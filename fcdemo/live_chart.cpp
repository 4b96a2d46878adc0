#include "live_chart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {
// Tick spacing of 1, 2 or 5 times a power of ten, about five intervals over the span.
double NiceStep(double span, double smallest) {
  const double raw = std::max(span / 5, smallest);
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * power >= raw) return factor * power;
  }
  return 10 * power;
}

void ShowRange(QValueAxis& axis, double low, double high, double smallestStep) {
  const double step = NiceStep(high - low, smallestStep);
  const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step))));
  axis.setLabelFormat(QStringLiteral("%.") + QString::number(decimals) + QStringLiteral("f"));
  axis.setTickAnchor(0);
  axis.setTickInterval(step);
  axis.setRange(low, high);
}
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
  series_->setName(seriesName);
  series_->setObjectName(seriesName);
  series_->setPen(QPen(colour, 1));
  chart_->addSeries(series_);
  axisX_->setTickType(QValueAxis::TicksDynamic);
  axisY_->setTickType(QValueAxis::TicksDynamic);
  ShowRange(*axisX_, 0, 10, 1);
  ShowRange(*axisY_, -1, 1, 0);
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
}

int LiveLineChart::PixelColumns() const {
  const int plotWidth = static_cast<int>(chart_->plotArea().width());
  // Before the first layout the plot area is empty; the view is close enough.
  return std::max(plotWidth > 0 ? plotWidth : view_.width(), 16);
}

void LiveLineChart::Redraw() {
  if (!dirty_) return;
  dirty_ = false;
  if (points_.empty()) {
    series_->clear();
    return;
  }
  // The whole connection stays in view: the x axis spans every point.
  const double x0 = points_.firstX();
  const double x1 = points_.lastX();
  // x counts frames: no ticks between whole numbers.
  ShowRange(*axisX_, x0, x1 > x0 ? x1 : x0 + 1, 1);
  const double y0 = points_.minY();
  const double y1 = points_.maxY();
  const double pad = y1 > y0 ? (y1 - y0) * 0.05 : 1.0;
  ShowRange(*axisY_, y0 - pad, y1 + pad, 0);
  series_->replace(DecimateToColumns(points_, PixelColumns()));
}
