// The series reader on a large daily column file (1001 years of 365 lines,
// every tenth value missing, column found by its header name) and the keyword
// reader on a project file with a large alias dictionary.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flib/IOlib/colfiles.h"
#include "flib/fillist.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps simultaneous runs from using the same file.
fs::path temp_name(const char* stem) {
  return fs::temp_directory_path() / (std::string(stem) + std::to_string(::getpid()) + ".txt");
}

void BM_Varin00ByName(benchmark::State& state) {
  // 1001 years of 365 lines, 365,365 in all.
  constexpr int kLines = 1001 * 365;
  const fs::path path = temp_name("bench_varin00_");
  {
    std::ofstream out(path, std::ios::binary);
    out << "! synthetic daily series\r\n!Day Temp Prec Sun\r\n";
    char line[96];
    for (int i = 0; i < kLines; ++i) {
      // Lines with i % 10 == 3 (i = 3, 13, 23, …) get -99.0, the same value passed to VARIN00 as
      // its last number argument.
      const double prec = (i % 10 == 3) ? -99.0 : 0.1 * (i % 97);
      const int n = std::snprintf(line, sizeof line, "%.2f %.1f %.3f\r\n", -12.5 + 0.07 * (i % 365), prec,
                                  4.0 + 0.01 * (i % 50));
      out.write(line, n);
    }
  }
  // The file name and the expression "0.5*Prec+1", joined by ';'.
  const std::string spec = path.string() + ";0.5*Prec+1";
  std::vector<float> vec(kLines);
  for (auto _ : state) {
    // msg is made fresh on each iteration, so a message from one call cannot carry over into the
    // check for the next.
    std::string msg;
    flib::VARIN00(spec, 1, 1, kLines, -99.0f, vec, msg);
    benchmark::DoNotOptimize(vec.data());
    if (!msg.empty()) state.SkipWithError(msg.c_str());
  }
  // One item is counted for each data line read.
  state.SetItemsProcessed(state.iterations() * kLines);
  fs::remove(path);
}
BENCHMARK(BM_Varin00ByName)->Unit(benchmark::kMillisecond);

// The dictionary maps alias0..alias19999 to Key0..Key19999. The key file names it on its first
// line and then uses alias0, alias97, … alias19885 (205 x 97), which all lie inside the
// dictionary.
void BM_Fil2ListWithDictionary(benchmark::State& state) {
  const fs::path dict = temp_name("bench_dict_");
  const fs::path input = temp_name("bench_keys_");
  {
    std::ofstream d(dict, std::ios::binary);
    for (int i = 0; i < 20000; ++i) d << "alias" << i << " Key" << i << "\n";
    std::ofstream k(input, std::ios::binary);
    k << "Dictionary " << dict.string() << "\n";
    for (int i = 0; i < 206; ++i) k << "alias" << (i * 97) << " " << i << ".5 ! value\n";
  }
  auto par = std::make_unique<FILLIST>();
  // The struct is filled with blanks, so FILE holds the name followed by spaces and has no NUL.
  std::memset(par.get(), ' ', sizeof(FILLIST));
  const std::string name = input.string();
  std::memcpy(par->FILE, name.data(), name.size());
  for (auto _ : state) {
    flib::FIL2LIST(*par);
    if (par->N != 206) state.SkipWithError("unexpected entry count");
    benchmark::DoNotOptimize(par->KEY[0][0]);
  }
  fs::remove(dict);
  fs::remove(input);
}
BENCHMARK(BM_Fil2ListWithDictionary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
