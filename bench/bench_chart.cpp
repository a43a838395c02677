// Building and drawing the chart of one variable for 1001 years of daily
// values (365,365 points), offscreen, as a change of the selected variable
// does it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "TestApplication.h"
#include "ui/ChartBrisko.h"
#include "core/ChartDescription.h"

namespace {

std::vector<float> DailyValues(int item) {
  std::vector<float> v(365 * 1001);
  for (size_t k = 0; k < v.size(); ++k) {
    const double season = std::sin(2 * M_PI * static_cast<double>(k % 365) / 365.0);
    const double noise = std::sin(static_cast<double>(k) * 12.9898) * 43758.5453;
    const double r = noise - std::floor(noise);
    v[k] = item == 1 ? static_cast<float>(r > 0.6 ? 20 * (r - 0.6) : 0)  // precipitation bars
                     : static_cast<float>(8 + 12 * season + 6 * (r - 0.5));  // temperature line
  }
  return v;
}

// Builds the chart description and draws it offscreen, as a change of the
// selected variable does; columns = 0 hands every point to the chart. The
// application object lives in main(), so that it is destroyed before the
// process's static objects (a static QApplication crashes at exit).
void DrawLoop(benchmark::State& state, int item, bool reduce) {
  const std::vector<float> values = DailyValues(item);
  TChartView view;
  view.resize(1000, 640);
  view.show();
  QApplication::processEvents();
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    brisko::ChartInput in;
    in.item = item;
    in.values = values;
    in.autoAxis = true;
    in.dayCount = static_cast<int>(values.size());
    in.columns = reduce ? view.PlotColumns() : 0;
    view.Show(brisko::DescribeChart(in));
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void DescribeAndDraw(benchmark::State& state) {
  const int item = static_cast<int>(state.range(0));
  DrawLoop(state, item, true);
  state.SetLabel(item == 1 ? "bars" : "line");
}
BENCHMARK(DescribeAndDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The description alone (no widgets).
void DescribeOnly(benchmark::State& state) {
  const std::vector<float> values = DailyValues(0);
  for (auto _ : state) {
    brisko::ChartInput in;
    in.item = 0;
    in.values = values;
    in.autoAxis = true;
    in.dayCount = static_cast<int>(values.size());
    in.columns = 900;
    benchmark::DoNotOptimize(brisko::DescribeChart(in));
  }
}
BENCHMARK(DescribeOnly)->Unit(benchmark::kMillisecond);

// Without the reduction to pixel columns, for comparison.
void DrawAllPoints(benchmark::State& state) { DrawLoop(state, 0, false); }
BENCHMARK(DrawAllPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Made as the tests make it: Qt's runtime folder goes with the run.
  EnsureTestApplication<QApplication>("bench_chart");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
