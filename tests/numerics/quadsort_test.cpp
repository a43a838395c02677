// Simpson quadrature, trapezoidal stages and the quicksort, through the C
// interface of the test-only library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "guarded.h"
#include "numtest.h"

using numtest::Guarded;
using numtest::pauses;

namespace {

class QuadSort : public ::testing::Test {
 protected:
  // NUM_RESET clears the numerics state and the pause count before every test, so a pause count
  // checked at the end of a test counts only the pauses of that test.
  void SetUp() override { NUM_RESET(); }
};

// Only f_line and f_cubic increment this counter; a test sets it to 0 before each QSIMP call so
// that the count belongs to one integration.
int g_calls = 0;
float f_line(const float* x) { ++g_calls; return 3.0f * *x + 1.0f; }
float f_cubic(const float* x) { ++g_calls; return *x * *x * *x; }
float f_sin(const float* x) { return std::sin(*x); }
float f_exp(const float* x) { return std::exp(*x); }
float f_zero(const float*) { return 0.0f; }
float f_square(const float* x) { return *x * *x; }

}  // namespace

// ---------------------------------------------------------------------------
// QSIMP and TRAPEZ

TEST_F(QuadSort, QsimpTable) {
  // Each row gives an integrand, its limits, the expected integral and a relative tolerance;
  // source is printed when a check fails, to show where the reference value came from.
  struct Row {
    integrand_fn f;
    float a, b;
    double want, tol;
    const char* source;
  } const rows[] = {
      {f_line, 0.0f, 1.0f, 2.5, 1e-6, "analytic: 3/2 + 1"},
      {f_cubic, 0.0f, 1.0f, 0.25, 1e-6, "analytic: 1/4"},
      {f_sin, 0.0f, 3.14159265f, 2.0, 1e-5, "analytic: 2"},
      {f_exp, 0.0f, 1.0f, 1.718281828459045, 1e-5, "scipy.integrate.quad(numpy.exp, 0, 1)"},
      {f_exp, 1.0f, 0.0f, -1.718281828459045, 1e-5, "scipy.integrate.quad(numpy.exp, 1, 0)"},
  };
  // s starts at -1 so that a QSIMP that never writes s fails the check. The tolerance scales with
  // the answer: for exp on [0, 1] it is 1e-5 * 1.718, about 1.7e-5. The row with reversed limits
  // expects the negated integral.
  for (const Row& r : rows) {
    float s = -1.0f;
    QSIMP(r.f, &r.a, &r.b, &s);
    EXPECT_NEAR(s, r.want, r.tol * std::fabs(r.want)) << r.source;
  }
  EXPECT_EQ(pauses(), 0);
}

// Simpson's rule is exact for a line and a cubic, so the count of 5 shows that QSIMP stopped at
// the first stage where it could compare two estimates; any extra stage would add more calls.
TEST_F(QuadSort, QsimpPolynomialsStopAfterThreeStages) {
  // Stages 1, 2, 3 evaluate 2 + 1 + 2 points; the third stage agrees exactly.
  for (integrand_fn f : {f_line, f_cubic}) {
    g_calls = 0;
    const float a = 0.0f, b = 1.0f;
    float s = 0.0f;
    QSIMP(f, &a, &b, &s);
    EXPECT_EQ(g_calls, 5);
  }
}

// The expected 0 and the single pause show that a zero integral never meets the stopping test:
// QSIMP runs to its stage limit, pauses once, and still returns the last estimate.
TEST_F(QuadSort, QsimpOfZeroPausesAfterTwentyStages) {
  const float a = 0.0f, b = 1.0f;
  float s = -1.0f;
  QSIMP(f_zero, &a, &b, &s);
  EXPECT_EQ(s, 0.0f);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "too many steps in qsimp");
}

// The stages must be called as 1, 2, 3 with the same s, because each stage refines the s left by
// the one before. Exact equality holds because 4, 3 and 2.75 are exact in binary.
TEST_F(QuadSort, TrapezStagesByHand) {
  // x^2 on [0, 2]: 0.5*2*(0+4) = 4; then 0.5*(4 + 2*1) = 3; then
  // 0.5*(3 + 2*(0.25+2.25)/2) = 2.75.
  const float a = 0.0f, b = 2.0f;
  float s = 0.0f;
  const float want[] = {4.0f, 3.0f, 2.75f};
  for (int32_t n = 1; n <= 3; ++n) {
    TRAPEZ(f_square, &a, &b, &s, &n);
    EXPECT_EQ(s, want[n - 1]) << n;
  }
}

// A stage of 0, a negative stage and stage 33 each end the process with exit code 1 and the range
// message, before any evaluation.
TEST_F(QuadSort, TrapezStageOutOfRangeStops) {
  const float a = 0.0f, b = 1.0f;
  float s = 0.0f;
  for (int32_t n : {0, -3, 33}) {
    EXPECT_EXIT(TRAPEZ(f_square, &a, &b, &s, &n), ::testing::ExitedWithCode(1), "TRAPEZ: n out of range!");
  }
}

// ---------------------------------------------------------------------------
// SORT

namespace {

// The input is copied into a guarded buffer and sorted through the C SORT. The guard check shows
// that nothing after the n entries was written, and only those n entries are returned.
std::vector<float> sorted_by_c(std::vector<float> in) {
  Guarded<float> g(in.size());
  std::copy(in.begin(), in.end(), g.v.begin());
  const int32_t n = static_cast<int32_t>(in.size());
  SORT(&n, g.data());
  EXPECT_TRUE(g.guard_intact());
  return {g.v.begin(), g.v.begin() + static_cast<std::ptrdiff_t>(in.size())};
}

}  // namespace

// The rows cover the edge cases: an empty array, a single entry, short arrays, all-equal entries,
// input that is already sorted, reversed input, and a mixed set with duplicates and values of
// ±1e30.
TEST_F(QuadSort, SortTable) {
  struct Row {
    std::vector<float> in, want;
    const char* what;
  } const rows[] = {
      {{}, {}, "empty"},
      {{5}, {5}, "one entry"},
      {{3, 1, 2}, {1, 2, 3}, "insertion only"},
      {{7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7}, "seven reversed, insertion only"},
      {{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, "all equal"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "sorted"},
      {{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "reversed"},
      // numpy.sort([0.5, -3, 8, 8, -0.25, 1e30, -1e30, 2, 2, 7, -3, 0])
      {{0.5f, -3, 8, 8, -0.25f, 1e30f, -1e30f, 2, 2, 7, -3, 0},
       {-1e30f, -3, -3, -0.25f, 0, 0.5f, 2, 2, 7, 8, 8, 1e30f},
       "mixed with duplicates"},
  };
  for (const Row& r : rows) EXPECT_EQ(sorted_by_c(r.in), r.want) << r.what;
  // The first n entries only.
  Guarded<float> g{4, 3, 2, 1};
  const int32_t two = 2;
  SORT(&two, g.data());
  EXPECT_EQ(g[0], 3.0f);
  EXPECT_EQ(g[1], 4.0f);
  EXPECT_EQ(g[2], 2.0f);
}

// The fixed seed makes every run the same. Pattern 0 draws uniform floats in [-1000, 1000);
// pattern 1 draws only the values 0..5, so there are many duplicates; pattern 2 draws the same
// kind of values and sorts them descending. Every result must equal std::sort, and no pause may
// occur.
TEST_F(QuadSort, SortLargeVectorsLikeStdSort) {
  std::mt19937 gen(7);
  for (int size : {8, 9, 50, 1000, 100000}) {
    for (int pattern = 0; pattern < 3; ++pattern) {
      std::vector<float> v(static_cast<std::size_t>(size));
      std::uniform_real_distribution<float> u(-1000.0f, 1000.0f);
      std::uniform_int_distribution<int> few(0, 5);
      for (float& x : v) x = pattern == 0 ? u(gen) : static_cast<float>(few(gen));
      if (pattern == 2) std::sort(v.rbegin(), v.rend());
      std::vector<float> want = v;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(sorted_by_c(v), want) << size << " " << pattern;
    }
  }
  EXPECT_EQ(pauses(), 0);
}

// NaN is unordered, so the result cannot be compared by position. NaNs are placed at both ends and
// about one entry in five elsewhere. The test checks only that the guard holds and that the
// non-NaN values come back as the same multiset.
TEST_F(QuadSort, SortWithNanStaysInBoundsAndKeepsTheNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int size : {5, 20, 1000}) {
    std::vector<float> v(static_cast<std::size_t>(size));
    for (float& x : v) x = u(gen) < 0.2f ? nan : u(gen);
    v.front() = nan;
    v.back() = nan;
    std::vector<float> got = sorted_by_c(v);
    auto finite = [](std::vector<float> x) {
      x.erase(std::remove_if(x.begin(), x.end(), [](float f) { return std::isnan(f); }), x.end());
      std::sort(x.begin(), x.end());
      return x;
    };
    EXPECT_EQ(finite(got), finite(v)) << size;
  }
}

// A negative count must stop the process with exit code 1 before anything is read from x.
TEST_F(QuadSort, SortNegativeCountStops) {
  float x = 0.0f;
  const int32_t n = -1;
  EXPECT_EXIT(SORT(&n, &x), ::testing::ExitedWithCode(1), "SORT: n out of range!");
}
