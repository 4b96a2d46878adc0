// Lets the user explore the window's charts: the mouse wheel zooms the x range,
// dragging pans it, a double click returns to following the newest data, and a
// context menu offers Pause/Follow, Show all and Save picture. The charts share
// their x axis, so what the user does to one happens to all of them. Data keeps
// arriving and counting while the charts are paused or zoomed.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <vector>

#include "live_chart.h"

class QAction;
class QMenu;
class QWidget;
struct SaveDialogState;
class SaveDialogSeam;

class ChartExplorer : public QObject {
  Q_OBJECT

 public:
  // The charts stay owned by their window, which outlives the explorer.
  ChartExplorer(std::vector<LiveLineChart*> charts, QObject* parent);

  bool following() const;
  void Pause();
  void Follow();
  // The whole history of the connection so far, held there.
  void ShowAll();

  // The charts as they are shown, in their places within their parent.
  QImage Picture() const;
  // Writes Picture() as PNG; false when the file cannot be written.
  bool SavePicture(const QString& path) const;

  QMenu& menu() const { return *menu_; }
  QAction* pauseAction() const { return pause_; }
  QAction* followAction() const { return follow_; }
  QAction* showAllAction() const { return showAll_; }
  QAction* savePictureAction() const { return savePicture_; }

 signals:
  // "Save picture..." was chosen; the window asks for the file.
  void savePictureRequested();

 private:
  void ApplyXRange(LiveLineChart* from, double low, double high);
  void UpdateActions();

  std::vector<LiveLineChart*> charts_;
  QMenu* menu_;
  QAction* pause_;
  QAction* follow_;
  QAction* showAll_;
  QAction* savePicture_;
};

// Asks for a PNG file through the tools' save dialog (its Screenshot entry) and
// writes the charts' picture there; a file that cannot be written is reported.
void SaveChartPicture(QWidget* parent, SaveDialogSeam& seam, SaveDialogState& state,
                      const ChartExplorer& explorer);
