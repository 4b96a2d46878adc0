// The range a chart axis shows for its data. Axes move only when the data
// outgrows them, and then with room to spare: every change of range re-lays
// the chart out and redraws its labels, which costs more than the line itself.
#pragma once

struct AxisRange {
  double low = 0;
  double high = 1;
  double step = 0.2;  // between ticks: 1, 2 or 5 times a power of ten

  bool operator==(const AxisRange&) const = default;
};

// Tick spacing for about five intervals over the span, at least `smallest`.
double NiceStep(double span, double smallest);

// The x axis starts at the first point; the data may grow a quarter before
// the axis has to change again.
AxisRange GrowingXRange(const AxisRange& current, double firstX, double lastX, double smallestStep);

// The y axis holds the data with an eighth of its span to spare on each side,
// on whole ticks; it stays while the data fits and fills a fair part of it.
AxisRange GrowingYRange(const AxisRange& current, double minY, double maxY);
