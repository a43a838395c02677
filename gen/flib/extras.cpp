#include "flib/extras.h"

#if FLIB_LATE

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "flib/console.h"
#include "flib/editfmt.h"
#include "flib/sorting.h"

FLIB_NS_BEGIN

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Steps of ROOTSTEP's search for a change of sign.
constexpr long kMaxSteps = 1000000;
// Halvings of ROOTSTEP's bracket.
constexpr int kMaxHalvings = 100;

std::size_t usize(int64_t v) { return static_cast<std::size_t>(v); }

// The two tables of an interpolation and the ranks used.
void check_table(std::string_view routine, int32_t n0, int32_t i1, int32_t i2, std::size_t nx, std::size_t nf) {
  std::string r(routine);
  if (i1 < n0) fatal_stop(r + ": i1 < n0!");
  if (i2 < i1) fatal_stop(r + ": i2 < i1!");
  const int64_t need = int64_t{i2} - n0 + 1;
  if (static_cast<uint64_t>(need) > std::min(nx, nf)) fatal_stop(r + ": i2 beyond the table!");
}

// The item of IVEC2TXT for a run of `count` values v, appended without blanks.
void append_item(std::string& out, int32_t count, int32_t v) {
  char f[7];
  auto put = [&](int w) {
    for (int k = 0; k < w; ++k)
      if (f[k] != ' ') out += f[k];
  };
  if (count > 1) {
    edit_i(f, 5, 1, count);
    put(5);
    out += '*';
  }
  edit_i(f, 7, 1, v);
  put(7);
}

}  // namespace

void SUCCDIST(int32_t np, std::span<const double> pv, std::span<double> probv) {
  if (np < 0) return;
  if (pv.size() < usize(np)) fatal_stop("SUCCDIST: pv shorter than np!");
  if (probv.size() < usize(int64_t{np} + 1)) fatal_stop("SUCCDIST: probv shorter than np+1!");
  probv[0] = 1.0;
  if (np == 0) return;
  probv[0] = 1.0 - pv[0];
  probv[1] = pv[0];
  // Event i folded in from the top down, so that every k still reads the
  // distribution of the first i-1 events.
  for (std::size_t i = 2; i <= usize(np); ++i) {
    const double p = pv[i - 1];
    const double q = 1.0 - p;
    probv[i] = probv[i - 1] * p;
    for (std::size_t k = i - 1; k >= 1; --k) probv[k] = probv[k] * q + probv[k - 1] * p;
    probv[0] = probv[0] * q;
  }
}

double ROOTSTEP(double x0, double dx, double tol, const std::function<double(double)>& f) {
  const double f0 = f(x0);
  if (!std::isfinite(x0) || !std::isfinite(f0)) return kNaN;
  double x = x0 + dx;
  if (x == x0) return kNaN;
  long steps = 1;
  for (;;) {
    if (!std::isfinite(x)) return kNaN;
    const double fx = f(x);
    if (!std::isfinite(fx)) return kNaN;
    if (!(f0 * fx > 0.0)) break;
    if (++steps > kMaxSteps) return kNaN;
    const double next = x + dx;
    if (next == x) return kNaN;
    x = next;
  }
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

int32_t IVECDUP(int32_t n, std::span<const int32_t> ivec, int32_t idef) {
  const std::size_t m = std::min(usize(std::max(n, 0)), ivec.size());
  if (m <= 1) return idef;
  std::vector<int32_t> s(ivec.begin(), ivec.begin() + static_cast<std::ptrdiff_t>(m));
  HPSORTI(static_cast<int32_t>(m), s);
  for (std::size_t i = 0; i + 1 < m; ++i)
    if (s[i] == s[i + 1]) return s[i];
  return idef;
}

float INTPFX(int32_t n0, int32_t i1, int32_t i2, std::span<const float> xv, std::span<const float> fv, float x) {
  check_table("INTPFX", n0, i1, i2, xv.size(), fv.size());
  auto X = [&](int32_t i) { return xv[usize(int64_t{i} - n0)]; };
  auto F = [&](int32_t i) { return fv[usize(int64_t{i} - n0)]; };
  if (x <= X(i1)) return F(i1);
  for (int32_t i = i1 + 1; i <= i2; ++i) {
    if (x < X(i)) return F(i - 1) + (F(i) - F(i - 1)) / (X(i) - X(i - 1)) * (x - X(i - 1));
  }
  return F(i2);
}

float INTPXF(int32_t n0, int32_t i1, int32_t i2, std::span<const float> xv, std::span<const float> fv, float f) {
  check_table("INTPXF", n0, i1, i2, xv.size(), fv.size());
  auto X = [&](int32_t i) { return xv[usize(int64_t{i} - n0)]; };
  auto F = [&](int32_t i) { return fv[usize(int64_t{i} - n0)]; };
  const bool falling = F(i1) > F(i2);
  if (falling ? f >= F(i1) : f <= F(i1)) return X(i1);
  for (int32_t i = i1 + 1; i <= i2; ++i) {
    // The interval holds F with its lower end; a flat interval never does,
    // so the step divided by is never zero.
    const bool inside = falling ? (F(i - 1) >= f && f > F(i)) : (F(i - 1) <= f && f < F(i));
    if (inside) return X(i - 1) + (X(i) - X(i - 1)) / (F(i) - F(i - 1)) * (f - F(i - 1));
  }
  return X(i2);
}

void LIN2IND(int32_t ilin, int32_t n, std::span<const int32_t> numv, std::span<int32_t> indv) {
  if (n <= 0) return;
  if (numv.size() < usize(n) || indv.size() < usize(n)) fatal_stop("LIN2IND: numv or indv shorter than n!");
  if (n == 1) {
    indv[0] = ilin;
    return;
  }
  const auto un = usize(n);
  if (std::any_of(numv.begin(), numv.begin() + static_cast<std::ptrdiff_t>(un - 1), [](int32_t e) { return e <= 0; })) {
    std::fill(indv.begin(), indv.begin() + static_cast<std::ptrdiff_t>(un), 0);
    return;
  }
  // In 64 bits: with ILIN near the ends of the 32-bit range the steps below
  // reach one beyond it; an index that does not fit is given as 0.
  auto fit = [](int64_t v) {
    return v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()
               ? 0
               : static_cast<int32_t>(v);
  };
  int64_t r = ilin % numv[0];
  int64_t c = ilin / numv[0];
  if (r == 0) {
    r = numv[0];
    c = c - 1;
  }
  indv[0] = fit(r);
  for (std::size_t i = 1; i + 1 < un; ++i) {
    const int64_t d = c / numv[i];
    indv[i] = fit(c - d * numv[i] + 1);
    c = d;
  }
  indv[un - 1] = fit(c + 1);
}

int32_t IND2LIN(int32_t n, std::span<const int32_t> indv, std::span<const int32_t> numv) {
  if (n <= 0) return 0;
  if (numv.size() < usize(n) || indv.size() < usize(n)) fatal_stop("IND2LIN: numv or indv shorter than n!");
  if (n == 1) return indv[0];
  const auto un = usize(n);
  // Every product and sum is checked: beyond 64 bits the result is beyond
  // 32 bits as well.
  int64_t b = int64_t{indv[un - 1]} - 1;
  for (std::size_t i = un - 2; i >= 1; --i) {
    if (__builtin_mul_overflow(b, int64_t{numv[i]}, &b)) return 0;
    if (__builtin_add_overflow(b, int64_t{indv[i]} - 1, &b)) return 0;
  }
  if (__builtin_mul_overflow(b, int64_t{numv[0]}, &b)) return 0;
  if (__builtin_add_overflow(b, int64_t{indv[0]}, &b)) return 0;
  if (b < std::numeric_limits<int32_t>::min() || b > std::numeric_limits<int32_t>::max()) return 0;
  return static_cast<int32_t>(b);
}

std::string IVEC2TXT(int32_t n, std::span<const int32_t> ivec, std::size_t len) {
  std::string out;
  const std::size_t m = std::min(usize(std::max(n, 0)), ivec.size());
  std::size_t i = 0;
  // Items are written until the line is full: the rest would be cut off.
  while (i < m && out.size() < len) {
    std::size_t e = i + 1;
    while (e < m && ivec[e] == ivec[i]) ++e;
    if (i > 0) out += ',';
    const std::size_t run = e - i;
    append_item(out, run > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())
                         ? std::numeric_limits<int32_t>::max()
                         : static_cast<int32_t>(run),
                ivec[i]);
    i = e;
  }
  out.resize(len, ' ');
  return out;
}

std::array<float, 6> IONTO6(std::span<const float, 9> v) noexcept {
  return {v[0], v[1], v[2], v[3] + v[4] + v[5], v[6], v[7]};
}

std::array<float, 9> IONCOPY(std::span<const float, 9> v) noexcept {
  std::array<float, 9> out{};
  std::copy(v.begin(), v.end(), out.begin());
  return out;
}

FLIB_NS_END

#endif
