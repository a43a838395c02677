// GETMET reading three daily column files of 1001 years (365,365 data lines
// each), through the exported C boundary as the program calls it. Reported as
// bytes of data file parsed per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "dravlin.h"

namespace {

// Each year has exactly 365 days, so every file holds 1001 × 365 = 365,365 data lines after its
// header.
constexpr int32_t kYears = 1001;
constexpr std::size_t kDays = 365 * static_cast<std::size_t>(kYears);

// The three files, written once into a folder of their own.
struct DailyFiles {
  std::filesystem::path dir;
  std::string temp, prec, sun;
  std::uintmax_t bytes = 0;

  DailyFiles() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench_getmet_XXXXXX").string();
    // Without its own folder the benchmark has no files to parse, so it stops here.
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    // Day k becomes year 1000 + k/365 and day k%365 + 1 (k = 365 gives year 1001, day 1);
    // temperatures span -2.0 to 17.9.
    temp = write("temp.dat", "!Year Day Temp\n", [](std::size_t k, char* b) {
      return std::snprintf(b, 64, "%zu %zu %.1f\n", 1000 + k / 365, k % 365 + 1,
                           8.0 + 10.0 * ((k * 7919) % 200) / 100.0 - 10.0);
    });
    // Comma-separated, with rain only on two days of every five (k%5 < 2), at 0.0 to 14.9 mm.
    prec = write("prec.dat", "! daily precipitation, mm\n", [](std::size_t k, char* b) {
      return std::snprintf(b, 64, "%zu,%zu,%.1f\n", 1000 + k / 365, k % 365 + 1,
                           (k % 5 < 2) ? 0.1 * ((k * 104729) % 150) : 0.0);
    });
    // Sunshine runs from 0.00 to 11.99 hours.
    sun = write("sun.dat", "!Year Day Hours\n", [](std::size_t k, char* b) {
      return std::snprintf(b, 64, "%zu %zu %.2f\n", 1000 + k / 365, k % 365 + 1,
                           0.01 * ((k * 7907) % 1200));
    });
  }
  ~DailyFiles() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  template <class Line>
  std::string write(const char* name, const char* header, Line line) {
    const std::string path = (dir / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fputs(header, f);
    char buf[64];
    for (std::size_t k = 0; k < kDays; ++k) std::fwrite(buf, 1, line(k, buf), f);
    std::fclose(f);
    // Sums the three file sizes, headers included, as the byte count reported per iteration.
    bytes += std::filesystem::file_size(path);
    return path;
  }
};

void BM_GetMetDailyFiles(benchmark::State& state) {
  // Static, so the files are written once for all runs and removed when the program exits.
  static const DailyFiles files;
  char grid[128] = {}, temp[128], prec[128], sun[128], msg[128];
  record_fields::put_c(temp, sizeof temp, files.temp + ";Temp");
  record_fields::put_c(prec, sizeof prec, files.prec + ";#3");
  record_fields::put_c(sun, sizeof sun, files.sun + "/h;Hours");
  const int32_t nchar = 128, ny = kYears, ires[3] = {0, 0, 0};
  const float lon = 9.7f, lat = 52.3f;
  std::vector<float> tempd(kDays), precd(kDays), psund(kDays), ened(kDays);
  for (auto _ : state) {
    GETMET(&nchar, grid, temp, prec, sun, &lon, &lat, &ny, ires, tempd.data(), precd.data(),
           psund.data(), ened.data(), msg);
    // A message that starts with anything but a blank marks a failed read.
    if (msg[0] != ' ') state.SkipWithError(msg);
    benchmark::DoNotOptimize(ened.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(files.bytes));
}
BENCHMARK(BM_GetMetDailyFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
