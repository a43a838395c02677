/*
 * Integrates systems of ordinary differential equations. odeint advances from x1 to x2 in adaptive
 * steps through a caller-chosen stepper and may record points in g_path. bsstep, a Bulirsch-Stoer
 * stepper, calls midstep with kNseq[k] substeps and then polyextrap with iest = k to extrapolate
 * toward zero substep. All working storage is file-level and sized by kOdeMaxVar. bsstep keeps its
 * order and step predictions in g_bs between calls, and polyextrap keeps its tableau in g_ex
 * between calls; ode_detail::reset restores all of it.
 */
#include "numerics/ode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "flib/console.h"

namespace numerics {

namespace {

using Vec = std::array<float, kOdeMaxVar>;

// The caller sets kmax (0 records nothing) and dxsav; odeint sets kount and fills xp and yp.
OdePath g_path{};

struct DriverWork {
  Vec y{}, dydx{}, yscal{};
};
DriverWork g_driver;

// Bulirsch-Stoer state kept between calls.
constexpr int kSteps = 9;    // step counts 2, 4, ..., 18
constexpr int kColumns = 8;  // extrapolation columns
constexpr float kSafe1 = 0.25f;
constexpr float kSafe2 = 0.7f;
// A failed attempt multiplies h by red, clamped to [kRedMax, kRedMin], so each retry shrinks h to
// at most 0.7 of itself. kScaleMax floors the error factor so the next step grows at most tenfold.
constexpr float kRedMax = 1.0e-5f;
constexpr float kRedMin = 0.7f;
constexpr float kTiny = 1.0e-30f;
constexpr float kScaleMax = 0.1f;
constexpr std::array<int, kSteps + 1> kNseq = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18};

struct StepperState {
  // eps_old starts at -1 so that the first call computes the coefficients. hnext and xnew let a
  // later call tell whether it continues this one.
  float eps_old = -1.0f;
  bool first = true;
  int kmax = 0;
  int kopt = 0;
  float xnew = 0.0f;
  float hnext = 0.0f;  // last proposed step
  // a[k] is the cumulative work up to column k, alf holds the correction factors and err[k] the
  // step factor column k needs; all are indexed from 1.
  std::array<float, kSteps + 2> a{};
  std::array<std::array<float, kColumns + 1>, kColumns + 1> alf{};
  std::array<float, kColumns + 1> err{};
  Vec yerr{}, ysav{}, yseq{};
};
StepperState g_bs;

struct MidWork {
  Vec ym{}, yn{};
};
MidWork g_mid;

struct ExtrapWork {
  // x keeps the abscissa of each iest and qcol the tableau columns per variable, both reused by
  // the next polyextrap call.
  std::array<float, kExtrapMax + 1> x{};
  std::array<std::array<float, kExtrapMax + 1>, kOdeMaxVar> qcol{};
  Vec d{};
};
ExtrapWork g_ex;

std::size_t uz(int i) { return static_cast<std::size_t>(i); }

}  // namespace

namespace ode_detail {
void reset() noexcept {
  g_path = OdePath{};
  g_driver = DriverWork{};
  g_bs = StepperState{};
  g_mid = MidWork{};
  g_ex = ExtrapWork{};
}
}  // namespace ode_detail

OdePath& odepath() noexcept { return g_path; }

// --------------------------------------------------------------------------

bool odeint(std::span<float> ystart, float x1, float x2, float eps, float h1, float hmin, int& nok, int& nbad,
            Derivs derivs, Stepper stepper) {
  const auto nvar = static_cast<long long>(ystart.size());
  check_range("ODEINT", "nvar", nvar, 0, kOdeMaxVar);
  check_range("ODEINT", "kmax", g_path.kmax, 0, kOdeMaxPoints);
  const std::size_t nv = ystart.size();
  OdePath& path = g_path;
  auto store = [&](float x, std::span<const float> y) {
    path.xp[path.kount] = x;
    std::copy(y.begin(), y.end(), path.yp[path.kount]);
    ++path.kount;
  };
  nok = 0;
  nbad = 0;
  path.kount = 0;
  // x1 == x2 returns without calling derivs, storing only the start point when recording.
  if (x1 == x2) {  // nothing to integrate
    if (path.kmax > 0) store(x1, ystart);
    return true;
  }
  std::span<float> y(g_driver.y.data(), nv);
  std::span<float> dydx(g_driver.dydx.data(), nv);
  std::span<float> yscal(g_driver.yscal.data(), nv);
  float x = x1;
  // The step takes the direction of x2 - x1 whatever the sign of h1.
  float h = x2 - x1 >= 0.0f ? std::fabs(h1) : -std::fabs(h1);
  std::copy(ystart.begin(), ystart.end(), y.begin());
  float xsav = 0.0f;
  // xsav starts two dxsav back so the first point is recorded.
  if (path.kmax > 0) xsav = x - 2.0f * path.dxsav;
  for (int nstp = 1; nstp <= 10000; ++nstp) {
    derivs(x, y, dydx);
    // Errors are scaled by |y| plus the change over one step; 1e-30 keeps the scale nonzero for
    // bsstep's division.
    for (std::size_t i = 0; i < nv; ++i) yscal[i] = std::fabs(y[i]) + std::fabs(h * dydx[i]) + 1.0e-30f;
    // kount < kmax - 1 leaves room for the final point stored on arrival.
    if (path.kmax > 0 && std::fabs(x - xsav) > std::fabs(path.dxsav) && path.kount < path.kmax - 1) {
      store(x, y);
      xsav = x;
    }
    // A step that would leave [x1, x2] is shortened to end exactly on x2.
    if ((x + h - x2) * (x + h - x1) > 0.0f) h = x2 - x;
    const float xold = x;
    float hdid = 0.0f;
    float hnext = 0.0f;
    stepper(y, dydx, x, h, eps, yscal, hdid, hnext, derivs);
    if (hdid == h) {
      ++nok;
    } else {
      ++nbad;
    }
    // bsstep leaves x unchanged when it fails, which counts as stuck.
    const bool stuck = x == xold || !std::isfinite(x);
    if (!stuck && (x - x2) * (x2 - x1) >= 0.0f) {
      std::copy(y.begin(), y.end(), ystart.begin());
      if (path.kmax != 0) store(x, y);
      return true;
    }
    const bool bad_next = hnext == 0.0f || !std::isfinite(hnext);
    // A step below hmin only pauses and goes on. Stuck integration or an unusable hnext returns
    // false and leaves ystart unchanged.
    if (stuck || bad_next || std::fabs(hnext) < hmin) {
      flib::console_pause("stepsize smaller than minimum in odeint");
      if (stuck || bad_next) return false;
    }
    h = hnext;
  }
  flib::console_pause("too many steps in odeint");
  return false;
}

// --------------------------------------------------------------------------

void midstep(std::span<const float> y, std::span<const float> dydx, float xs, float htot, int nstep,
             std::span<float> yout, Derivs derivs) {
  const auto nvar = static_cast<long long>(y.size());
  check_range("MIDSTEP", "nvar", nvar, 0, kOdeMaxVar);
  check_range("MIDSTEP", "nstep", nstep, 1, 1 << 30);
  check_room("MIDSTEP", "DYDX", dydx, nvar);
  check_room("MIDSTEP", "YOUT", yout, nvar);
  const std::size_t nv = y.size();
  std::span<float> ym(g_mid.ym.data(), nv);
  std::span<float> yn(g_mid.yn.data(), nv);
  std::span<float> out = yout.first(nv);
  // One Euler substep, then z(m+1) = z(m-1) + 2h f(z(m)), with out holding the latest derivative.
  // Example: for nstep = 2, yn = y + h f0, then yn = y + 2h f(yn), and out averages ym, yn and h f
  // at xs + 2h.
  const float h = htot / static_cast<float>(nstep);
  for (std::size_t i = 0; i < nv; ++i) {
    ym[i] = y[i];
    yn[i] = y[i] + h * dydx[i];
  }
  float x = xs + h;
  derivs(x, yn, out);
  const float h2 = 2.0f * h;
  for (int n = 2; n <= nstep; ++n) {
    for (std::size_t i = 0; i < nv; ++i) {
      const float next = ym[i] + h2 * out[i];
      ym[i] = yn[i];
      yn[i] = next;
    }
    x += h;
    derivs(x, yn, out);
  }
  // The average 0.5(z(n-1) + z(n) + h f(z(n))) overwrites the derivative element by element.
  for (std::size_t i = 0; i < nv; ++i) out[i] = 0.5f * (ym[i] + yn[i] + h * out[i]);
}

void polyextrap(int iest, float xest, std::span<const float> yest, std::span<float> yz, std::span<float> dy) {
  const auto nvar = static_cast<long long>(yest.size());
  check_range("POLYEXTRAP", "nv", nvar, 0, kOdeMaxVar);
  check_range("POLYEXTRAP", "iest", iest, 1, kExtrapMax);
  check_room("POLYEXTRAP", "YZ", yz, nvar);
  check_room("POLYEXTRAP", "DY", dy, nvar);
  const std::size_t nv = yest.size();
  auto& xs = g_ex.x;
  auto& q = g_ex.qcol;
  auto& d = g_ex.d;
  // Calls for one step must run iest = 1, 2, 3 and so on, since each one updates the columns
  // earlier calls left; iest == 1 only starts the tableau. xest values must differ, as delta
  // divides by their differences.
  xs[uz(iest)] = xest;
  for (std::size_t j = 0; j < nv; ++j) dy[j] = yz[j] = yest[j];
  if (iest == 1) {
    for (std::size_t j = 0; j < nv; ++j) q[j][1] = yest[j];
    return;
  }
  for (std::size_t j = 0; j < nv; ++j) d[j] = yest[j];
  // Each pass folds in an earlier abscissa, adding its correction dy to yz; the last dy is
  // returned as the error estimate.
  for (int k1 = 1; k1 < iest; ++k1) {
    const float xk = xs[uz(iest - k1)];
    const float delta = 1.0f / (xk - xest);
    const float f1 = xest * delta;
    const float f2 = xk * delta;
    for (std::size_t j = 0; j < nv; ++j) {
      const float qv = q[j][uz(k1)];
      q[j][uz(k1)] = dy[j];
      const float diff = d[j] - qv;
      dy[j] = f1 * diff;
      d[j] = f2 * diff;
      yz[j] += dy[j];
    }
  }
  for (std::size_t j = 0; j < nv; ++j) q[j][uz(iest)] = dy[j];
}

// --------------------------------------------------------------------------

bool bsstep(std::span<float> y, std::span<const float> dydx, float& x, float htry, float eps,
            std::span<const float> yscal, float& hdid, float& hnext, Derivs derivs) {
  const auto nvar = static_cast<long long>(y.size());
  check_range("BSSTEP", "nv", nvar, 0, kOdeMaxVar);
  check_room("BSSTEP", "DYDX", dydx, nvar);
  check_room("BSSTEP", "YSCAL", yscal, nvar);
  const std::size_t nv = y.size();
  StepperState& s = g_bs;
  auto& a = s.a;
  auto& alf = s.alf;
  auto& err = s.err;

  // A new eps recomputes a and alf and sets hnext and xnew to -1e29, so the next step counts as a
  // first one. Example: a[1] = 3, a[2] = 7, a[3] = 13.
  if (eps != s.eps_old) {  // new tolerance: work coefficients and the largest order
    s.hnext = -1.0e29f;
    s.xnew = -1.0e29f;
    const float eps1 = kSafe1 * eps;
    a[1] = static_cast<float>(kNseq[1] + 1);
    for (int k = 1; k <= kColumns; ++k) a[uz(k + 1)] = a[uz(k)] + static_cast<float>(kNseq[uz(k + 1)]);
    for (int iq = 2; iq <= kColumns; ++iq) {
      for (int k = 1; k < iq; ++k) {
        const float expo = (a[uz(k + 1)] - a[uz(iq + 1)]) /
                           ((a[uz(iq + 1)] - a[1] + 1.0f) * static_cast<float>(2 * k + 1));
        alf[uz(k)][uz(iq)] = std::pow(eps1, expo);
      }
    }
    s.eps_old = eps;
    s.kmax = kColumns;
    // kmax drops to the first kopt with a[kopt+1] > a[kopt]*alf[kopt-1][kopt]; otherwise it stays
    // kColumns.
    for (int kopt = 2; kopt < kColumns; ++kopt) {
      if (a[uz(kopt + 1)] > a[uz(kopt)] * alf[uz(kopt - 1)][uz(kopt)]) {
        s.kmax = kopt;
        break;
      }
    }
  }
  const int kmax = s.kmax;
  float h = htry;
  std::span<float> ysav(s.ysav.data(), nv);
  std::span<float> yseq(s.yseq.data(), nv);
  std::span<float> yerr(s.yerr.data(), nv);
  // ysav keeps the start so that each retry integrates from it and fail can restore y.
  std::copy(y.begin(), y.end(), ysav.begin());
  // If the caller's step or x differ from what this routine proposed, the order history is
  // dropped.
  if (h != s.hnext || x != s.xnew) {
    s.first = true;
    s.kopt = kmax;
  }
  bool reduct = false;
  auto fail = [&] {
    flib::console_pause("step size underflow in bsstep");
    std::copy(ysav.begin(), ysav.end(), y.begin());
    hdid = 0.0f;
    hnext = 0.0f;
    s.hnext = 0.0f;
    return false;
  };
  int k = 0;
  int km = 0;
  for (;;) {
    float red = 0.0f;
    bool accepted = false;
    for (k = 1; k <= kmax; ++k) {
      s.xnew = x + h;
      // A step too small to move x fails; fail zeroes s.hnext, so the next call starts afresh.
      if (s.xnew == x) return fail();
      midstep(ysav, dydx, x, h, kNseq[uz(k)], yseq, derivs);
      const float ratio = h / static_cast<float>(kNseq[uz(k)]);
      const float xest = ratio * ratio;
      // Extrapolates in the squared substep (h/n)^2 toward 0; yerr receives the last correction.
      polyextrap(k, xest, yseq, y, yerr);
      float errmax = 0.0f;
      if (k != 1) {
        errmax = kTiny;
        bool finite = true;
        for (std::size_t i = 0; i < nv; ++i) {
          const float e = std::fabs(yerr[i] / yscal[i]);
          // The negated test also catches NaN.
          if (!(e <= 3.4e38f)) finite = false;
          errmax = std::max(errmax, e);
        }
        errmax /= eps;
        if (!finite || !std::isfinite(errmax)) return fail();
        km = k - 1;
        // err[km] is the factor h must shrink by for the error to reach kSafe1 times eps, taking
        // that error as growing like h^(2km+1).
        err[uz(km)] = std::pow(errmax / kSafe1, 1.0f / static_cast<float>(2 * km + 1));
      }
      // Convergence is tested only from order kopt-1 on, or on a first step.
      if (k != 1 && (k >= s.kopt - 1 || s.first)) {
        if (errmax < 1.0f) {
          accepted = true;
          break;
        }
        const float e = err[uz(km)];
        if (k == kmax || k == s.kopt + 1) {
          red = kSafe2 / e;
          break;
        }
        if (k == s.kopt) {
          if (alf[uz(s.kopt - 1)][uz(s.kopt)] < e) {
            red = 1.0f / e;
            break;
          }
        } else if (s.kopt == kmax) {
          if (alf[uz(km)][uz(kmax - 1)] < e) {
            red = alf[uz(km)][uz(kmax - 1)] * kSafe2 / e;
            break;
          }
        } else if (alf[uz(km)][uz(s.kopt)] < e) {
          red = alf[uz(km)][uz(s.kopt - 1)] / e;
          break;
        }
      }
    }
    if (accepted) break;
    red = std::min(red, kRedMin);
    red = std::max(red, kRedMax);
    h *= red;
    reduct = true;
  }
  // Accepted: the order of least work per unit step for the next call.
  x = s.xnew;
  hdid = h;
  s.first = false;
  float wrkmin = 1.0e35f;
  float scale = 1.0f;
  // The next order is the one of least work per unit step, fact*a[kk+1]; hnext = h/scale.
  for (int kk = 1; kk <= km; ++kk) {
    const float fact = std::max(err[uz(kk)], kScaleMax);
    const float work = fact * a[uz(kk + 1)];
    if (work < wrkmin) {
      scale = fact;
      wrkmin = work;
      s.kopt = kk + 1;
    }
  }
  hnext = h / scale;
  // If the step was not reduced and the order is below kmax, one order higher is taken when its
  // estimated work is no larger.
  if (s.kopt >= k && s.kopt != kmax && !reduct) {
    const float fact = std::max(scale / alf[uz(s.kopt - 1)][uz(s.kopt)], kScaleMax);
    if (a[uz(s.kopt + 1)] * fact <= wrkmin) {
      hnext = h / fact;
      ++s.kopt;
    }
  }
  // Saved so that the next call can recognise a continuation at the hnext and xnew test.
  s.hnext = hnext;
  return true;
}

}  // namespace numerics
