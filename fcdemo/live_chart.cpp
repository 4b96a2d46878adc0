#include "live_chart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>
#include <algorithm>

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
  axisX_->setLabelFormat(QStringLiteral("%.0f"));
  axisY_->setLabelFormat(QStringLiteral("%.1f"));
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
  axisX_->setRange(x0, x1 > x0 ? x1 : x0 + 1);
  const double y0 = points_.minY();
  const double y1 = points_.maxY();
  const double pad = y1 > y0 ? (y1 - y0) * 0.05 : 1.0;
  axisY_->setRange(y0 - pad, y1 + pad);
  series_->replace(DecimateToColumns(points_, PixelColumns()));
}
