#include "chart_plot.h"

ChartPlot::ChartPlot(QWidget* parent) : QCustomPlot(parent) {
  // The plot fills its whole area with its background before the layers: the
  // window need not paint what lies under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The buffers are handed out to the layers in their order: logical layers
// share the buffer before them, a buffered layer has one of its own, and the
// logical layers after it start the next one.
int ChartPlot::PaintBufferIndex(const QCPLayer* layer) const {
  int buffer = 0;
  for (int i = 0; i < mLayers.size(); ++i) {
    const QCPLayer* current = mLayers.at(i);
    if (current->mode() == QCPLayer::lmBuffered) {
      ++buffer;
      if (current == layer) return buffer;
      if (i + 1 < mLayers.size() && mLayers.at(i + 1)->mode() == QCPLayer::lmLogical) ++buffer;
    } else if (current == layer) {
      return buffer;
    }
  }
  return -1;
}

bool ChartPlot::RepaintLayerArea(QCPLayer* layer, const QRegion& area,
                                 const std::function<void(QCPPainter&)>& paint) {
  if (layer == nullptr || layer->mode() != QCPLayer::lmBuffered || hasInvalidatedPaintBuffers())
    return false;
  const int index = PaintBufferIndex(layer);
  if (index < 0 || index >= mPaintBuffers.size()) return false;
  if (area.isEmpty()) return true;
  const QSharedPointer<QCPAbstractPaintBuffer>& buffer = mPaintBuffers.at(index);
  QCPPainter* painter = buffer->startPainting();
  if (painter == nullptr) return false;
  if (painter->isActive()) {
    painter->setClipRegion(area);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : area) painter->fillRect(rect, Qt::transparent);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    paint(*painter);
  }
  delete painter;
  buffer->donePainting();
  update(area);
  return true;
}

// A region of several rectangles (the newest columns and the statistics) is
// painted one rectangle at a time: clipped to the region as a whole, the
// raster engine blends each layer's buffer over the region's bounding box, and
// on more than a few thousand pixels it hands that to worker threads.
void ChartPlot::paintEvent(QPaintEvent* event) {
  if (event->region().rectCount() <= 1 ||
      !qFuzzyCompare(bufferDevicePixelRatio(), devicePixelRatioF())) {
    QCustomPlot::paintEvent(event);
    return;
  }
  QCPPainter painter(this);
  if (!painter.isActive()) return;
  for (const QRect& rect : event->region()) {
    painter.setClipRect(rect);
    if (mBackgroundBrush.style() != Qt::NoBrush)
      painter.fillRect(mViewport & rect, mBackgroundBrush);
    drawBackground(&painter);
    for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : mPaintBuffers)
      buffer->draw(&painter);
  }
}
