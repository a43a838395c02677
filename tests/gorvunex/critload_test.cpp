// Critical-load exceedance, envelopes and shifted functions, and the
// validation criteria, through the C boundary of libgorvunex.so.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gorvunex.h"

namespace {

constexpr float kGuard = -4242.0f;

struct Ex {
  float exn = 7, exs = 7;
  int32_t region = 7;
};

Ex exceed(float clmaxs, float clminn, float clmaxn, float ndep, float sdep) {
  Ex e;
  EXCEED(&clmaxs, &clminn, &clmaxn, &ndep, &sdep, &e.exn, &e.exs, &e.region);
  return e;
}

TEST(Exceed, WorkedExamples) {
  struct Case {
    float n, s;
    int32_t region;
    float exn, exs;
  };
  const Case cases[] = {{3, 2, 2, 1, 1},     {5, 0.5f, 1, 2, 0.5f}, {0.5f, 3, 4, 0, 1},
                        {1.2f, 5, 3, 0.2f, 3}, {2, 0.5f, 0, 0, 0},  {-1, -1, 0, 0, 0}};
  for (const auto& c : cases) {
    const Ex e = exceed(2, 1, 3, c.n, c.s);
    EXPECT_EQ(e.region, c.region) << c.n << " " << c.s;
    EXPECT_NEAR(e.exn, c.exn, 1e-6f) << c.n << " " << c.s;
    EXPECT_NEAR(e.exs, c.exs, 1e-6f) << c.n << " " << c.s;
  }
}

TEST(Exceed, NegativeLoadsAndDegenerateFunction) {
  const Ex e = exceed(-1, 1, 3, 2, 2);
  EXPECT_EQ(e.region, -1);
  EXPECT_EQ(e.exn, -1.0f);
  EXPECT_EQ(e.exs, -1.0f);
  // CLminN = CLmaxN and CLmaxS = 0: a deposition above CLmaxN is region 1.
  const Ex d = exceed(0, 2, 2, 3, 1);
  EXPECT_EQ(d.region, 1);
  EXPECT_EQ(d.exn, 1.0f);
  EXPECT_EQ(d.exs, 1.0f);
}

TEST(Exceed, RegionTwoFootPointLiesOnTheSlopingLine) {
  // The foot point (ndep - exn, sdep - exs) lies on the line through
  // (CLminN, CLmaxS) and (CLmaxN, 0), and the exceedance is perpendicular
  // to it.
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  int seen = 0;
  for (int i = 0; i < 2000; ++i) {
    const float smax = 0.5f + 3 * u(gen), nmin = 2 * u(gen), nmax = nmin + 0.5f + 3 * u(gen);
    const float nd = 6 * u(gen), sd = 6 * u(gen);
    const Ex e = exceed(smax, nmin, nmax, nd, sd);
    if (e.region != 2) continue;
    ++seen;
    const double fn = nd - e.exn, fs = sd - e.exs;
    const double dn = nmax - nmin;
    // On the line: smax * (fn - nmin) + dn * (fs - smax) = 0.
    EXPECT_NEAR(smax * (fn - nmin) + dn * (fs - smax), 0.0, 1e-4);
    // Perpendicular: the exceedance has no component along (dn, -smax).
    EXPECT_NEAR(e.exn * dn - e.exs * smax, 0.0, 1e-4);
    // The foot lies between the two ends of the sloping part.
    EXPECT_GE(fn, nmin - 1e-4);
    EXPECT_LE(fn, nmax + 1e-4);
  }
  EXPECT_GT(seen, 100);
}

struct Shift {
  std::vector<float> xout, yout;
  int32_t nout = -7;
  void call(std::vector<float> x, std::vector<float> y, float shift) {
    const int32_t n = static_cast<int32_t>(x.size());
    xout.assign(x.size() + 4, kGuard);
    yout.assign(x.size() + 4, kGuard);
    SHFTPOLY(&n, x.data(), y.data(), &shift, &nout, xout.data(), yout.data());
    for (std::size_t i = x.size(); i < xout.size(); ++i) {
      ASSERT_EQ(xout[i], kGuard);
      ASSERT_EQ(yout[i], kGuard);
    }
  }
};

TEST(Shftpoly, Cases) {
  Shift s;
  s.call({0, 4, 6}, {3, 1, 0}, 2);
  ASSERT_EQ(s.nout, 2);
  EXPECT_EQ(s.xout[0], 0.0f);
  EXPECT_EQ(s.yout[0], 1.0f);
  EXPECT_EQ(s.xout[1], 2.0f);
  EXPECT_EQ(s.yout[1], 0.0f);
  for (float sh : {0.0f, -1.0f}) {
    s.call({0, 4, 6}, {3, 1, 0}, sh);
    ASSERT_EQ(s.nout, 3);
    EXPECT_EQ(s.yout[1], 1.0f);
  }
  s.call({0, 4, 6}, {3, 1, 0}, 3.5f);
  EXPECT_EQ(s.nout, 0);
  s.call({5}, {3}, 1);
  ASSERT_EQ(s.nout, 1);
  EXPECT_EQ(s.yout[0], 2.0f);
  s.call({}, {}, 1);
  EXPECT_EQ(s.nout, 0);
}

TEST(Shftpoly, FlatSegmentAtTheShiftLevel) {
  // Mended: no 0/0; the flat segment ends at its own vertex.
  Shift s;
  s.call({0, 4, 6}, {2, 2, 0}, 2);
  ASSERT_EQ(s.nout, 2);
  EXPECT_EQ(s.xout[1], 4.0f);
  EXPECT_EQ(s.yout[1], 0.0f);
  EXPECT_EQ(s.yout[0], 0.0f);
}

TEST(Shftpoly, ImpossibleIsReportedNotFatal) {
  // Mended: a list that never reaches the shift level (user data) gives
  // NOUT = 0 and one line on standard error; the process goes on.
  Shift s;
  testing::internal::CaptureStderr();
  s.call({0, 4}, {3, 2.5f}, 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "SHFTPOLY: Impossible!\n");
  EXPECT_EQ(s.nout, 0);
}

float vc(int32_t code, float a2, float a3, float a4, float a5, float a6, float a7, float a8) {
  return VAL_CRIT(&code, &a2, &a3, &a4, &a5, &a6, &a7, &a8);
}

TEST(ValCrit, Codes) {
  for (int32_t code : {0, 7, 9, 10, 12, -3}) EXPECT_EQ(vc(code, 1, 2, 3, 4, 5, 6, 7), -999.0f) << code;
  EXPECT_EQ(vc(1, 2, 2, 1, 0, 9, 0, 0), 1.0f);
  // A zero divisor: SAFEDIV gives 1/0.001 in single precision, 999.99994.
  EXPECT_EQ(vc(1, 1, -1, 0, 0, 3, 0, 0), 1.0f / 0.001f);
  EXPECT_EQ(vc(1, 1, -1, 0, 0, 3, 0, 0), 999.99994f);
  EXPECT_EQ(vc(1, 1, -1, 0, 0, 0, 0, 0), 0.001f);
  EXPECT_EQ(vc(1, 1, -1, 0, 0, -3, 0, 0), -999.99994f);
  EXPECT_EQ(vc(2, 0, 0, 0, 0, 6.5f, 0, 0), 6.5f);
  EXPECT_EQ(vc(3, 0, 0, 0, 0, 0, 0, 8.5f), 8.5f);
  EXPECT_EQ(vc(4, 0, 0, 0, 1, 0, 0, 0), 3.0f);
  EXPECT_NEAR(vc(4, 0, 0, 0, 0.1f, 0, 0, 0), 4.0f, 1e-6f);
  EXPECT_EQ(vc(5, 0, 0, 0, 0, 0, 7.5f, 0), 7.5f);
  EXPECT_EQ(vc(6, 2, 2, 1, 3, 0, 0, 0), 1.0f);
  EXPECT_EQ(vc(8, 2, 99, 99, 99, 3, 99, 99), 1.0f);
  EXPECT_EQ(vc(11, 2, 2, 1, 0, 0.1f, 0, 0), 0.1f);
  EXPECT_EQ(vc(11, 2, 2, 1, 0, 0.3f, 0, 0), vc(1, 2, 2, 1, 0, 0.3f, 0, 0));
}

TEST(ValCrit, LogarithmOfZeroOrNegativeIsUndefined) {
  // Mended: code 4 with A5 <= 0 or NaN gives the undefined marker -999.
  for (float a5 : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_EQ(vc(4, 0, 0, 0, a5, 0, 0, 0), -999.0f) << a5;
  }
}

TEST(ValCrit, UnusedValuesMayBeNull) {
  const int32_t code = 2;
  const float a6 = 4.0f;
  EXPECT_EQ(VAL_CRIT(&code, nullptr, nullptr, nullptr, nullptr, &a6, nullptr, nullptr), 4.0f);
}

}  // namespace
