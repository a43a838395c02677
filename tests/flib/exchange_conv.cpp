// Exchange selectivity constants from their logarithm and back, in every
// build of the utility library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "flib/exchange.h"

namespace {

struct Row {
  int32_t mode;
  float lgk;
  int32_t zi, zj, n;
  double e;  // reference
};

// References: E = zj^a / zi^b * 10^(lgK + n (a - b)) in 64-bit numpy
// arithmetic (a, b = zi, zj for mode 1, else 1/zj, 1/zi).
const Row kRows[] = {
    {1, 0.0f, 2, 1, 0, 0.5},                   // 1^2 / 2^1
    {1, 1.25f, 1, 1, 3, 17.78279410038923},    // zi = zj: 10^lgK for every n
    {2, 0.0f, 2, 1, 0, 0.7071067811865475},    // a = 1, b = 0.5: 1 / sqrt(2)
    {2, 0.7f, 2, 1, 2, 35.43928915419706},     // 10^(0.7 + 0.5 * 2) / sqrt(2)
    {1, -0.4f, 1, 2, 1, 0.07962143411069947},
    {3, 2.1f, 3, 1, -1, 18.80584771991938},    // any mode but 1 is the second form
    {1, 0.3f, 2, 3, 0, 2.2446701043399893},
};

TEST(Exchange, ConstantFromLogarithm) {
  for (const Row& r : kRows) {
    const float e = flib::EFROMLOG(r.mode, r.lgk, r.zi, r.zj, r.n);
    EXPECT_NEAR(e, r.e, 4e-6 * r.e) << r.mode << " " << r.lgk << " " << r.zi << " " << r.zj << " " << r.n;
  }
}

TEST(Exchange, LogarithmFromConstant) {
  for (const Row& r : kRows) {
    const float lgk = flib::LOGFROME(r.mode, static_cast<float>(r.e), r.zi, r.zj, r.n);
    EXPECT_NEAR(lgk, r.lgk, 2e-6) << r.mode << " " << r.e;
  }
}

// The float formulas lose a few ulp each way; the round trip stays within
// a few ulp of the magnitude of the terms involved.
TEST(Exchange, RoundTrip) {
  for (int32_t mode : {1, 2}) {
    for (int32_t zi = 1; zi <= 3; ++zi) {
      for (int32_t zj = 1; zj <= 3; ++zj) {
        for (int32_t n = -2; n <= 2; ++n) {
          for (float lgk = -3.0f; lgk <= 3.0f; lgk += 0.37f) {
            const float e = flib::EFROMLOG(mode, lgk, zi, zj, n);
            const float back = flib::LOGFROME(mode, e, zi, zj, n);
            const float scale = std::fabs(lgk) + 3.0f * static_cast<float>(std::abs(n)) + 1.0f;
            EXPECT_NEAR(back, lgk, 4.0f * std::numeric_limits<float>::epsilon() * scale)
                << mode << " " << zi << " " << zj << " " << n << " " << lgk;
          }
        }
      }
    }
  }
}

TEST(Exchange, ZeroChargeAndNonPositiveConstant) {
  // Mode 2 with zi = 0: b = 1/0 = inf, a = 1; 1^1 / 0^inf = inf, and the
  // exponent 0 + 0 * (1 - inf) is NaN: the result is NaN.
  EXPECT_TRUE(std::isnan(flib::EFROMLOG(2, 0.0f, 0, 1, 0)));
  // Mode 1 with zi = 0: 1^0 / 0^1 = inf.
  EXPECT_TRUE(std::isinf(flib::EFROMLOG(1, 0.0f, 0, 1, 0)));
  // log10(0) = -inf, log10 of a negative number NaN.
  EXPECT_EQ(flib::LOGFROME(1, 0.0f, 1, 1, 0), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(flib::LOGFROME(1, -1.0f, 1, 1, 0)));
}

}  // namespace
