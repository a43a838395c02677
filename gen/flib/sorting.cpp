#include "flib/sorting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "flib/console.h"

FLIB_NS_BEGIN

namespace {

using Pos = std::ptrdiff_t;

// Ascending order with NaN after every number and NaNs equal to each other:
// a strict weak order, so the scans below always meet their sentinels.
template <class T>
inline bool less(T x, T y) noexcept {
  if constexpr (std::is_floating_point_v<T>) {
    return x < y || (std::isnan(y) && !std::isnan(x));
  } else {
    return x < y;
  }
}

// Count cut to the storage the spans really have.
inline Pos clip(std::int32_t n, std::size_t size) noexcept {
  if (n <= 0) return 0;
  return static_cast<Pos>(std::min(static_cast<std::size_t>(n), size));
}

// The range stack: two entries per pending range. Since the smaller part is
// always worked on first, each pending range is at least twice as large as
// the next one, so 32 ranges need more than 2^32 elements; the stop is a
// guard that no 32-bit count can reach.
constexpr int kStackEntries = 64;

// Median-of-three quicksort over an index vector, ranges below eight
// elements by straight insertion. Positions inside the routine are 0-based;
// the index values are the caller's 1-based positions.
template <class T>
void index_sort(std::int32_t n, const T* arr, std::span<std::int32_t> indx, std::string_view stop) {
  const Pos m = clip(n, indx.size());
  if (m <= 0) return;
  std::int32_t* ix = indx.data();
  auto key = [arr, ix](Pos p) noexcept { return arr[ix[p] - 1]; };
  for (Pos j = 0; j < m; ++j) ix[j] = static_cast<std::int32_t>(j + 1);

  Pos stack[kStackEntries];
  int d = 0;
  Pos l = 0, r = m - 1;
  for (;;) {
    if (r - l < 7) {
      // Straight insertion. The entries left of the range are never greater
      // than any entry in it, so bounding the scan by l is the same as
      // bounding it by the first position.
      for (Pos j = l + 1; j <= r; ++j) {
        const std::int32_t t = ix[j];
        const T a = arr[t - 1];
        Pos i = j - 1;
        while (i >= l && less(a, key(i))) {
          ix[i + 1] = ix[i];
          --i;
        }
        ix[i + 1] = t;
      }
      if (d == 0) return;
      r = stack[d - 1];
      l = stack[d - 2];
      d -= 2;
      continue;
    }
    // Median of three: the smallest goes to l+1, the median (pivot) to l, the
    // largest to r; they bound the two scans.
    const Pos k = l + (r - l) / 2;
    std::swap(ix[k], ix[l + 1]);
    if (less(key(r), key(l + 1))) std::swap(ix[l + 1], ix[r]);
    if (less(key(r), key(l))) std::swap(ix[l], ix[r]);
    if (less(key(l), key(l + 1))) std::swap(ix[l], ix[l + 1]);
    Pos i = l + 1, j = r;
    const std::int32_t t = ix[l];
    const T a = arr[t - 1];
    for (;;) {
      do ++i;
      while (less(key(i), a));
      do --j;
      while (less(a, key(j)));
      if (j < i) break;
      std::swap(ix[i], ix[j]);
    }
    ix[l] = ix[j];
    ix[j] = t;
    d += 2;
    if (d > kStackEntries) fatal_stop(stop);
    // Stack the larger part, go on with the smaller one (the left on a tie).
    if (r - i + 1 < j - l) {
      stack[d - 1] = j - 1;
      stack[d - 2] = l;
      l = i;
    } else {
      stack[d - 1] = r;
      stack[d - 2] = i;
      r = j - 1;
    }
  }
}

// Heapsort of a(1..n) with up to two companions (null when absent) that take
// every move of a.
template <class T>
void heap_sort(std::int32_t n, std::span<T> ra, std::span<T> rb, std::span<T> rc) noexcept {
  std::size_t size = ra.size();
  if (!rb.empty()) size = std::min(size, rb.size());
  if (!rc.empty()) size = std::min(size, rc.size());
  const Pos m = clip(n, size);
  if (m < 2) return;
  // 1-based element k is a[k - 1].
  T* a = ra.data();
  T* b = rb.empty() ? nullptr : rb.data();
  T* c = rc.empty() ? nullptr : rc.data();
  auto move = [a, b, c](Pos to, Pos from) noexcept {
    a[to - 1] = a[from - 1];
    if (b) b[to - 1] = b[from - 1];
    if (c) c[to - 1] = c[from - 1];
  };
  Pos l = m / 2 + 1, r = m;
  for (;;) {
    T t, tb{}, tc{};
    if (l > 1) {
      --l;
      t = a[l - 1];
      if (b) tb = b[l - 1];
      if (c) tc = c[l - 1];
    } else {
      t = a[r - 1];
      if (b) tb = b[r - 1];
      if (c) tc = c[r - 1];
      move(r, 1);
      if (--r == 1) {
        a[0] = t;
        if (b) b[0] = tb;
        if (c) c[0] = tc;
        return;
      }
    }
    Pos i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && less(a[j - 1], a[j])) ++j;
      if (!less(t, a[j - 1])) break;
      move(i, j);
      i = j;
      j *= 2;
    }
    a[i - 1] = t;
    if (b) b[i - 1] = tb;
    if (c) c[i - 1] = tc;
  }
}

void indexi_impl(std::int32_t n, const std::int32_t* iar, std::size_t size, std::span<std::int32_t> indx) {
  index_sort(static_cast<std::int32_t>(clip(n, size)), iar, indx, "INDEXI: nstack too small!");
}

}  // namespace

void INDEXD(std::int32_t n, std::span<const double> arr, std::span<std::int32_t> indx) {
  index_sort(static_cast<std::int32_t>(clip(n, arr.size())), arr.data(), indx, "INDEXD: nstack too small!");
}

void INDEXR(std::int32_t n, std::span<const float> arr, std::span<std::int32_t> indx) {
  index_sort(static_cast<std::int32_t>(clip(n, arr.size())), arr.data(), indx, "INDEXR: nstack too small!");
}

void INDEXI(std::int32_t n, std::span<const std::int32_t> iar, std::span<std::int32_t> indx) {
  indexi_impl(n, iar.data(), iar.size(), indx);
}

void INDEXC(std::int32_t nc, std::int32_t n, CharVec cvec, std::span<std::int32_t> indx) {
  const Pos m = clip(n, std::min(cvec.size(), indx.size()));
  if (m <= 0) return;
  // Field length: the fixed length of the fields, or the longest string of a
  // list (shorter strings read as blank-padded).
  std::size_t len = 0;
  for (Pos i = 0; i < m; ++i) len = std::max(len, cvec[static_cast<std::size_t>(i)].size());
  const std::size_t mc = nc <= 0 ? 0 : std::min(static_cast<std::size_t>(nc), len);
  std::vector<std::int32_t> keys(static_cast<std::size_t>(m));
  for (Pos i = 0; i < m; ++i) {
    const std::string_view f = cvec[static_cast<std::size_t>(i)];
    auto code = [&f](std::size_t l) noexcept -> std::uint32_t {
      return l < f.size() ? static_cast<unsigned char>(f[l]) : static_cast<unsigned char>(' ');
    };
    // Shifting in wraps in unsigned arithmetic; the key is its two's
    // complement reading.
    std::uint32_t k = code(0);
    for (std::size_t l = 1; l < mc; ++l) k = k * 256u + code(l);
    keys[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(k);
  }
  indexi_impl(static_cast<std::int32_t>(m), keys.data(), keys.size(), indx);
}

void INVPERM(std::int32_t n, std::span<const std::int32_t> indx, std::span<std::int32_t> irank) noexcept {
  const Pos m = clip(n, indx.size());
  for (Pos i = 0; i < m; ++i) {
    const std::int32_t p = indx[static_cast<std::size_t>(i)];
    if (p >= 1 && p <= m && static_cast<std::size_t>(p) <= irank.size())
      irank[static_cast<std::size_t>(p - 1)] = static_cast<std::int32_t>(i + 1);
  }
}

void HPSORTD(std::int32_t n, std::span<double> ra, std::span<double> rb, std::span<double> rc) noexcept {
  heap_sort(n, ra, rb, rc);
}

void HPSORTR(std::int32_t n, std::span<float> ra, std::span<float> rb, std::span<float> rc) noexcept {
  heap_sort(n, ra, rb, rc);
}

void HPSORTI(std::int32_t n, std::span<std::int32_t> ia, std::span<std::int32_t> ib,
             std::span<std::int32_t> ic) noexcept {
  heap_sort(n, ia, ib, ic);
}

std::int32_t BINPOS(float x, std::int32_t n, std::span<const float> vlim) noexcept {
  const Pos m = clip(n, vlim.size());
  if (m <= 0) return 0;
  const bool ascending = vlim[0] < vlim[static_cast<std::size_t>(m - 1)];
  Pos lo = 0, hi = m + 1;
  while (hi - lo > 1) {
    const Pos mid = lo + (hi - lo) / 2;
    if (ascending == (vlim[static_cast<std::size_t>(mid - 1)] <= x))
      lo = mid;
    else
      hi = mid;
  }
  return static_cast<std::int32_t>(lo);
}

FLIB_NS_END
