#include "flib/geometry.h"

#include <cmath>
#include <cstddef>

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

// The thinning itself, on checked arguments. The kept list is built from left
// to right: a segment whose farthest inner point lies beyond TOL is split
// there and its left part examined first; a segment that needs no split
// hands its first point to the output. The right ends still pending are kept
// on a stack at the back of INTP: the output and the stack together never
// hold more than the kept points, so they fit into INTP's room for
// NEND - NBEG + 1 numbers, with no recursion and no allocation.
void thin(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, const float* xv, const float* yv, float tol,
          std::int32_t& npt, std::span<std::int32_t> intp) noexcept {
  npt = 0;
  const std::int64_t room = static_cast<std::int64_t>(nend) - nbeg + 1;
  if (room <= 1) return;
  // Point k stands at xv[k - n0], yv[k - n0].
  auto px = [xv, n0](std::int32_t k) noexcept { return xv[static_cast<std::ptrdiff_t>(k) - n0]; };
  auto py = [yv, n0](std::int32_t k) noexcept { return yv[static_cast<std::ptrdiff_t>(k) - n0]; };
  std::int32_t* out = intp.data();
  std::int64_t nout = 0;
  std::int64_t depth = 0;  // pending right ends stand at out[room - 1], out[room - 2], ...
  auto top = [&]() noexcept -> std::int32_t& { return out[room - depth]; };
  ++depth;
  top() = nend;
  std::int32_t a = nbeg;
  for (;;) {
    const std::int32_t b = top();
    if (b > a + 1) {
      const float xa = px(a), ya = py(a), xb = px(b), yb = py(b);
      // Farthest inner point; only distances above 0 count, the first of
      // equal ones wins.
      float dmax = 0.0f;
      std::int32_t kmax = a;
      for (std::int32_t k = a + 1; k < b; ++k) {
        const float d = DISTSEG(px(k), py(k), xa, ya, xb, yb);
        if (d > dmax) {
          dmax = d;
          kmax = k;
        }
      }
      if (kmax != a && dmax > tol) {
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
}

}  // namespace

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
  thin(n0, nbeg, nend, xv.data(), yv.data(), tol, npt, intp);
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
  thin(n0, nbeg, nend, xv.data(), yv.data(), tol, npt, intp);
}
#endif

FLIB_NS_END
