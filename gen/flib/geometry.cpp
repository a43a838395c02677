#include "flib/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "flib/console.h"

FLIB_NS_BEGIN

namespace {

// A segment (or, for the foot, the line through its ends) and the distances
// of points to it. PERPFOOT, NEARSEG, DISTSEG and the thinning all measure
// through this one class.
//
// Within its range the foot is computed in floats as ever: d = dx xp + dy yp,
// e = dy x1 - dx y1, foot ((dx d + dy e) / q, (dy d - dx e) / q) with
// q = dx^2 + dy^2. It lies within a few dozen roundings of m of the exact
// foot, m the largest coordinate magnitude in play (u m, u = 2^-24). Its
// parameter t along the segment (below 0: the first end is nearest, above 1:
// the second) is taken from the coordinate in which the segment runs
// farther: that coordinate spans at least |AB| / sqrt(2), so the foot's
// rounding moves t by a few dozen u m / |AB| at most, and where it tips t
// past 0 or 1, the end and the foot lie as close together as the foot's
// rounding. (Taken from x on a nearly vertical segment, t erred by some
// u m / |dx|: a point beyond an end, off the page's scale of roundings, was
// measured to the line instead of to the end.)
//
// The range: every coordinate finite and within 2^40 (the largest product,
// dx d, stays below 8 m^3 <= 2^123, far from overflow), q >= 2^-118 and
// q m >= 2^-120 (the products that fall below the normal floats then lose at
// most (8 m + 3) 2^-149 / q < u m / 6). A distance whose square falls below
// 2^-120 is taken from its two coordinate differences in double. Outside
// that range (huge coordinates, whose squares overflow; tiny segments, whose
// products fall below the normal floats, q = 0 among them) the same geometry
// is computed in double, whose range holds every product of floats:
// t = (AP . AB) / |AB|^2, the nearest point A + t AB with t held to 0..1,
// each result rounded once to float.
class Segment {
 public:
  Segment(float x1, float y1, float x2, float y2) noexcept
      : x1_(x1), y1_(y1), x2_(x2), y2_(y2), dx_(x2 - x1), dy_(y2 - y1), q_(dx_ * dx_ + dy_ * dy_),
        e_(dy_ * x1 - dx_ * y1), by_x_(std::fabs(dx_) >= std::fabs(dy_)), same_(x1 == x2 && y1 == y2) {
    const float m = std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)});
    floats_hold_ = m <= kMaxCoord && (same_ || (dbl(q_) >= kMinQ && dbl(q_) * dbl(m) >= kMinQM));
  }

  // Foot of the perpendicular on the line; the first end when both are equal.
  PlanePoint foot(float xp, float yp) const noexcept {
    if (same_) return {x1_, y1_};
    if (floats_hold(xp, yp)) return float_foot(xp, yp);
    return to_float(wide_point(xp, yp, false));
  }

  // Nearest point of the segment; the first end when both are equal.
  PlanePoint nearest(float xp, float yp) const noexcept {
    if (same_) return {x1_, y1_};
    if (floats_hold(xp, yp)) return float_nearest(xp, yp);
    return to_float(wide_point(xp, yp, true));
  }

  // Distance to the nearest point of the segment.
  float distance(float xp, float yp) const noexcept {
    if (floats_hold(xp, yp)) {
      const PlanePoint n = same_ ? PlanePoint{x1_, y1_} : float_nearest(xp, yp);
      const float ex = xp - n.x;
      const float ey = yp - n.y;
      const float s = ex * ex + ey * ey;
      if (s >= kMinSquare) return std::sqrt(s);
      return static_cast<float>(std::sqrt(dbl(ex) * dbl(ex) + dbl(ey) * dbl(ey)));
    }
    const Wide n = same_ ? Wide{dbl(x1_), dbl(y1_)} : wide_point(xp, yp, true);
    const double ex = dbl(xp) - n.x;
    const double ey = dbl(yp) - n.y;
    return static_cast<float>(std::sqrt(ex * ex + ey * ey));
  }

 private:
  static constexpr float kMaxCoord = 0x1p40f;
  static constexpr double kMinQ = 0x1p-118;
  static constexpr double kMinQM = 0x1p-120;
  static constexpr float kMinSquare = 0x1p-120f;

  struct Wide {
    double x, y;
  };

  static constexpr double dbl(float v) noexcept { return static_cast<double>(v); }
  static PlanePoint to_float(const Wide& w) noexcept { return {static_cast<float>(w.x), static_cast<float>(w.y)}; }

  bool floats_hold(float xp, float yp) const noexcept {
    return floats_hold_ && std::fabs(xp) <= kMaxCoord && std::fabs(yp) <= kMaxCoord;
  }

  PlanePoint float_foot(float xp, float yp) const noexcept {
    const float d = dx_ * xp + dy_ * yp;
    return {(dx_ * d + dy_ * e_) / q_, (dy_ * d - dx_ * e_) / q_};
  }

  PlanePoint float_nearest(float xp, float yp) const noexcept {
    const PlanePoint f = float_foot(xp, yp);
    const float t = by_x_ ? (f.x - x1_) / dx_ : (f.y - y1_) / dy_;
    if (t < 0.0f) return {x1_, y1_};
    if (t > 1.0f) return {x2_, y2_};
    return f;
  }

  // The foot (on_segment false) or the nearest point, in double.
  Wide wide_point(float xp, float yp, bool on_segment) const noexcept {
    const double vx = dbl(x2_) - dbl(x1_);
    const double vy = dbl(y2_) - dbl(y1_);
    const double t = ((dbl(xp) - dbl(x1_)) * vx + (dbl(yp) - dbl(y1_)) * vy) / (vx * vx + vy * vy);
    if (on_segment && t < 0.0) return {dbl(x1_), dbl(y1_)};
    if (on_segment && t > 1.0) return {dbl(x2_), dbl(y2_)};
    return {dbl(x1_) + t * vx, dbl(y1_) + t * vy};
  }

  float x1_, y1_, x2_, y2_;
  float dx_, dy_, q_, e_;
  bool by_x_;  // t from x
  bool same_;  // both ends equal
  bool floats_hold_ = false;
};

}  // namespace

PlanePoint PERPFOOT(float x1, float y1, float x2, float y2, float xp, float yp) noexcept {
  return Segment(x1, y1, x2, y2).foot(xp, yp);
}

PlanePoint NEARSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept {
  return Segment(x1, y1, x2, y2).nearest(xp, yp);
}

float DISTSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept {
  return Segment(x1, y1, x2, y2).distance(xp, yp);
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
        const Segment seg(px(a), py(a), px(b), py(b));
        float dmax = thr;
        for (std::int32_t k = a + 1; k < b; ++k) {
          const float d = seg.distance(px(k), py(k));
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
