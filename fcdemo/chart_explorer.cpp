#include "chart_explorer.h"

#include <qcustomplot.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "fcdemo_texts.h"
#include "save_dialog.h"

using namespace fcdemo_text;

ChartExplorer::ChartExplorer(std::vector<LiveLineChart*> charts, QObject* parent)
    : QObject(parent), charts_(std::move(charts)), menu_(new QMenu) {
  menu_->setObjectName(QStringLiteral("chartMenu"));
  pause_ = menu_->addAction(Tr(capChartPause), this, &ChartExplorer::Pause);
  follow_ = menu_->addAction(Tr(capChartFollow), this, &ChartExplorer::Follow);
  showAll_ = menu_->addAction(Tr(capChartShowAll), this, &ChartExplorer::ShowAll);
  menu_->addSeparator();
  savePicture_ =
      menu_->addAction(Tr(capChartSavePicture), this, &ChartExplorer::savePictureRequested);
  connect(this, &QObject::destroyed, menu_, [menu = menu_] { delete menu; });
  for (LiveLineChart* chart : charts_) {
    QCustomPlot& plot = chart->plot();
    connect(chart, &LiveLineChart::xRangeChangedByUser, this,
            [this, chart](double low, double high) { ApplyXRange(chart, low, high); });
    connect(&plot, &QCustomPlot::mouseDoubleClick, this, &ChartExplorer::Follow);
    plot.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&plot, &QWidget::customContextMenuRequested, this, [this, &plot](const QPoint& pos) {
      UpdateActions();
      menu_->popup(plot.mapToGlobal(pos));
    });
  }
  UpdateActions();
}

bool ChartExplorer::following() const {
  return charts_.empty() || charts_.front()->following();
}

void ChartExplorer::Pause() {
  for (LiveLineChart* chart : charts_) chart->ShowXRange(chart->xLow(), chart->xHigh());
  UpdateActions();
}

void ChartExplorer::Follow() {
  for (LiveLineChart* chart : charts_) chart->Follow();
  UpdateActions();
}

void ChartExplorer::ShowAll() {
  double low = 0, high = 0;
  bool any = false;
  for (const LiveLineChart* chart : charts_) {
    const ChartHistory& h = chart->points();
    if (h.empty()) continue;
    low = any ? std::min(low, h.firstX()) : h.firstX();
    high = any ? std::max(high, h.lastX()) : h.lastX();
    any = true;
  }
  if (!any) return;
  if (high <= low) high = low + 1;  // a single point still needs a range around it
  for (LiveLineChart* chart : charts_) chart->ShowXRange(low, high);
  UpdateActions();
}

void ChartExplorer::ApplyXRange(LiveLineChart* from, double low, double high) {
  for (LiveLineChart* chart : charts_) {
    if (chart != from) chart->ShowXRange(low, high);
  }
  UpdateActions();
}

void ChartExplorer::UpdateActions() {
  pause_->setEnabled(following());
  follow_->setEnabled(!following());
}

QImage ChartExplorer::Picture() const {
  QRect area;
  for (const LiveLineChart* chart : charts_) area |= chart->plot().geometry();
  QImage image(area.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (LiveLineChart* chart : charts_) {
    chart->RedrawNow();  // points held back by the redraw interval show too
    QCustomPlot& plot = chart->plot();
    // Drawn afresh rather than grabbed from the screen: what is queued shows too.
    plot.replot(QCustomPlot::rpImmediateRefresh);
    painter.drawPixmap(plot.geometry().topLeft() - area.topLeft(), plot.toPixmap());
  }
  return image;
}

bool ChartExplorer::SavePicture(const QString& path) const {
  return Picture().save(path, "PNG");
}

void SaveChartPicture(QWidget* parent, SaveDialogSeam& seam, SaveDialogState& state,
                      const ChartExplorer& explorer) {
  SavePictureWithRetry(
      parent, seam, state, QStringLiteral("FDcharts_"),
      [&explorer](const QString& path) { return explorer.SavePicture(path); },
      Tr(rsChartPictureFailedTitle), Tr(rsChartPictureFailed));
}
