// plimsek's readers on large files, beside a plain read of the same bytes
// with read(2) in 1 MiB pieces (the "cat" baseline, run in the same
// program): FREADOBS over an observation file of 10^6 lines (only 1000 of
// them inside the time window, so that every line is read) and VARIN02 over
// a yearly file of 10^6 years with the column found by its header name. And
// F_MDX's calls after the first, on a stand-in model library.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CatBaseline.h"
#include "plimsek/modelbind.h"
#include "plimsek/obsread.h"
#include "plimsek/yearlyin.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 1000000;

fs::path temp_name(const char* stem) {
  return fs::temp_directory_path() / (std::string(stem) + std::to_string(::getpid()) + ".txt");
}

// Observation file: time, value and three more columns; times of the
// window 1600..2500 on 1000 lines, the others after it.
const fs::path& obs_file() {
  static const fs::path path = [] {
    const fs::path p = temp_name("bench_freadobs_");
    std::ofstream out(p, std::ios::binary);
    out << "! synthetic observations\n! time value sd a b\n";
    char line[128];
    for (int i = 0; i < kLines; ++i) {
      const double t = (i % 1001 == 0) ? 1600.0 + (i / 1001) * 0.25 : 3000.0 + 0.001 * i;
      const int n = std::snprintf(line, sizeof line, "%.3f %.3f %.2f %.1f %d\n", t, 0.5 + 0.001 * (i % 977),
                                  0.01 * (i % 100), 10.0 + (i % 50), i % 7);
      out.write(line, n);
    }
    return p;
  }();
  return path;
}

// Yearly file: a year and eight columns.
const fs::path& yearly_file() {
  static const fs::path path = [] {
    const fs::path p = temp_name("bench_varin02_");
    std::ofstream out(p, std::ios::binary);
    out << "! synthetic yearly series\n!Year c1 c2 c3 Dep c5 c6 c7 c8\n";
    char line[160];
    for (int i = 0; i < kLines; ++i) {
      const double b = 0.01 * (i % 1000);
      const double dep = (i % 10 == 3) ? -999.0 : 3.5 + b;
      const int n = std::snprintf(line, sizeof line, "%d %.2f %.3f %.1f %.2f %.4f %.2f %.3f %.2f\n", 1000 + i,
                                  1.0 + b, 2.0 - b, 10.0 * b, dep, 0.001 * i, 6.5 + b, 8.0, 9.5 - b);
      out.write(line, n);
    }
    return p;
  }();
  return path;
}

// Median time of five plain reads of the file.
double cat_seconds(const fs::path& p) {
  std::vector<double> t;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read_all(p));
    t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[2];
}

template <class Fn>
void run_reader(benchmark::State& state, const fs::path& p, Fn&& fn) {
  const std::size_t bytes = fs::file_size(p);
  const double cat = cat_seconds(p);
  double secs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string msg = fn();
    secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  const double mean = secs / static_cast<double>(state.iterations());
  state.counters["cat_MBps"] = static_cast<double>(bytes) / cat / 1e6;
  state.counters["MBps"] = static_cast<double>(bytes) / mean / 1e6;
  state.counters["time_vs_cat"] = mean / cat;
}

void BM_CatObs(benchmark::State& state) {
  const fs::path& p = obs_file();
  for (auto _ : state) benchmark::DoNotOptimize(read_all(p));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_CatObs)->Unit(benchmark::kMillisecond);

void BM_FreadObs(benchmark::State& state) {
  const fs::path& p = obs_file();
  const std::string spec = p.string() + "/w;\\1 \\2";
  std::array<int32_t, 1000> iyr{};
  std::array<float, 1000> yy{}, sig{};
  int32_t n = 0, kind = 0, wide = 0, dashed = 0;
  run_reader(state, p, [&] {
    std::string msg = plimsek::FREADOBS(spec, {&n, iyr, yy, sig, &kind, &wide, &dashed});
    if (msg.empty() && n != 1000) msg = "unexpected count " + std::to_string(n);
    benchmark::DoNotOptimize(yy.data());
    return msg;
  });
}
BENCHMARK(BM_FreadObs)->Unit(benchmark::kMillisecond);

void BM_CatYearly(benchmark::State& state) {
  const fs::path& p = yearly_file();
  for (auto _ : state) benchmark::DoNotOptimize(read_all(p));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(p)));
}
BENCHMARK(BM_CatYearly)->Unit(benchmark::kMillisecond);

void BM_Varin02ByName(benchmark::State& state) {
  const fs::path& p = yearly_file();
  const std::string spec = p.string() + ";Dep";
  std::vector<float> vec(201);
  run_reader(state, p, [&] {
    std::string msg = plimsek::VARIN02(1900, 2100, spec, vec);
    benchmark::DoNotOptimize(vec.data());
    return msg;
  });
}
BENCHMARK(BM_Varin02ByName)->Unit(benchmark::kMillisecond);

void BM_FMdxBound(benchmark::State& state) {
  const std::string folder = std::string(MDX_FIXTURES) + "/complete";
  std::string msg;
  if (plimsek::find_index(folder, "GORVA2", "SOIL C", msg) != 4002) {
    state.SkipWithError(("stand-in library not bound: " + msg).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(plimsek::find_index(folder, "GORVA2", "SOIL C", msg));
  }
}
BENCHMARK(BM_FMdxBound)->Unit(benchmark::kNanosecond);

// The exported F_MDX of a copy of libplimsek.so placed beside the stand-in
// libraries, loaded by absolute path as a soil model library loads it.
void BM_FMdxExport(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("bench_fmdx_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::copy_file(PLIMSEK_SO, dir / "libplimsek.so", fs::copy_options::overwrite_existing);
  fs::copy_file(GORVUNEX_SO, dir / "libgorvunex.so", fs::copy_options::overwrite_existing);
  fs::copy_file(fs::path(MDX_FIXTURES) / "complete" / "libGORVA2.so", dir / "libGORVA2.so",
                fs::copy_options::overwrite_existing);
  void* h = dlopen((dir / "libplimsek.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  auto f = h != nullptr ? reinterpret_cast<int32_t (*)(const char*, const char*, char*)>(dlsym(h, "F_MDX")) : nullptr;
  char msg[64];
  if (f == nullptr || f("GORVA2", "SOIL C", msg) != 4002) {
    state.SkipWithError("copy of libplimsek.so not usable");
  } else {
    for (auto _ : state) benchmark::DoNotOptimize(f("GORVA2", "SOIL C", msg));
  }
  std::error_code ec;
  fs::remove_all(dir, ec);  // the loaded copies stay mapped
}
BENCHMARK(BM_FMdxExport)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(obs_file(), ec);
  fs::remove(yearly_file(), ec);
  return 0;
}
