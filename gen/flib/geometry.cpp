#include "flib/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "flib/console.h"

FLIB_NS_BEGIN

PlanePoint PERPFOOT(float x1, float y1, float x2, float y2, float xp, float yp) noexcept {
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float q = dx * dx + dy * dy;
  if (q == 0.0f) return {x1, y1};
  const float d = dx * xp + dy * yp;
  const float e = dy * x1 - dx * y1;
  return {(dx * d + dy * e) / q, (dy * d - dx * e) / q};
}

PlanePoint NEARSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept {
  if (x1 == x2 && y1 == y2) return {x1, y1};
  const PlanePoint f = PERPFOOT(x1, y1, x2, y2, xp, yp);
  // Parameter of the foot along the segment, from the coordinate that varies.
  const float t = x1 != x2 ? (f.x - x1) / (x2 - x1) : (f.y - y1) / (y2 - y1);
  if (t < 0.0f) return {x1, y1};
  if (t > 1.0f) return {x2, y2};
  return f;
}

float DISTSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept {
  const PlanePoint n = NEARSEG(xp, yp, x1, y1, x2, y2);
  const float dx = xp - n.x;
  const float dy = yp - n.y;
  return std::sqrt(dx * dx + dy * dy);
}

namespace {

enum class Misuse { none, nbeg_before_n0, beyond_points, intp_too_small };

Misuse check(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, std::span<const float> xv,
             std::span<const float> yv, std::span<std::int32_t> intp) noexcept {
  if (nbeg < n0) return Misuse::nbeg_before_n0;
  const std::int64_t count = static_cast<std::int64_t>(nend) - nbeg + 1;
  if (count <= 1) return Misuse::none;
  const std::int64_t last = static_cast<std::int64_t>(nend) - n0;
  if (last >= static_cast<std::int64_t>(xv.size()) || last >= static_cast<std::int64_t>(yv.size()))
    return Misuse::beyond_points;
  if (count > static_cast<std::int64_t>(intp.size())) return Misuse::intp_too_small;
  return Misuse::none;
}

// The thinning, on checked arguments. The kept list is built from left to
// right: a segment whose farthest inner point lies beyond TOL is split there
// and its left part examined first; a segment that needs no split hands its
// first point to the output. The right ends still pending are kept on a
// stack at the back of INTP: the output and the stack together never hold
// more than the kept points, so they fit into INTP's room for
// NEND - NBEG + 1 numbers, with no recursion.
//
// Each segment scans its inner points: the work is their count, summed over
// the segments. A budget of work (negative: none) bounds it. Once the work
// has passed the budget, a segment of more than kChunk inner points is split
// at its middle point without a scan, and only shorter ones are scanned; the
// work then grows by at most kChunk for each point kept or segment closed,
// so it stays below budget + n + 2 kChunk n for n points. The result is then
// no longer the plain thinning's, but a segment is still only closed when
// its inner points lie within TOL. Returns false when that happened.
constexpr std::int64_t kChunk = 128;

bool thin(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, const float* xv, const float* yv, float tol,
          std::int32_t& npt, std::span<std::int32_t> intp, std::int64_t budget) noexcept {
  npt = 0;
  const std::int64_t room = static_cast<std::int64_t>(nend) - nbeg + 1;
  if (room <= 1) return true;
  // Point k stands at xv[k - n0], yv[k - n0].
  auto px = [xv, n0](std::int32_t k) noexcept { return xv[static_cast<std::ptrdiff_t>(k) - n0]; };
  auto py = [yv, n0](std::int32_t k) noexcept { return yv[static_cast<std::ptrdiff_t>(k) - n0]; };
  // Only distances above 0 count, and above TOL split: a point splits when
  // its distance exceeds thr. A TOL that is not a number splits nothing.
  const float thr = tol > 0.0f ? tol : 0.0f;
  const bool splits = !std::isnan(tol);
  std::int64_t work = 0;
  bool exact = true;
  std::int32_t* out = intp.data();
  std::int64_t nout = 0;
  std::int64_t depth = 0;  // pending right ends stand at out[room - 1], out[room - 2], ...
  auto top = [&]() noexcept -> std::int32_t& { return out[room - depth]; };
  ++depth;
  top() = nend;
  std::int32_t a = nbeg;
  for (;;) {
    const std::int32_t b = top();
    if (b > a + 1 && splits) {
      std::int32_t kmax = a;
      const std::int64_t inner = static_cast<std::int64_t>(b) - a - 1;
      if (budget >= 0 && work > budget && inner > kChunk) {
        // The budget is spent: a long segment is split at its middle.
        exact = false;
        kmax = static_cast<std::int32_t>(a + (inner + 1) / 2);
      } else {
        // Farthest inner point; the first of equal ones wins.
        const float xa = px(a), ya = py(a), xb = px(b), yb = py(b);
        float dmax = thr;
        for (std::int32_t k = a + 1; k < b; ++k) {
          const float d = DISTSEG(px(k), py(k), xa, ya, xb, yb);
          if (d > dmax) {
            dmax = d;
            kmax = k;
          }
        }
        work += inner;
      }
      if (kmax != a) {
        ++depth;
        top() = kmax;
        continue;
      }
    }
    out[nout++] = a;
    a = b;
    --depth;
    if (depth == 0) {
      out[nout++] = a;
      break;
    }
  }
  npt = static_cast<std::int32_t>(nout);
  if (npt == 2 && px(nbeg) == px(nend) && py(nbeg) == py(nend)) npt = 0;
  return exact;
}

// Work allowed to the thinning of a curve to be drawn, in multiples of
// n log2 n.
constexpr double kDrawWork = 10.0;

}  // namespace

DrawThinning thin_for_drawing(std::span<const float> xv, std::span<const float> yv, float tol,
                              std::span<std::int32_t> intp) noexcept {
  const std::size_t n = std::min(xv.size(), yv.size());
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) || intp.size() < n) return {};
  const double work = kDrawWork * static_cast<double>(n) * std::log2(static_cast<double>(n) + 2.0);
  DrawThinning r;
  r.exact = thin(1, 1, static_cast<std::int32_t>(n), xv.data(), yv.data(), tol, r.npt, intp,
                 static_cast<std::int64_t>(work));
  return r;
}

#if FLIB_LATE
std::int32_t DOUPEU(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, std::span<const float> xv,
                    std::span<const float> yv, float tol, std::int32_t& npt,
                    std::span<std::int32_t> intp) noexcept {
  switch (check(n0, nbeg, nend, xv, yv, intp)) {
    case Misuse::nbeg_before_n0: return DOUPEU_NBEG_BEFORE_N0;
    case Misuse::beyond_points: return DOUPEU_BEYOND_POINTS;
    case Misuse::intp_too_small: return DOUPEU_INTP_TOO_SMALL;
    case Misuse::none: break;
  }
  thin(n0, nbeg, nend, xv.data(), yv.data(), tol, npt, intp, -1);
  return DOUPEU_OK;
}
#else
void DOUPEU(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, std::span<const float> xv,
            std::span<const float> yv, float tol, std::int32_t& npt, std::span<std::int32_t> intp) {
  switch (check(n0, nbeg, nend, xv, yv, intp)) {
    case Misuse::nbeg_before_n0: fatal_stop("DOUPEU: nbeg < n0!");
    case Misuse::beyond_points: fatal_stop("DOUPEU: nend beyond the points!");
    case Misuse::intp_too_small: fatal_stop("DOUPEU: intp too small!");
    case Misuse::none: break;
  }
  thin(n0, nbeg, nend, xv.data(), yv.data(), tol, npt, intp, -1);
}
#endif

FLIB_NS_END
