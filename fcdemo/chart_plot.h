// A QCustomPlot that can paint part of one layer afresh and show just that
// part. A live line that grows to the right changes a few pixel columns per
// redraw; replotting the layer would clear and draw its whole buffer and make
// the window blend and send every layer's whole buffer to the screen.
#pragma once

#include <qcustomplot.h>

#include <functional>

class ChartPlot : public QCustomPlot {
  Q_OBJECT

 public:
  explicit ChartPlot(QWidget* parent = nullptr);

  // Clears `area` of the buffered `layer` and hands a painter clipped to it to
  // `paint`, then repaints only that area of the widget. False, with nothing
  // painted, when the layer has no buffer of its own or the buffers wait for
  // a whole replot (after a resize or a change of layers): replot then.
  bool RepaintLayerArea(QCPLayer* layer, const QRegion& area,
                        const std::function<void(QCPPainter&)>& paint);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int PaintBufferIndex(const QCPLayer* layer) const;
};
