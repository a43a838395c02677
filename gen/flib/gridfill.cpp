#include "flib/gridfill.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

FLIB_NS_BEGIN

namespace {

// The diagonal weight, bit for bit: 1/sqrt(2) written with eight digits and
// read in each precision (IEEE single 3F3504F3, double 3FE6A09E6CFE779B).
constexpr float kDiagF = 0x1.6a09e6p-1f;
constexpr double kDiagD = 0x1.6a09e6cfe779bp-1;

// Neighbours in their fixed order: row offset, column offset, diagonal?
constexpr int kIv[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int kJv[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
constexpr bool kDiagonal[8] = {true, false, true, false, true, false, true, false};

template <class T>
constexpr T diag() noexcept {
  if constexpr (sizeof(T) == sizeof(float))
    return kDiagF;
  else
    return kDiagD;
}

struct Shape {
  std::int64_t ni = 0, nj = 0;
  std::size_t cells = 0;
};

// The grid's shape, or cells = 0 when the bounds are reversed or the span
// does not hold the whole grid.
Shape shape(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::size_t size) noexcept {
  Shape s;
  if (i2 < i1 || j2 < j1) return s;
  const std::int64_t ni = static_cast<std::int64_t>(i2) - i1 + 1;
  const std::int64_t nj = static_cast<std::int64_t>(j2) - j1 + 1;
  // Cell count in 64 bits, tested against the span without overflowing.
  const std::uint64_t ui = static_cast<std::uint64_t>(ni), uj = static_cast<std::uint64_t>(nj);
  if (ui > size || uj > size / ui) return s;
  const std::uint64_t cells = ui * uj;
  s.ni = ni;
  s.nj = nj;
  s.cells = static_cast<std::size_t>(cells);
  return s;
}

// Weighted sum and weight total of the valid neighbours of cell (i, j)
// (0-based), in the stencil's order.
template <class T>
inline void neighbours(const Shape& g, const T* v, const unsigned char* valid, std::int64_t i, std::int64_t j,
                       T& s, T& w) noexcept {
  s = T(0);
  w = T(0);
  for (int k = 0; k < 8; ++k) {
    const std::int64_t ii = i + kIv[k], jj = j + kJv[k];
    if (ii < 0 || ii >= g.ni || jj < 0 || jj >= g.nj) continue;
    const std::int64_t at = ii + jj * g.ni;
    if (!valid[at]) continue;
    const T wk = kDiagonal[k] ? diag<T>() : T(1);
    s = s + wk * v[at];
    w = w + wk;
  }
}

template <class T>
void fill_gaps(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<T> f,
               T xmiss) noexcept {
  const Shape g = shape(i1, i2, j1, j2, f.size());
  if (g.cells == 0) return;
  std::unique_ptr<unsigned char[]> valid(new (std::nothrow) unsigned char[g.cells]);
  if (!valid) return;
  T* v = f.data();
  unsigned char* ok = valid.get();
  for (std::size_t c = 0; c < g.cells; ++c) ok[c] = xmiss < v[c];
  for (std::int64_t j = 0; j < g.nj; ++j) {
    for (std::int64_t i = 0; i < g.ni; ++i) {
      const std::int64_t at = i + j * g.ni;
      if (ok[at]) continue;
      T s, w;
      // Valid cells are never changed by the pass: reading them from the
      // grid itself is reading the grid as it was.
      neighbours(g, v, ok, i, j, s, w);
      if (w > T(0)) v[at] = s / w;
    }
  }
}

}  // namespace

void FILLGAPR(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<float> f,
              float xmiss) noexcept {
  fill_gaps(i1, i2, j1, j2, f, xmiss);
}

void FILLGAPD(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<double> f,
              double xmiss) noexcept {
  fill_gaps(i1, i2, j1, j2, f, xmiss);
}

void SMOOTHGD(std::int32_t i1, std::int32_t i2, std::int32_t j1, std::int32_t j2, std::span<double> f, double w,
              double xmiss) noexcept {
  if (w >= 1.0) return;
  const Shape g = shape(i1, i2, j1, j2, f.size());
  if (g.cells == 0) return;
  std::unique_ptr<unsigned char[]> take(new (std::nothrow) unsigned char[g.cells]);
  std::unique_ptr<double[]> fori(new (std::nothrow) double[g.cells]);
  if (!take || !fori) return;
  double* v = f.data();
  unsigned char* tk = take.get();
  double* orig = fori.get();
  for (std::size_t c = 0; c < g.cells; ++c) {
    tk[c] = xmiss < v[c];
    orig[c] = v[c];
  }
  for (std::int64_t j = 0; j < g.nj; ++j) {
    for (std::int64_t i = 0; i < g.ni; ++i) {
      const std::int64_t at = i + j * g.ni;
      if (!tk[at]) continue;
      double s, wsum;
      neighbours(g, orig, tk, i, j, s, wsum);
      if (wsum > 0.0) v[at] = w * orig[at] + (1.0 - w) * s / wsum;
    }
  }
}

FLIB_NS_END
