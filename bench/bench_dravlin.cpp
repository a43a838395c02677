// The yearly hydrology driver over 1001 years of daily weather, through the
// exported C boundary as the program calls it. Reported per simulated day.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dravlin.h"

namespace {

constexpr int32_t kYears = 1001;
constexpr std::size_t kDays = 365 * static_cast<std::size_t>(kYears);

struct Weather {
  std::vector<float> temp, prec, psun;
  Weather() : temp(kDays), prec(kDays), psun(kDays) {
    // Temperate site: seasonal temperature with a weekly wobble, showers on
    // about two days in five, cold winters with snow.
    std::uint32_t s = 12345u;
    auto next = [&s] {
      s = s * 1664525u + 1013904223u;
      return static_cast<float>(s >> 8) / 16777216.0f;
    };
    for (std::size_t k = 0; k < kDays; ++k) {
      const float day = static_cast<float>(k % 365);
      temp[k] = 8.0f - 12.0f * std::cos(6.2831853f * (day - 15.0f) / 365.0f) + 4.0f * (next() - 0.5f);
      prec[k] = next() < 0.4f ? 12.0f * next() : 0.0f;
      psun[k] = 100.0f * next();
    }
  }
};

void BM_Dravlin1001Years(benchmark::State& state) {
  static const Weather w;  // built once, not in every run of the benchmark
  static std::vector<float> yearly(11 * kYears), monthly(12 * kYears), daily(8 * kDays);
  float* y = yearly.data();
  float* d = daily.data();
  const int32_t ny = kYears;
  const float lat = 52.0f, albedo = 0.2f, wp = 0.12f, fc = 0.32f, sat = 0.45f, bar1 = 0.26f;
  for (auto _ : state) {
    DRAVLIN(&ny, w.temp.data(), w.prec.data(), w.psun.data(), &lat, &albedo, &wp, &fc, &sat, &bar1,
            y, y + kYears, y + 2 * kYears, y + 3 * kYears, y + 4 * kYears, y + 5 * kYears, y + 6 * kYears,
            y + 7 * kYears, y + 8 * kYears, y + 9 * kYears, y + 10 * kYears, monthly.data(), d, d + kDays,
            d + 2 * kDays, d + 3 * kDays, d + 4 * kDays, d + 5 * kDays, d + 6 * kDays, d + 7 * kDays);
    benchmark::DoNotOptimize(yearly.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDays));
  // Seconds per simulated day (shown in ns by the reporter's unit scaling).
  state.counters["per_day"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(kDays),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Dravlin1001Years)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
