#include "live_chart.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart_plot.h"

namespace {

const AxisRange kEmptyX{0, 10, 2};
const AxisRange kEmptyY{-1, 1, 0.5};

// Tick labels with the unit, so the axis says it counts seconds.
class SecondsTicker : public QCPAxisTickerFixed {
 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override {
    return QCPAxisTickerFixed::getTickLabel(tick, locale, formatChar, precision) +
           QStringLiteral(" s");
  }
};

void ShowTicks(QCPAxis& axis, double step, bool seconds = false) {
  auto ticker = qSharedPointerDynamicCast<QCPAxisTickerFixed>(axis.ticker());
  const bool isSeconds = !qSharedPointerDynamicCast<SecondsTicker>(axis.ticker()).isNull();
  if (!ticker || isSeconds != seconds) {
    ticker = seconds ? QSharedPointer<QCPAxisTickerFixed>(new SecondsTicker)
                     : QSharedPointer<QCPAxisTickerFixed>::create();
    // Exactly the step asked for: 1, 2 or 5 times a power of ten.
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
    axis.setTicker(ticker);
  }
  ticker->setTickStep(step);
  axis.setNumberFormat(QStringLiteral("f"));
  axis.setNumberPrecision(std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))));
}

QCPLayer* AddBufferedLayer(QCustomPlot& plot, const QString& name, QCPLayer* below) {
  plot.addLayer(name, below, QCustomPlot::limAbove);
  QCPLayer* layer = plot.layer(name);
  layer->setMode(QCPLayer::lmBuffered);
  return layer;
}

QCPItemStraightLine* VerticalLine(QCustomPlot& plot, QCPLayer* layer, const QPen& pen) {
  auto* line = new QCPItemStraightLine(&plot);
  line->setLayer(layer);
  line->setPen(pen);
  line->setSelectable(false);
  line->setVisible(false);
  return line;
}

// Text in the corner of the axis rectangle, on a pale box so the line shows through.
QCPItemText* CornerText(QCustomPlot& plot, QCPLayer* layer, double x, double y,
                        Qt::Alignment alignment) {
  auto* text = new QCPItemText(&plot);
  text->setLayer(layer);
  text->position->setType(QCPItemPosition::ptAxisRectRatio);
  text->position->setCoords(x, y);
  text->setPositionAlignment(alignment);
  text->setTextAlignment(Qt::AlignLeft);
  // See-through enough that the line stays visible behind it.
  text->setBrush(QColor(255, 255, 255, 170));
  text->setPadding(QMargins(3, 1, 3, 1));
  text->setSelectable(false);
  text->setVisible(false);
  return text;
}

QVector<QCPGraphData> GraphData(const std::vector<ChartHistory::Point>& points,
                                ChartHistory::Axis axis) {
  QVector<QCPGraphData> data;
  data.reserve(static_cast<qsizetype>(points.size()));
  for (const ChartHistory::Point& p : points) data.append(QCPGraphData(p.Key(axis), p.y));
  return data;
}

void PlaceVertical(QCPItemStraightLine* line, double key) {
  line->point1->setCoords(key, 0);
  line->point2->setCoords(key, 1);
}

}  // namespace

LiveLineChart::LiveLineChart(ChartPlot& plot, const QString& title, const QColor& colour,
                             const QString& seriesName)
    : QObject(&plot), plot_(plot), title_(title), xRange_(kEmptyX), yRange_(kEmptyY) {
  // The title, and the statistics of what is in view beside it.
  plot_.plotLayout()->insertRow(0);
  auto* head = new QCPLayoutGrid;
  plot_.plotLayout()->addElement(0, 0, head);
  QFont titleFont = plot_.font();
  titleFont.setBold(true);
  auto* titleElement = new QCPTextElement(&plot_, title, titleFont);
  titleElement->setObjectName(seriesName + QStringLiteral("Title"));
  titleElement->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
  head->addElement(0, 0, titleElement);
  statistics_ = new QCPTextElement(&plot_, QString(), plot_.font());
  statistics_->setObjectName(seriesName + QStringLiteral("Statistics"));
  statistics_->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
  statistics_->setMargins(QMargins(12, 2, 2, 2));
  head->addElement(0, 1, statistics_);
  head->setColumnStretchFactors({0.25, 0.75});

  graph_ = plot_.addGraph();
  // The line has a buffer of its own: while the axes stay, a redraw paints only
  // the line, not the axes, their labels and the title.
  lineLayer_ = AddBufferedLayer(plot_, QStringLiteral("line"), plot_.layer(QStringLiteral("main")));
  // The statistics, the readout and the markers are drawn with the line: every
  // buffer costs a blend of the whole plot at each paint, and the statistics
  // change with every redraw anyway. The plot's own overlay layer is empty and
  // needs no buffer of its own.
  overlayLayer_ = lineLayer_;
  plot_.layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
  statistics_->setLayer(overlayLayer_);
  graph_->setLayer(lineLayer_);
  graph_->setName(seriesName);
  graph_->setObjectName(seriesName);
  graph_->setPen(QPen(colour, 1));
  graph_->setAdaptiveSampling(false);  // the history already brings it down to the width

  cursorLine_ = VerticalLine(plot_, overlayLayer_, QPen(QColor(0x60, 0x60, 0x60), 1, Qt::DashLine));
  // Beside the cursor's line, at the top; ShowCursor puts it on the side with room.
  readout_ = CornerText(plot_, overlayLayer_, 0, 0.02, Qt::AlignLeft | Qt::AlignTop);
  readout_->position->setTypeX(QCPItemPosition::ptPlotCoords);
  difference_ = CornerText(plot_, overlayLayer_, 0.01, 0.98, Qt::AlignLeft | Qt::AlignBottom);
  const QColor markerColours[2] = {QColor(0xC0, 0x40, 0x00), QColor(0x00, 0x70, 0xC0)};
  const QString markerNames[2] = {QStringLiteral("A"), QStringLiteral("B")};
  for (int m = 0; m < 2; ++m) {
    markerLines_[m] = VerticalLine(plot_, overlayLayer_, QPen(markerColours[m], 1));
    markerLabels_[m] = new QCPItemText(&plot_);
    markerLabels_[m]->setLayer(overlayLayer_);
    markerLabels_[m]->position->setTypeX(QCPItemPosition::ptPlotCoords);
    markerLabels_[m]->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    markerLabels_[m]->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    markerLabels_[m]->setText(markerNames[m]);
    markerLabels_[m]->setColor(markerColours[m]);
    markerLabels_[m]->setSelectable(false);
    markerLabels_[m]->setVisible(false);
  }

  // A line per pixel column needs no smoothing, and drawing without it is cheaper.
  plot_.setNotAntialiasedElements(QCP::aeAll);
  plot_.setPlottingHint(QCP::phCacheLabels, true);
  // Only the x axis can be zoomed and dragged: y always holds the data.
  plot_.setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_.axisRect()->setRangeDrag(Qt::Horizontal);
  plot_.axisRect()->setRangeZoom(Qt::Horizontal);
  ShowAxisRanges();
  connect(plot_.xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
          &LiveLineChart::OnXRangeChanged);
}

void LiveLineChart::Append(double x, float y, double seconds) {
  history_.Append(x, y, seconds);
  dirty_ = true;
}

void LiveLineChart::Clear() {
  history_.Clear();
  graph_->data()->clear();
  filled_.reset();
  dirty_ = false;
  following_ = true;
  xRange_ = kEmptyX;
  yRange_ = kEmptyY;
  ShowAxisRanges();
  UpdateStatistics();
  plot_.replot(QCustomPlot::rpQueuedReplot);
}

void LiveLineChart::Follow() {
  following_ = true;
  dirty_ = true;
  Redraw();
}

void LiveLineChart::ShowXRange(double low, double high) {
  if (!(high > low)) return;
  following_ = false;
  settingRange_ = true;
  plot_.xAxis->setRange(low, high);
  settingRange_ = false;
  ShowXTicks(NiceStep(high - low, 0));
  axesChanged_ = true;
  Render();
}

double LiveLineChart::xLow() const {
  return plot_.xAxis->range().lower;
}

double LiveLineChart::xHigh() const {
  return plot_.xAxis->range().upper;
}

void LiveLineChart::SetAxis(Axis axis) {
  if (axis == axis_) return;
  axis_ = axis;
  xRange_ = kEmptyX;
  dirty_ = true;
  ShowAxisRanges();
}

std::pair<double, double> LiveLineChart::ColumnAt(double key) const {
  const double pixel = std::floor(plot_.xAxis->coordToPixel(key));
  return {plot_.xAxis->pixelToCoord(pixel), plot_.xAxis->pixelToCoord(pixel + 1)};
}

double LiveLineChart::KeyAtPixel(double pixel) const {
  return plot_.xAxis->pixelToCoord(pixel);
}

void LiveLineChart::ShowCursor(std::optional<double> key, const QString& readout) {
  if (PlaceCursor(key, readout)) overlayLayer_->replot();
}

bool LiveLineChart::PlaceCursor(std::optional<double> key, const QString& readout) {
  const bool shown = key.has_value();
  if (!shown && !cursorLine_->visible()) return false;
  cursorLine_->setVisible(shown);
  readout_->setVisible(shown);
  if (shown) {
    PlaceVertical(cursorLine_, *key);
    readout_->setText(readout);
    // On the side of the line with more room.
    const bool rightHalf = plot_.xAxis->coordToPixel(*key) > plot_.axisRect()->center().x();
    readout_->position->setCoords(*key, 0.02);
    readout_->setPositionAlignment((rightHalf ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    readout_->setPadding(rightHalf ? QMargins(3, 1, 6, 1) : QMargins(6, 1, 3, 1));
  }
  return true;
}

void LiveLineChart::ShowMarkers(std::optional<double> a, std::optional<double> b,
                                const QString& difference) {
  const std::optional<double> keys[2] = {a, b};
  for (int m = 0; m < 2; ++m) {
    markerLines_[m]->setVisible(keys[m].has_value());
    markerLabels_[m]->setVisible(keys[m].has_value());
    if (!keys[m]) continue;
    PlaceVertical(markerLines_[m], *keys[m]);
    markerLabels_[m]->position->setCoords(*keys[m], 0.0);
  }
  difference_->setVisible(!difference.isEmpty());
  difference_->setText(difference);
  overlayLayer_->replot();
}

void LiveLineChart::SetStatisticsSource(std::function<QString(const LiveLineChart&)> source) {
  statisticsSource_ = std::move(source);
  UpdateStatistics();
}

void LiveLineChart::UpdateStatistics() {
  statisticsBehind_ = false;
  if (statisticsSource_) statistics_->setText(statisticsSource_(*this));
}

QString LiveLineChart::readoutText() const {
  return readout_->visible() ? readout_->text() : QString();
}

QString LiveLineChart::differenceText() const {
  return difference_->visible() ? difference_->text() : QString();
}

QString LiveLineChart::statisticsText() const {
  return statistics_->text();
}

void LiveLineChart::OnXRangeChanged(const QCPRange& range) {
  if (settingRange_) return;
  following_ = false;
  ShowXTicks(NiceStep(range.size(), 0));
  axesChanged_ = true;
  Render();
  emit xRangeChangedByUser(range.lower, range.upper);
}

void LiveLineChart::ShowXTicks(double step) {
  ShowTicks(*plot_.xAxis, step, axis_ == Axis::kSeconds);
}

void LiveLineChart::ShowAxisRanges() {
  settingRange_ = true;
  if (following_) {
    plot_.xAxis->setRange(xRange_.low, xRange_.high);
    ShowXTicks(xRange_.step);
  }
  plot_.yAxis->setRange(yRange_.low, yRange_.high);
  ShowTicks(*plot_.yAxis, yRange_.step);
  settingRange_ = false;
  axesChanged_ = true;
}

void LiveLineChart::Redraw() {
  if (Update()) Draw();
}

bool LiveLineChart::Update(bool statistics) {
  if (!dirty_) {
    if (!statistics || !statisticsBehind_) return false;
    UpdateStatistics();
    return true;
  }
  dirty_ = false;
  if (!history_.empty()) {
    // Frames are whole: no ticks between whole numbers; seconds down to milliseconds.
    const AxisRange x = GrowingXRange(xRange_, history_.FirstKey(axis_), history_.LastKey(axis_),
                                      axis_ == Axis::kFrames ? 1 : 0.001);
    const AxisRange y = GrowingYRange(yRange_, history_.minY(), history_.maxY());
    const bool xMoves = following_ && !(x == xRange_ && plot_.xAxis->range().lower == x.low &&
                                        plot_.xAxis->range().upper == x.high);
    xRange_ = x;
    if (xMoves || !(y == yRange_)) {
      yRange_ = y;
      ShowAxisRanges();
    }
  }
  if (axesChanged_ || !FillNewest(statistics)) Fill();
  return true;
}

int LiveLineChart::PlotWidth() const {
  const int width = plot_.axisRect()->width();
  // Before the first layout the axis rectangle is empty; the plot is close enough.
  return std::max(width > 1 ? width : plot_.width(), 1);
}

void LiveLineChart::Render() {
  Fill();
  Draw();
}

// The line as the visible x range and the width can show it.
void LiveLineChart::Fill() {
  const QCPRange range = plot_.xAxis->range();
  const View view{range.lower, range.upper, PlotWidth(), axis_};
  const std::vector<ChartHistory::Point> points =
      history_.Decimate(view.low, view.high, view.columns, axis_);
  graph_->data()->set(GraphData(points, axis_), true);
  filled_ = view;
  filledLastKey_ = history_.empty() ? view.low : history_.LastKey(axis_);
  wholeLineChanged_ = true;
  UpdateStatistics();
}

bool LiveLineChart::FillNewest(bool statistics) {
  const QCPRange range = plot_.xAxis->range();
  const View view{range.lower, range.upper, PlotWidth(), axis_};
  if (!filled_ || !(*filled_ == view) || history_.empty() ||
      history_.LastKey(axis_) < filledLastKey_)
    return false;
  const double lastKey = history_.LastKey(axis_);
  // The view ends before the points that came: nothing in it changed.
  if (filledLastKey_ > view.high) {
    filledLastKey_ = lastKey;
    return true;
  }
  // The column of the newest point drawn may have gained points; those after
  // it are new. The line's points in these columns make way for new ones.
  const int column = ChartHistory::ColumnOf(filledLastKey_, view.low, view.high, view.columns);
  const std::vector<ChartHistory::Point> points =
      history_.Decimate(view.low, view.high, view.columns, axis_, column);
  QCPGraphDataContainer& line = *graph_->data();
  auto kept = line.constEnd();
  while (kept != line.constBegin() &&
         ChartHistory::ColumnOf(std::prev(kept)->key, view.low, view.high, view.columns) >= column)
    --kept;
  double from = view.low + column * (view.high - view.low) / view.columns;
  if (kept != line.constEnd()) from = std::min(from, kept->key);
  if (!points.empty()) from = std::min(from, points.front().Key(axis_));
  if (kept == line.constBegin()) {
    line.clear();
  } else {
    line.removeAfter(std::prev(kept)->key);
  }
  line.add(GraphData(points, axis_), true);
  filledLastKey_ = lastKey;
  changedFrom_ = std::min(changedFrom_.value_or(from), from);
  if (statistics) {
    UpdateStatistics();
  } else {
    statisticsBehind_ = true;
  }
  return true;
}

bool LiveLineChart::OverlayShown() const {
  if (cursorLine_->visible() || readout_->visible() || difference_->visible()) return true;
  return markerLines_[0]->visible() || markerLines_[1]->visible();
}

void LiveLineChart::Draw() {
  if (axesChanged_) {
    axesChanged_ = false;
    plot_.replot(QCustomPlot::rpQueuedReplot);
  } else if (wholeLineChanged_ || !DrawNewest()) {
    lineLayer_->replot();
  }
  wholeLineChanged_ = false;
  changedFrom_.reset();
  drawnStatistics_ = statistics_->text();
}

// Only the columns from changedFrom_ on, and the statistics, are painted
// again, the way the layer draws its graph and text.
bool LiveLineChart::DrawNewest() {
  if (OverlayShown()) return false;
  const QRect lineClip = plot_.axisRect()->rect().translated(0, -1);
  QRegion area;
  QCPGraphDataContainer::const_iterator firstDrawn = graph_->data()->constEnd();
  if (changedFrom_ && !graph_->data()->isEmpty()) {
    const QCPGraphDataContainer& data = *graph_->data();
    // The segment into the first changed point starts at the point before
    // it; every segment that reaches into the cleared columns is drawn again.
    const auto pixel = [this](QCPGraphDataContainer::const_iterator it) {
      return plot_.xAxis->coordToPixel(it->key);
    };
    const QCPGraphDataContainer::const_iterator changed = data.findBegin(*changedFrom_, false);
    const double left =
        std::floor(changed == data.constBegin() ? pixel(changed) : pixel(std::prev(changed))) - 1;
    firstDrawn = changed;
    while (firstDrawn != data.constBegin() && pixel(std::prev(firstDrawn)) >= left - 1)
      --firstDrawn;
    if (firstDrawn != data.constBegin()) --firstDrawn;
    const double right = std::ceil(pixel(std::prev(data.constEnd()))) + 1;
    area = QRect(QPoint(static_cast<int>(left), lineClip.top()),
                 QPoint(static_cast<int>(right), lineClip.bottom())) &
           lineClip;
  }
  const bool statisticsChanged = statistics_->text() != drawnStatistics_;
  if (statisticsChanged) area += statistics_->rect();
  return plot_.RepaintLayerArea(lineLayer_, area, [&](QCPPainter& painter) {
    if (firstDrawn != graph_->data()->constEnd()) {
      painter.save();
      painter.setClipRect(lineClip, Qt::IntersectClip);
      painter.setAntialiasing(false);
      // A one-pixel line, drawn as the graph draws it: one cosmetic polyline.
      QPen pen = graph_->pen();
      pen.setWidth(0);
      painter.setPen(pen);
      QVector<QPointF> line;
      for (auto it = firstDrawn; it != graph_->data()->constEnd(); ++it) {
        line.append(
            QPointF(plot_.xAxis->coordToPixel(it->key), plot_.yAxis->coordToPixel(it->value)));
      }
      painter.drawPolyline(line.constData(), static_cast<int>(line.size()));
      painter.restore();
    }
    if (statisticsChanged) {
      painter.setFont(statistics_->font());
      painter.setPen(QPen(statistics_->textColor()));
      painter.drawText(statistics_->rect(), statistics_->textFlags(), statistics_->text());
    }
  });
}
