// Critical-load exceedance, envelopes and shifted functions, and the
// validation criteria, through the C boundary of libgorvunex.so.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "GuardZone.h"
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
  guard_zone::Guarded<float> xout{0, kGuard, kGuard}, yout{0, kGuard, kGuard};
  int32_t nout = -7;
  void call(std::vector<float> x, std::vector<float> y, float shift) {
    const int32_t n = static_cast<int32_t>(x.size());
    xout = guard_zone::Guarded<float>(x.size(), kGuard, kGuard, 4);
    yout = guard_zone::Guarded<float>(x.size(), kGuard, kGuard, 4);
    SHFTPOLY(&n, x.data(), y.data(), &shift, &nout, xout.data(), yout.data());
    ASSERT_TRUE(xout.guard_intact());
    ASSERT_TRUE(yout.guard_intact());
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
  // A negative count gives no vertex.
  const int32_t n = -2;
  const float x = 0, y = 3, shift = 1;
  int32_t nout = 7;
  float xo = kGuard, yo = kGuard;
  SHFTPOLY(&n, &x, &y, &shift, &nout, &xo, &yo);
  EXPECT_EQ(nout, 0);
  EXPECT_EQ(xo, kGuard);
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

// One answer for a criterion that cannot be formed: a value the code uses
// that is NULL gives -999, as an unknown code does; the values it does not
// use may all be NULL.
TEST(ValCrit, AMissingValueTheCodeUsesIsUndefined) {
  struct Case {
    int32_t code;
    float a6;                // A6 (picks the branch of code 11)
    std::vector<int> uses;   // argument positions 2..8 the code reads
    float value;             // with the used values given: A2 = A3 = 2, A4 = 1, A5 = 0.1, A7 = 7, A8 = 8
  };
  const Case cases[] = {
      {1, 9.0f, {2, 3, 4, 6}, 1.0f},   // (9/3) / (2 + 1)
      {2, 9.0f, {6}, 9.0f},
      {3, 9.0f, {8}, 8.0f},
      {4, 9.0f, {5}, 4.0f},            // 3 - log10(0.1)
      {5, 9.0f, {7}, 7.0f},
      {6, 9.0f, {2, 3, 4, 5}, 30.0f},  // 3 / 0.1
      {8, 9.0f, {2, 6}, 3.0f},         // (9/3) / (2/2)
      {11, 9.0f, {2, 3, 4, 6}, 1.0f},  // above 0.1: code 1
      {11, 0.05f, {6}, 0.05f},         // up to 0.1: A6 itself
  };
  for (const Case& c : cases) {
    const std::array<float, 9> v{0, 0, 2, 2, 1, 0.1f, c.a6, 7, 8};  // v[k] is A(k)
    auto call = [&](const std::vector<int>& given) {
      std::array<const float*, 9> a{};
      for (int k : given) a[static_cast<std::size_t>(k)] = &v[static_cast<std::size_t>(k)];
      return VAL_CRIT(&c.code, a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    };
    EXPECT_NEAR(call(c.uses), c.value, 1e-5f) << "code " << c.code;
    for (std::size_t drop = 0; drop < c.uses.size(); ++drop) {
      std::vector<int> given = c.uses;
      given.erase(given.begin() + static_cast<std::ptrdiff_t>(drop));
      EXPECT_EQ(call(given), -999.0f) << "code " << c.code << " without A" << c.uses[drop];
    }
  }
}

struct Env {
  guard_zone::Guarded<float> xout{0, kGuard, kGuard}, yout{0, kGuard, kGuard};
  int32_t nout = -7;
  void call(const std::vector<float>& x1, const std::vector<float>& y1, const std::vector<float>& x2,
            const std::vector<float>& y2) {
    const int32_t n1 = static_cast<int32_t>(x1.size()), n2 = static_cast<int32_t>(x2.size());
    const std::size_t room = std::max<std::size_t>(1, 2 * (x1.size() + x2.size())) - 1;
    xout = guard_zone::Guarded<float>(room, kGuard, kGuard, 4);
    yout = guard_zone::Guarded<float>(room, kGuard, kGuard, 4);
    MINPOLY(&n1, x1.data(), y1.data(), &n2, x2.data(), y2.data(), &nout, xout.data(), yout.data());
    ASSERT_TRUE(xout.guard_intact());
    ASSERT_TRUE(yout.guard_intact());
  }
  void expect(const std::vector<std::pair<float, float>>& pts) const {
    ASSERT_EQ(nout, static_cast<int32_t>(pts.size()));
    for (std::size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(xout[i], pts[i].first, 1e-6f) << i;
      EXPECT_NEAR(yout[i], pts[i].second, 1e-6f) << i;
    }
  }
};

TEST(Minpoly, WorkedExamples) {
  Env e;
  e.call({0, 10}, {4, 0}, {0, 10}, {0, 4});
  e.expect({{0, 0}, {5, 2}, {10, 0}});
  e.call({0, 2, 4, 6}, {6, 4, 2, 0}, {2, 4, 8}, {1, 3, 1});
  e.expect({{2, 1}, {3.5f, 2.5f}, {4, 2}, {6, 0}});
  // One shared point only.
  e.call({0, 5}, {3, 2}, {5, 9}, {1, 0});
  e.expect({{5, 1}});
}

TEST(Minpoly, NoOverlapOrEmptyListGivesNoPoint) {
  // Mended: no overlap gives NOUT = 0 instead of one undefined point.
  Env e;
  e.call({0, 1}, {1, 0}, {2, 3}, {1, 0});
  EXPECT_EQ(e.nout, 0);
  e.call({}, {}, {2, 3}, {1, 0});
  EXPECT_EQ(e.nout, 0);
  e.call({0, 1}, {1, 0}, {}, {});
  EXPECT_EQ(e.nout, 0);
  const int32_t n1 = -1, n2 = 2;
  const float x[2] = {0, 1}, y[2] = {1, 0};
  int32_t nout = 7;
  float xo = kGuard, yo = kGuard;
  MINPOLY(&n1, x, y, &n2, x, y, &nout, &xo, &yo);
  EXPECT_EQ(nout, 0);
  EXPECT_EQ(xo, kGuard);
}

TEST(Minpoly, CloseCrossingIsThinned) {
  // The lists cross 0.0005 after the vertex at 1: the crossing point is
  // removed, the vertex after it compared on.
  Env e;
  e.call({0, 1, 2}, {2, 1.0005f, 0}, {0, 1, 2}, {0, 0.9995f, 3});
  ASSERT_EQ(e.nout, 3);
  EXPECT_EQ(e.xout[0], 0.0f);
  EXPECT_EQ(e.xout[1], 1.0f);
  EXPECT_EQ(e.xout[2], 2.0f);
}

// Linear interpolation of an ascending vertex list, in double.
double interp(const std::vector<float>& x, const std::vector<float>& y, double at) {
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    if (at <= x[i + 1]) return y[i] + (y[i + 1] - y[i]) * (at - x[i]) / (x[i + 1] - x[i]);
  }
  return y.back();
}

TEST(Minpoly, PointwiseMinimumOfTheInterpolants) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int trial = 0; trial < 300; ++trial) {
    auto list = [&](std::size_t n, float start) {
      std::vector<float> x, y;
      float xi = start;
      for (std::size_t i = 0; i < n; ++i) {
        x.push_back(xi);
        y.push_back(10 * u(gen));
        xi += 0.05f + u(gen);
      }
      return std::pair{x, y};
    };
    const auto [x1, y1] = list(2 + static_cast<std::size_t>(u(gen) * 12), 3 * u(gen));
    const auto [x2, y2] = list(2 + static_cast<std::size_t>(u(gen) * 12), 3 * u(gen));
    Env e;
    e.call(x1, y1, x2, y2);
    const double lo = std::max(x1.front(), x2.front()), hi = std::min(x1.back(), x2.back());
    if (lo > hi) {
      EXPECT_EQ(e.nout, 0);
      continue;
    }
    ASSERT_GE(e.nout, 1);
    const std::vector<float> xo(e.xout.begin(), e.xout.begin() + e.nout);
    const std::vector<float> yo(e.yout.begin(), e.yout.begin() + e.nout);
    EXPECT_NEAR(xo.front(), lo, 1e-6);
    EXPECT_NEAR(xo.back(), hi, 2e-3);
    for (std::size_t i = 1; i < xo.size(); ++i) EXPECT_LE(xo[i - 1], xo[i]);
    for (int s = 0; s <= 50; ++s) {
      const double at = lo + (hi - lo) * s / 50.0;
      if (at > xo.back()) continue;
      const double want = std::min(interp(x1, y1, at), interp(x2, y2, at));
      EXPECT_NEAR(interp(xo, yo, at), want, 2e-3) << trial << " at " << at;
    }
  }
}

}  // namespace
