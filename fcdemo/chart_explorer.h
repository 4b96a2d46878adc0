// Lets the user explore the window's charts: the mouse wheel zooms the x range,
// dragging pans it, a double click returns to following the newest data, and a
// context menu offers Pause/Follow, Show all, the x axis in seconds, export of
// the visible range as CSV and Save picture. The charts share their x axis, so
// what the user does to one happens to all of them. Data keeps arriving and
// counting while the charts are paused or zoomed.
//
// Over the charts: a readout of every chart's value under the mouse, markers A
// and B (a click, or the keys A and B; Escape clears them) with the difference
// between them, and each chart's statistics of what is in view. The values
// come from the charts' histories; the charts only draw them.
//
// The explorer also paces the drawing: one timer for all charts.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "chart_export.h"
#include "chart_markers.h"
#include "live_chart.h"

class QAction;
class QMenu;
class QWidget;
struct SaveDialogState;
class OfferQueue;
class SaveDialogSeam;

class ChartExplorer : public QObject {
  Q_OBJECT

 public:
  using Axis = ChartHistory::Axis;

  // Ten pictures a second show a line that grows by thousands of points a
  // second well enough; each costs more than the points it adds.
  static constexpr int kRedrawIntervalMs = 100;
  // The statistics over the line change with every point; twice a second, as
  // on a meter, they can be read, and their text costs less.
  static constexpr int kStatisticsIntervalMs = 500;

  // The charts stay owned by their window, which outlives the explorer.
  ChartExplorer(std::vector<LiveLineChart*> charts, QObject* parent);

  // Puts new points on the screen; sooner than kRedrawIntervalMs after the
  // last picture they wait, and are drawn by then.
  void Redraw();
  // The same at once, whatever the interval.
  void RedrawNow();
  // Empties the charts for a new connection; markers and cursor go too.
  void Clear();

  bool following() const;
  void Pause();
  void Follow();
  // The whole history of the connection so far, held there.
  void ShowAll();

  // Frames (the default) or seconds since connect along x.
  Axis axis() const { return axis_; }
  void SetAxis(Axis axis);

  // The mouse over a chart at this pixel (in the plot's coordinates), or gone.
  void PointAt(const LiveLineChart& chart, double pixelX);
  void HideCursor();
  std::optional<double> cursorKey() const { return cursorKey_; }
  // A marker at the chart's held point nearest to the pixel: A, then B.
  void PlaceMarker(const LiveLineChart& chart, double pixelX);
  // A or B (0 or 1) at the cursor; nothing without a cursor.
  void SetMarkerAtCursor(int which);
  void ClearMarkers();
  const ChartMarkers& markers() const { return markers_; }

  // The rows an export of the visible range writes, and their column names.
  std::vector<ChartExportRow> VisibleRows() const;
  std::vector<std::string> SeriesNames() const;

  // The charts as they are shown, in their places within their parent.
  QImage Picture();
  // Writes Picture() as PNG; false when the file cannot be written.
  bool SavePicture(const QString& path);

  QMenu& menu() const { return *menu_; }
  QAction* pauseAction() const { return pause_; }
  QAction* followAction() const { return follow_; }
  QAction* showAllAction() const { return showAll_; }
  QAction* clearMarkersAction() const { return clearMarkers_; }
  QAction* secondsAction() const { return seconds_; }
  QAction* exportAction() const { return export_; }
  QAction* savePictureAction() const { return savePicture_; }

 signals:
  // "Save picture..." was chosen; the window asks for the file.
  void savePictureRequested();
  // "Export visible range as CSV..." was chosen; the window asks for the file.
  void exportRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Draws the new points; their statistics too, or those wait.
  void Draw(bool statistics);
  void ApplyXRange(LiveLineChart* from, double low, double high);
  void UpdateActions();
  // The readout of each chart at the cursor; none while it is hidden.
  std::vector<QString> Readouts() const;
  void ShowReadout();
  // ShowReadout without drawing.
  void PlaceReadout();
  // The points of a chart that has any; null while all are empty.
  const ChartHistory* AnyHistory() const;
  void ShowMarkers();
  LiveLineChart* ChartOf(QObject* plot) const;

  std::vector<LiveLineChart*> charts_;
  Axis axis_ = Axis::kFrames;
  QTimer heldRedraw_;
  QElapsedTimer sinceRedraw_;
  QElapsedTimer sinceStatistics_;
  std::optional<double> cursorKey_;
  const LiveLineChart* cursorChart_ = nullptr;  // the chart the mouse is over
  ChartMarkers markers_;
  ChartMarkers beforeClick_;  // a double click takes back its first click's marker
  QPoint pressedAt_;
  bool pressed_ = false;
  bool ignoreRelease_ = false;
  QMenu* menu_;
  QAction* pause_;
  QAction* follow_;
  QAction* showAll_;
  QAction* clearMarkers_;
  QAction* seconds_;
  QAction* export_;
  QAction* savePicture_;
};

// Asks for a PNG file through the tools' save dialog (its Screenshot entry) and
// writes the charts' picture there; a file that cannot be written is reported.
void SaveChartPicture(QWidget* parent, SaveDialogSeam& seam, SaveDialogState& state,
                      ChartExplorer& explorer);

// Offers the visible range as a CSV file through the tools' offers: the save
// dialog is asked from the event loop and the file written off the window's
// thread (with progress when it takes long). The rows are taken now, so data
// arriving meanwhile does not change them. False while an export is under way.
bool ExportVisibleRange(OfferQueue& offers, ChartExplorer& explorer);

// The texts the charts show, from the values the histories give.
QString ChartReadoutText(const ChartHistory::ColumnReading& reading, const QString& series);
QString ChartStatisticsText(const ChartHistory::Statistics& statistics);
QString ChartDifferenceText(const MarkerDifference& difference);
