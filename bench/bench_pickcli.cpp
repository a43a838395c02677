// PICKCLI on a climate-normals grid of half-degree cells over the globe
// (720 x 361 = 259,920 records), looking up the last cell, through the
// exported C boundary. Reported as bytes of grid file parsed per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "dravlin.h"

namespace {

// Records are written row by row, j outer and i inner, so the last record is i=720, j=361; 720 x
// 361 gives 259,920 records of six lines each.
constexpr int kCols = 720, kRows = 361;

// Builds the grid file once in a fresh temporary directory and deletes that directory when
// destroyed.
struct GridFile {
  std::filesystem::path dir;
  std::string path;
  std::uintmax_t bytes = 0;

  GridFile() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bench_pickcli_XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place inside tmpl's own buffer, which is why tmpl is
    // assigned to dir only after the call.
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir = tmpl;
    path = (dir / "Cliav.new").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    std::fputs("! synthetic half-degree grid for the benchmark\n", f);
    std::fputs("! -180.0 -90.25 720 361 0.5 0.5\n", f);
    char buf[512];
    for (int j = 1; j <= kRows; ++j)
      for (int i = 1; i <= kCols; ++i) {
        // snprintf returns the count without the terminating NUL, so fwrite writes only the text,
        // for example "1 1\n".
        std::fwrite(buf, 1, std::snprintf(buf, sizeof buf, "%d %d\n", i, j), f);
        for (int g = 0; g < 5; ++g) {
          int n = 0;
          for (int m = 0; m < 12; ++m)
            n += std::snprintf(buf + n, sizeof buf - n, "%6.1f", 0.1 * ((i * 31 + j * 17 + g * 7 + m) % 900));
          // This overwrites snprintf's NUL; the line is written by length, not as a C string.
          buf[n++] = '\n';
          std::fwrite(buf, 1, n, f);
        }
      }
    std::fclose(f);
    bytes = std::filesystem::file_size(path);
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~GridFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_PickcliLastCell(benchmark::State& state) {
  // A function-local static, so the file is built on the first call and reused by every
  // repetition.
  static const GridFile grid;
  char name[128] = {};
  // Because name is zero-filled, copying at most 127 characters leaves it NUL-terminated.
  std::strncpy(name, grid.path.c_str(), 127);
  const float lon = 179.75f, lat = 90.0f;  // column 720, row 361: the last record
  float t[12], p[12], a[12], w[12], s[12];
  int32_t istat = -9;
  for (auto _ : state) {
    PICKCLI(name, &lon, &lat, t, p, a, w, s, &istat);
    if (istat != 0) state.SkipWithError("cell not found");
    benchmark::DoNotOptimize(t);
  }
  // Each call counts as parsing the whole file, because the wanted record is the last one.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(grid.bytes));
}
BENCHMARK(BM_PickcliLastCell)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
