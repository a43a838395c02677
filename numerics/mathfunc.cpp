/*
 * Computes ln Gamma, the regularised incomplete gamma functions, erfc, the Gauss hypergeometric
 * function and a two-sample Kolmogorov-Smirnov test. gammp and gammq pick gser or gcf by the size
 * of x, and errfc reduces to them with a = 1/2. hypgeo sums the series directly near 0. Elsewhere
 * it integrates the hypergeometric equation with odeint and bsstep along a straight path from a
 * start point where the series converges. The path lives in the file-level g_hyp, which
 * hypgeo_deriv reads and special_detail::reset clears.
 */
#include "numerics/mathfunc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "flib/console.h"
#include "numerics/ode.h"
#include "numerics/quadsort.h"

namespace numerics {

namespace {

// kItMax bounds the gser and gcf loops, and kEps is their relative tolerance; kFpMin replaces
// near-zero Lentz denominators.
constexpr int kItMax = 100;
constexpr float kEps = 3.0e-7f;
constexpr float kFpMin = 1.0e-30f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Path of the last hypgeo integration, and its state vector.
struct HypPath {
  // The path runs z(s) = z0 + s*dz for s from 0 to 1, so dz = z - z0 ends it on the requested z. y
  // carries Re F, Im F, Re F' and Im F', integrated in place.
  fcomplex a{}, b{}, c{}, z0{}, dz{};
  std::array<float, 4> y{};
};
HypPath g_hyp;

// Complex quotient formed in double precision, rounded to single.
fcomplex divide_d(fcomplex num, fcomplex den) {
  const std::complex<double> q = std::complex<double>(static_cast<double>(num.real()), static_cast<double>(num.imag())) /
                                 std::complex<double>(static_cast<double>(den.real()), static_cast<double>(den.imag()));
  return {static_cast<float>(q.real()), static_cast<float>(q.imag())};
}

}  // namespace

namespace special_detail {
void reset() noexcept { g_hyp = HypPath{}; }
}  // namespace special_detail

float gamma_ln(float xx) noexcept {
  static constexpr std::array<double, 6> kCof = {76.18009172947146,     -86.50532032941677,
                                                 24.01409824083091,     -1.231739572450155,
                                                 0.1208650973866179e-2, -0.5395239384953e-5};
  const double x = static_cast<double>(xx);
  double y = x;
  double t = x + 5.5;
  t = (x + 0.5) * std::log(t) - t;
  double s = 1.000000000190015;
  for (double c : kCof) {
    y += 1.0;
    s += c / y;
  }
  return static_cast<float>(t + std::log(2.5066282746310005 * s / x));
}

GammaPart gser(float a, float x) {
  // gln is set before the early return, so x == 0 gives value 0; a negative x pauses and returns
  // the same.
  GammaPart r{0.0f, gamma_ln(a)};
  if (x <= 0.0f) {
    if (x < 0.0f) flib::console_pause("x < 0 in gser");
    return r;
  }
  float ap = a;
  float sum = 1.0f / a;
  float term = sum;
  bool converged = false;
  // Sums x^n / (a(a+1)...(a+n)) until a term drops below kEps of the sum; after kItMax terms it
  // pauses but still scales and returns the partial sum.
  for (int n = 1; n <= kItMax; ++n) {
    ap += 1.0f;
    term = term * x / ap;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kEps) {
      converged = true;
      break;
    }
  }
  if (!converged) flib::console_pause("a too large, ITMAX too small in gser");
  // The prefactor e^-x x^a / Gamma(a) is formed as one exponent so that large x or a do not
  // overflow.
  r.value = sum * std::exp(-x + a * std::log(x) - r.gln);
  return r;
}

GammaPart gcf(float a, float x) {
  GammaPart r{0.0f, gamma_ln(a)};
  // Modified Lentz evaluation of the continued fraction.
  float b = x + 1.0f - a;
  // c starts at 1/kFpMin and h is multiplied by del = c*d each step, stopping once del is within
  // kEps of 1; the partial numerators are -i(i-a).
  float c = 1.0f / kFpMin;
  float d = 1.0f / b;
  float h = d;
  bool converged = false;
  for (int i = 1; i <= kItMax; ++i) {
    const float fi = static_cast<float>(i);
    const float an = -fi * (fi - a);
    b += 2.0f;
    d = an * d + b;
    if (std::fabs(d) < kFpMin) d = kFpMin;
    c = b + an / c;
    if (std::fabs(c) < kFpMin) c = kFpMin;
    d = 1.0f / d;
    const float del = d * c;
    h = h * del;
    if (std::fabs(del - 1.0f) < kEps) {
      converged = true;
      break;
    }
  }
  if (!converged) flib::console_pause("a too large, ITMAX too small in gcf");
  r.value = std::exp(-x + a * std::log(x) - r.gln) * h;
  return r;
}

float gammp(float a, float x) {
  // The negated tests also reject NaN arguments.
  if (!(x >= 0.0f) || !(a > 0.0f)) {
    flib::console_pause("bad arguments in gammp");
    return kNaN;
  }
  // The series serves x < a+1; otherwise gcf yields Q, so P = 1 - Q. Example: a = 2 and x = 2.5
  // uses the series, while x = 4 uses the continued fraction.
  if (x < a + 1.0f) return gser(a, x).value;
  return 1.0f - gcf(a, x).value;
}

float gammq(float a, float x) {
  if (!(x >= 0.0f) || !(a > 0.0f)) {
    flib::console_pause("bad arguments in gammq");
    return kNaN;
  }
  if (x < a + 1.0f) return 1.0f - gser(a, x).value;
  return gcf(a, x).value;
}

float errfc(float x) {
  if (std::isnan(x)) return x;
  const float x2 = x * x;
  if (!std::isfinite(x2)) return x < 0.0f ? 2.0f : 0.0f;
  // For x < 0, erfc is 2 - Q = 1 + P, so x = -1 gives 1 + P(0.5, 1).
  return x < 0.0f ? 1.0f + gammp(0.5f, x2) : gammq(0.5f, x2);
}

// --------------------------------------------------------------------------

HypSeries hypser(fcomplex a, fcomplex b, fcomplex c, fcomplex z) {
  HypSeries r{fcomplex(1.0f, 0.0f), fcomplex(0.0f, 0.0f)};
  fcomplex term(1.0f, 0.0f);
  fcomplex prev(1.0f, 0.0f);
  // term before the z/n factor is the next term of dF/dz. The loop ends when a term no longer
  // changes series in float; after 1000 terms it pauses and returns the partial sums.
  for (int n = 1; n <= 1000; ++n) {
    term = divide_d(term * a * b, c);
    r.deriv += term;
    term = term * z / static_cast<float>(n);
    r.series = prev + term;
    if (r.series.real() == prev.real() && r.series.imag() == prev.imag()) return r;
    prev = r.series;
    a += 1.0f;
    b += 1.0f;
    c += 1.0f;
  }
  flib::console_pause("convergence failure in hypser");
  return r;
}

void hypgeo_deriv(float s, std::span<const float> y, std::span<float> dyds) {
  const HypPath& p = g_hyp;
  // Both derivatives are taken with respect to s and so carry dz; F'' comes from z(1-z)F'' = abF -
  // (c - (a+b+1)z)F'.
  const fcomplex z = p.z0 + s * p.dz;
  const fcomplex f(y[0], y[1]);
  const fcomplex fp(y[2], y[3]);
  const fcomplex df = fp * p.dz;
  const fcomplex num = (p.a * p.b * f - (p.c - ((p.a + p.b) + 1.0f) * z) * fp) * p.dz;
  const fcomplex dfp = divide_d(num, z * (1.0f - z));
  dyds[0] = df.real();
  dyds[1] = df.imag();
  dyds[2] = dfp.real();
  dyds[3] = dfp.imag();
}

fcomplex hypgeo(fcomplex a, fcomplex b, fcomplex c, fcomplex z) {
  // kmax = 0 keeps odeint from recording intermediate points.
  odepath().kmax = 0;
  if (std::norm(z) <= 0.25f) return hypser(a, b, c, z).series;
  fcomplex z0;
  // Each start point has |z0| = 0.5, the edge of the direct-series test. For Re z > 1 it lies off
  // the axis, on the side of Im z.
  if (z.real() < 0.0f) {
    z0 = fcomplex(-0.5f, 0.0f);
  } else if (z.real() <= 1.0f) {
    z0 = fcomplex(0.5f, 0.0f);
  } else {
    z0 = fcomplex(0.0f, z.imag() >= 0.0f ? 0.5f : -0.5f);
  }
  HypPath& p = g_hyp;
  p.a = a;
  p.b = b;
  p.c = c;
  p.z0 = z0;
  p.dz = z - z0;
  // g_hyp must be filled before odeint because the captureless lambdas reach the path only through
  // it. A later hypgeo call overwrites it.
  const HypSeries start = hypser(a, b, c, z0);
  p.y = {start.series.real(), start.series.imag(), start.deriv.real(), start.deriv.imag()};
  int nok = 0;
  int nbad = 0;
  const bool ok = odeint(
      p.y, 0.0f, 1.0f, 1.0e-6f, 0.1f, 1.0e-4f, nok, nbad,
      [](float s, std::span<const float> y, std::span<float> dyds) { hypgeo_deriv(s, y, dyds); },
      [](std::span<float> y, std::span<const float> dydx, float& x, float htry, float eps,
         std::span<const float> yscal, float& hdid, float& hnext, Derivs derivs) {
        bsstep(y, dydx, x, htry, eps, yscal, hdid, hnext, derivs);
      });
  if (!ok) return {kNaN, kNaN};
  return {p.y[0], p.y[1]};
}

// --------------------------------------------------------------------------

KsResult kstest2(std::span<float> data1, std::span<float> data2) {
  // Sorting is in place, so the caller's arrays come back reordered.
  sort(data1);
  sort(data2);
  const std::size_t na = data1.size();
  const std::size_t nb = data2.size();
  if (na < 1 || nb < 1) return {0.0f, 1.0f};
  const float en1 = static_cast<float>(na);
  const float en2 = static_cast<float>(nb);
  std::size_t j1 = 0;
  std::size_t j2 = 0;
  float fn1 = 0.0f;
  float fn2 = 0.0f;
  float d = 0.0f;
  // Whichever sample holds the smaller value advances past all its copies, and both advance on a
  // tie. Example: for {1,2} against {2,3}, fn1 = 0.5 after 1; at 2, fn1 = 1 and fn2 = 0.5, so d =
  // 0.5.
  while (j1 < na && j2 < nb) {
    const float d1 = data1[j1];
    const float d2 = data2[j2];
    if (!(d1 <= d2) && !(d2 <= d1)) return {kNaN, kNaN};  // a NaN in the data
    // A value repeated within a sample is passed over as a whole.
    if (d1 <= d2) {
      do ++j1;
      while (j1 < na && data1[j1] == d1);
      fn1 = static_cast<float>(j1) / en1;
    }
    if (d2 <= d1) {
      do ++j2;
      while (j2 < nb && data2[j2] == d2);
      fn2 = static_cast<float>(j2) / en2;
    }
    d = std::max(d, std::fabs(fn2 - fn1));
  }
  // en = sqrt(n1 n2/(n1+n2)); ksprob receives (en + 0.12 + 0.11/en) d.
  const float en = std::sqrt(en1 * en2 / (en1 + en2));
  return {d, ksprob((en + 0.12f + 0.11f / en) * d)};
}

// Sums 2 Σ (-1)^(j-1) exp(-2 j^2 λ^2), stopping at a term no larger than 0.001 of the previous one
// or 1e-8 of the sum. Without that in 100 terms it returns 1; at λ = 0, for example, every term is
// ±2.
float ksprob(float alam) noexcept {
  const float a2 = -2.0f * alam * alam;
  float fac = 2.0f;
  float sum = 0.0f;
  float termbf = 0.0f;
  for (int j = 1; j <= 100; ++j) {
    const float term = fac * std::exp(a2 * static_cast<float>(j * j));
    sum += term;
    if (std::fabs(term) <= 0.001f * termbf || std::fabs(term) <= 1.0e-8f * sum) return sum;
    fac = -fac;
    termbf = std::fabs(term);
  }
  return 1.0f;
}

}  // namespace numerics
