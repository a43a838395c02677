// The yearly hydrology driver over 1001 years of daily weather, through the
// exported C boundary as the program calls it. Reported per simulated day.
// And the project file as the program reads it when the user opens one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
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

// A project file as the program writes it (17 keyword lines and the
// resolutions), in a folder of its own, removed with it.
struct ProjectFile {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_readmet_" + std::to_string(getpid()));
  std::string name;
  ProjectFile() : name(write(dir)) {}
  ~ProjectFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static std::string write(const std::filesystem::path& dir);
};

std::string ProjectFile::write(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "project.txt").string();
  std::ofstream(name) << "SiteInfo Synthetic example site, monthly data\nLatitude 52.3\nLongitude 9.7\n"
                         "Albedo 0.2\nThetaSat 0.45\nThetaFC 0.32\nThetaWP 0.12\nTheta1bar 0.27\n"
                         "TempFile met/temp_monthly.dat;Temp\nPrecFile met/prec_monthly.dat;#3\n"
                         "SunFile met/sun_monthly.dat;Percent\nMetYears 10\n"
                         "SunshineUnits Monthly average sunshine %\nbulkdens 1.4\nClay_ct 15\nSand_ct 40\n"
                         "OrgC_ct 2.1\nTimeResolution 1 1 1\n";
  return name;
}

void BM_ReadmetProject(benchmark::State& state) {
  const ProjectFile project;
  const std::string& file = project.name;
  auto par = std::make_unique<FILLIST>();
  char defmet[128], out[128], flag[2], site[128], temp[128], prec[128], sun[128], msg[128];
  float lon = 0, lat = 0, albedo = 0, thsat = 0, thfc = 0, thwp = 0, th1bar = 0, clay = 0, silt = 0, sand = 0,
        orgc = 0, bulkdens = 0, gddlim = 0;
  int32_t begyear = 0, metyears = 0, ires[3] = {}, modbulk = 0;
  for (auto _ : state) {
    std::memset(par.get(), 0, sizeof(FILLIST));
    std::strcpy(par->PROG, "Brisko");
    std::strcpy(par->FILE, file.c_str());
    std::strcpy(out, "brisko.out");
    READMET(par.get(), defmet, out, flag, site, &lon, &lat, &begyear, &metyears, ires, temp, prec, sun, &albedo,
            &thsat, &thfc, &thwp, &th1bar, &clay, &silt, &sand, &orgc, &modbulk, &bulkdens, &gddlim, msg);
    if (msg[0] != ' ') state.SkipWithError(msg);
    benchmark::DoNotOptimize(lat);
  }
}
BENCHMARK(BM_ReadmetProject)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
