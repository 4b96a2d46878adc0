/*
 * Joins the charts' plots to one set of view actions, a cursor readout, A/B markers and paced
 * drawing. Mouse input comes through each plot's signals and through this object's event filter.
 * Each handler changes the shared state (axis, cursor key, markers) and then pushes the result to
 * every chart. Redraw, RedrawNow and Draw decide when the charts draw, using one single-shot timer
 * and two elapsed clocks. The free functions at the end save a picture and queue a CSV export of
 * what is in view.
 */
#include "chart_explorer.h"

#include <QAction>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <memory>

#include "chart_plot.h"
#include "fcdemo_texts.h"
#include "offer_queue.h"
#include "save_dialog.h"

using namespace fcdemo_text;

namespace {

// A press and release this close together are a click, not a drag.
constexpr int kClickSlopPx = 3;

QString Value(double v) {
  return QString::number(v, 'f', 2);
}
// Zero and positive values get an explicit plus; negatives already carry their minus from
// QString::number.
QString Signed(double v) {
  return (v >= 0 ? QStringLiteral("+") : QString()) + Value(v);
}
QString Frame(double x) {
  return QString::number(x, 'f', 0);
}
QString Seconds(double s) {
  return QString::number(s, 'f', 3);
}

}  // namespace

// Empty when the column holds no point. One point, or points all at one y, reads as a single value
// at the low point; otherwise the text gives the x span with its low and high y.
QString ChartReadoutText(const ChartHistory::ColumnReading& r, const QString& series) {
  if (r.count == 0) return QString();
  if (r.count == 1 || r.low.y == r.high.y)
    return Tr(rsChartReadoutPoint)
        .arg(Frame(r.low.x), Seconds(r.low.seconds), series, Value(r.low.y));
  return Tr(rsChartReadoutColumn)
      .arg(Frame(r.firstX), Frame(r.lastX), Seconds(r.firstSeconds), Seconds(r.lastSeconds), series,
           Value(r.low.y), Value(r.high.y));
}

QString ChartStatisticsText(const ChartHistory::Statistics& s) {
  if (s.count == 0) return Tr(rsChartNoPoints);
  const QString text = Tr(rsChartStatistics)
                           .arg(Value(s.min), Value(s.max), Value(s.mean), Value(s.max - s.min),
                                QString::number(static_cast<qulonglong>(s.count)));
  // Computed from the blocks where the range cuts through one.
  return s.approximate ? QStringLiteral("\u2248 ") + text : text;
}

QString ChartDifferenceText(const MarkerDifference& d) {
  return Tr(rsChartDifference).arg(Frame(d.frames), Seconds(d.seconds), Signed(d.value));
}

ChartExplorer::ChartExplorer(std::vector<LiveLineChart*> charts, QObject* parent)
    : QObject(parent), charts_(std::move(charts)), menu_(new QMenu) {
  // Single shot: each held drawing is started anew by Redraw or Draw and never repeats by itself.
  heldRedraw_.setSingleShot(true);
  connect(&heldRedraw_, &QTimer::timeout, this, &ChartExplorer::RedrawNow);

  menu_->setObjectName(QStringLiteral("chartMenu"));
  pause_ = menu_->addAction(Tr(capChartPause), this, &ChartExplorer::Pause);
  follow_ = menu_->addAction(Tr(capChartFollow), this, &ChartExplorer::Follow);
  showAll_ = menu_->addAction(Tr(capChartShowAll), this, &ChartExplorer::ShowAll);
  clearMarkers_ = menu_->addAction(Tr(capChartClearMarkers), this, &ChartExplorer::ClearMarkers);
  seconds_ = menu_->addAction(Tr(capChartSeconds));
  seconds_->setCheckable(true);
  connect(seconds_, &QAction::toggled, this,
          [this](bool on) { SetAxis(on ? Axis::kSeconds : Axis::kFrames); });
  menu_->addSeparator();
  export_ = menu_->addAction(Tr(capChartExport), this, &ChartExplorer::exportRequested);
  savePicture_ =
      menu_->addAction(Tr(capChartSavePicture), this, &ChartExplorer::savePictureRequested);
  // The menu is created without a parent, so it is deleted here when the explorer is destroyed.
  connect(this, &QObject::destroyed, menu_, [menu = menu_] { delete menu; });
  for (LiveLineChart* chart : charts_) {
    // axis_ is read when the chart asks, so the statistics follow a later change of axis.
    chart->SetStatisticsSource([this](const LiveLineChart& c) {
      return ChartStatisticsText(c.points().StatisticsOf(c.xLow(), c.xHigh(), axis_));
    });
    QCustomPlot& plot = chart->plot();
    connect(chart, &LiveLineChart::xRangeChangedByUser, this,
            [this, chart](double low, double high) { ApplyXRange(chart, low, high); });
    // Kept for the release handler, which counts a left press and release within kClickSlopPx
    // (Manhattan distance) as a click.
    connect(&plot, &QCustomPlot::mousePress, this, [this](QMouseEvent* event) {
      pressed_ = event->button() == Qt::LeftButton;
      pressedAt_ = event->pos();
    });
    connect(&plot, &QCustomPlot::mouseRelease, this, [this, chart](QMouseEvent* event) {
      const bool click = pressed_ && event->button() == Qt::LeftButton &&
                         (event->pos() - pressedAt_).manhattanLength() <= kClickSlopPx;
      pressed_ = false;
      // Set by the double click handler: the release that ends a double click places no marker.
      if (ignoreRelease_) {
        ignoreRelease_ = false;
        return;
      }
      if (click) PlaceMarker(*chart, event->position().x());
    });
    connect(&plot, &QCustomPlot::mouseDoubleClick, this, [this] {
      // Its first click placed a marker; a double click means follow.
      markers_ = beforeClick_;
      // In Qt the double click event comes before the second release, so this flag swallows that
      // release.
      ignoreRelease_ = true;
      ShowMarkers();
      Follow();
    });
    plot.setMouseTracking(true);
    // Click focus lets A, B and Escape reach the event filter once the plot has been clicked.
    plot.setFocusPolicy(Qt::ClickFocus);
    plot.installEventFilter(this);
    plot.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&plot, &QWidget::customContextMenuRequested, this, [this, &plot](const QPoint& pos) {
      // The actions are brought up to date before the menu shows, since following may have
      // changed.
      UpdateActions();
      menu_->popup(plot.mapToGlobal(pos));
    });
  }
  UpdateActions();
}

LiveLineChart* ChartExplorer::ChartOf(QObject* plot) const {
  for (LiveLineChart* chart : charts_) {
    if (&chart->plot() == plot) return chart;
  }
  return nullptr;
}

// Handled keys return true so the plot does not get them as well; mouse moves and Leave pass on,
// so the plot still pans and zooms.
bool ChartExplorer::eventFilter(QObject* watched, QEvent* event) {
  LiveLineChart* chart = ChartOf(watched);
  if (chart == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
      PointAt(*chart, static_cast<QMouseEvent*>(event)->position().x());
      break;
    case QEvent::Leave:
      HideCursor();
      break;
    case QEvent::KeyPress:
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_A:
          SetMarkerAtCursor(0);
          return true;
        case Qt::Key_B:
          SetMarkerAtCursor(1);
          return true;
        case Qt::Key_Escape:
          ClearMarkers();
          return true;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return false;
}

// Example: called 95 ms after the last drawing, it draws, because 95 is at least 90. Called after
// 40 ms, it starts the timer for 60 + 50 = 110 ms.
void ChartExplorer::Redraw() {
  if (std::none_of(charts_.begin(), charts_.end(),
                   [](const LiveLineChart* c) { return c->dirty(); }))
    return;
  // With no drawing yet, or after Clear, the clock is invalid and counts as a full interval, so
  // the first points draw at once.
  const qint64 since = sinceRedraw_.isValid() ? sinceRedraw_.elapsed() : kRedrawIntervalMs;
  // A caller on a timer of the same interval may come a few milliseconds early.
  if (since >= kRedrawIntervalMs - kRedrawIntervalMs / 10) {
    const bool statisticsDue =
        !sinceStatistics_.isValid() || sinceStatistics_.elapsed() >= kStatisticsIntervalMs;
    Draw(statisticsDue);
    return;
  }
  // Held until the interval is over. The timer allows half an interval more,
  // so that while data streams in the next call draws first and the timer
  // never wakes; it draws only what came last.
  if (!heldRedraw_.isActive())
    heldRedraw_.start(static_cast<int>(kRedrawIntervalMs - since) + kRedrawIntervalMs / 2);
}

// Draws with statistics whatever the clocks say; the held timer ends here too.
void ChartExplorer::RedrawNow() {
  Draw(true);
}

void ChartExplorer::Draw(bool statistics) {
  // A drawing now makes any held one pointless, and it restarts the interval that Redraw measures.
  heldRedraw_.stop();
  sinceRedraw_.start();
  if (statistics) sinceStatistics_.start();
  // The readout is placed against the new axes and drawn with the line: one
  // drawing per chart and tick.
  std::vector<bool> updated;
  // Every chart updates first. A chart is then drawn when its Update reports true, and every chart
  // is drawn while a cursor readout has to follow the new axes.
  for (LiveLineChart* chart : charts_) updated.push_back(chart->Update(statistics));
  if (cursorKey_) PlaceReadout();
  bool any = false;
  for (size_t i = 0; i < charts_.size(); ++i) {
    if (updated[i] || cursorKey_) charts_[i]->Draw();
    any = any || updated[i];
  }
  // Statistics left behind are brought up to date when their interval is
  // over, also when no more points come; while points stream in, the next
  // drawing comes first and the timer never wakes.
  if (any && !statistics) {
    // Example: statistics last drawn 200 ms ago wait 300 + 50 = 350 ms, when RedrawNow brings them
    // up to date.
    heldRedraw_.start(static_cast<int>(kStatisticsIntervalMs - sinceStatistics_.elapsed()) +
                      kRedrawIntervalMs / 2);
  }
}

void ChartExplorer::Clear() {
  heldRedraw_.stop();
  sinceRedraw_.invalidate();
  for (LiveLineChart* chart : charts_) chart->Clear();
  cursorKey_.reset();
  markers_.Clear();
  beforeClick_.Clear();
  for (LiveLineChart* chart : charts_) {
    chart->ShowCursor(std::nullopt, QString());
    chart->ShowMarkers(std::nullopt, std::nullopt, QString());
  }
  UpdateActions();
}

bool ChartExplorer::following() const {
  // With no charts the explorer counts as following; otherwise the first chart speaks for all,
  // because they share their x range.
  return charts_.empty() || charts_.front()->following();
}

// The charts are fed together, so any one with points has the keys of all.
const ChartHistory* ChartExplorer::AnyHistory() const {
  // The last non-empty chart in charts_ order is returned.
  const ChartHistory* history = nullptr;
  for (const LiveLineChart* chart : charts_) {
    if (!chart->points().empty()) history = &chart->points();
  }
  return history;
}

void ChartExplorer::Pause() {
  // Each chart is held at the x range it shows now.
  for (LiveLineChart* chart : charts_) chart->ShowXRange(chart->xLow(), chart->xHigh());
  UpdateActions();
}

void ChartExplorer::Follow() {
  for (LiveLineChart* chart : charts_) chart->Follow();
  if (cursorKey_) ShowReadout();
  UpdateActions();
}

void ChartExplorer::ShowAll() {
  double low = 0, high = 0;
  bool any = false;
  for (const LiveLineChart* chart : charts_) {
    const ChartHistory& h = chart->points();
    if (h.empty()) continue;
    // The union over the non-empty charts: keys 10..80 and 12..95 give 10..95.
    low = any ? std::min(low, h.FirstKey(axis_)) : h.FirstKey(axis_);
    high = any ? std::max(high, h.LastKey(axis_)) : h.LastKey(axis_);
    any = true;
  }
  if (!any) return;
  // A single point still needs a range around it.
  if (high <= low) high = low + (axis_ == Axis::kFrames ? 1 : 0.001);
  for (LiveLineChart* chart : charts_) chart->ShowXRange(low, high);
  UpdateActions();
}

void ChartExplorer::SetAxis(Axis axis) {
  if (axis == axis_) return;
  const Axis from = axis_;
  axis_ = axis;
  // Blocks toggled so that setting the check here does not call SetAxis again.
  const QSignalBlocker quiet(seconds_);
  seconds_->setChecked(axis == Axis::kSeconds);
  HideCursor();
  // Read before the charts switch, while their ranges are still on the old axis.
  const bool follow = following();
  // A paused view keeps showing the same points: its ends are moved to the
  // other axis through the points nearest to them.
  const ChartHistory* history = AnyHistory();
  double low = 0, high = 0;
  if (!charts_.empty() && history != nullptr) {
    // Each end is matched to its nearest point on the old axis, and that point's key on the new
    // axis becomes the end.
    low = history->Nearest(charts_.front()->xLow(), from).Key(axis);
    high = history->Nearest(charts_.front()->xHigh(), from).Key(axis);
  }
  for (LiveLineChart* chart : charts_) chart->SetAxis(axis);
  // Without points, or when both ends land on one point, there is no range left to hold, so the
  // charts follow instead.
  if (follow || history == nullptr || !(high > low)) {
    for (LiveLineChart* chart : charts_) chart->Follow();
  } else {
    for (LiveLineChart* chart : charts_) chart->ShowXRange(low, high);
  }
  // The markers hold points, so they are shown again at their keys on the new axis.
  ShowMarkers();
  UpdateActions();
}

void ChartExplorer::ApplyXRange(LiveLineChart* from, double low, double high) {
  for (LiveLineChart* chart : charts_) {
    if (chart != from) chart->ShowXRange(low, high);
  }
  if (cursorKey_) ShowReadout();
  UpdateActions();
}

void ChartExplorer::UpdateActions() {
  pause_->setEnabled(following());
  follow_->setEnabled(!following());
  // Clear markers is offered only while marker A is set.
  clearMarkers_->setEnabled(markers_.a().has_value());
}

void ChartExplorer::PointAt(const LiveLineChart& chart, double pixelX) {
  cursorKey_ = chart.KeyAtPixel(pixelX);
  cursorChart_ = &chart;
  ShowReadout();
}

void ChartExplorer::HideCursor() {
  if (!cursorKey_) return;
  cursorKey_.reset();
  for (LiveLineChart* chart : charts_) chart->ShowCursor(std::nullopt, QString());
}

std::vector<QString> ChartExplorer::Readouts() const {
  if (!cursorKey_ || cursorChart_ == nullptr) return {};
  // The pixel column under the mouse, read on every chart: the same points.
  const auto [k0, k1] = cursorChart_->ColumnAt(*cursorKey_);
  std::vector<QString> texts;
  for (const LiveLineChart* chart : charts_) {
    const ChartHistory::ColumnReading reading =
        chart->points().ReadColumn(std::min(k0, k1), std::max(k0, k1), axis_);
    texts.push_back(ChartReadoutText(reading, chart->seriesTitle()));
  }
  return texts;
}

void ChartExplorer::ShowReadout() {
  const std::vector<QString> texts = Readouts();
  // texts is either empty or has one entry per chart in charts_ order, so the index matches.
  for (size_t i = 0; i < texts.size(); ++i) charts_[i]->ShowCursor(cursorKey_, texts[i]);
}

void ChartExplorer::PlaceReadout() {
  const std::vector<QString> texts = Readouts();
  for (size_t i = 0; i < texts.size(); ++i) charts_[i]->PlaceCursor(cursorKey_, texts[i]);
}

void ChartExplorer::PlaceMarker(const LiveLineChart& chart, double pixelX) {
  if (chart.points().empty()) return;
  beforeClick_ = markers_;
  // Nearest snaps the click to a held point of this chart; a chart with no points returned above.
  markers_.Place(chart.points().Nearest(chart.KeyAtPixel(pixelX), axis_));
  ShowMarkers();
  UpdateActions();
}

void ChartExplorer::SetMarkerAtCursor(int which) {
  if (!cursorKey_) return;
  const ChartHistory* history = AnyHistory();
  if (history == nullptr) return;
  const ChartHistory::Point at = history->Nearest(*cursorKey_, axis_);
  if (which == 0) {
    markers_.SetA(at);
  } else {
    markers_.SetB(at);
  }
  ShowMarkers();
  UpdateActions();
}

void ChartExplorer::ClearMarkers() {
  markers_.Clear();
  beforeClick_.Clear();
  ShowMarkers();
  UpdateActions();
}

void ChartExplorer::ShowMarkers() {
  std::optional<double> keys[2];
  if (markers_.a()) keys[0] = markers_.a()->Key(axis_);
  if (markers_.b()) keys[1] = markers_.b()->Key(axis_);
  for (LiveLineChart* chart : charts_) {
    QString difference;
    // The difference needs both markers and points on that chart; otherwise the chart gets an
    // empty text.
    if (markers_.both() && !chart->points().empty()) {
      difference = ChartDifferenceText(
          DifferenceBetween(chart->points(), *markers_.a(), *markers_.b(), axis_));
    }
    chart->ShowMarkers(keys[0], keys[1], difference);
  }
}

std::vector<ChartExportRow> ChartExplorer::VisibleRows() const {
  // Each chart gives the held points of its own x range, and the merge makes one row per x.
  std::vector<std::vector<ChartHistory::Point>> series;
  for (const LiveLineChart* chart : charts_)
    series.push_back(chart->points().HeldPoints(chart->xLow(), chart->xHigh(), axis_));
  return MergeChartPoints(series);
}

std::vector<std::string> ChartExplorer::SeriesNames() const {
  std::vector<std::string> names;
  for (const LiveLineChart* chart : charts_) names.push_back(chart->seriesTitle().toStdString());
  return names;
}

QImage ChartExplorer::Picture() {
  QRect area;
  // The union of the plots' rectangles in their parent's coordinates; each plot is drawn at its
  // offset from the union's top left.
  for (const LiveLineChart* chart : charts_) area |= chart->plot().geometry();
  QImage image(area.size(), QImage::Format_ARGB32);
  // White shows wherever the plots do not cover the union.
  image.fill(Qt::white);
  QPainter painter(&image);
  RedrawNow();  // points held back by the redraw interval show too
  for (LiveLineChart* chart : charts_) {
    QCustomPlot& plot = chart->plot();
    // Drawn afresh rather than grabbed from the screen: what is queued shows too.
    plot.replot(QCustomPlot::rpImmediateRefresh);
    painter.drawPixmap(plot.geometry().topLeft() - area.topLeft(), plot.toPixmap());
  }
  return image;
}

bool ChartExplorer::SavePicture(const QString& path) {
  return Picture().save(path, "PNG");
}

void SaveChartPicture(QWidget* parent, SaveDialogSeam& seam, SaveDialogState& state,
                      ChartExplorer& explorer) {
  SavePictureWithRetry(
      parent, seam, state, QStringLiteral("FDcharts_"),
      [&explorer](const QString& path) { return explorer.SavePicture(path); },
      Tr(rsChartPictureFailedTitle), Tr(rsChartPictureFailed));
}

bool ExportVisibleRange(OfferQueue& offers, ChartExplorer& explorer) {
  QAction* action = explorer.exportAction();
  if (!action->isEnabled()) return false;  // one export at a time
  // Copied here, on the window's thread; the worker writes the copy.
  auto rows = std::make_shared<const std::vector<ChartExportRow>>(explorer.VisibleRows());
  const std::vector<std::string> names = explorer.SeriesNames();
  Offer offer;
  offer.filterIndex = SaveFilter::kCsv;
  offer.fileName = QStringLiteral("FDcharts_") +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                   QStringLiteral(".csv");
  offer.write = [rows, names](const std::string& path, const SaveProgress& progress) {
    return WriteChartCsv(path, names, *rows, progress);
  };
  // The QPointer leaves the action alone if it has been deleted by the time the offer is done.
  offer.done = [action = QPointer<QAction>(action)] {
    if (action) action->setEnabled(true);
  };
  // Disabled before the offer is queued, so a second request returns false above until done runs.
  action->setEnabled(false);
  offers.Add(std::move(offer));
  return true;
}
