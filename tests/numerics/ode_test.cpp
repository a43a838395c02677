// ODE driver, Bulirsch-Stoer stepper, modified midpoint and extrapolation,
// through the C interface of the test-only library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guarded.h"
#include "numtest.h"

using numtest::Guarded;
using numtest::pauses;

namespace {

// kmax = 0 switches path recording off unless a test sets it. With kmax 0 the PathStoreTable test
// expects kount 0.
class Ode : public ::testing::Test {
 protected:
  void SetUp() override {
    NUM_RESET();
    ODEPATH_STATE()->kmax = 0;
  }
};

// This counts calls to d_exp and d_growth. Tests zero it right before the call they measure.
int g_evals = 0;
// dy/dx = y, so y(0) = 1 reaches e at x = 1.
void d_exp(const float*, const float* y, float* dydx) { ++g_evals; dydx[0] = y[0]; }
void d_linear(const float* x, const float*, float* dydx) { dydx[0] = *x; }
void d_const(const float*, const float*, float* dydx) { dydx[0] = 1.0f; }
// This is the Van der Pol equation with mu = 1, written as a first-order system: y0' = y1.
void d_vdp(const float*, const float* y, float* dydx) {
  dydx[0] = y[1];
  dydx[1] = (1.0f - y[0] * y[0]) * y[1] - y[0];
}
void d_nan(const float*, const float*, float* dydx) { dydx[0] = std::numeric_limits<float>::quiet_NaN(); }

// A stepper that never moves.
void stuck_stepper(float*, const float*, const int32_t*, float*, const float* htry, const float*, const float*,
                   float* hdid, float* hnext, derivs_fn) {
  *hdid = 0.0f;
  *hnext = *htry;
}

// The counts start at -1, so counts that ODEINT never writes remain visible.
struct Outcome {
  std::vector<float> y;
  int32_t nok = -1, nbad = -1;
};

// The start values are copied into a guarded buffer, and the guard is checked after ODEINT.
// Defaults are eps 1e-6, first step 0.1, hmin 0 and BSSTEP as the stepper.
Outcome integrate(derivs_fn f, std::vector<float> y0, float x1, float x2, float eps = 1e-6f, float h1 = 0.1f,
              float hmin = 0.0f, stepper_fn stepper = BSSTEP) {
  Guarded<float> y(y0.size());
  for (std::size_t i = 0; i < y0.size(); ++i) y[i] = y0[i];
  const int32_t n = static_cast<int32_t>(y0.size());
  Outcome r;
  ODEINT(y.data(), &n, &x1, &x2, &eps, &h1, &hmin, &r.nok, &r.nbad, f, stepper);
  EXPECT_TRUE(y.guard_intact());
  r.y.assign(y.v.begin(), y.v.begin() + n);
  return r;
}

}  // namespace

TEST_F(Ode, ExponentialGrowthReachesE) {
  const Outcome r = integrate(d_exp, {1.0f}, 0.0f, 1.0f);
  EXPECT_NEAR(r.y[0], 2.718281828459045, 1e-5 * 2.718281828459045);  // numpy.exp(1.0)
  EXPECT_GT(r.nok + r.nbad, 0);
  EXPECT_EQ(pauses(), 0);
}

TEST_F(Ode, DirectionFollowsTheInterval) {
  // Backwards from 1 to 0 with y(1) = e gives 1; a negative first step is
  // turned positive when x2 > x1.
  const Outcome back = integrate(d_exp, {2.718281828459045f}, 1.0f, 0.0f);
  EXPECT_NEAR(back.y[0], 1.0, 1e-5);
  // This case starts with h1 = -0.1 on an increasing interval.
  const Outcome neg = integrate(d_exp, {1.0f}, 0.0f, 1.0f, 1e-6f, -0.1f);
  EXPECT_NEAR(neg.y[0], 2.718281828459045, 1e-5 * 2.718281828459045);
}

TEST_F(Ode, VanDerPolLikeSolveIvp) {
  // scipy.integrate.solve_ivp(vdp mu=1, [0, 2], [2, 0], method='DOP853',
  // rtol=atol=1e-12): 0.3233166670461056, -1.832974567985733; 1e-4 absolute.
  const Outcome r = integrate(d_vdp, {2.0f, 0.0f}, 0.0f, 2.0f);
  EXPECT_NEAR(r.y[0], 0.3233166670461056, 1e-4);
  EXPECT_NEAR(r.y[1], -1.832974567985733, 1e-4);
}

TEST_F(Ode, PathStoreTable) {
  struct Row {
    int32_t kmax;
    float dxsav;
    int32_t kount;
  } const rows[] = {{0, 0.0f, 0}, {3, 0.01f, 3}, {200, 1e-4f, -1}};
  for (const Row& row : rows) {
    ODEPATH_REC* p = ODEPATH_STATE();
    p->kmax = row.kmax;
    p->dxsav = row.dxsav;
    // kount is preset to 77, so a stale count is not mistaken for a written one.
    p->kount = 77;
    const Outcome r = integrate(d_exp, {1.0f}, 0.0f, 1.0f);
    // With kmax 200 and dxsav 1e-4 the number of points is not pinned, only bounded by kmax.
    if (row.kount >= 0) {
      EXPECT_EQ(p->kount, row.kount) << row.kmax;
    }
    EXPECT_LE(p->kount, row.kmax);
    // Whenever recording is on, the first stored point is the start (0, 1) and the last is x = 1
    // with the final y. This holds even for kmax 3.
    if (row.kmax > 0) {
      EXPECT_EQ(p->xp[0], 0.0f);
      EXPECT_EQ(p->yp[0][0], 1.0f);
      EXPECT_EQ(p->xp[p->kount - 1], 1.0f);
      EXPECT_EQ(p->yp[p->kount - 1][0], r.y[0]);
    }
  }
}

// With x1 == x2 there are no derivative calls and no steps, and exactly one path point is stored
// at the start.
TEST_F(Ode, EmptyIntervalReturnsAtOnce) {
  ODEPATH_REC* p = ODEPATH_STATE();
  p->kmax = 5;
  p->dxsav = 0.1f;
  g_evals = 0;
  const Outcome r = integrate(d_exp, {1.5f}, 2.0f, 2.0f);
  EXPECT_EQ(r.y[0], 1.5f);
  EXPECT_EQ(r.nok, 0);
  EXPECT_EQ(r.nbad, 0);
  EXPECT_EQ(g_evals, 0);
  EXPECT_EQ(p->kount, 1);
  EXPECT_EQ(p->xp[0], 2.0f);
  EXPECT_EQ(p->yp[0][0], 1.5f);
}

TEST_F(Ode, NonFiniteDerivativesFailOnceAndKeepTheStart) {
  const Outcome r = integrate(d_nan, {1.0f}, 0.0f, 1.0f);
  EXPECT_EQ(r.y[0], 1.0f);
  std::string last;
  // The messages come in order, so the driver's is the last one.
  EXPECT_EQ(pauses(&last), 2);  // the stepper's and the driver's
  EXPECT_EQ(last, "stepsize smaller than minimum in odeint");
}

TEST_F(Ode, StepperWithoutProgressFails) {
  // hdid = 0 on every step means no progress, so the driver pauses once and y keeps its start
  // value.
  const Outcome r = integrate(d_exp, {1.0f}, 0.0f, 1.0f, 1e-6f, 0.1f, 0.0f, stuck_stepper);
  EXPECT_EQ(r.y[0], 1.0f);
  std::string last;
  EXPECT_EQ(pauses(&last), 1);
  EXPECT_EQ(last, "stepsize smaller than minimum in odeint");
}

TEST_F(Ode, BsstepUnderflowRestoresAndFails) {
  // A zero step and a tiny step must both underflow. y and x come back unchanged, and hdid and
  // hnext are set to 0.
  for (float htry : {0.0f, 1e-30f}) {
    NUM_RESET();
    Guarded<float> y{1.0f};
    const float dydx = 1.0f, yscal = 1.0f, eps = 1e-6f;
    float x = 1.0f, hdid = -1.0f, hnext = -1.0f;
    const int32_t nv = 1;
    BSSTEP(y.data(), &dydx, &nv, &x, &htry, &eps, &yscal, &hdid, &hnext, d_exp);
    EXPECT_EQ(y[0], 1.0f);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(hdid, 0.0f);
    EXPECT_EQ(hnext, 0.0f);
    std::string last;
    EXPECT_EQ(pauses(&last), 1);
    EXPECT_EQ(last, "step size underflow in bsstep");
  }
}

TEST_F(Ode, BsstepAcceptsAndProposes) {
  Guarded<float> y{1.0f};
  const float dydx = 1.0f, yscal = 1.0f, eps = 1e-6f, htry = 0.1f;
  float x = 0.0f, hdid = 0.0f, hnext = 0.0f;
  const int32_t nv = 1;
  BSSTEP(y.data(), &dydx, &nv, &x, &htry, &eps, &yscal, &hdid, &hnext, d_exp);
  // The full trial step is accepted, so hdid and x are exactly 0.1.
  EXPECT_EQ(hdid, 0.1f);
  EXPECT_EQ(x, 0.1f);
  EXPECT_NEAR(y[0], 1.1051709180756477, 1e-6);  // numpy.exp(0.1)
  EXPECT_GT(hnext, 0.0f);
  EXPECT_TRUE(y.guard_intact());
}

TEST_F(Ode, MidstepByHand) {
  // dy/dx = x over [0, 1] in two substeps: h = 0.5, z1 = 0, z2 = 0 + 1*0.5,
  // result 0.5*(0 + 0.5 + 0.5*1) = 0.5, the exact integral.
  const float y = 0.0f, dydx = 0.0f, xs = 0.0f, htot = 1.0f;
  const int32_t nv = 1, nstep = 2;
  Guarded<float> out(1);
  MIDSTEP(&y, &dydx, &nv, &xs, &htot, &nstep, out.data(), d_linear);
  EXPECT_EQ(out[0], 0.5f);
  const int32_t five = 5;
  const float one = 1.0f;
  // With a constant derivative of 1 and five substeps, h = 0.2. The final combination is 0.5 *
  // (1.0 + 0.8 + 0.2 * 1), and the test expects exactly 1.
  MIDSTEP(&y, &one, &nv, &xs, &htot, &five, out.data(), d_const);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_TRUE(out.guard_intact());
}

TEST_F(Ode, PolyextrapIsExactForQuadraticsInXest) {
  // Estimates 1 + 2x + 3x^2 at x = 1, 1/4, 1/16 extrapolate to 1 at x = 0.
  const float xs[3] = {1.0f, 0.25f, 0.0625f};
  Guarded<float> yz(1), dy(1);
  const int32_t nv = 1;
  // iest must run 1, 2, 3 in order. POLYEXTRAP keeps earlier estimates between calls, and three
  // points fit a quadratic in x exactly.
  for (int32_t iest = 1; iest <= 3; ++iest) {
    const float x = xs[iest - 1];
    const float yest = 1.0f + 2.0f * x + 3.0f * x * x;
    POLYEXTRAP(&iest, &x, &yest, yz.data(), dy.data(), &nv);
  }
  EXPECT_NEAR(yz[0], 1.0f, 1e-6f);
  EXPECT_TRUE(yz.guard_intact());
  EXPECT_TRUE(dy.guard_intact());
}

TEST_F(Ode, SizesOutOfRangeStop) {
  std::vector<float> y(60, 1.0f);
  const float x1 = 0, x2 = 1, eps = 1e-6f, h1 = 0.1f, hmin = 0;
  int32_t nok = 0, nbad = 0;
  const int32_t n51 = 51, one = 1, neg = -1, i14 = 14;
  EXPECT_EXIT(ODEINT(y.data(), &n51, &x1, &x2, &eps, &h1, &hmin, &nok, &nbad, d_exp, BSSTEP),
              ::testing::ExitedWithCode(1), "ODEINT: nvar out of range!");
  EXPECT_EXIT(ODEINT(y.data(), &neg, &x1, &x2, &eps, &h1, &hmin, &nok, &nbad, d_exp, BSSTEP),
              ::testing::ExitedWithCode(1), "ODEINT: nvar out of range!");
  // kmax is set inside the death-test statement, so the change stays in the child process.
  EXPECT_EXIT(
      {
        ODEPATH_STATE()->kmax = 201;
        ODEINT(y.data(), &one, &x1, &x2, &eps, &h1, &hmin, &nok, &nbad, d_exp, BSSTEP);
      },
      ::testing::ExitedWithCode(1), "ODEINT: kmax out of range!");
  float hdid = 0, hnext = 0, x = 0;
  EXPECT_EXIT(BSSTEP(y.data(), y.data(), &n51, &x, &h1, &eps, y.data(), &hdid, &hnext, d_exp),
              ::testing::ExitedWithCode(1), "BSSTEP: nv out of range!");
  // iest = 14 with nv = 1 must stop the program.
  EXPECT_EXIT(POLYEXTRAP(&i14, &x1, y.data(), y.data(), y.data(), &one), ::testing::ExitedWithCode(1),
              "POLYEXTRAP: iest out of range!");
}

namespace {

// dy/dx = y(1 + x), with solution exp(x + x^2/2) for y(0) = 1.
void d_growth(const float* x, const float* y, float* dydx) {
  ++g_evals;
  dydx[0] = y[0] * (1.0f + *x);
}

struct Step {
  float y, x, hnext;
  int evals;
};

// One BSSTEP call from (x0, y0), with the start derivative computed by the same formula d_growth
// uses.
Step bs_step(float y0, float x0, float htry, float eps) {
  float y = y0, x = x0, hdid = 0, hnext = 0;
  const float dydx = y0 * (1.0f + x0);
  // The 1e-30 keeps the scale nonzero. For y0 = 1, x0 = 0, htry = 0.5: dydx = 1 and yscal = 1 +
  // 0.5 + 1e-30 = 1.5.
  const float yscal = std::fabs(y0) + std::fabs(htry * dydx) + 1e-30f;
  const int32_t nv = 1;
  // This zeroes the counter, so evals counts only this call.
  g_evals = 0;
  BSSTEP(&y, &dydx, &nv, &x, &htry, &eps, &yscal, &hdid, &hnext, d_growth);
  return {y, x, hnext, g_evals};
}

}  // namespace

TEST_F(Ode, BsstepContinuationKeepsOrderAndNewToleranceStartsAfresh) {
  // dy/dx = y(1+x). The second step continues the first (its end and its
  // proposed step): it keeps the order reached and so differs from the same
  // step taken as a first step. A call with another tolerance in between
  // rebuilds the tables and makes the step a first step again: identical
  // to the fresh one.
  const Step s1 = bs_step(1.0f, 0.0f, 0.5f, 1e-6f);
  const Step cont = bs_step(s1.y, s1.x, s1.hnext, 1e-6f);
  // The reset clears what BSSTEP remembers, so the next call is a first step.
  NUM_RESET();
  const Step fresh = bs_step(s1.y, s1.x, s1.hnext, 1e-6f);
  EXPECT_NE(cont.evals, fresh.evals);
  NUM_RESET();
  const Step again = bs_step(1.0f, 0.0f, 0.5f, 1e-6f);
  // After a reset the same first step must reproduce s1 exactly.
  EXPECT_EQ(again.y, s1.y);
  // Only the changed tolerance matters here; this step's result is discarded.
  bs_step(1.0f, 0.0f, 0.5f, 2e-6f);
  const Step rebuilt = bs_step(s1.y, s1.x, s1.hnext, 1e-6f);
  EXPECT_EQ(rebuilt.evals, fresh.evals);
  EXPECT_EQ(rebuilt.y, fresh.y);
  EXPECT_EQ(rebuilt.hnext, fresh.hnext);
  // Both reach y(x) = exp(x + x^2/2) within the tolerance.
  const double x = cont.x;
  EXPECT_NEAR(cont.y, std::exp(x + x * x / 2), 1e-5 * std::exp(x + x * x / 2));
}
