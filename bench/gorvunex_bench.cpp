// Observation files and the monitoring file. The observation reader runs
// over a file of 10^6 lines; the same bytes read with read(2) in 64 KiB
// blocks (what `cat` does) give the ceiling in the same run, so the ratio of
// the two figures is the reader's cost per byte. The monitoring file is
// 100 columns x 10^5 time points under the default format; the figure is
// bytes of output per second.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CatBaseline.h"
#include "gorvunex/monfile.h"
#include "gorvunex/obsfile.h"

namespace {

constexpr std::size_t kObsLines = 1000000;

std::string obs_path;  // the observation file once it is made

const std::string& obs_file(std::size_t& bytes) {
  std::string& path = obs_path;
  static std::size_t size = 0;
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            ("bench_obs_" + std::to_string(::getpid()) + ".txt"))
               .string();
    std::ofstream out(path, std::ios::binary);
    // Decimal years to a thousandth (about nine hours), a value and a
    // second value.
    out << "! time  value  second value\n";
    char line[96];
    for (std::size_t i = 0; i < kObsLines; ++i) {
      const int n = std::snprintf(line, sizeof line, "%.3f %.3f %.2f\n", 1900.0 + static_cast<double>(i) / 8760.0,
                                  5.0 + static_cast<double>(i % 1000) * 0.013, 0.01 * static_cast<double>(i % 97));
      out.write(line, n);
    }
    out.close();
    size = std::filesystem::file_size(path);
  }
  bytes = size;
  return path;
}

void BM_ReadObsFile(benchmark::State& state) {
  std::size_t bytes = 0;
  const std::string& path = obs_file(bytes);
  OUTVAR rec;
  std::memset(&rec, ' ', sizeof rec);
  std::memcpy(rec.FILE, path.data(), path.size());
  rec.COL = 1;
  rec.COL2 = 2;
  std::vector<OBSPOINT> room(kObsLines);
  for (auto _ : state) {
    int32_t n = 0;
    const std::string msg = gorvunex::read_obs(rec, -999.0f, 1600, 2500, room, n);
    if (!msg.empty() || n != static_cast<int32_t>(kObsLines)) state.SkipWithError(msg.c_str());
    benchmark::DoNotOptimize(room.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadObsFile)->Unit(benchmark::kMillisecond);

// The same bytes as `cat` reads them.
void BM_CatSameBytes(benchmark::State& state) {
  std::size_t bytes = 0;
  const std::string& path = obs_file(bytes);
  for (auto _ : state) {
    const std::size_t total = read_all(path);
    if (total != bytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CatSameBytes)->Unit(benchmark::kMillisecond);

void BM_MonwriteHundredColumns(benchmark::State& state) {
  constexpr int32_t kCols = 100, kPoints = 100000;
  std::vector<VARDESC> vartab(kCols);
  std::vector<int32_t> ivar(kCols);
  for (int32_t j = 0; j < kCols; ++j) {
    std::memset(&vartab[static_cast<std::size_t>(j)], ' ', sizeof(VARDESC));
    const std::string name = "V" + std::to_string(j);
    std::memcpy(vartab[static_cast<std::size_t>(j)].NAME, name.data(), name.size());
    ivar[static_cast<std::size_t>(j)] = j + 1;
  }
  std::vector<float> time(kPoints), data(static_cast<std::size_t>(kPoints) * kCols);
  for (int32_t k = 0; k < kPoints; ++k) time[static_cast<std::size_t>(k)] = 1900.0f + static_cast<float>(k) / 365.0f;
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 9973) * 0.0137f - 20.0f;
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("bench_mon_" + std::to_string(::getpid()) + ".mon"))
                               .string();
  OUTVAR rec;
  std::memset(&rec, ' ', sizeof rec);
  rec.OK = -1;
  std::memcpy(rec.FILE, path.data(), path.size());
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (!gorvunex::MONWRITE(rec, "bench", vartab.data(), ivar, 1, kPoints, 1600, 2500, time, data.data()))
      state.SkipWithError("MONWRITE failed");
    bytes = std::filesystem::file_size(path);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  std::filesystem::remove(path);
}
BENCHMARK(BM_MonwriteHundredColumns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!obs_path.empty()) std::filesystem::remove(obs_path);
  return 0;
}
