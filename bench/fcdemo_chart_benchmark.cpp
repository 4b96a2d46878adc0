// What one redraw of an fcdemo chart costs with 1,000 and with 1,000,000
// points in its series: the reduction to the chart's width, the hand-over to
// the line series and the axes (ChartRedraw), and the same plus painting the
// chart (ChartRedrawAndPaint). The two lengths should cost about the same.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <cmath>

#include "live_chart.h"

namespace {

// The head swinging to and fro, with sensor noise.
float Sample(double x) {
  return static_cast<float>(30 * std::sin(x / 700) + 0.3 * std::sin(x * 12.9898));
}

struct ChartFixture {
  explicit ChartFixture(int64_t points)
      : chart(view, QStringLiteral("Tilt"), QColor(0x80, 0x00, 0x80),
              QStringLiteral("chTiltLineSeries1")) {
    view.resize(536, 207);
    view.show();
    QApplication::processEvents();
    for (x = 0; x < static_cast<double>(points); ++x) chart.Append(x, Sample(x));
    chart.Redraw();
    QApplication::processEvents();
  }

  // One new point, as between two refreshes at full line rate, then the redraw.
  void Redraw() {
    chart.Append(x, Sample(x));
    x += 1;
    chart.Redraw();
  }

  QChartView view;
  LiveLineChart chart;
  double x = 0;
};

void ChartRedraw(benchmark::State& state) {
  ChartFixture fixture(state.range(0));
  for (auto _ : state) fixture.Redraw();
  state.counters["drawn_points"] = static_cast<double>(fixture.chart.series()->count());
}

void ChartRedrawAndPaint(benchmark::State& state) {
  ChartFixture fixture(state.range(0));
  QImage image(fixture.view.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    fixture.Redraw();
    QPainter painter(&image);
    fixture.view.render(&painter);
  }
}

BENCHMARK(ChartRedraw)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartRedrawAndPaint)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
