// EPS output of the plotting library: a plot of 10 curves of 365,365 points
// (1001 years of days) drawn through PSPOLY into a file, against writing the
// same bytes with one fwrite. The figures to watch are bytes per second and
// the ratio of the two.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gorvunex/eps/eps.h"

namespace {

namespace eps = gorvunex::eps;

constexpr int kCurves = 10;
constexpr int kPoints = 365 * 1001;

struct Data {
  std::vector<float> x;
  std::vector<std::vector<float>> y;
  std::string dir;
  Data() : x(kPoints), y(kCurves, std::vector<float>(kPoints)) {
    for (int k = 0; k < kPoints; ++k) {
      x[static_cast<std::size_t>(k)] = 0.05f + 0.9f * static_cast<float>(k) / static_cast<float>(kPoints);
      for (int c = 0; c < kCurves; ++c)
        y[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] =
            0.1f * static_cast<float>(c + 1) +
            0.04f * static_cast<float>(std::sin(static_cast<double>(k) * 0.0172 + static_cast<double>(c)));
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench_eps_XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) dir = tmpl;
  }
  ~Data() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Data& data() {
  static Data d;
  return d;
}

std::uintmax_t write_plot(const std::string& name) {
  Data& d = data();
  eps::PlotState ps;
  ps.epsfile = name;
  if (!eps::PSOPEN_N(ps, "benchmark", 0.0f, 0.0f, 1.0f, 1.4142f, 1.0f)) return 0;
  eps::PSWIDTH(ps, 0.5f);
  for (int c = 0; c < kCurves; ++c) eps::PSPOLY(ps, 1, kPoints, d.x, d.y[static_cast<std::size_t>(c)], 0);
  if (!eps::PSCLOSE(ps, "none")) return 0;
  return std::filesystem::file_size(name);
}

void BM_PolyPlot(benchmark::State& state) {
  const std::string name = data().dir + "/plot.eps";
  std::uintmax_t bytes = 0;
  for (auto _ : state) bytes = write_plot(name);
  if (bytes == 0) state.SkipWithError("the plot could not be written");
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PolyPlot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes, already in memory, with one fwrite (and the close).
void BM_OneFwrite(benchmark::State& state) {
  const std::string name = data().dir + "/plot.eps";
  if (write_plot(name) == 0) {
    state.SkipWithError("the plot could not be written");
    return;
  }
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  const std::string bytes = s.str();
  const std::string out = data().dir + "/copy.eps";
  for (auto _ : state) {
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr) break;
    benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_OneFwrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
