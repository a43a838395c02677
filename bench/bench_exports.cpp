// The cost of the boundary itself: fast, state-free exports of each library
// called in a loop through the public headers, on one thread and on eight
// threads at once (each library runs its exports one at a time, so eight
// threads of a tiny export measure the lock handed between them).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

void BM_SOLCONST(benchmark::State& state) {
  int32_t d = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SOLCONST(&d));
    d = d % 365 + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SOLCONST)->Threads(1)->Threads(8)->UseRealTime();

void BM_FKOH(benchmark::State& state) {
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FKOH(&t));
    t = t < 30.0f ? t + 0.5f : 0.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FKOH)->Threads(1)->Threads(8)->UseRealTime();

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
BENCHMARK(BM_GETNICEINT)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
