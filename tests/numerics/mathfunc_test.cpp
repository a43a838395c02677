// Special functions and the two-sample test through the C interface.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "guarded.h"
#include "numtest.h"

using numtest::Guarded;
using numtest::pauses;

namespace {

// The fixture calls NUM_RESET before every test, and the pause counts that pauses() reports start
// from that reset.
class Special : public ::testing::Test {
 protected:
  void SetUp() override { NUM_RESET(); }
};

// Each wrapper takes its arguments by value and passes their addresses, because the C interface
// reads every argument through a pointer.
float gammp(float a, float x) { return GAMMP(&a, &x); }
float gammq(float a, float x) { return GAMMQ(&a, &x); }
float errfc(float x) { return ERRFC(&x); }

// a, b and c become complex numbers with zero imaginary part. The result is preset to -1-1i, so a
// result that HYPGEO never writes stands out.
std::complex<float> hypgeo(float a, float b, float c, std::complex<float> z) {
  const fcomplex ca{a, 0}, cb{b, 0}, cc{c, 0}, cz{z.real(), z.imag()};
  fcomplex r{-1, -1};
  HYPGEO(&ca, &cb, &cc, &cz, &r);
  return {r.re, r.im};
}

}  // namespace

// The tolerance is absolute when |want| is at most 1 and relative above that. For x = 1 the exact
// zero must match to 1e-6. For x = 100 the bound is 2e-6 * 359.13, about 7.2e-4.
TEST_F(Special, GammaLnTable) {
  struct Row {
    float x;
    double want, tol;
    const char* source;
  } const rows[] = {
      {1.0f, 0.0, 1e-6, "ln 0!"},
      {2.0f, 0.0, 1e-6, "ln 1!"},
      {0.5f, 0.5723649429247, 1e-6, "scipy.special.gammaln(0.5) = ln sqrt(pi)"},
      {3.7f, 1.428072382319606, 2e-6, "scipy.special.gammaln(float32(3.7))"},
      {10.0f, 12.801827480081469, 2e-6, "scipy.special.gammaln(10)"},
      {0.001f, 6.907178837859066, 2e-6, "scipy.special.gammaln(float32(0.001))"},
      {100.0f, 359.1342053695754, 2e-6, "scipy.special.gammaln(100)"},
  };
  for (const Row& r : rows) {
    // The tolerance is scaled by std::max(1.0, |want|).
    EXPECT_NEAR(GAMMA_LN(&r.x), r.want, r.tol * std::max(1.0, std::fabs(r.want))) << r.source;
  }
}

// Both P and Q are checked against their own reference values, not Q as 1 - P. This matters for a
// = 1, x = 20, where q is about 2.06e-9 and a float 1 - p could not resolve it.
TEST_F(Special, IncompleteGammaTable) {
  // scipy.special.gammainc(a, x) and gammaincc(a, x); relative 1e-5.
  struct Row {
    float a, x;
    double p, q;
  } const rows[] = {
      {0.5f, 0.2f, 0.47291074313446196, 0.5270892568655381},
      {2.5f, 1.0f, 0.15085496391539038, 0.8491450360846096},
      {2.5f, 3.5f, 0.7793596920632894, 0.22064030793671066},
      {10.0f, 5.0f, 0.03182805730620481, 0.9681719426937951},
      {1.0f, 20.0f, 0.9999999979388464, 2.0611536224385566e-09},
      {0.5f, 4.0f, 0.9953222650189527, 0.004677734981047276},
      {50.0f, 45.0f, 0.24680203440017026, 0.7531979655998298},
      {3.0f, 0.0f, 0.0, 1.0},
  };
  for (const Row& r : rows) {
    // The 1e-30 floor keeps the tolerance positive when p is 0. For the row a = 3, x = 0 that
    // leaves a bound of 1e-35, which is effectively exact.
    EXPECT_NEAR(gammp(r.a, r.x), r.p, 1e-5 * std::max(r.p, 1e-30)) << r.a << " " << r.x;
    EXPECT_NEAR(gammq(r.a, r.x), r.q, 1e-5 * std::max(r.q, 1e-30)) << r.a << " " << r.x;
  }
  EXPECT_EQ(gammp(3.0f, 0.0f), 0.0f);
  EXPECT_EQ(gammq(3.0f, 0.0f), 1.0f);
  // None of these valid arguments may pause the library.
  EXPECT_EQ(pauses(), 0);
}

// Here x = a + 1. GAMMQ must return GCF's value bit for bit, and GAMMP must return 1 - gcf, so
// this boundary case goes to the continued fraction. GSER is still called to show that the series
// agrees with the reference and gives the same ln gamma.
TEST_F(Special, XEqualToAPlusOneTakesTheContinuedFraction) {
  const float a = 2.5f, x = 3.5f;
  float gcf = 0, gln = 0, gser = 0, gln2 = 0;
  GCF(&gcf, &a, &x, &gln);
  GSER(&gser, &a, &x, &gln2);
  EXPECT_EQ(gammq(a, x), gcf);
  EXPECT_EQ(gammp(a, x), 1.0f - gcf);
  EXPECT_EQ(gln, gln2);
  EXPECT_NEAR(gser, 0.7793596920632894, 1e-5);  // scipy.special.gammainc(2.5, 3.5)
}

// The rows cover x < 0, a <= 0 and a NaN a, and field p picks gammp or gammq.
TEST_F(Special, BadArgumentsPauseAndGiveNan) {
  struct Row {
    bool p;
    float a, x;
  } const rows[] = {{true, 1.0f, -1.0f}, {true, 0.0f, 1.0f}, {true, -2.0f, 1.0f},
                    {false, 1.0f, -0.5f}, {false, 0.0f, 2.0f}, {false, std::nanf(""), 1.0f}};
  for (const Row& r : rows) {
    // Each row resets, so exactly one pause is counted and its message is the last one.
    NUM_RESET();
    const float v = r.p ? gammp(r.a, r.x) : gammq(r.a, r.x);
    EXPECT_TRUE(std::isnan(v));
    std::string last;
    EXPECT_EQ(pauses(&last), 1);
    EXPECT_EQ(last, r.p ? "bad arguments in gammp" : "bad arguments in gammq");
  }
  // The series itself pauses for x < 0 and gives 0.
  float g = 1, gln = 0;
  const float a = 1.0f, x = -1.0f;
  NUM_RESET();
  GSER(&g, &a, &x, &gln);
  // g was preset to 1, so the 0 shows that GSER wrote the result itself.
  EXPECT_EQ(g, 0.0f);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "x < 0 in gser");
}

TEST_F(Special, ErrfcTable) {
  // scipy.special.erfc(float32(x)); relative 2e-5.
  struct Row {
    float x;
    double want;
  } const rows[] = {{-2.0f, 1.9953222650189528}, {-0.5f, 1.5204998778130465}, {0.0f, 1.0},
                    {0.3f, 0.6713732282472846},  {1.0f, 0.15729920705028516},  {2.5f, 0.00040695201744495886},
                    {5.0f, 1.5374597944280347e-12}, {9.0f, 4.137031746513811e-37}};
  // A relative bound stays meaningful far into the tail: at x = 9 the reference is about 4.1e-37.
  for (const Row& r : rows) EXPECT_NEAR(errfc(r.x), r.want, 2e-5 * r.want) << r.x;
  // This checks the reflection erfc(-x) = 2 - erfc(x) with an absolute bound of 2e-7.
  for (float x : {0.1f, 0.7f, 1.9f}) EXPECT_NEAR(errfc(-x), 2.0f - errfc(x), 2e-7f);
  // Beyond the range where x*x is finite: the limits.
  EXPECT_EQ(errfc(1e20f), 0.0f);
  EXPECT_EQ(errfc(-1e20f), 2.0f);
  // Infinite arguments give the same limits as the huge finite ones, with no pause.
  EXPECT_EQ(errfc(std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(errfc(-std::numeric_limits<float>::infinity()), 2.0f);
  EXPECT_EQ(pauses(), 0);
}

// Several z lie outside the unit disk (2 +- 0.5i, -3 + i, 1.5 + i), so the path integration is
// exercised and not only the series. The conjugate pair 2 +- 0.5i must give conjugate results.
TEST_F(Special, HypgeoTable) {
  // scipy.special.hyp2f1(a, b, c, z); relative 1e-4 (path integration to 1e-6
  // per step in 32-bit floats).
  struct Row {
    float a, b, c;
    std::complex<float> z;
    std::complex<double> want;
  } const rows[] = {
      {1, 1, 2, {0.3f, 0}, {1.1889164797957745, 0}},
      {1, 1, 2, {0.6f, 0}, {1.5271512197902575, 0}},
      {1, 1, 2, {-1.0f, 0}, {0.6931471805599445, 0}},
      {1, 1, 2, {0.4f, 0.3f}, {1.1951832877751847, 0.2627315566706272}},
      {1, 1, 2, {2.0f, 0.5f}, {0.2625479924325365, 1.2733355200816796}},
      {1, 1, 2, {2.0f, -0.5f}, {0.2625479924325365, -1.2733355200816796}},
      {1, 1, 2, {-3.0f, 1.0f}, {0.4494798690076725, 0.06816706622781298}},
      {1, 1, 2, {0.9f, 0.2f}, {1.846481490186016, 0.8198360219520971}},
      {0.5f, 1.5f, 2.5f, {0.0f, 0.45f}, {0.9701840862786313, 0.12643501421130343}},
      {0.5f, 1.5f, 2.5f, {0.7f, 0}, {1.3648631687860935, 0}},
      {0.5f, 1.5f, 2.5f, {-0.8f, 0.1f}, {0.8281351218365297, 0.015595673778789813}},
      {0.5f, 1.5f, 2.5f, {1.5f, 1.0f}, {0.9030431422193392, 0.6646571654996416}},
  };
  for (const Row& r : rows) {
    const std::complex<float> got = hypgeo(r.a, r.b, r.c, r.z);
    // The error is the modulus of the complex difference, bounded relative to |want|.
    EXPECT_LT(std::abs(std::complex<double>(got.real(), got.imag()) - r.want), 1e-4 * std::abs(r.want))
        << r.z << " got " << got;
  }
  EXPECT_EQ(pauses(), 0);
}

// Each row names the start point z0 that the test expects for its z. Real z at 0.6 and -1 start
// from +0.5 and -0.5. z = 2 starts from +0.5i and z = 2 - i from -0.5i. So for z = 2 the expected
// dF/ds is 2 - 0.5i.
TEST_F(Special, HypgeoPathStartsAndSeriesRegion) {
  // Probing the path: with (F, F') = (0, 1) the derivative routine returns
  // dF/ds = dz = z - z0.
  struct Row {
    std::complex<float> z, z0;
  } const rows[] = {{{0.6f, 0}, {0.5f, 0}}, {{-1.0f, 0}, {-0.5f, 0}}, {{2.0f, 0}, {0, 0.5f}}, {{2.0f, -1.0f}, {0, -0.5f}}};
  for (const Row& r : rows) {
    // This call is made only for its effect: HYPGEO_DERIV then reads the path that it set up.
    hypgeo(1, 1, 2, r.z);
    const float s = 0.0f;
    // The state packs Re F, Im F, Re F', Im F' in that order.
    const float y4[4] = {0, 0, 1, 0};
    float d4[4] = {};
    HYPGEO_DERIV(&s, y4, d4);
    EXPECT_NEAR(d4[0], r.z.real() - r.z0.real(), 1e-7f) << r.z;
    EXPECT_NEAR(d4[1], r.z.imag() - r.z0.imag(), 1e-7f) << r.z;
  }
  // |z|^2 <= 0.25: the series value itself; HYPGEO(1,1,2,z) = -ln(1-z)/z.
  const fcomplex a{1, 0}, b{1, 0}, c{2, 0}, z{0.3f, 0.4f};
  fcomplex series{}, deriv{}, result{};
  HYPSER(&a, &b, &c, &z, &series, &deriv);
  HYPGEO(&a, &b, &c, &z, &result);
  // Inside the series region HYPGEO must return HYPSER's value unchanged, with no integration.
  EXPECT_EQ(result.re, series.re);
  EXPECT_EQ(result.im, series.im);
  // zz is built from the float literals, so the analytic reference uses the same z as the float
  // routine.
  const std::complex<double> zz(0.3f, 0.4f);
  const std::complex<double> want = -std::log(1.0 - zz) / zz;  // analytic
  EXPECT_NEAR(series.re, want.real(), 1e-6);
  EXPECT_NEAR(series.im, want.imag(), 1e-6);
  // d/dz of -ln(1-z)/z = 1/(z(1-z)) + ln(1-z)/z^2.
  const std::complex<double> dwant = 1.0 / (zz * (1.0 - zz)) + std::log(1.0 - zz) / (zz * zz);
  EXPECT_NEAR(deriv.re, dwant.real(), 1e-5);
  EXPECT_NEAR(deriv.im, dwant.imag(), 1e-5);
}

// A NaN z makes the integration fail. Both parts must then be NaN and not the -1-1i preset.
TEST_F(Special, HypgeoFailedIntegrationGivesNan) {
  const std::complex<float> r = hypgeo(1, 1, 2, {std::nanf(""), 0.0f});
  EXPECT_TRUE(std::isnan(r.real()));
  EXPECT_TRUE(std::isnan(r.imag()));
}

TEST_F(Special, KsprobTable) {
  struct Row {
    float lam;
    double want, tol;
    const char* source;
  } const rows[] = {
      {0.5f, 0.9639452436648751, 1e-5, "scipy.special.kolmogorov(0.5)"},
      {1.0f, 0.26999967167735456, 1e-5, "scipy.special.kolmogorov(1.0)"},
      {1.36f, 0.04948587290457083, 1e-5, "scipy.special.kolmogorov(float32(1.36))"},
      {3.0f, 3.045995948942526e-08, 1e-5, "scipy.special.kolmogorov(3.0), two terms"},
      {0.0f, 1.0, 0.0, "no convergence: every term is +-2"},
      {20.0f, 0.0, 0.0, "first term underflows"},
  };
  // Rows with tol 0 demand exact equality: lam 0 must give exactly 1 and lam 20 exactly 0.
  for (const Row& r : rows) EXPECT_NEAR(KSPROB(&r.lam), r.want, r.tol * r.want) << r.source;
}

// KSTEST2 sorts both samples in place. Guarded buffers confirm that it writes only the first na
// and nb entries.
TEST_F(Special, Kstest2Table) {
  struct Row {
    std::vector<float> a, b;
    double d, prob, tol;
    const char* source;
  } const rows[] = {
      {{0.61f, 0.29f, 0.06f, 0.59f, -1.73f, -0.74f, 0.51f, -0.56f, 0.39f, 1.64f, 0.05f, -0.06f, 0.64f,
        -0.82f, 0.37f, 1.77f, 1.09f, -1.28f, 2.36f, 1.31f, 1.05f, -0.32f, -0.4f, 1.06f, -2.47f},
       {2.2f, 1.66f, 1.38f, 0.2f, 0.36f, 0.0f, 0.96f, 1.56f, 0.44f, 1.5f, -0.3f, 0.66f, 2.31f, 3.29f, -0.27f,
        -0.37f, 0.38f, 0.7f, 0.52f, -0.71f},
       0.23, 0.5411245537216747, 1e-5,
       "scipy.stats.ks_2samp(...).statistic; prob scipy.special.kolmogorov((en+0.12+0.11/en)*d)"},
      {{3, 1, 2}, {2, 3, 1}, 0.0, 1.0, 0.0, "identical samples"},
      {{1, 1}, {1}, 0.0, 1.0, 0.0, "ties within a sample: equal distribution functions"},
      {{1, 2, 2, 3}, {2, 2, 4}, 0.3333333333333333, -1.0, 1e-6, "scipy.stats.ks_2samp([1,2,2,3],[2,2,4]).statistic"},
  };
  for (const Row& r : rows) {
    Guarded<float> a(r.a.size()), b(r.b.size());
    std::copy(r.a.begin(), r.a.end(), a.v.begin());
    std::copy(r.b.begin(), r.b.end(), b.v.begin());
    const int32_t na = static_cast<int32_t>(r.a.size()), nb = static_cast<int32_t>(r.b.size());
    // d and prob start at -1, so outputs that are never written show up.
    float d = -1, prob = -1;
    KSTEST2(a.data(), &na, b.data(), &nb, &d, &prob);
    EXPECT_NEAR(d, r.d, 1e-6) << r.source;
    // A negative reference prob means that row checks only d.
    if (r.prob >= 0) {
      // The 1e-7 floor keeps the bound nonzero for the rows with tol 0 and prob 1. For the first
      // row the bound is 1e-5 * 0.541 + 1e-7, about 5.5e-6.
      EXPECT_NEAR(prob, r.prob, r.tol * r.prob + 1e-7) << r.source;
    }
    // In the last row, the sorted {1,2,2,3} and {2,2,4} give their largest gap at x = 3, where the
    // distribution functions are 1 and 2/3, so d = 1/3.
    EXPECT_TRUE(std::is_sorted(a.v.begin(), a.v.begin() + na));
    EXPECT_TRUE(std::is_sorted(b.v.begin(), b.v.begin() + nb));
    EXPECT_TRUE(a.guard_intact());
    EXPECT_TRUE(b.guard_intact());
  }
}

TEST_F(Special, Kstest2EmptyOrNanSamples) {
  float a[2] = {1, 2}, d = -1, prob = -1;
  const int32_t zero = 0, two = 2, neg = -4;
  // The same array serves as both samples. A zero count gives d = 0 and prob = 1.
  KSTEST2(a, &zero, a, &two, &d, &prob);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(prob, 1.0f);
  // A negative count is handled like an empty sample.
  KSTEST2(a, &two, a, &neg, &d, &prob);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(prob, 1.0f);
  float x[3] = {1, std::nanf(""), 2}, y[2] = {std::nanf(""), 0.5f};
  const int32_t three = 3;
  KSTEST2(x, &three, y, &two, &d, &prob);
  // NaN entries must make d NaN; prob is not checked here.
  EXPECT_TRUE(std::isnan(d));
}
