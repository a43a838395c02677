// Writing numbers with edit formats, the way a monitoring file or a series
// export is written: one line buffer reused for every line, 1001 years of
// daily lines (365,365) with a counter and 10 values each under
// "(i6,99g13.5)", and single fields under F and E. The figures to watch are
// items per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "flib/editfmt.h"

namespace {

void BM_MonitoringLines(benchmark::State& state) {
  const auto fmt = flib::EditFormat::parse("(i6,99g13.5)");
  std::string line;
  line.reserve(256);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::int32_t k = 0; k < 365 * 1001; ++k) {
      line.clear();
      flib::RecordWriter w(*fmt, line);
      w.put(k);
      w.put(static_cast<float>(k) / 365.0f + 1000.0f);
      for (int j = 1; j <= 9; ++j) w.put(static_cast<float>(k % 977) * 0.37f * static_cast<float>(j) - 40.0f);
      bytes += line.size();
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 365 * 1001 * 11);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MonitoringLines)->Unit(benchmark::kMillisecond);

void BM_FixedField(benchmark::State& state) {
  char buf[16];
  float x = -123.456f;
  for (auto _ : state) {
    flib::edit_f(buf, 10, 3, x);
    benchmark::DoNotOptimize(buf);
    x += 0.001f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixedField);

void BM_ExponentField(benchmark::State& state) {
  char buf[16];
  float x = 1.0e-3f;
  for (auto _ : state) {
    flib::edit_e(buf, 12, 4, x);
    benchmark::DoNotOptimize(buf);
    x *= 1.0001f;
    if (x > 1.0e6f) x = 1.0e-3f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExponentField);

}  // namespace

BENCHMARK_MAIN();
