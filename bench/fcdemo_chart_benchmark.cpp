// What the fcdemo charts cost over a long connection at the full line (2,500
// orientation reports a second):
//   ChartRedraw/N          one redraw after one new point, with N points of
//                          history: the reduction to the chart's width and the
//                          hand-over to the plot;
//   ChartRedrawAndPaint/N  the same plus painting the chart.
// N is a minute (150,000) and eight hours (72,000,000); the two should cost
// about the same. ChartHistoryMemory feeds eight hours into the three charts
// and reports the bytes their histories hold (counter history_bytes).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "chart_plot.h"
#include "live_chart.h"

namespace {

constexpr int64_t kMinute = 2500LL * 60;
constexpr int64_t kEightHours = 2500LL * 3600 * 8;

// The head swinging to and fro, with sensor noise.
float Sample(double x) {
  return static_cast<float>(30 * std::sin(x / 700) + 0.3 * std::sin(x * 12.9898));
}

// The same picture at every length: five swings over the whole history, so
// the two lengths differ only in how much history lies behind each pixel.
struct ChartFixture {
  explicit ChartFixture(int64_t points)
      : scale(static_cast<double>(points) / (5 * 2 * 3.14159265 * 700)),
        chart(plot, QStringLiteral("Tilt"), QColor(0x80, 0x00, 0x80),
              QStringLiteral("chTiltLineSeries1")) {
    plot.resize(536, 207);
    plot.show();
    QApplication::processEvents();
    for (x = 0; x < static_cast<double>(points); ++x) chart.Append(x, Sample(x / scale));
    chart.Redraw();
    QApplication::processEvents();
  }

  // One new point, as between two refreshes at full line rate, then the redraw.
  void Redraw() {
    chart.Append(x, Sample(x / scale));
    x += 1;
    chart.Redraw();
  }

  double scale;
  ChartPlot plot;
  LiveLineChart chart;
  double x = 0;
};

// Filling eight hours takes a while; every run of a benchmark shares one. The
// plots are widgets: they go before the application does (main clears them).
std::map<int64_t, std::unique_ptr<ChartFixture>> fixtures;

ChartFixture& Fixture(int64_t points) {
  auto& fixture = fixtures[points];
  if (!fixture) fixture = std::make_unique<ChartFixture>(points);
  return *fixture;
}

void ChartRedraw(benchmark::State& state) {
  ChartFixture& fixture = Fixture(state.range(0));
  for (auto _ : state) fixture.Redraw();
  state.counters["drawn_points"] = static_cast<double>(fixture.chart.series()->dataCount());
}

void ChartRedrawAndPaint(benchmark::State& state) {
  ChartFixture& fixture = Fixture(state.range(0));
  QImage image(fixture.plot.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    fixture.Redraw();
    QPainter painter(&image);
    fixture.plot.render(&painter);
  }
}

void ChartHistoryMemory(benchmark::State& state) {
  // Samples from a table: computing 216 million of them would take longer than the charts.
  std::vector<float> table(1 << 16);
  for (size_t i = 0; i < table.size(); ++i) table[i] = Sample(static_cast<double>(i));
  const size_t mask = table.size() - 1;
  for (auto _ : state) {
    ChartPlot plots[3];
    LiveLineChart tilt(plots[0], QStringLiteral("Tilt"), Qt::magenta, QStringLiteral("t"));
    LiveLineChart pan(plots[1], QStringLiteral("Pan"), Qt::green, QStringLiteral("p"));
    LiveLineChart roll(plots[2], QStringLiteral("Roll"), Qt::blue, QStringLiteral("r"));
    for (int64_t i = 0; i < kEightHours; ++i) {
      const double x = static_cast<double>(i);
      const size_t k = static_cast<size_t>(i);
      tilt.Append(x, table[k & mask]);
      pan.Append(x, table[(k + 1000) & mask]);
      roll.Append(x, table[(k + 2000) & mask]);
    }
    state.counters["history_bytes"] = static_cast<double>(
        tilt.points().MemoryBytes() + pan.points().MemoryBytes() + roll.points().MemoryBytes());
    state.counters["points_per_series"] = static_cast<double>(tilt.points().size());
  }
}

BENCHMARK(ChartRedraw)->Arg(kMinute)->Arg(kEightHours)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartRedrawAndPaint)->Arg(kMinute)->Arg(kEightHours)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChartHistoryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fixtures.clear();
  return 0;
}
