// The yearly series reader on a large yearly file (10^6 data lines of a year
// and ten columns, the column found by its header name), beside a plain read
// of the same bytes with read(2) in 1 MiB pieces (the "cat" baseline, run in
// the same program); and PARAGET on a parameter file of 200 entries.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CatBaseline.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/yearly.h"
#include "flib/fillist.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 1000000;
constexpr int kFirstYear = 1000;

fs::path temp_name(const char* stem) {
  return fs::temp_directory_path() / (std::string(stem) + std::to_string(::getpid()) + ".txt");
}

// The yearly file, written once for the whole run.
const fs::path& yearly_file() {
  static const fs::path path = [] {
    const fs::path p = temp_name("bench_varin01_");
    std::ofstream out(p, std::ios::binary);
    out << "! synthetic yearly series\n!Year c1 c2 c3 c4 c5 c6 c7 c8 c9 c10\n";
    char line[160];
    for (int i = 0; i < kLines; ++i) {
      const double b = 0.01 * (i % 1000);
      const double v7 = (i % 10 == 3) ? -99.0 : 3.5 + b;
      const int n = std::snprintf(line, sizeof line, "%d %.2f %.3f %.1f %.2f %.4f %.2f %.3f %.2f %.1f %.2f\n",
                                  kFirstYear + i, 1.0 + b, 2.0 - b, 10.0 * b, 4.25, 0.001 * i, 6.5 + b, v7,
                                  8.0, 9.5 - b, 100.0 + b);
      out.write(line, n);
    }
    return p;
  }();
  return path;
}

void BM_CatBaseline(benchmark::State& state) {
  const fs::path& p = yearly_file();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = read_all(p);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CatBaseline)->Unit(benchmark::kMillisecond);

void BM_Varin01ByName(benchmark::State& state) {
  const fs::path& p = yearly_file();
  const std::size_t bytes = fs::file_size(p);
  // The baseline once more inside this benchmark, for the ratio counter:
  // the median of five plain reads.
  std::vector<double> cat;
  for (int k = 0; k < 5; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(read_all(p));
    cat.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(cat.begin(), cat.end());
  const std::string spec = p.string() + ";c7";
  std::vector<float> vec(kLines);
  double secs = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string msg;
    flib::VARIN01(spec, kFirstYear, kFirstYear, kFirstYear + kLines - 1, 1, -99.0f, vec, msg);
    secs += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(vec.data());
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  const double mean = secs / static_cast<double>(state.iterations());
  state.counters["cat_MBps"] = static_cast<double>(bytes) / cat[2] / 1e6;
  state.counters["MBps"] = static_cast<double>(bytes) / mean / 1e6;
  state.counters["time_vs_cat"] = mean / cat[2];
}
BENCHMARK(BM_Varin01ByName)->Unit(benchmark::kMillisecond);

void BM_Paraget200(benchmark::State& state) {
  const fs::path p = temp_name("bench_paraget_");
  {
    std::ofstream out(p, std::ios::binary);
    out << "! parameters\n";
    for (int i = 0; i < 200; ++i) out << "key" << i << "  " << i << ".25 'a value with words' " << i * 3 << "\n";
  }
  auto par = std::make_unique<FILLIST>();
  std::vector<std::string> dict(1);
  for (auto _ : state) {
    std::memset(par.get(), ' ', sizeof(FILLIST));
    par->N = 0;
    const std::string msg = flib::PARAGET(p.string(), "!", 0, {dict, 16}, *par);
    if (par->N != 200 || !msg.empty()) state.SkipWithError("unexpected result");
    benchmark::DoNotOptimize(par->KEY[0][0]);
  }
  fs::remove(p);
}
BENCHMARK(BM_Paraget200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(yearly_file(), ec);
  return 0;
}
