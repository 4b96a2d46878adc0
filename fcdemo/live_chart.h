// One of the window's line charts: keeps every point of the connection and
// draws what its width can show when asked to, never point by point.
#pragma once

#include <QColor>
#include <QString>

#include "axis_range.h"
#include "chart_decimation.h"

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

class LiveLineChart {
 public:
  // Puts a chart with the title, one line series of the colour and a left and
  // a bottom axis into the view.
  LiveLineChart(QChartView& view, const QString& title, const QColor& colour,
                const QString& seriesName);
  LiveLineChart(const LiveLineChart&) = delete;
  LiveLineChart& operator=(const LiveLineChart&) = delete;

  // Kept; shown at the next Redraw.
  void Append(double x, float y);
  // Empties the line at once.
  void Clear();
  // Puts the points added since the last redraw on the screen.
  void Redraw();

  QLineSeries* series() const { return series_; }
  const MinMaxSeries& points() const { return points_; }

 private:
  int PixelColumns() const;

  QChartView& view_;
  QChart* chart_;
  QLineSeries* series_;
  QValueAxis* axisX_;
  QValueAxis* axisY_;
  MinMaxSeries points_;
  AxisRange xRange_{0, 10, 2};
  AxisRange yRange_{-1, 1, 0.5};
  bool dirty_ = false;
};
