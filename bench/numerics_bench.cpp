// Numerical routines against the machine's LAPACK (single precision, the
// reference implementation, one thread) on the same matrices in the same
// run, and the quicksort against std::sort. After the runs a table gives
// each routine's time over its counterpart's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "numerics/linalg.h"
#include "numerics/quadsort.h"

extern "C" {
// These are the Fortran LAPACK entry points: every argument is passed by pointer, and each
// character argument has a trailing hidden length.
void sgetrf_(const int* m, const int* n, float* a, const int* lda, int* ipiv, int* info);
void sgetrs_(const char* trans, const int* n, const int* nrhs, const float* a, const int* lda, const int* ipiv,
             float* b, const int* ldb, int* info, std::size_t trans_len);
void sgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, float* a, const int* lda, float* s,
             float* u, const int* ldu, float* vt, const int* ldvt, float* work, const int* lwork, int* info,
             std::size_t jobu_len, std::size_t jobvt_len);
}

namespace {

// The same well-conditioned test matrix for both sides: uniform entries
// plus n on the diagonal.
std::vector<float> matrix(int n) {
  // Seeding with n gives each size its own matrix, and the LU and SVD benchmarks of that size get
  // the same one.
  std::mt19937 gen(static_cast<unsigned>(n));
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> a(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (float& x : a) x = u(gen);
  // Index i*(n+1) is the diagonal of an n x n buffer. Each diagonal entry is at least n-1 in
  // magnitude, while the other n-1 entries of its row sum to at most n-1.
  for (int i = 0; i < n; ++i) a[static_cast<std::size_t>(i) * static_cast<std::size_t>(n + 1)] += static_cast<float>(n);
  return a;
}

std::vector<float> rhs(int n) {
  std::vector<float> b(static_cast<std::size_t>(n));
  // The right-hand side repeats the values -3..3.
  for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<float>(i % 7) - 3.0f;
  return b;
}

void BM_Ludcmp_Lusolve(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> a0 = matrix(n), b0 = rhs(n);
  std::vector<float> a(a0.size()), b(b0.size());
  std::vector<int32_t> indx(static_cast<std::size_t>(n));
  for (auto _ : state) {
    // The restoring copies stay inside the timed region on both sides, so they add the same cost
    // to each.
    a = a0;
    b = b0;
    numerics::ludcmp(a, n, n, indx);
    numerics::lusolve(a, n, n, indx, b);
    benchmark::DoNotOptimize(b.data());
  }
}

void BM_Lapack_sgetrf_sgetrs(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> a0 = matrix(n), b0 = rhs(n);
  std::vector<float> a(a0.size()), b(b0.size());
  std::vector<int> ipiv(static_cast<std::size_t>(n));
  const int one = 1;
  int info = 0;
  for (auto _ : state) {
    a = a0;
    b = b0;
    // LAPACK reads the buffer column-major. The info results are not checked.
    sgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
    // "N" asks for the untransposed solve; the trailing 1 is the length of "N".
    sgetrs_("N", &n, &one, a.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
    benchmark::DoNotOptimize(b.data());
  }
}

void BM_Svdcmp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> a0 = matrix(n);
  std::vector<float> a(a0.size()), w(static_cast<std::size_t>(n)), v(a0.size());
  for (auto _ : state) {
    a = a0;
    numerics::svdcmp(a, n, n, n, n, w, v);
    benchmark::DoNotOptimize(w.data());
  }
}

// U and V^T of the same thin shape as svdcmp's results.
void BM_Lapack_sgesvd(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> a0 = matrix(n);
  std::vector<float> a(a0.size()), s(static_cast<std::size_t>(n)), u(a0.size()), vt(a0.size());
  int info = 0;
  // Setting lwork to -1 makes sgesvd a workspace query: it only stores the optimal size in query.
  // This happens outside the timed loop.
  int lwork = -1;
  float query = 0.0f;
  a = a0;
  // Job "S" returns the first min(m,n) columns of U and rows of V^T, which for a square n x n
  // matrix is all of them.
  sgesvd_("S", "S", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, &query, &lwork, &info, 1, 1);
  lwork = static_cast<int>(query);
  std::vector<float> work(static_cast<std::size_t>(lwork));
  for (auto _ : state) {
    a = a0;
    sgesvd_("S", "S", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lwork, &info, 1, 1);
    benchmark::DoNotOptimize(s.data());
  }
}

const std::vector<float>& sort_input() {
  // The vector is built once, seeded with 11, and shared, so both sorts see identical input.
  static const std::vector<float> v = [] {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-1.0e6f, 1.0e6f);
    std::vector<float> x(10'000'000);
    for (float& e : x) e = u(gen);
    return x;
  }();
  return v;
}

void BM_Sort(benchmark::State& state) {
  std::vector<float> v;
  for (auto _ : state) {
    // Pausing the timer keeps the 10^7-element copy out of the measured sort time.
    state.PauseTiming();
    v = sort_input();
    state.ResumeTiming();
    numerics::sort(v);
    benchmark::DoNotOptimize(v.data());
  }
}

void BM_StdSort(benchmark::State& state) {
  std::vector<float> v;
  for (auto _ : state) {
    state.PauseTiming();
    v = sort_input();
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}

// Figures: run with --benchmark_repetitions=5 (the ratios then use medians).
BENCHMARK(BM_Ludcmp_Lusolve)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
// These Arg values must match the sizes 100, 200 and 500 listed in Finalize, or their ratios are
// silently left out.
BENCHMARK(BM_Lapack_sgetrf_sgetrs)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Svdcmp)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lapack_sgesvd)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's median (or its single run without repetitions)
// and prints the ratios after the console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // For each benchmark, only the median aggregate, or the single iteration run when there are no
  // repetitions, is stored.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && !(r.run_type == Run::RT_Iteration && r.repetitions <= 1)) continue;
      const std::string& args = r.run_name.args;
      // The key is built like "BM_Svdcmp/200", the same form Finalize looks up. The time is in the
      // benchmark's unit, milliseconds for all of these.
      medians_[r.run_name.function_name + (args.empty() ? "" : "/" + args)] = r.GetAdjustedRealTime();
    }
  }
  // Finalize runs after every benchmark, so the map is complete; pairs left out by a filter are
  // skipped.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nReal time (median over repetitions) over the counterpart's, same matrices, same run:\n");
    for (int n : {100, 200, 500}) {
      ratio("LUDCMP+LUSOLVE / sgetrf+sgetrs", "BM_Ludcmp_Lusolve/" + std::to_string(n),
            "BM_Lapack_sgetrf_sgetrs/" + std::to_string(n), n);
      ratio("SVDCMP / sgesvd", "BM_Svdcmp/" + std::to_string(n), "BM_Lapack_sgesvd/" + std::to_string(n), n);
    }
    ratio("SORT / std::sort (1e7 floats)", "BM_Sort", "BM_StdSort", 0);
  }

 private:
  void ratio(const char* what, const std::string& a, const std::string& b, int n) {
    const auto ia = medians_.find(a);
    const auto ib = medians_.find(b);
    // The check on ib->second guards the division against a zero or negative time.
    if (ia == medians_.end() || ib == medians_.end() || ib->second <= 0.0) return;
    // Passing n = 0, as the sort ratio does, prints no size label.
    const std::string size = n > 0 ? "n=" + std::to_string(n) : "";
    std::printf("  %-34s %-6s %10.3f ms / %10.3f ms = %6.2f\n", what, size.c_str(), ia->second, ib->second,
                ia->second / ib->second);
  }
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The console output is unchanged; the ratio table is added after it.
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
