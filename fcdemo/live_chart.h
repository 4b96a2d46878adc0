// One of the window's line charts: keeps the history of the connection in
// bounded memory and draws what its width can show when asked to, never point
// by point. It follows the data, with axes that move only when the data
// outgrows them, or shows an x range it was given and stays there. x is the
// frame count or the seconds since connect.
//
// Over the line lies an overlay (the cursor's line and readout, the markers
// and their difference) and beside the title the statistics of what is in
// view: on the line's layer, so changing them repaints neither the axes nor
// their labels. The chart only draws them; what they say is worked out by the
// ChartExplorer.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "axis_range.h"
#include "chart_history.h"

class ChartPlot;
class QCPGraph;
class QCPItemStraightLine;
class QCPItemText;
class QCPLayer;
class QCPRange;
class QCPTextElement;

class LiveLineChart : public QObject {
  Q_OBJECT

 public:
  using Axis = ChartHistory::Axis;

  // Puts a title, one line of the colour and a left and a bottom axis into
  // the plot.
  LiveLineChart(ChartPlot& plot, const QString& title, const QColor& colour,
                const QString& seriesName);
  LiveLineChart(const LiveLineChart&) = delete;
  LiveLineChart& operator=(const LiveLineChart&) = delete;

  // Kept; shown at the next Redraw.
  void Append(double x, float y, double seconds = 0);
  // Empties the line at once and follows the data again.
  void Clear();
  // Puts the points added since the last redraw on the screen.
  void Redraw();
  // Redraw in two steps, for an overlay placed against the new axes and drawn
  // with the line: Update takes the new points in and moves the axes (false
  // when there were none), Draw draws the line's layer, or all on new axes.
  // With statistics false a view that stays keeps its statistics text.
  bool Update(bool statistics = true);
  void Draw();
  // Points came that are not drawn yet.
  bool dirty() const { return dirty_; }

  // Following: the x axis holds all the data and grows with it.
  bool following() const { return following_; }
  void Follow();
  // Shows the x range and keeps it while data goes on arriving.
  void ShowXRange(double low, double high);
  double xLow() const;
  double xHigh() const;

  // What x counts; a new axis follows from scratch or shows what it is given next.
  Axis axis() const { return axis_; }
  void SetAxis(Axis axis);

  // The x values the pixel column at `key` spans, and the key at a pixel.
  std::pair<double, double> ColumnAt(double key) const;
  double KeyAtPixel(double pixel) const;

  // The overlay; nothing hides it.
  void ShowCursor(std::optional<double> key, const QString& readout);
  // ShowCursor without drawing; false when there was nothing to change.
  bool PlaceCursor(std::optional<double> key, const QString& readout);
  void ShowMarkers(std::optional<double> a, std::optional<double> b, const QString& difference);
  // What the chart says beside its title; asked at every drawing of the line.
  void SetStatisticsSource(std::function<QString(const LiveLineChart&)> source);
  QString readoutText() const;
  QString differenceText() const;
  QString statisticsText() const;

  ChartPlot& plot() const { return plot_; }
  QCPGraph* series() const { return graph_; }
  const QString& seriesTitle() const { return title_; }
  const ChartHistory& points() const { return history_; }

 signals:
  // The user zoomed or dragged the x axis; the chart no longer follows.
  void xRangeChangedByUser(double low, double high);

 private:
  void OnXRangeChanged(const QCPRange& range);
  void ShowAxisRanges();
  void ShowXTicks(double step);
  // The line of the x range in view, and its statistics, drawn.
  void Render();
  void Fill();
  // Fill for the columns that new points can have changed, while the view
  // is the one the line was last filled for; false when it is not.
  bool FillNewest(bool statistics);
  // Draws what FillNewest changed; false when the layer has to be replotted.
  bool DrawNewest();
  bool OverlayShown() const;
  void UpdateStatistics();
  int PlotWidth() const;

  ChartPlot& plot_;
  QString title_;
  QCPGraph* graph_;
  QCPLayer* lineLayer_;
  QCPLayer* overlayLayer_;  // statistics, readout and markers: the line's layer
  QCPTextElement* statistics_;
  std::function<QString(const LiveLineChart&)> statisticsSource_;
  QCPItemStraightLine* cursorLine_;
  QCPItemText* readout_;
  QCPItemStraightLine* markerLines_[2];
  QCPItemText* markerLabels_[2];
  QCPItemText* difference_;
  ChartHistory history_;
  Axis axis_ = Axis::kFrames;
  AxisRange xRange_;
  AxisRange yRange_;
  bool following_ = true;
  bool dirty_ = false;
  bool settingRange_ = false;
  bool axesChanged_ = true;

  // What the line's points were last reduced for: the x range, the pixel
  // columns and what x counts. In the same view new points change only the
  // columns from that of the newest point then onwards.
  struct View {
    double low = 0;
    double high = 0;
    int columns = 0;
    Axis axis = Axis::kFrames;
    bool operator==(const View&) const = default;
  };
  std::optional<View> filled_;
  double filledLastKey_ = 0;
  // Since the last drawing: the whole line changed, or the points from this key on.
  bool wholeLineChanged_ = true;
  std::optional<double> changedFrom_;
  QString drawnStatistics_;
  bool statisticsBehind_ = false;  // the points changed since the statistics were worked out
};
