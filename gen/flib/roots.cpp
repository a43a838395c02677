/*
 * Finds a zero of a real function of one variable. ROOTIO halves a sign-change bracket, BRENTIO
 * mixes interpolation with halving, and BISECT1..3 take one bisection step per call while the
 * caller evaluates the quantity between calls. ROOTIO and BRENTIO report failure through
 * put_message, in the caller's message field. Each BISECT routine keeps its search in its own
 * file-level Search, so each routine holds one search at a time, begun by a call with INIT true.
 * In the later build, ROOTSTEP walks right from x0 to find a bracket and then halves it.
 */
#include "flib/roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

FLIB_NS_BEGIN

namespace {

constexpr int kMaxIterations = 100;

// Writes the letter into position 1 and the text from 1-based position `at`
// on, blank-padded to the end of the field; nothing beyond the field, and
// the positions in between stay as they were.
void put_message(std::span<char> msg, char letter, std::size_t at, std::string_view text) noexcept {
  if (msg.empty()) return;
  msg[0] = letter;
  // With at 12 in a 40-character field, the text fills from position 12 and blanks run to 40,
  // while positions 2..11 keep what they held.
  for (std::size_t i = at - 1; i < msg.size(); ++i) {
    const std::size_t k = i - (at - 1);
    msg[i] = k < text.size() ? text[k] : ' ';
  }
}

}  // namespace

float ROOTIO(float x1, float x2, float tol, RealFunction func, std::span<char> errmsg) {
  float f1 = func(x1);
  const float f2 = func(x2);
  // A product of exactly 0 counts as bracketed: with f(x1) = 0, f1 * fm is never positive, only hi
  // moves, and the result converges on x1.
  if (f1 * f2 > 0.0f) {
    put_message(errmsg, 'E', 12, "ROOTIO: root not bracketed.");
    return std::numeric_limits<float>::quiet_NaN();
  }
  float lo = x1, hi = x2;
  for (int it = 0; it < kMaxIterations; ++it) {
    const float xm = (lo + hi) / 2.0f;
    const float fm = func(xm);
    if (std::fabs(hi - lo) < tol) return xm;
    if (f1 * fm > 0.0f) {
      lo = xm;
      f1 = fm;
    } else {
      hi = xm;
    }
  }
  put_message(errmsg, 'W', 12, "ROOTIO: exceeding maximum iterations.");
  return (lo + hi) / 2.0f;
}

float BRENTIO(float x1, float x2, float tol, RealFunction func, std::span<char> errmsg) {
  float a = x1, b = x2;
  // b is the best estimate, a the previous iterate, and c the point whose value has the sign
  // opposite to fb, so a root stays between b and c.
  float fa = func(a), fb = func(b);
  if (fa * fb > 0.0f) {
    put_message(errmsg, 'E', 10, " BRENTIO: root not bracketed.");
    return std::numeric_limits<float>::quiet_NaN();
  }
  float c = b, fc = fb;
  float d = 0.0f, e = 0.0f;
  for (int it = 0; it < kMaxIterations; ++it) {
    if (fb * fc > 0.0f) {
      // The root lies between a and b: c takes a's place.
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      // b is always the best estimate so far.
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    // For b = 100 and tol = 1e-4 this is 6e-6 + 5e-5 = 5.6e-5.
    const float tol1 = 6.0e-8f * std::fabs(b) + tol / 2.0f;
    const float xm = (c - b) / 2.0f;
    if (std::fabs(xm) <= tol1 || fb == 0.0f) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      // Inverse quadratic interpolation (secant step when only two points).
      const float s = fb / fa;
      float p, q;
      if (a == c) {
        p = 2.0f * xm * s;
        q = 1.0f - s;
      } else {
        q = fa / fc;
        const float r = fb / fc;
        p = s * (2.0f * xm * q * (q - r) - (b - a) * (r - 1.0f));
        q = (q - 1.0f) * (r - 1.0f) * (s - 1.0f);
      }
      if (p > 0.0f) q = -q;
      p = std::fabs(p);
      const float min1 = 3.0f * xm * q - std::fabs(tol1 * q);
      const float min2 = std::fabs(e * q);
      // The interpolated step is kept only if it falls inside the bracket and is under half the
      // step before last (2p < |e q|); otherwise the step bisects.
      if (2.0f * p < std::min(min1, min2)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    // A step no longer than tol1 is replaced by tol1 toward c, so each new b differs from the last
    // one.
    if (std::fabs(d) > tol1)
      b = b + d;
    else
      b = b + (xm >= 0.0f ? tol1 : -tol1);
    fb = func(b);
  }
  put_message(errmsg, 'E', 10, " BRENTIO: exceeding maximum iterations.");
  return b;
}

namespace {

struct Search {
  float lo = 0.0f, hi = 0.0f;
  float x0 = 0.0f, v0 = 0.0f;
  int steps = 0;
  bool increasing = true;
  bool upper_known = false;

  // X as the new lower or upper end; true when it became the lower end.
  bool classify(float x, float value, float target) noexcept {
    // For an increasing quantity, a value below target puts the root to the right, so x becomes
    // lo; for a decreasing one, a value at or above target does.
    const bool lower = increasing ? value < target : value >= target;
    if (lower)
      lo = x;
    else
      hi = x;
    return lower;
  }
  void count(bool& done) noexcept {
    ++steps;
    done = steps > kMaxIterations;
  }
};

Search g_bisect1, g_bisect2, g_bisect3;

}  // namespace

void BISECT1(bool& init, bool incr, float target, float value, float xlo, float xhi, float& x,
             bool& done) noexcept {
  Search& s = g_bisect1;
  if (init) {
    s = Search{};
    s.lo = xlo;
    s.hi = xhi;
    init = false;
  }
  s.increasing = incr;
  s.classify(x, value, target);
  x = (s.lo + s.hi) / 2.0f;
  s.count(done);
}

void BISECT2(bool& init, float target, float value, float xlo, float xhi, float& x, bool& done) noexcept {
  Search& s = g_bisect2;
  if (init) {
    s = Search{};
    s.lo = xlo;
    s.hi = xhi;
    s.x0 = x;
    s.v0 = value;
    x = (x + xhi) / 2.0f;
    s.steps = 1;
    done = false;
    init = false;
    return;
  }
  // The direction comes from the first two points: x 2 then 6 with values 5 then 3 gives a
  // negative product, so the quantity counts as decreasing. An unchanged value counts as
  // increasing here but as decreasing in BISECT3.
  if (s.steps == 1) s.increasing = (x - s.x0) * (value - s.v0) >= 0.0f;
  s.classify(x, value, target);
  x = (s.lo + s.hi) / 2.0f;
  s.count(done);
}

void BISECT3(bool& init, float target, float value, float xlo, float& x, bool& done) noexcept {
  Search& s = g_bisect3;
  if (init) {
    s = Search{};
    s.lo = xlo;
    s.x0 = x;
    s.v0 = value;
    x = x * 2.0f;
    s.steps = 1;
    done = false;
    s.upper_known = false;
    init = false;
    return;
  }
  if (s.steps == 1) s.increasing = (x - s.x0) * (value - s.v0) > 0.0f;
  // Once any x lands on the upper side, upper_known stays set and later steps halve [lo, hi];
  // until then x doubles, so 1.5 gives 3, 6, 12.
  if (!s.classify(x, value, target)) {
    s.upper_known = true;
    x = (s.lo + s.hi) / 2.0f;
  } else if (s.upper_known) {
    x = (s.lo + s.hi) / 2.0f;
  } else {
    x = x * 2.0f;
  }
  s.count(done);
}

void reset_bisect_searches() noexcept {
  g_bisect1 = Search{};
  g_bisect2 = Search{};
  g_bisect3 = Search{};
}

#if FLIB_LATE

namespace {

// Steps of ROOTSTEP's search for a change of sign.
constexpr long kMaxSteps = 1000000;
// Halvings of ROOTSTEP's bracket.
constexpr int kMaxHalvings = 100;

}  // namespace

double ROOTSTEP(double x0, double dx, double tol, const std::function<double(double)>& f) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double f0 = f(x0);
  if (!std::isfinite(x0) || !std::isfinite(f0)) return kNaN;
  double x = x0 + dx;
  if (x == x0) return kNaN;
  long steps = 1;
  for (;;) {
    if (!std::isfinite(x)) return kNaN;
    const double fx = f(x);
    if (!std::isfinite(fx)) return kNaN;
    // The negated test also ends the walk when the product is 0, that is, when f reaches zero at x
    // or at x0.
    if (!(f0 * fx > 0.0)) break;
    if (++steps > kMaxSteps) return kNaN;
    const double next = x + dx;
    if (next == x) return kNaN;
    x = next;
  }
  // Bisection starts from the whole walked interval [x0, x], not from the last step alone.
  double lo = x0, hi = x, flo = f0;
  for (int k = 0; k < kMaxHalvings; ++k) {
    const double mid = 0.5 * (lo + hi);
    const double fm = f(mid);
    if (std::fabs(hi - lo) < tol) return mid;
    if (flo * fm > 0.0) {
      lo = mid;
      flo = fm;
    } else {
      hi = mid;
    }
  }
  return 0.5 * (lo + hi);
}

#endif

FLIB_NS_END
