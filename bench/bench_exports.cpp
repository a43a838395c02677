// Exports called from several threads at once, through the public headers:
// calls per second (items_per_second, all threads together) on 1, 2, 4 and
// 8 threads. An export that shares nothing with the others grows with the
// threads up to the cores there are; one that runs under its library's lock
// stays at one thread's rate or below it (the lock handed between threads).
//   SOLCONST, FKOH, GETNICEINT: a tiny calculation (the boundary's own cost);
//   DRAVLIN: the yearly hydrology of 10 years of daily weather;
//   INVEC0: a yearly series of 100 years from a column file;
//   READINP: a soil-model input file of 13 keys, 3 of them series files;
//   GETMET_monthly: 30 years of monthly temperature, precipitation and
//     sunshine from column files, wet days from a grid cell (the monthly-to-
//     daily conversion draws the wet days);
//   MAKDAILY: 100 years of monthly values turned into daily ones;
//   SWHCAP_query: a class looked up in the soil-class table read before;
//   F_MDX_lookup: a variable's index from a model library loaded before (a
//     copy of libplimsek.so beside a stand-in libGORVA2.so that only looks
//     the name up, loaded by absolute path as a soil model library loads it).
// Every thread reads files of its own (the same contents in its own folder)
// and writes into arrays of its own.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MonthlyInputs.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

constexpr int kMaxThreads = 8;
constexpr int32_t kIb = 1900, kIe = 1999;
constexpr std::size_t kYears = kIe - kIb + 1;

constexpr int32_t kMonthlyYears = 30;

// A climate grid of one cell (5..6 E, 50..51 N).
std::string grid_text() {
  static constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string g = "! grid\n! 5 50 1 1 1 1\n1 1\n";
  for (int m = 0; m < 12; ++m) g += std::to_string(5 + 0.5 * m) + " ";
  for (int m = 0; m < 12; ++m) g += std::to_string(2 * kMonLen[m]) + " ";
  for (int m = 0; m < 12; ++m) g += "0 ";
  for (int m = 0; m < 12; ++m) g += std::to_string(8 + m % 7) + " ";
  for (int m = 0; m < 12; ++m) g += std::to_string(30 + 2 * m) + " ";
  return g + "\n";
}

// A monthly series of kMonthlyYears years, one value a line.
template <class Value>
std::string monthly_text(const char* header, Value v) {
  std::string s = std::string(header) + "\n";
  for (int m = 0; m < 12 * kMonthlyYears; ++m) s += std::to_string(v(m)) + "\n";
  return s;
}

// The files of each thread, written once before the first benchmark runs.
struct Files {
  TempFolder root{"bench_exports"};
  std::array<std::string, kMaxThreads> yearly, soil, grid, tempm, precm, sunm;
  std::string classes;
  Files() {
    classes = root.write("classes.dat", "! code awc1 awc2 awc3 awc4\nSL 120 300 -1 90\nLS 100 150 200 250\n");
    std::string years = "!Year A B C\n";
    for (int y = kIb; y <= kIe; ++y)
      years += std::to_string(y) + " " + std::to_string(0.5 + 0.01 * (y - kIb)) + " " + std::to_string(y % 7) +
               " 12.5\n";
    const std::string input =
        "SiteInfo benchmark site\nperiod 1900 1999\nthick 0.5\nbulkdens 1.3\nCEC 80\nExcmod 1\nECa_0 0.4\n"
        "EMg_0 0.2\nEK_0 0.1\nCpool_0 4000\nTempC years.dat;\\1\npercol years.dat;\\2\nTheta years.dat;\\3\n";
    for (int t = 0; t < kMaxThreads; ++t) {
      const std::string sub = "t" + std::to_string(t) + "/";
      yearly[static_cast<std::size_t>(t)] = root.write(sub + "years.dat", years) + ";\\1";
      soil[static_cast<std::size_t>(t)] = root.write(sub + "soil.txt", input);
      const auto k = static_cast<std::size_t>(t);
      grid[k] = root.write(sub + "grid.new", grid_text());
      tempm[k] = root.write(sub + "tm.dat", monthly_text("!T", [](int m) { return -3.0 + 1.25 * (m % 12); }));
      precm[k] = root.write(sub + "pm.dat", monthly_text("!P", [](int m) { return 35.0 + 4.0 * (m % 12); }));
      sunm[k] = root.write(sub + "sm.dat", monthly_text("!S", [](int m) { return 25.0 + 2.0 * (m % 12); }));
    }
  }
};

const Files& files() {
  static const Files f;
  return f;
}

void BM_SOLCONST(benchmark::State& state) {
  int32_t d = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SOLCONST(&d));
    d = d % 365 + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SOLCONST)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_FKOH(benchmark::State& state) {
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FKOH(&t));
    t = t < 30.0f ? t + 0.5f : 0.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FKOH)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_GETNICEINT(benchmark::State& state) {
  float lo = -3.0f, hi = 17.0f, xlo = 0.0f, xhi = 0.0f;
  for (auto _ : state) {
    GETNICEINT(&lo, &hi, &xlo, &xhi);
    benchmark::DoNotOptimize(xlo);
    benchmark::DoNotOptimize(xhi);
    hi = hi < 1000.0f ? hi * 1.1f : 17.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GETNICEINT)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_DRAVLIN(benchmark::State& state) {
  constexpr int32_t ny = 10;
  constexpr std::size_t nd = 365 * ny;
  std::vector<float> temp(nd), prec(nd), psun(nd), yearly(11 * ny), monthly(12 * ny), daily(8 * nd);
  for (std::size_t k = 0; k < nd; ++k) {
    const float day = static_cast<float>(k % 365);
    temp[k] = 8.0f - 12.0f * std::cos(6.2831853f * (day - 15.0f) / 365.0f);
    prec[k] = k % 5 < 2 ? 6.0f : 0.0f;
    psun[k] = 20.0f + static_cast<float>(k % 60);
  }
  const float lat = 52.0f, albedo = 0.2f, wp = 0.12f, fc = 0.32f, sat = 0.45f, bar1 = 0.26f;
  float* y = yearly.data();
  float* d = daily.data();
  for (auto _ : state) {
    DRAVLIN(&ny, temp.data(), prec.data(), psun.data(), &lat, &albedo, &wp, &fc, &sat, &bar1, y, y + ny, y + 2 * ny,
            y + 3 * ny, y + 4 * ny, y + 5 * ny, y + 6 * ny, y + 7 * ny, y + 8 * ny, y + 9 * ny, y + 10 * ny,
            monthly.data(), d, d + nd, d + 2 * nd, d + 3 * nd, d + 4 * nd, d + 5 * nd, d + 6 * nd, d + 7 * nd);
    benchmark::DoNotOptimize(yearly.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DRAVLIN)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_INVEC0(benchmark::State& state) {
  const std::string& spec = files().yearly[static_cast<std::size_t>(state.thread_index())];
  std::vector<float> vec(kYears);
  char msg[BRISKO_MSGLEN_SHORT];
  for (auto _ : state) {
    INVEC0(&kIb, &kIe, spec.c_str(), vec.data(), msg);
    benchmark::DoNotOptimize(vec.data());
  }
  if (msg[0] != ' ') state.SkipWithError(msg);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_INVEC0)->ThreadRange(1, kMaxThreads)->UseRealTime();

int32_t no_variable(const char*, int32_t) { return 0; }

// Everything READINP writes, as a caller holds it.
struct SoilInputs {
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  std::array<char, BRISKO_TEXTLEN> site{}, msg{};
  std::array<int32_t, 6> ints{};   // iyrb iyre nstep addso4ss excmod rcoomod
  std::array<float, 24> s{};       // the single numbers, in argument order
  std::vector<float> series = std::vector<float>(9 * kYears), tables = std::vector<float>(3 * 9 * kYears);
  std::array<float, 36> lgkex{};
  std::array<float, 3> rcoopars{};
  std::array<float, 9> cmin{};
  std::array<float, 2> alapars{};
  OUTVAR monfile{}, balfile{};

  void read(const std::string& file) {
    record_fields::put(par->PROG, sizeof par->PROG, "QVZ");
    record_fields::put_c(par->FILE, sizeof par->FILE, file);
    const int32_t nvar = 0;
    auto sr = [&](std::size_t k) { return series.data() + k * kYears; };
    auto tb = [&](std::size_t k) { return tables.data() + k * 9 * kYears; };
    READINP(&nvar, nullptr, no_variable, par.get(), &kIb, &kIe, site.data(), &ints[0], &ints[1], &ints[2], &ints[3],
            &s[0], &s[1], sr(0), sr(1), &s[2], &s[3], &s[4], &s[5], &s[6], &ints[4], lgkex.data(), &s[7], sr(2),
            sr(3), &s[8], &s[9], &s[10], &s[11], &s[12], &s[13], &ints[5], rcoopars.data(), sr(4), sr(5), sr(6),
            cmin.data(), tb(0), tb(1), tb(2), &monfile, nullptr, &s[14], &s[15], &s[16], &s[17], &s[18], &s[19],
            &s[20], alapars.data(), &s[21], sr(7), sr(8), &balfile, msg.data());
  }
};

void BM_READINP(benchmark::State& state) {
  const std::string& file = files().soil[static_cast<std::size_t>(state.thread_index())];
  SoilInputs in;
  for (auto _ : state) {
    in.read(file);
    benchmark::DoNotOptimize(in.series.data());
  }
  if (in.msg[0] != ' ') state.SkipWithError(in.msg.data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_READINP)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_GETMET_monthly(benchmark::State& state) {
  const auto t = static_cast<std::size_t>(state.thread_index());
  const Files& f = files();
  char grid[128], temp[128], prec[128], sun[128], msg[128];
  record_fields::put_c(grid, sizeof grid, f.grid[t]);
  record_fields::put_c(temp, sizeof temp, f.tempm[t]);
  record_fields::put_c(prec, sizeof prec, f.precm[t]);
  record_fields::put_c(sun, sizeof sun, f.sunm[t]);
  const int32_t nchar = 128, ny = kMonthlyYears, ires[3] = {1, 1, 1};
  const float lon = 5.5f, lat = 50.5f;
  const std::size_t nd = 365 * static_cast<std::size_t>(kMonthlyYears);
  std::vector<float> tempd(nd), precd(nd), psund(nd), ened(nd);
  for (auto _ : state) {
    GETMET(&nchar, grid, temp, prec, sun, &lon, &lat, &ny, ires, tempd.data(), precd.data(), psund.data(),
           ened.data(), msg);
    benchmark::DoNotOptimize(ened.data());
  }
  if (msg[0] != ' ') state.SkipWithError(msg);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GETMET_monthly)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_MAKDAILY(benchmark::State& state) {
  MonthlyInputs in(100);
  for (auto _ : state) {
    in.convert();
    benchmark::DoNotOptimize(in.precd.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MAKDAILY)->ThreadRange(1, kMaxThreads)->UseRealTime();

void BM_SWHCAP_query(benchmark::State& state) {
  char file[128];
  record_fields::put_c(file, sizeof file, files().classes);
  const char code[2] = {'S', 'L'};
  const int32_t cls = 2;
  const float clay = 20, silt = 40, oc = 1;
  float sat = 0, fc = 0, wp = 0;
  int32_t ierr = 0;
  // The table, read once before any thread asks.
  static const int32_t read_status = [&] {
    int32_t read = 1, status = 0;
    SWHCAP(&read, file, code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &status);
    return status;
  }();
  if (read_status != 0) state.SkipWithError("the soil-class table did not read");
  for (auto _ : state) {
    int32_t flag = 0;
    SWHCAP(&flag, file, code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &ierr);
    benchmark::DoNotOptimize(fc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SWHCAP_query)->ThreadRange(1, kMaxThreads)->UseRealTime();

// The file of the loaded library that holds fn (the one this program runs
// with, also when LD_LIBRARY_PATH names another build of it).
std::string library_of(const void* fn) {
  Dl_info info{};
  return dladdr(fn, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

// F_MDX of a copy of libplimsek.so beside the stand-in model library, which
// every thread's first call finds bound already.
using FMdx = int32_t (*)(const char*, const char*, char*);
FMdx f_mdx_beside_model() {
  static const FMdx f = [] {
    namespace fs = std::filesystem;
    const fs::path dir = files().root.path("fmdx");
    fs::create_directories(dir);
    fs::copy_file(library_of(reinterpret_cast<const void*>(&F_MDX)), dir / "libplimsek.so",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(library_of(reinterpret_cast<const void*>(&FIL2LIST)), dir / "libgorvunex.so",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(MDX_STANDIN, dir / "libGORVA2.so", fs::copy_options::overwrite_existing);
    void* h = dlopen((dir / "libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto fn = h != nullptr ? reinterpret_cast<FMdx>(dlsym(h, "F_MDX")) : nullptr;
    char msg[64];
    return fn != nullptr && fn("GORVA2", "SOIL C", msg) == 4002 ? fn : nullptr;
  }();
  return f;
}

void BM_F_MDX_lookup(benchmark::State& state) {
  const FMdx f = f_mdx_beside_model();
  if (f == nullptr) {
    state.SkipWithError("copy of libplimsek.so not usable");
    return;
  }
  char msg[64];
  for (auto _ : state) benchmark::DoNotOptimize(f("GORVA2", "SOIL C", msg));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_F_MDX_lookup)->ThreadRange(1, kMaxThreads)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
