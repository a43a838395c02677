// Quantiles, weighted quantiles, cumulative-weight positions, class
// frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "flib/quantiles.h"

namespace {

using FVec = std::vector<float>;
using IVec = std::vector<std::int32_t>;
constexpr float kGuard = -777.0f;
const float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(Quantile, WorkedExamples) {
  const FVec v = {1, 2, 3, 4};
  const struct {
    float p, xq;
  } cases[] = {{0, 1}, {0.25f, 2}, {0.5f, 3}, {0.75f, 4}, {1, 4}};
  for (const auto& c : cases) {
    float xq = kGuard;
    EXPECT_EQ(flib::QUANTILE(c.p, 4, v, xq), flib::QUANT_OK);
    EXPECT_EQ(xq, c.xq) << c.p;
  }
  FVec ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(static_cast<float>(i));
  float xq = 0;
  flib::QUANTILE(0.3f, 10, ten, xq);
  EXPECT_EQ(xq, 4.0f);
  flib::QUANTILE(0.7f, 10, ten, xq);
  EXPECT_EQ(xq, 8.0f);
  for (float p : {0.0f, 0.4f, 1.0f}) {
    flib::QUANTILE(p, 1, FVec{7}, xq);
    EXPECT_EQ(xq, 7.0f);
  }
}

TEST(Quantile, ErrorsLeaveTheResult) {
  const struct {
    float p;
    std::int32_t n;
    FVec v;
    std::int32_t ierr;
  } cases[] = {
      {0.5f, 0, {1, 2}, flib::QUANT_EMPTY},       {0.5f, -2, {1, 2}, flib::QUANT_EMPTY},
      {0.5f, 3, {1, 3, 2}, flib::QUANT_NOT_SORTED}, {1.5f, 2, {1, 2}, flib::QUANT_BAD_P},
      {-0.1f, 2, {1, 2}, flib::QUANT_BAD_P},      {kNan, 2, {1, 2}, flib::QUANT_BAD_P},
      {1.5f, 3, {1, 3, 2}, flib::QUANT_NOT_SORTED},  // the first failing test decides
  };
  for (const auto& c : cases) {
    float xq = kGuard;
    EXPECT_EQ(flib::QUANTILE(c.p, c.n, c.v, xq), c.ierr);
    EXPECT_EQ(xq, kGuard);
    const FVec w(c.v.size(), 1.0f);
    EXPECT_EQ(flib::QUANTW(c.p, c.n, c.v, w, xq), c.ierr);
    EXPECT_EQ(xq, kGuard);
  }
}

// numpy.quantile(x, p, method='inverted_cdf') on 13 sorted float32 values
// (numpy.random.default_rng(11).normal(10, 3, 13), rounded to 2 decimals).
// Where p*N is not whole both take the element at floor(p*N) + 1.
const FVec kSample = {4.46f, 8.42f, 8.47f, 9.11f, 9.71f, 9.83f, 10.1f, 11.71f, 12.04f, 12.24f, 13.67f, 14.08f, 14.7f};
const FVec kProbs = {0.01f, 0.1f, 0.2f, 0.33f, 0.45f, 0.5f, 0.66f, 0.9f, 0.95f, 0.999f};
const FVec kNumpy = {4.46f, 8.42f, 8.47f, 9.71f, 9.83f, 10.1f, 12.04f, 14.08f, 14.7f, 14.7f};

TEST(Quantile, AgreesWithInvertedCdf) {
  for (std::size_t i = 0; i < kProbs.size(); ++i) {
    float xq = kGuard;
    flib::QUANTILE(kProbs[i], 13, kSample, xq);
    EXPECT_EQ(xq, kNumpy[i]) << kProbs[i];
  }
  FVec xqv(kProbs.size() + 1, kGuard);
  EXPECT_EQ(flib::QUANTS(static_cast<std::int32_t>(kProbs.size()), kProbs, 13, kSample,
                         std::span<float>(xqv.data(), kProbs.size())),
            flib::QUANT_OK);
  EXPECT_EQ(FVec(xqv.begin(), xqv.end() - 1), kNumpy);
  EXPECT_EQ(xqv.back(), kGuard);
  // Where p*N is whole they differ: numpy.quantile([1,2,3,4], 0.25,
  // method='inverted_cdf') is 1.0, here the next element, 2, is taken.
  float xq = 0;
  flib::QUANTILE(0.25f, 4, FVec{1, 2, 3, 4}, xq);
  EXPECT_EQ(xq, 2.0f);
}

// Integer weights: the weighted quantile equals numpy.quantile(
// numpy.repeat(x, w), p, method='inverted_cdf') on the repeated sample (sum of
// weights 25; p*25 is whole for p = 0.2, where both give 9.11 since the 5th
// and 6th repeated values are equal).
TEST(Quantw, AgreesWithRepeatedSample) {
  const FVec w = {3, 1, 0, 2, 5, 1, 1, 4, 2, 0, 3, 1, 2};
  const FVec expect = {4.46f, 4.46f, 9.11f, 9.71f, 9.83f, 10.1f, 11.71f, 14.08f, 14.7f, 14.7f};
  for (std::size_t i = 0; i < kProbs.size(); ++i) {
    float xq = kGuard;
    EXPECT_EQ(flib::QUANTW(kProbs[i], 13, kSample, w, xq), flib::QUANT_OK);
    EXPECT_EQ(xq, expect[i]) << kProbs[i];
  }
  FVec xqv(kProbs.size());
  EXPECT_EQ(flib::QUANTSW(static_cast<std::int32_t>(kProbs.size()), kProbs, 13, kSample, w, xqv), flib::QUANT_OK);
  EXPECT_EQ(xqv, expect);
}

TEST(Quantw, WorkedExamples) {
  const FVec v = {1, 2, 3, 4}, ones = {1, 1, 1, 1}, zeros = {0, 0, 0, 0};
  const struct {
    float p, xq;
  } cases[] = {{0, 1}, {0.25f, 2}, {0.5f, 3}, {1, 4}};
  for (const auto& c : cases) {
    float xq = kGuard;
    flib::QUANTW(c.p, 4, v, ones, xq);
    EXPECT_EQ(xq, c.xq);
  }
  float xq = kGuard;
  flib::QUANTW(0.5f, 4, v, zeros, xq);
  EXPECT_EQ(xq, 4.0f);
  FVec xqv(2);
  flib::QUANTSW(2, FVec{0, 0.5f}, 4, v, zeros, xqv);
  EXPECT_EQ(xqv, (FVec{4, 4}));
}

TEST(Quants, WorkedExamplesAndErrors) {
  const FVec v = {1, 2, 3, 4};
  FVec xqv(3, kGuard);
  EXPECT_EQ(flib::QUANTS(3, FVec{0, 0.5f, 1}, 4, v, xqv), flib::QUANT_OK);
  EXPECT_EQ(xqv, (FVec{1, 3, 4}));
  const struct {
    FVec qv;
    std::int32_t n;
    FVec v;
    std::int32_t ierr;
  } cases[] = {
      {{0.5f, 0.2f}, 4, v, flib::QUANT_BAD_P},
      {{-0.1f, 0.5f}, 4, v, flib::QUANT_QV_OUTSIDE},
      {{0.5f, 1.1f}, 4, v, flib::QUANT_QV_OUTSIDE},
      {{0.2f, kNan}, 4, v, flib::QUANT_BAD_P},
      {{kNan}, 4, v, flib::QUANT_BAD_P},
      {{0.5f}, 0, v, flib::QUANT_EMPTY},
      {{0.5f}, -1, v, flib::QUANT_EMPTY},
      {{0.5f}, 4, {2, 1, 3, 4}, flib::QUANT_NOT_SORTED},
  };
  for (const auto& c : cases) {
    FVec out(c.qv.size(), kGuard);
    const std::int32_t nq = static_cast<std::int32_t>(c.qv.size());
    EXPECT_EQ(flib::QUANTS(nq, c.qv, c.n, c.v, out), c.ierr);
    EXPECT_EQ(out, FVec(c.qv.size(), kGuard));
    EXPECT_EQ(flib::QUANTSW(nq, c.qv, c.n, c.v, FVec(4, 1.0f), out), c.ierr);
    EXPECT_EQ(out, FVec(c.qv.size(), kGuard));
  }
  // Tied probabilities and NQ = 0.
  FVec tied(3);
  EXPECT_EQ(flib::QUANTS(3, FVec{0.5f, 0.5f, 0.5f}, 4, v, tied), flib::QUANT_OK);
  EXPECT_EQ(tied, (FVec{3, 3, 3}));
  EXPECT_EQ(flib::QUANTS(0, FVec{}, 4, v, std::span<float>{}), flib::QUANT_OK);
}

// Above 2^24 elements float(N) rounds up: N = 16777219 becomes 16777220, so
// P = 1 and the float just below 1 would point past the vector. The position
// is kept at N - 1, and the merged pass agrees with QUANTILE.
TEST(Quantile, LargeCountStaysInside) {
  const std::int32_t n = 16777219;
  FVec v(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i / 4);
  const float below1 = std::nextafter(1.0f, 0.0f);
  for (float p : {below1, 1.0f}) {
    float xq = kGuard;
    EXPECT_EQ(flib::QUANTILE(p, n, v, xq), flib::QUANT_OK);
    EXPECT_EQ(xq, v.back());
  }
  const FVec qv = {0.5f, below1, 1.0f};
  FVec xqv(3), single(3);
  EXPECT_EQ(flib::QUANTS(3, qv, n, v, xqv), flib::QUANT_OK);
  for (std::size_t i = 0; i < 3; ++i) flib::QUANTILE(qv[i], n, v, single[i]);
  EXPECT_EQ(xqv, single);
}

TEST(Pvecbin, WorkedExamples) {
  IVec ib(2, -1);
  std::int32_t nlast = -1;
  flib::PVECBIN(2, FVec{0.5f, 1.0f}, 4, FVec{1, 1, 0, 0}, ib, nlast);
  EXPECT_EQ(ib, (IVec{2, 2}));
  EXPECT_EQ(nlast, 2);
  IVec ib3(3, -1);
  flib::PVECBIN(3, FVec{0, 0.5f, 1}, 3, FVec{1, 2, 1}, ib3, nlast);
  EXPECT_EQ(ib3, (IVec{1, 2, 3}));
  EXPECT_EQ(nlast, 3);
  // A trailing NaN weight is left out like a zero one.
  flib::PVECBIN(2, FVec{0.2f, 0.9f}, 3, FVec{2, 2, kNan}, ib, nlast);
  EXPECT_EQ(ib, (IVec{1, 2}));
  EXPECT_EQ(nlast, 2);
}

struct PvecbinStop {
  FVec qv;
  std::int32_t nw;
  FVec w;
  const char* text;
};

class PvecbinDeathTest : public testing::TestWithParam<PvecbinStop> {};

TEST_P(PvecbinDeathTest, EndsTheProcessWithItsMessage) {
  const PvecbinStop& c = GetParam();
  IVec ib(c.qv.size());
  std::int32_t nlast = 0;
  EXPECT_EXIT(flib::PVECBIN(static_cast<std::int32_t>(c.qv.size()), c.qv, c.nw, c.w, ib, nlast),
              testing::ExitedWithCode(1), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Misuse, PvecbinDeathTest,
    testing::Values(PvecbinStop{{0.5f}, 0, {1, 1}, "^PVECBIN: Quantile of nothing\\?!\n$"},
                    PvecbinStop{{-0.5f, 0.5f}, 2, {1, 1}, "^PVECBIN: qv\\(1\\) < 0!\n$"},
                    PvecbinStop{{0.5f, 1.5f}, 2, {1, 1}, "^PVECBIN: qv\\(nq\\) > 1!\n$"},
                    PvecbinStop{{0.6f, 0.5f, 0.9f}, 2, {1, 1}, "^PVECBIN: q-values not sorted!\n$"},
                    PvecbinStop{{0.5f}, 2, {0, 0}, "^PVECBIN: All weights zero!\n$"},
                    PvecbinStop{{0.5f}, -3, {1, 1}, "^PVECBIN: All weights zero!\n$"}));

// numpy.histogram([0.5, 1, 1.5, 2, 3], bins=[-inf, 1, 2, inf])[0] / 5 gives
// 0.2 0.4 0.4 (numpy's bins are closed on the left, as the classes here).
TEST(Vechist, Fractions) {
  FVec binv(4, kGuard);
  flib::VECHIST(5, FVec{0.5f, 1, 1.5f, 2, 3}, 2, FVec{1, 2}, binv);
  EXPECT_EQ(binv, (FVec{0.2f, 0.4f, 0.4f, kGuard}));
  flib::VECHIST(0, FVec{}, 2, FVec{1, 2}, binv);
  EXPECT_EQ(binv, (FVec{0, 0, 0, kGuard}));
  // NaN goes to the last class; NCL is cut to BINV's room minus one.
  FVec two(2, kGuard);
  flib::VECHIST(4, FVec{kNan, 0, 5, 7}, 3, FVec{1, 2, 6}, two);
  EXPECT_EQ(two, (FVec{0.25f, 0.75f}));
}

// Counting in integers: 2^24 + 3 values in one class give exactly
// float(16777219) * (1 / float(16777219)), where float counting would stop
// at 2^24 and give a smaller fraction.
TEST(Vechist, CountsBeyondFloatPrecision) {
  const std::size_t n = (1u << 24) + 3;
  const FVec xv(n, 0.0f);
  FVec binv(2);
  flib::VECHIST(static_cast<std::int32_t>(n), xv, 1, FVec{1.0f}, binv);
  const float fn = static_cast<float>(n);
  EXPECT_EQ(binv[0], fn * (1.0f / fn));
  EXPECT_EQ(binv[1], 0.0f);
}

}  // namespace
