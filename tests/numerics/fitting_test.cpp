// Downhill simplex and Levenberg-Marquardt fitting through the C interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "guarded.h"
#include "numtest.h"

using numtest::Guarded;
using numtest::pauses;

namespace {

class Fitting : public ::testing::Test {
 protected:
  void SetUp() override { NUM_RESET(); }
};

int g_evals = 0;
float bowl(const float* p) {
  ++g_evals;
  return (p[0] - 1.0f) * (p[0] - 1.0f) + (p[1] - 2.0f) * (p[1] - 2.0f);
}
float slope(const float* p) {
  ++g_evals;
  return p[0];
}

// Simplex in the rows of P(mp, np) with mp = 4, np = 3 (one spare row and
// column), and its values.
struct Simplex {
  Guarded<float> p = Guarded<float>(12);
  Guarded<float> y = Guarded<float>(4);
  Simplex(std::vector<std::vector<float>> rows, funk_fn f) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t j = 0; j < rows[i].size(); ++j) p[i + 4 * j] = rows[i][j];
      float pt[2] = {rows[i][0], rows[i].size() > 1 ? rows[i][1] : 0.0f};
      y[i] = f(pt);
    }
  }
};

void model(const float* x, const float* a, float* yfit, float* dyda, const int32_t*) {
  const float e = std::exp(-a[1] * *x);
  *yfit = a[0] * e + a[2];
  dyda[0] = e;
  dyda[1] = -a[0] * *x * e;
  dyda[2] = 1.0f;
}

// Ten points of 2 exp(-x/2) + 1 plus fixed deviations, float32 (see the
// reference script in the test below).
const float kX[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const float kY[10] = {3.0299999713897705f, 2.193061351776123f,  1.7857588529586792f, 1.406260371208191f,
                      1.2806705236434937f, 1.1841700077056885f, 1.0695741176605225f, 1.1003947257995605f,
                      1.026631236076355f,  1.0222179889678955f};
const float kSig[10] = {0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};

struct Fit {
  Guarded<float> a = Guarded<float>(3);
  Guarded<float> covar = Guarded<float>(16);  // nca = 4 > ma
  Guarded<float> alpha = Guarded<float>(16);
  float chisq = 0.0f;
  float alamda = -1.0f;
  const int32_t ndata = 10, ma = 3, nca = 4;
  int32_t ia[3] = {1, 1, 1};
  void step() {
    MARQ_STEP(kX, kY, kSig, &ndata, a.data(), ia, &ma, covar.data(), alpha.data(), &nca, &chisq, model, &alamda);
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// AMOEBA

TEST_F(Fitting, AmoebaFindsTheBowlMinimum) {
  Simplex s({{0, 0}, {0.3f, 0}, {0, 0.7f}}, bowl);
  const int32_t mp = 4, np = 3, ndim = 2;
  const float ftol = 1e-6f;
  int32_t iter = -1;
  g_evals = 0;
  AMOEBA(s.p.data(), s.y.data(), &mp, &np, &ndim, &ftol, bowl, &iter);
  EXPECT_NEAR(s.p[0], 1.0f, 1e-3f);
  EXPECT_NEAR(s.p[4], 2.0f, 1e-3f);
  EXPECT_LE(s.y[0], s.y[1]);
  EXPECT_LE(s.y[0], s.y[2]);
  EXPECT_EQ(iter, g_evals);  // iter counts the evaluations
  EXPECT_LT(iter, 5000);
  EXPECT_EQ(pauses(), 0);
  EXPECT_TRUE(s.p.guard_intact());
  EXPECT_TRUE(s.y.guard_intact());
  // The spare row and column are not touched.
  EXPECT_EQ(s.p[3], 0.0f);
  EXPECT_EQ(s.p[8], 0.0f);
}

TEST_F(Fitting, AmoebaConvergesOnAMinimumOfExactlyZero) {
  // Every vertex reaching f = 0 exactly: the 0/0 tolerance counts as met.
  Simplex s({{1, 2}, {1, 2}, {1, 2}}, bowl);
  const int32_t mp = 4, np = 3, ndim = 2;
  const float ftol = 1e-6f;
  int32_t iter = -1;
  AMOEBA(s.p.data(), s.y.data(), &mp, &np, &ndim, &ftol, bowl, &iter);
  EXPECT_EQ(iter, 0);
  EXPECT_EQ(s.y[0], 0.0f);
  EXPECT_EQ(pauses(), 0);
}

TEST_F(Fitting, AmoebaEqualLowestValuesTakeTheLaterVertex) {
  // A wide tolerance returns at the first ranking: row 3 (the later of the
  // two lowest) becomes row 1.
  Simplex s({{5, 0}, {0, 1}, {0, 3}}, slope);
  const int32_t mp = 4, np = 3, ndim = 2;
  const float ftol = 10.0f;
  int32_t iter = -1;
  AMOEBA(s.p.data(), s.y.data(), &mp, &np, &ndim, &ftol, slope, &iter);
  EXPECT_EQ(iter, 0);
  EXPECT_EQ(s.p[0], 0.0f);
  EXPECT_EQ(s.p[4], 3.0f);
  EXPECT_EQ(s.p[2], 5.0f);
}

TEST_F(Fitting, AmoebaItmaxPausesOnceAndReturnsTheBest) {
  // x is unbounded below: the simplex runs off until ITMAX.
  Simplex s({{0}, {1}}, slope);
  const int32_t mp = 4, np = 3, ndim = 1;
  const float ftol = 1e-6f;
  int32_t iter = -1;
  AMOEBA(s.p.data(), s.y.data(), &mp, &np, &ndim, &ftol, slope, &iter);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "ITMAX exceeded in amoeba");
  EXPECT_GE(iter, 5000);
  EXPECT_FALSE(s.y[1] < s.y[0]);
  EXPECT_TRUE(s.p.guard_intact());
}

TEST_F(Fitting, AmoebaTryReflectsAndKeepsOnlyImprovements) {
  // Vertices 0 and 1 of f(x) = x; reflecting vertex 2 (x = 1) through
  // vertex 1: f1 = (1+1)/1 = 2, f2 = 3, x = 1*2 - 1*3 = -1.
  Simplex s({{0}, {1}}, slope);
  Guarded<float> psum{1.0f};
  const int32_t mp = 4, np = 3, ndim = 1, ihi = 2;
  const float reflect = -1.0f, extend = 2.0f;
  EXPECT_EQ(AMOEBA_TRY(s.p.data(), s.y.data(), psum.data(), &mp, &np, &ndim, slope, &ihi, &reflect), -1.0f);
  EXPECT_EQ(s.p[1], -1.0f);
  EXPECT_EQ(s.y[1], -1.0f);
  EXPECT_EQ(psum[0], -1.0f);
  // Extending away from vertex 1 (x = 0) gives -2: kept. Then from x = -2 a
  // contraction towards 0 gives -1 > -2: not kept.
  EXPECT_EQ(AMOEBA_TRY(s.p.data(), s.y.data(), psum.data(), &mp, &np, &ndim, slope, &ihi, &extend), -2.0f);
  EXPECT_EQ(s.p[1], -2.0f);
  const float contract = 0.5f;
  EXPECT_EQ(AMOEBA_TRY(s.p.data(), s.y.data(), psum.data(), &mp, &np, &ndim, slope, &ihi, &contract), -1.0f);
  EXPECT_EQ(s.p[1], -2.0f);
  EXPECT_EQ(s.y[1], -2.0f);
  EXPECT_TRUE(psum.guard_intact());
}

// ---------------------------------------------------------------------------
// Levenberg-Marquardt

TEST_F(Fitting, MarquardtMatchesCurveFit) {
  // scipy.optimize.curve_fit(lambda x,a1,a2,a3: a1*exp(-a2*x)+a3, x, y,
  // p0=[1,1,0], sigma=0.05, absolute_sigma=True):
  //   popt 2.0180354329866765, 0.5072839505421664, 1.005843190452778
  //   pcov (row by row) as below; chi-square 3.1231019081587874.
  // Tolerances: parameters 1e-3 relative, covariance 1e-2 relative.
  Fit f;
  f.a[0] = 1.0f;
  f.a[1] = 1.0f;
  f.a[2] = 0.0f;
  for (int it = 0; it < 40; ++it) f.step();
  f.alamda = 0.0f;
  f.step();
  const double popt[3] = {2.0180354329866765, 0.5072839505421664, 1.005843190452778};
  const double pcov[9] = {0.002646614683795271,   -2.924334305256642e-05, -0.0006824004362558514,
                          -2.924334305256642e-05, 0.0010440462365812276,  0.0007705062485165581,
                          -0.0006824004362558514, 0.0007705062485165581,  0.0009836810523039593};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(f.a[j], popt[j], 1e-3 * popt[j]) << j;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(f.covar[i + 4 * j], pcov[i * 3 + j], 1e-2 * std::fabs(pcov[i * 3 + j])) << i << j;
  EXPECT_NEAR(f.chisq, 3.1231019081587874, 1e-3 * 3.1231019081587874);
  EXPECT_TRUE(f.a.guard_intact());
  EXPECT_TRUE(f.covar.guard_intact());
  EXPECT_TRUE(f.alpha.guard_intact());
  EXPECT_EQ(pauses(), 0);
}

TEST_F(Fitting, MarquardtHeldParameterStaysAndHasZeroCovariance) {
  // curve_fit of a1*exp(-a2*x) + 1.0 on the same data: popt
  // 2.02205530293149, 0.5027094313523327; pcov 0.002167288192469233,
  // 0.000499145066917742, 0.000499145066917742, 0.0004281235965380309.
  Fit f;
  f.ia[2] = 0;
  f.a[0] = 1.0f;
  f.a[1] = 1.0f;
  f.a[2] = 1.0f;
  for (int it = 0; it < 40; ++it) {
    f.step();
    ASSERT_EQ(f.a[2], 1.0f);
  }
  f.alamda = 0.0f;
  f.step();
  EXPECT_NEAR(f.a[0], 2.02205530293149, 1e-3 * 2.02205530293149);
  EXPECT_NEAR(f.a[1], 0.5027094313523327, 1e-3 * 0.5027094313523327);
  const double pcov[4] = {0.002167288192469233, 0.000499145066917742, 0.000499145066917742, 0.0004281235965380309};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) EXPECT_NEAR(f.covar[i + 4 * j], pcov[i * 2 + j], 1e-2 * pcov[i * 2 + j]);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f.covar[2 + 4 * k], 0.0f);
    EXPECT_EQ(f.covar[k + 4 * 2], 0.0f);
  }
}

TEST_F(Fitting, MarquardtAlamdaFollowsAcceptance) {
  // Data that the model fits exactly: chi-square falls towards 0; every call
  // either lowers chi-square (alamda x 0.1, new A) or keeps A (alamda x 10).
  float y[10];
  const float a0[3] = {2.0f, 0.5f, 1.0f};
  float dyda[3];
  const int32_t three = 3;
  for (int i = 0; i < 10; ++i) model(&kX[i], a0, &y[i], dyda, &three);
  Fit f;
  f.a[0] = 1.8f;
  f.a[1] = 0.6f;
  f.a[2] = 1.1f;
  MARQ_STEP(kX, y, kSig, &f.ndata, f.a.data(), f.ia, &f.ma, f.covar.data(), f.alpha.data(), &f.nca, &f.chisq, model,
            &f.alamda);
  // The first call sets alamda to 0.001 and tries one step at once.
  EXPECT_TRUE(f.alamda == 0.001f * 0.1f || f.alamda == 0.001f * 10.0f);
  const float chisq0 = f.chisq;
  int accepted = 0;
  for (int it = 0; it < 30; ++it) {
    const float before = f.chisq, lam = f.alamda;
    const std::vector<float> a(f.a.v.begin(), f.a.v.begin() + 3);
    MARQ_STEP(kX, y, kSig, &f.ndata, f.a.data(), f.ia, &f.ma, f.covar.data(), f.alpha.data(), &f.nca, &f.chisq,
              model, &f.alamda);
    if (f.chisq < before) {
      ++accepted;
      EXPECT_EQ(f.alamda, lam * 0.1f);
    } else {
      EXPECT_EQ(f.alamda, lam * 10.0f);
      EXPECT_EQ(f.chisq, before);
      for (int j = 0; j < 3; ++j) EXPECT_EQ(f.a[j], a[j]);
    }
  }
  EXPECT_GE(accepted, 2);
  EXPECT_LT(f.chisq, 1e-6f * chisq0);
  EXPECT_NEAR(f.a[0], 2.0f, 1e-4f);
  EXPECT_NEAR(f.a[1], 0.5f, 1e-4f);
}

TEST_F(Fitting, MarqCoefByHand) {
  // Straight line y = a1 + a2 x with a2 held: at a = (0, 1) the points (1, 2)
  // and (2, 2) with sigma 1 give residuals 1 and 0: chi-square 1; alpha =
  // sum of dyda1^2 = 2; beta = sum of dy*dyda1 = 1.
  auto line = [](const float* x, const float* a, float* yfit, float* dyda, const int32_t*) {
    *yfit = a[0] + a[1] * *x;
    dyda[0] = 1.0f;
    dyda[1] = *x;
  };
  const float x[2] = {1, 2}, y[2] = {2, 2}, sig[2] = {1, 1}, a[2] = {0, 1};
  const int32_t ia[2] = {1, 0}, ndata = 2, ma = 2, nalp = 2;
  Guarded<float> alpha(4), beta(1);
  float chisq = -1;
  MARQ_COEF(x, y, sig, &ndata, a, ia, &ma, alpha.data(), beta.data(), &nalp, &chisq, line);
  EXPECT_EQ(chisq, 1.0f);
  EXPECT_EQ(alpha[0], 2.0f);
  EXPECT_EQ(beta[0], 1.0f);
  EXPECT_TRUE(beta.guard_intact());
}

TEST_F(Fitting, CovarExpandSpreadsOverAllParameters) {
  // 2 x 2 covariance of parameters 1 and 3 of 3: [[1,2],[2,4]] goes to
  // rows and columns 1 and 3 with zeros for parameter 2.
  Guarded<float> c(9);
  c[0] = 1;
  c[1] = 2;
  c[3] = 2;
  c[4] = 4;
  const int32_t npc = 3, ma = 3, mfit = 2, ia[3] = {1, 0, 1};
  COVAR_EXPAND(c.data(), &npc, &ma, ia, &mfit);
  const float want[9] = {1, 0, 2, 0, 0, 0, 2, 0, 4};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(c[k], want[k]) << k;
  EXPECT_TRUE(c.guard_intact());
}

TEST_F(Fitting, SizesOutOfRangeStop) {
  std::vector<float> p(30 * 30), y(30);
  const int32_t mp = 30, np = 30, n0 = 0, n21 = 21, n2 = 2, mp2 = 2;
  const float ftol = 1e-3f;
  int32_t iter = 0;
  EXPECT_EXIT(AMOEBA(p.data(), y.data(), &mp, &np, &n0, &ftol, bowl, &iter), ::testing::ExitedWithCode(1),
              "AMOEBA: ndim out of range!");
  EXPECT_EXIT(AMOEBA(p.data(), y.data(), &mp, &np, &n21, &ftol, bowl, &iter), ::testing::ExitedWithCode(1),
              "AMOEBA: ndim out of range!");
  EXPECT_EXIT(AMOEBA(p.data(), y.data(), &mp2, &np, &n2, &ftol, bowl, &iter), ::testing::ExitedWithCode(1),
              "AMOEBA: mp out of range!");
  std::vector<int32_t> ia(30, 1);
  float chisq = 0, alamda = -1;
  EXPECT_EXIT(MARQ_STEP(kX, kY, kSig, &n2, p.data(), ia.data(), &n21, p.data(), p.data(), &mp, &chisq, model, &alamda),
              ::testing::ExitedWithCode(1), "MARQ_STEP: ma out of range!");
  const int32_t three = 3;
  EXPECT_EXIT(MARQ_STEP(kX, kY, kSig, &n2, p.data(), ia.data(), &three, p.data(), p.data(), &n2, &chisq, model, &alamda),
              ::testing::ExitedWithCode(1), "MARQ_STEP: nca out of range!");
}
