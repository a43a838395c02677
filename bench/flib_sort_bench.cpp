// Sorting, quantiles and line thinning of the utility library against the
// standard library on the same data.
//  - INDEXR and HPSORTR on 10^7 random floats vs std::sort (the ratio of the
//    medians is the figure to watch: the index sort reaches the data through
//    the index; HPSORTR without companions on data whose equal values are
//    identical takes the faster sort, with companions it runs the heap).
//  - QUANTS of 99 quantiles over 10^6 sorted values vs one std::nth_element
//    per quantile on the unsorted values.
//  - DOUPEU on random walks of 10^5 and 10^6 points: time per n log n should
//    stay about the same.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "flib/geometry.h"
#include "flib/quantiles.h"
#include "flib/sorting.h"

namespace {

std::vector<float> random_floats(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> dist(-1000.0f, 1000.0f);
  std::vector<float> v(n);
  for (float& x : v) x = dist(gen);
  return v;
}

constexpr std::size_t kSortN = 10'000'000;

void BM_StdSort(benchmark::State& state) {
  const std::vector<float> data = random_floats(kSortN, 1);
  std::vector<float> v(kSortN);
  for (auto _ : state) {
    state.PauseTiming();
    v = data;
    state.ResumeTiming();
    std::sort(v.begin(), v.end());
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_StdSort)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_INDEXR(benchmark::State& state) {
  const std::vector<float> data = random_floats(kSortN, 1);
  std::vector<std::int32_t> indx(kSortN);
  for (auto _ : state) {
    flib::INDEXR(static_cast<std::int32_t>(kSortN), data, indx);
    benchmark::DoNotOptimize(indx.data());
  }
}
BENCHMARK(BM_INDEXR)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HPSORTR(benchmark::State& state) {
  const std::vector<float> data = random_floats(kSortN, 1);
  std::vector<float> v(kSortN);
  for (auto _ : state) {
    state.PauseTiming();
    v = data;
    state.ResumeTiming();
    flib::HPSORTR(static_cast<std::int32_t>(kSortN), v);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_HPSORTR)->Unit(benchmark::kMillisecond)->UseRealTime();

// With both companion vectors, as the critical-load polygons use it: the
// heap's own moves, three vectors at a time.
void BM_HPSORTR_TwoCompanions(benchmark::State& state) {
  const std::vector<float> data = random_floats(kSortN, 1);
  std::vector<float> v(kSortN), b(kSortN), c(kSortN);
  for (auto _ : state) {
    state.PauseTiming();
    v = data;
    b = data;
    c = data;
    state.ResumeTiming();
    flib::HPSORTR(static_cast<std::int32_t>(kSortN), v, b, c);
    benchmark::DoNotOptimize(v.data());
  }
}
BENCHMARK(BM_HPSORTR_TwoCompanions)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr std::size_t kQuantN = 1'000'000;

std::vector<float> probabilities() {
  std::vector<float> qv;
  for (int k = 1; k <= 99; ++k) qv.push_back(static_cast<float>(k) / 100.0f);
  return qv;
}

void BM_QUANTS99(benchmark::State& state) {
  std::vector<float> v = random_floats(kQuantN, 2);
  std::sort(v.begin(), v.end());
  const std::vector<float> qv = probabilities();
  std::vector<float> xqv(qv.size());
  for (auto _ : state) {
    const std::int32_t ierr = flib::QUANTS(99, qv, static_cast<std::int32_t>(kQuantN), v, xqv);
    benchmark::DoNotOptimize(ierr);
    benchmark::DoNotOptimize(xqv.data());
  }
}
BENCHMARK(BM_QUANTS99)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_NthElement99(benchmark::State& state) {
  const std::vector<float> data = random_floats(kQuantN, 2);
  const std::vector<float> qv = probabilities();
  std::vector<float> v(kQuantN), xqv(qv.size());
  for (auto _ : state) {
    state.PauseTiming();
    v = data;
    state.ResumeTiming();
    for (std::size_t k = 0; k < qv.size(); ++k) {
      const auto pos = static_cast<std::ptrdiff_t>(qv[k] * static_cast<float>(kQuantN));
      std::nth_element(v.begin(), v.begin() + pos, v.end());
      xqv[k] = v[static_cast<std::size_t>(pos)];
    }
    benchmark::DoNotOptimize(xqv.data());
  }
}
BENCHMARK(BM_NthElement99)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DOUPEU(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::mt19937 gen(3);
  std::normal_distribution<float> step(0.0f, 1.0f);
  std::vector<float> x(n), y(n);
  float px = 0.0f, py = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    px += step(gen);
    py += step(gen);
    x[i] = px;
    y[i] = py;
  }
  std::vector<std::int32_t> intp(n);
  std::int32_t npt = 0;
  for (auto _ : state) {
    flib::DOUPEU(1, 1, static_cast<std::int32_t>(n), x, y, 2.0f, npt, intp);
    benchmark::DoNotOptimize(intp.data());
  }
  state.counters["kept"] = static_cast<double>(npt);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DOUPEU)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
