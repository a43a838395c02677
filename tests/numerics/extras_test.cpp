// dravlin's small vector, table and index routines: the C++ routines of the
// later library build, and their exports in the test-only library.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "flib/interp.h"
#include "flib/quantiles.h"
#include "flib/roots.h"
#include "flib/vectors.h"
#include "guarded.h"
#include "numtest.h"

namespace {

using numtest::Guarded;

// --- SUCCDIST -----------------------------------------------------------------

TEST(SuccDist, ChainOfConvolutions) {
  // d = [1]; for p in pv: d = numpy.convolve(d, [1 - p, p])
  const std::vector<double> pv{0.1, 0.35, 0.5, 0.72, 0.9, 0.05};
  const std::vector<double> want{0.007780499999999999, 0.10327549999999999, 0.33951, 0.37894500000000003,
                                 0.15214249999999999, 0.017779499999999997, 0.000567};
  Guarded<double> probv(7);
  const int32_t np = 6;
  SUCCDIST(&np, pv.data(), probv.data());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(probv[k], want[k], 1e-15) << k;
  EXPECT_TRUE(probv.guard_intact());
}

TEST(SuccDist, SmallCases) {
  std::array<double, 3> p{};
  flib::SUCCDIST(2, std::array<double, 2>{0.5, 0.5}, p);
  EXPECT_EQ(p, (std::array<double, 3>{0.25, 0.5, 0.25}));
  std::array<double, 1> p0{-7.0};
  flib::SUCCDIST(0, {}, p0);
  EXPECT_EQ(p0[0], 1.0);
  std::array<double, 2> p1{};
  flib::SUCCDIST(1, std::array<double, 1>{0.3}, p1);
  EXPECT_EQ(p1, (std::array<double, 2>{0.7, 0.3}));
}

TEST(SuccDist, NegativeCountWritesNothing) {
  Guarded<double> probv(0);
  const int32_t np = -1;
  SUCCDIST(&np, nullptr, probv.data());
  EXPECT_TRUE(probv.guard_intact());
}

// --- ROOTSTEP -----------------------------------------------------------------

double square_minus_two(const double* x, void* arg) {
  ++*static_cast<int*>(arg);
  return *x * *x - 2.0;
}

TEST(RootStep, AgainstBrent) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double x0, dx, want;
  };
  const std::vector<Case> cases{
      // scipy.optimize.brentq(lambda x: x*x - 2, 0, 2, xtol=1e-15)
      {"x^2-2", [](double x) { return x * x - 2.0; }, 0.0, 1.0, 1.414213562373095},
      // scipy.optimize.brentq(lambda x: math.cos(x) - x, 0, 1, xtol=1e-15)
      {"cos x - x", [](double x) { return std::cos(x) - x; }, 0.0, 0.3, 0.7390851332151607},
      // scipy.optimize.brentq(lambda x: math.exp(-x) - 0.2, 0, 3, xtol=1e-15)
      {"exp(-x)-0.2", [](double x) { return std::exp(-x) - 0.2; }, 0.0, 0.25, 1.6094379124341003},
  };
  for (const Case& c : cases) EXPECT_NEAR(flib::ROOTSTEP(c.x0, c.dx, 1e-9, c.f), c.want, 1e-9) << c.what;
}

TEST(RootStep, ExportPassesArgumentOn) {
  int calls = 0;
  const double x0 = 0.0, dx = 1.0, tol = 1e-6;
  const double r = ROOTSTEP(&x0, &dx, &calls, &tol, square_minus_two);
  EXPECT_NEAR(r, 1.414213562373095, 1e-6);
  EXPECT_GT(calls, 3);
}

TEST(RootStep, RootOnAStepPointEndsTheStepping) {
  // x - 3 from 0 in steps of 1: the fourth point is the root; the bracket
  // [0, 3] is then halved towards it.
  int beyond = 0;
  const double r = flib::ROOTSTEP(0.0, 1.0, 1e-10, [&](double x) {
    if (x > 3.0) ++beyond;
    return x - 3.0;
  });
  EXPECT_NEAR(r, 3.0, 1e-9);
  EXPECT_EQ(beyond, 0);
}

TEST(RootStep, NoBracketGivesNaN) {
  struct Case {
    const char* what;
    std::function<double(double)> f;
    double x0, dx;
  };
  const std::vector<Case> cases{
      {"no root", [](double x) { return x * x + 1.0; }, 0.0, 1.0},
      {"zero step", [](double x) { return x - 1.0; }, 0.0, 0.0},
      {"step lost in x", [](double x) { return x - 2e16; }, 1e16, 0.5},
      {"x overflows", [](double) { return 1.0; }, 1e308, 1e307},
      {"NaN function", [](double x) { return x > 0.5 ? std::nan("") : 1.0; }, 0.0, 1.0},
      {"infinite function", [](double) { return HUGE_VAL; }, 0.0, 1.0},
      {"NaN start", [](double x) { return x; }, std::nan(""), 1.0},
  };
  for (const Case& c : cases) EXPECT_TRUE(std::isnan(flib::ROOTSTEP(c.x0, c.dx, 1e-9, c.f))) << c.what;
}

TEST(RootStep, StepsAreBounded) {
  long calls = 0;
  const double r = flib::ROOTSTEP(0.0, 1.0, 1e-9, [&](double) {
    ++calls;
    return 1.0;
  });
  EXPECT_TRUE(std::isnan(r));
  EXPECT_EQ(calls, 1000001);  // f(x0) and 10^6 steps
}

// --- IVECDUP ------------------------------------------------------------------

TEST(IVecDup, Table) {
  struct Case {
    std::vector<int32_t> v;
    int32_t want;
  };
  const std::vector<Case> cases{
      {{4, 2, 7, 2, 4}, 2}, {{1, 2, 3}, -1}, {{5}, -1}, {{}, -1}, {{9, -3, 9, -3, -3}, -3}, {{6, 6}, 6},
  };
  for (const Case& c : cases) {
    const int32_t n = static_cast<int32_t>(c.v.size()), idef = -1;
    EXPECT_EQ(IVECDUP(&n, c.v.data(), &idef), c.want);
  }
  const std::vector<int32_t> v{3, 1, 3};
  EXPECT_EQ(flib::IVECDUP(2, v, 0), 0);  // only the first N count
  EXPECT_EQ(flib::IVECDUP(-4, v, 11), 11);
}

// --- INTPFX / INTPXF -----------------------------------------------------------

TEST(IntpFx, WorkedExample) {
  const std::vector<float> xv{1, 2, 3}, fv{10, 20, 40};
  EXPECT_FLOAT_EQ(flib::INTPFX(1, 1, 3, xv, fv, 2.5f), 30.0f);
  EXPECT_FLOAT_EQ(flib::INTPFX(1, 1, 3, xv, fv, 0.0f), 10.0f);
  EXPECT_FLOAT_EQ(flib::INTPFX(1, 1, 3, xv, fv, 5.0f), 40.0f);
}

TEST(IntpFx, AgainstNumpyInterp) {
  // numpy.interp(x, [0.5, 1, 2.5, 4, 7], [3, -1, 2, 2.5, 10]); the table is
  // stored from index 0 with a spare element in front (N0 = 0, ranks 1..5).
  const std::vector<float> xv{99, 0.5f, 1.0f, 2.5f, 4.0f, 7.0f}, fv{99, 3, -1, 2, 2.5f, 10};
  const std::vector<std::pair<float, double>> cases{
      {-1.0f, 3.0}, {0.5f, 3.0}, {0.75f, 1.0}, {1.0f, -1.0}, {1.7f, 0.3999999999999999}, {2.5f, 2.0},
      {3.1f, 2.2}, {4.0f, 2.5}, {6.9f, 9.75}, {7.0f, 10.0}, {9.0f, 10.0},
  };
  const int32_t n0 = 0, i1 = 1, i2 = 5;
  for (auto [x, want] : cases) {
    EXPECT_NEAR(flib::INTPFX(n0, i1, i2, xv, fv, x), want, 2e-6) << x;
    EXPECT_EQ(INTPFX(&n0, &i1, &i2, xv.data(), fv.data(), &x), flib::INTPFX(n0, i1, i2, xv, fv, x)) << x;
  }
}

TEST(IntpXf, RisingAgainstNumpyInterp) {
  // numpy.interp(f, [-2, 0.5, 1, 4, 9], [1, 2, 4, 5, 10])
  const std::vector<float> xv{1, 2, 4, 5, 10}, fv{-2.0f, 0.5f, 1.0f, 4.0f, 9.0f};
  const std::vector<std::pair<float, double>> cases{
      {-3.0f, 1.0}, {-2.0f, 1.0}, {-1.2f, 1.32}, {0.5f, 2.0}, {0.75f, 3.0},
      {1.0f, 4.0},  {3.9f, 4.966666666666667}, {8.5f, 9.5}, {9.0f, 10.0}, {12.0f, 10.0},
  };
  const int32_t n0 = 1, i1 = 1, i2 = 5;
  for (auto [f, want] : cases) {
    EXPECT_NEAR(INTPXF(&n0, &i1, &i2, xv.data(), fv.data(), &f), want, 2e-6) << f;
  }
}

TEST(IntpXf, FallingAgainstReversedNumpyInterp) {
  // numpy.interp(f, [-2, 0.5, 1, 4, 9], [10, 5, 4, 2, 1]) (the table reversed)
  const std::vector<float> xv{1, 2, 4, 5, 10}, fv{9.0f, 4.0f, 1.0f, 0.5f, -2.0f};
  const std::vector<std::pair<float, double>> cases{
      {12.0f, 1.0}, {9.0f, 1.0}, {7.0f, 1.4}, {4.0f, 2.0}, {2.5f, 3.0},
      {0.75f, 4.5}, {0.5f, 5.0}, {-1.0f, 8.0}, {-2.0f, 10.0}, {-3.0f, 10.0},
  };
  for (auto [f, want] : cases) EXPECT_NEAR(flib::INTPXF(1, 1, 5, xv, fv, f), want, 2e-6) << f;
}

TEST(IntpXf, KnotsExactlyAndFlatStretches) {
  // Knots give their abscissae exactly, also where the step is tiny.
  const std::vector<float> xv{0.1f, 0.3f, 0.7f, 1.9f}, fv{1.0f, 1.0000001f, 2.0f, 3.0f};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(flib::INTPXF(1, 1, 4, xv, fv, fv[static_cast<std::size_t>(i)]),
                                        xv[static_cast<std::size_t>(i)]) << i;
  // Rising with a flat stretch 1, 1 over x = 1..2: a value on the flat is
  // reached at its end (the interval after it holds it with its lower end);
  // values beside it interpolate as usual. By hand.
  const std::vector<float> xr{0, 1, 2, 3}, fr{0, 1, 1, 2};
  EXPECT_EQ(flib::INTPXF(1, 1, 4, xr, fr, 1.0f), 2.0f);
  EXPECT_EQ(flib::INTPXF(1, 1, 4, xr, fr, 0.5f), 0.5f);
  EXPECT_EQ(flib::INTPXF(1, 1, 4, xr, fr, 1.5f), 2.5f);
  // Falling with a flat stretch.
  const std::vector<float> ff{2, 1, 1, 0};
  EXPECT_EQ(flib::INTPXF(1, 1, 4, xr, ff, 1.0f), 2.0f);
  EXPECT_EQ(flib::INTPXF(1, 1, 4, xr, ff, 0.25f), 2.75f);
  // A table flat from end to end counts as rising: every F at or below it
  // is its start, every F above it its end.
  const std::vector<float> flat{5, 5, 5};
  EXPECT_EQ(flib::INTPXF(1, 1, 3, xr, flat, 5.0f), 0.0f);
  EXPECT_EQ(flib::INTPXF(1, 1, 3, xr, flat, 6.0f), 2.0f);
  EXPECT_FALSE(std::isnan(flib::INTPXF(1, 1, 3, xr, flat, 6.0f)));
}

TEST(IntpXf, RangeOfRanks) {
  // Ranks 2..3 of a table from N0 = -1: only those two points count.
  const std::vector<float> xv{0, 10, 20, 30, 40}, fv{0, 1, 2, 3, 4};
  EXPECT_EQ(flib::INTPXF(-1, 2, 3, xv, fv, 3.5f), 35.0f);
  EXPECT_EQ(flib::INTPXF(-1, 2, 3, xv, fv, 0.0f), 30.0f);
  EXPECT_EQ(flib::INTPXF(-1, 2, 3, xv, fv, 9.0f), 40.0f);
  EXPECT_EQ(flib::INTPFX(-1, 2, 2, xv, fv, 99.0f), 3.0f);
}

TEST(IntpMisuse, EndsTheProcess) {
  const std::vector<float> xv{1, 2, 3}, fv{1, 2, 3};
  const int32_t n0 = 1, i1 = 0, i2 = 3, j1 = 3, j2 = 2;
  const float x = 1.0f;
  EXPECT_EXIT(INTPXF(&n0, &i1, &i2, xv.data(), fv.data(), &x), testing::ExitedWithCode(1), "INTPXF: i1 < n0!");
  EXPECT_EXIT(INTPFX(&n0, &j1, &j2, xv.data(), fv.data(), &x), testing::ExitedWithCode(1), "INTPFX: i2 < i1!");
  EXPECT_EXIT(flib::INTPFX(1, 1, 4, xv, fv, x), testing::ExitedWithCode(1), "INTPFX: i2 beyond the table!");
}

// --- LIN2IND / IND2LIN ----------------------------------------------------------

TEST(LinInd, WorkedExamples) {
  std::array<int32_t, 2> ind2{};
  flib::LIN2IND(7, 2, std::array<int32_t, 2>{3, 4}, ind2);
  EXPECT_EQ(ind2, (std::array<int32_t, 2>{1, 3}));
  EXPECT_EQ(flib::IND2LIN(2, std::array<int32_t, 2>{1, 3}, std::array<int32_t, 2>{3, 4}), 7);
  std::array<int32_t, 3> ind3{};
  flib::LIN2IND(24, 3, std::array<int32_t, 3>{2, 3, 4}, ind3);
  EXPECT_EQ(ind3, (std::array<int32_t, 3>{2, 3, 4}));
}

TEST(LinInd, EveryCellOfA3x4x5Array) {
  // numpy.unravel_index(numpy.arange(60), (3, 4, 5), order='F'), plus 1;
  // numpy.ravel_multi_index of those, order='F', gives arange(60) back.
  const int32_t want[3][60] = {
      {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3,
       1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3},
      {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2,
       3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4},
      {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3,
       3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
  };
  const int32_t numv[3] = {3, 4, 5};
  const int32_t n = 3;
  for (int32_t lin = 1; lin <= 60; ++lin) {
    Guarded<int32_t> indv(3);
    LIN2IND(&lin, &n, numv, indv.data());
    for (int d = 0; d < 3; ++d) EXPECT_EQ(indv[static_cast<std::size_t>(d)], want[d][lin - 1]) << lin << " " << d;
    EXPECT_TRUE(indv.guard_intact());
    EXPECT_EQ(IND2LIN(&n, indv.data(), numv), lin);
  }
}

TEST(LinInd, EdgeCases) {
  // N = 1: the linear index is the index.
  std::array<int32_t, 1> one{};
  flib::LIN2IND(17, 1, std::array<int32_t, 1>{4}, one);
  EXPECT_EQ(one[0], 17);
  EXPECT_EQ(flib::IND2LIN(1, std::array<int32_t, 1>{17}, std::array<int32_t, 1>{4}), 17);
  // N <= 0: nothing written, 0 back.
  Guarded<int32_t> none(0);
  const int32_t ilin = 5, n0 = 0, nneg = -2;
  LIN2IND(&ilin, &n0, nullptr, none.data());
  LIN2IND(&ilin, &nneg, nullptr, none.data());
  EXPECT_TRUE(none.guard_intact());
  EXPECT_EQ(IND2LIN(&n0, nullptr, nullptr), 0);
  // An extent of 0 or below among those divided by: all zeros.
  std::array<int32_t, 3> z{9, 9, 9};
  flib::LIN2IND(5, 3, std::array<int32_t, 3>{2, 0, 4}, z);
  EXPECT_EQ(z, (std::array<int32_t, 3>{0, 0, 0}));
  z = {9, 9, 9};
  flib::LIN2IND(5, 3, std::array<int32_t, 3>{-2, 3, 4}, z);
  EXPECT_EQ(z, (std::array<int32_t, 3>{0, 0, 0}));
  // The last extent is never divided by.
  flib::LIN2IND(5, 3, std::array<int32_t, 3>{2, 2, 0}, z);
  EXPECT_EQ(z, (std::array<int32_t, 3>{1, 1, 2}));
}

TEST(LinInd, BeyondThe32BitRange) {
  // 50000 x 50000 x 2: cell (1, 1, 2) lies at 2.5e9 + 1.
  const std::array<int32_t, 3> numv{50000, 50000, 2};
  EXPECT_EQ(flib::IND2LIN(3, std::array<int32_t, 3>{1, 1, 2}, numv), 0);
  EXPECT_EQ(flib::IND2LIN(3, std::array<int32_t, 3>{50000, 42949, 1}, numv), 2147450000);
  // Products beyond 64 bits.
  const std::array<int32_t, 4> big{2147483647, 2147483647, 2147483647, 2};
  EXPECT_EQ(flib::IND2LIN(4, std::array<int32_t, 4>{1, 1, 1, 2147483647}, big), 0);
  // The largest linear index over extent 1 and the smallest one do not wrap.
  std::array<int32_t, 2> ind{};
  flib::LIN2IND(2147483647, 2, std::array<int32_t, 2>{1, 5}, ind);
  EXPECT_EQ(ind, (std::array<int32_t, 2>{1, 2147483647}));
  flib::LIN2IND(-2147483647 - 1, 2, std::array<int32_t, 2>{1, 5}, ind);
  EXPECT_EQ(ind[0], 1);
}

// --- IVEC2TXT --------------------------------------------------------------------

std::string ivec2txt(const std::vector<int32_t>& v, int32_t nline) {
  std::vector<char> buf(static_cast<std::size_t>(nline) + 8, '#');
  const int32_t n = static_cast<int32_t>(v.size());
  IVEC2TXT(&n, v.data(), buf.data(), &nline);
  for (std::size_t i = static_cast<std::size_t>(nline); i < buf.size(); ++i) EXPECT_EQ(buf[i], '#');
  EXPECT_EQ(buf[static_cast<std::size_t>(nline) - 1], '\0');
  return std::string(buf.data());
}

TEST(IVec2Txt, Table) {
  struct Case {
    std::vector<int32_t> v;
    int32_t nline;
    std::string want;
  };
  const std::vector<Case> cases{
      {{5, 5, 5, 2, 7, 7}, 21, "3*5,2,2*7           "},
      {{1, 2, 3}, 8, "1,2,3  "},
      {{-4, -4}, 8, "2*-4   "},
      {{1, 2, 3}, 5, "1,2,"},                         // cut at the line's length
      {{12345678, 1}, 12, "*******,1  "},             // too wide for 7 positions
      {{-1234567}, 9, "******* "},                    // the sign counts
      {{}, 6, "     "},                               // nothing: blank
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 10, "11*0,4   "},
  };
  for (const Case& c : cases) EXPECT_EQ(ivec2txt(c.v, c.nline), c.want);
  const int32_t nneg = -3, nline = 4;
  char buf[4] = {'#', '#', '#', '#'};
  IVEC2TXT(&nneg, nullptr, buf, &nline);
  EXPECT_EQ(std::string(buf), "   ");
}

TEST(IVec2Txt, RunTooLongForItsCount) {
  // 100000 equal values: the count does not fit 5 positions.
  const std::vector<int32_t> v(100000, 3);
  EXPECT_EQ(flib::IVEC2TXT(static_cast<int32_t>(v.size()), v, 10), "******3   ");
}

// --- IONTO6 / IONCOPY ---------------------------------------------------------------

TEST(IonVectors, Table) {
  const float v[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  Guarded<float> out6(6), out9(9);
  IONTO6(v, out6.data());
  IONCOPY(v, out9.data());
  const float want6[6] = {1, 2, 3, 15, 7, 8};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(out6[i], want6[i]);
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(out9[i], v[i]);
  EXPECT_TRUE(out6.guard_intact());
  EXPECT_TRUE(out9.guard_intact());
}

}  // namespace
