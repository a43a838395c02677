// Free-format reading of a large daily column file: 1001 years of 365 lines
// (365,365 lines), read line by line through a file unit, every item of every
// line parsed. The figure to watch is bytes per second. And one line whose
// wanted column lies behind a repeat count near 2^31.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "flib/IOlib/units.h"
#include "flib/numread.h"

namespace {

std::string make_file(std::size_t& bytes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("bench_numread_" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(path, std::ios::binary);
  out << "!Year Day Temp Prec Sun\r\n";
  char line[96];
  for (int y = 0; y < 1001; ++y)
    for (int d = 1; d <= 365; ++d) {
      const int n = std::snprintf(line, sizeof line, "%d %d %.2f %.1f, %.3E\r\n", 1000 + y, d,
                                  -12.5 + 0.07 * d, 0.1 * ((y * 7 + d) % 97), 1234.5 + d);
      out.write(line, n);
    }
  out.close();
  bytes = std::filesystem::file_size(path);
  return path.string();
}

void BM_ReadDailyColumnFile(benchmark::State& state) {
  std::size_t bytes = 0;
  const std::string path = make_file(bytes);
  double sum = 0;
  for (auto _ : state) {
    flib::Unit u = flib::Unit::open_read(path);
    if (!u) {
      state.SkipWithError("cannot open");
      break;
    }
    flib::SKIPCOM(u.number(), "!");
    std::string_view line;
    std::array<float, 5> v{};
    while (u.read_line(line)) {
      if (!flib::read_numbers(line, std::span<float>(v))) {
        state.SkipWithError("bad line");
        break;
      }
      sum += v[2];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDailyColumnFile)->Unit(benchmark::kMillisecond);

// Column 2147483647 of a data line whose items carry a repeat count near
// 2^31 ("1990 2147483646*5 10"): the year, a skip of 2147483646 items, the
// value. The time per line should be that of any short line.
void BM_SkipOverRepeatCount(benchmark::State& state) {
  const std::string_view line = "1990 2147483646*5 10";
  float sum = 0;
  for (auto _ : state) {
    flib::ListReader r(line);
    int32_t year = 0;
    float x = 0;
    if (r.read(year) != flib::NumStatus::ok || r.skip(2147483646u) != flib::NumStatus::ok ||
        r.read(x) != flib::NumStatus::ok) {
      state.SkipWithError("bad line");
      break;
    }
    sum += x;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SkipOverRepeatCount)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
