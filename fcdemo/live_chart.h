// One of the window's line charts: keeps the history of the connection in
// bounded memory and draws what its width can show when asked to, never point
// by point. It follows the data, with axes that move only when the data
// outgrows them, or shows an x range it was given and stays there.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "axis_range.h"
#include "chart_history.h"

class QCustomPlot;
class QCPGraph;
class QCPLayer;
class QCPRange;

class LiveLineChart : public QObject {
  Q_OBJECT

 public:
  // Puts a title, one line of the colour and a left and a bottom axis into
  // the plot.
  LiveLineChart(QCustomPlot& plot, const QString& title, const QColor& colour,
                const QString& seriesName);
  LiveLineChart(const LiveLineChart&) = delete;
  LiveLineChart& operator=(const LiveLineChart&) = delete;

  // Kept; shown at the next Redraw.
  void Append(double x, float y);
  // Empties the line at once and follows the data again.
  void Clear();
  // Puts the points added since the last redraw on the screen; a redraw that
  // comes sooner than kRedrawIntervalMs after the last one is held until then.
  void Redraw();
  static constexpr int kRedrawIntervalMs = 100;
  // The same at once, whatever the interval.
  void RedrawNow();

  // Following: the x axis holds all the data and grows with it.
  bool following() const { return following_; }
  void Follow();
  // Shows the x range and keeps it while data goes on arriving.
  void ShowXRange(double low, double high);
  double xLow() const;
  double xHigh() const;

  QCustomPlot& plot() const { return plot_; }
  QCPGraph* series() const { return graph_; }
  const ChartHistory& points() const { return history_; }

 signals:
  // The user zoomed or dragged the x axis; the chart no longer follows.
  void xRangeChangedByUser(double low, double high);

 private:
  void OnXRangeChanged(const QCPRange& range);
  void ShowAxisRanges();
  void Render();
  int PlotWidth() const;

  QCustomPlot& plot_;
  QCPGraph* graph_;
  QCPLayer* lineLayer_;
  ChartHistory history_;
  AxisRange xRange_;
  AxisRange yRange_;
  bool following_ = true;
  bool dirty_ = false;
  bool settingRange_ = false;
  bool axesChanged_ = true;
  QElapsedTimer sinceRedraw_;
  QTimer heldRedraw_;  // the whole plot must be painted again
};
