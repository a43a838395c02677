/*
 * Gap filling and interpolation over caller-numbered vectors: each routine turns a rank such as a
 * year into a span offset by subtracting N0, and checks that rank against the span's size before
 * reading it. VECINTP checks its range, then fills on a subspan in one forward pass. TABINTP,
 * LINRAMP and NEARIDX hold end values or scan, and keep no state. INTPFX and INTPXF validate
 * through check_table, which ends the process on misuse, then scan their tables.
 */
#include "flib/interp.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "flib/console.h"

FLIB_NS_BEGIN

std::int32_t VECINTP(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, float xmiss,
                     std::span<float> vec) noexcept {
  // All three checks run before any write, so a nonzero status leaves VEC untouched; the last rank
  // is computed in 64 bits, e.g. N0 = 1990 and 10 elements give 1999, so NEND = 2000 returns
  // VECINTP_PAST_END.
  if (nbeg < n0) return VECINTP_BEFORE_START;
  if (nend < nbeg) return VECINTP_NO_VALID;
  const std::int64_t last = static_cast<std::int64_t>(n0) + static_cast<std::int64_t>(vec.size()) - 1;
  if (nend > last) return VECINTP_PAST_END;

  // Work on the stretch NBEG..NEND, indexed from 0.
  const auto v = vec.subspan(static_cast<std::size_t>(nbeg - n0),
                             static_cast<std::size_t>(static_cast<std::int64_t>(nend) - nbeg + 1));
  // A NaN compares false here, so it counts as missing like XMISS itself.
  const auto valid = [xmiss](float x) { return x > xmiss; };

  std::size_t first = 0;
  while (first < v.size() && !valid(v[first])) ++first;
  if (first == v.size()) return VECINTP_NO_VALID;

  // Leading gap: the first valid value.
  for (std::size_t k = 0; k < first; ++k) v[k] = v[first];

  // Inner gaps: linear between the two valid neighbours.
  std::size_t l = first;
  for (std::size_t j = first + 1; j < v.size(); ++j) {
    if (!valid(v[j])) continue;
    // A gap lies between l and j; e.g. {2, miss, miss, 8} gives l = 0, j = 3, slope 2, and fills 4
    // and 6.
    if (j > l + 1) {
      const float slope = (v[j] - v[l]) / static_cast<float>(j - l);
      for (std::size_t k = l + 1; k < j; ++k) v[k] = v[l] + slope * static_cast<float>(k - l);
    }
    l = j;
  }

  // Trailing gap: the last valid value.
  for (std::size_t k = l + 1; k < v.size(); ++k) v[k] = v[l];
  return VECINTP_OK;
}

float TABINTP(std::span<const std::int32_t> iyv, std::span<const float> vec, std::int32_t iy) noexcept {
  const std::size_t n = iyv.size() < vec.size() ? iyv.size() : vec.size();
  if (n == 0) return 0.0f;
  // With one usable entry one of these two tests always holds, so the search loop never runs.
  if (iy <= iyv[0]) return vec[0];
  if (iy >= iyv[n - 1]) return vec[n - 1];
  std::size_t i = 1;
  while (!(iy < iyv[i])) ++i;  // exists: iy < iyv[n-1]
  // The differences are taken in 64 bits before conversion, so extreme ranks cannot overflow; e.g.
  // IYV {1990, 2000}, VEC {10, 20}, IY 1995 gives dy 5, dx 10, result 15.
  const float dy = static_cast<float>(static_cast<std::int64_t>(iy) - iyv[i - 1]);
  const float dx = static_cast<float>(static_cast<std::int64_t>(iyv[i]) - iyv[i - 1]);
  return vec[i - 1] + dy * (vec[i] - vec[i - 1]) / dx;
}

float LINRAMP(float x, float x1, float x2, float y1, float y2) noexcept {
  if (x <= x1) return y1;
  if (x >= x2) return y2;
  return (y2 - y1) * (x - x1) / (x2 - x1) + y1;
}

std::int32_t NEARIDX(std::int32_t n0, std::int32_t i1, std::int32_t i2, std::span<const float> vec,
                     float xv) noexcept {
  const std::int64_t last = static_cast<std::int64_t>(n0) + static_cast<std::int64_t>(vec.size()) - 1;
  const auto at = [&](std::int64_t i) { return vec[static_cast<std::size_t>(i - n0)]; };
  for (std::int64_t i = static_cast<std::int64_t>(i1) + 1; i <= i2; ++i) {
    if (i - 1 < n0 || i > last) return 0;  // the range leaves the caller's storage
    // The first element above XV and its predecessor bracket XV; equal distances pick i, the later
    // one.
    if (at(i) > xv) {
      const float d1 = xv - at(i - 1);
      const float d2 = at(i) - xv;
      return static_cast<std::int32_t>(d1 < d2 ? i - 1 : i);
    }
  }
  // Reached when no element exceeds XV, or when I2 <= I1 and nothing is scanned.
  return i2;
}

#if FLIB_LATE

namespace {

std::size_t usize(std::int64_t v) { return static_cast<std::size_t>(v); }

// The two tables of an interpolation and the ranks used.
void check_table(std::string_view routine, std::int32_t n0, std::int32_t i1, std::int32_t i2, std::size_t nx,
                 std::size_t nf) {
  std::string r(routine);
  if (i1 < n0) fatal_stop(r + ": i1 < n0!");
  if (i2 < i1) fatal_stop(r + ": i2 < i1!");
  // Ranks N0..I2 need I2 - N0 + 1 elements in each table, e.g. N0 = 1, I2 = 10 needs 10.
  const std::int64_t need = std::int64_t{i2} - n0 + 1;
  if (static_cast<std::uint64_t>(need) > std::min(nx, nf)) fatal_stop(r + ": i2 beyond the table!");
}

}  // namespace

float INTPFX(std::int32_t n0, std::int32_t i1, std::int32_t i2, std::span<const float> xv,
             std::span<const float> fv, float x) {
  check_table("INTPFX", n0, i1, i2, xv.size(), fv.size());
  auto X = [&](std::int32_t i) { return xv[usize(std::int64_t{i} - n0)]; };
  auto F = [&](std::int32_t i) { return fv[usize(std::int64_t{i} - n0)]; };
  if (x <= X(i1)) return F(i1);
  for (std::int32_t i = i1 + 1; i <= i2; ++i) {
    if (x < X(i)) return F(i - 1) + (F(i) - F(i - 1)) / (X(i) - X(i - 1)) * (x - X(i - 1));
  }
  return F(i2);
}

float INTPXF(std::int32_t n0, std::int32_t i1, std::int32_t i2, std::span<const float> xv,
             std::span<const float> fv, float f) {
  check_table("INTPXF", n0, i1, i2, xv.size(), fv.size());
  auto X = [&](std::int32_t i) { return xv[usize(std::int64_t{i} - n0)]; };
  auto F = [&](std::int32_t i) { return fv[usize(std::int64_t{i} - n0)]; };
  // The direction comes from the two end values only; the interior is not checked.
  const bool falling = F(i1) > F(i2);
  if (falling ? f >= F(i1) : f <= F(i1)) return X(i1);
  for (std::int32_t i = i1 + 1; i <= i2; ++i) {
    // The interval holds F with its lower end; a flat interval never does,
    // so the step divided by is never zero.
    const bool inside = falling ? (F(i - 1) >= f && f > F(i)) : (F(i - 1) <= f && f < F(i));
    if (inside) return X(i - 1) + (X(i) - X(i - 1)) / (F(i) - F(i - 1)) * (f - F(i - 1));
  }
  return X(i2);
}

#endif

FLIB_NS_END
