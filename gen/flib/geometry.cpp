#include "flib/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "flib/console.h"

FLIB_NS_BEGIN

namespace {

// A segment (or, for the foot, the line through its ends) and the distances
// of points to it: PERPFOOT, NEARSEG, DISTSEG and the thinning all measure
// through this one class. Within its range the foot is computed in floats as
// ever (geometry.h); its parameter t along the segment (below 0: the first
// end is nearest, above 1: the second) comes from the coordinate in which the
// segment runs farther (from x, a nearly vertical segment measured a point
// beyond its end to its line). The range: coordinates within 2^40,
// q >= 2^-118 and q m >= 2^-120 (products below the normal floats then lose
// less than u m / 6); a square below 2^-120 is summed in double. Beyond it
// (huge coordinates; tiny segments, q = 0 among them) the same geometry is
// computed in double and rounded once: t = (AP . AB) / |AB|^2, held to 0..1.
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
      const float ex = xp - n.x, ey = yp - n.y, s = ex * ex + ey * ey;
      if (s >= kMinSquare) return std::sqrt(s);
      return static_cast<float>(std::sqrt(dbl(ex) * dbl(ex) + dbl(ey) * dbl(ey)));
    }
    const Wide n = same_ ? Wide{dbl(x1_), dbl(y1_)} : wide_point(xp, yp, true);
    const double ex = dbl(xp) - n.x, ey = dbl(yp) - n.y;
    return static_cast<float>(std::sqrt(ex * ex + ey * ey));
  }

 private:
  static constexpr float kMaxCoord = 0x1p40f;
  static constexpr double kMinQ = 0x1p-118;
  static constexpr double kMinQM = 0x1p-120;
  static constexpr float kMinSquare = 0x1p-120f;

  struct Wide { double x, y; };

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
    const double vx = dbl(x2_) - dbl(x1_), vy = dbl(y2_) - dbl(y1_);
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

// The points of a polyline: point k at xv[k - n0], yv[k - n0].
struct Polyline {
  const float *xv, *yv;
  std::int32_t n0;
  float x(std::int32_t k) const noexcept { return xv[static_cast<std::ptrdiff_t>(k) - n0]; }
  float y(std::int32_t k) const noexcept { return yv[static_cast<std::ptrdiff_t>(k) - n0]; }
};

// The first of the points a+1..b-1 at the greatest DISTSEG distance from the
// segment a-b, if that exceeds thr; else a. Each point is measured first in
// double: that D lies within segment_error(m) + 2^-45 m of DISTSEG, m <= M + D
// the point's and the ends' largest coordinate magnitude (M the ends'), so
// DISTSEG cannot exceed d where D <= (d - r M - f) / (1 + r). With `exact`,
// DISTSEG decides among the points beyond that bound for the distance to
// beat; without, D decides among those beyond it for thr. A point or end not
// finite has no D: DISTSEG decides, or it is kept.
std::int32_t farthest(const Polyline& p, std::int32_t a, std::int32_t b, float thr, bool exact,
                      std::int64_t& work) noexcept {
  const Segment seg(p.x(a), p.y(a), p.x(b), p.y(b));
  const double ax = static_cast<double>(p.x(a)), ay = static_cast<double>(p.y(a));
  const double vx = static_cast<double>(p.x(b)) - ax, vy = static_cast<double>(p.y(b)) - ay;
  const double vv = vx * vx + vy * vy, inv = vv > 0.0 ? 1.0 / vv : 0.0;  // one point: measured to a
  const float ends = std::max({std::fabs(p.x(a)), std::fabs(p.y(a)), std::fabs(p.x(b)), std::fabs(p.y(b))});
  constexpr double r = kSegmentRoundings * 0x1p-24 + 0x1p-38, f = kSegmentFloor;
  auto cut_below = [off = r * static_cast<double>(ends) + f](float d) noexcept {
    const double c = (static_cast<double>(d) - off) / (1.0 + r);
    return c > 0.0 ? c * c : -1.0;  // squares of D up to this cannot reach d
  };
  std::int32_t best = a;
  float dbest = thr;
  double cut = cut_below(thr);
  using Pair = double __attribute__((vector_size(16)));  // two points at once
  auto two = [](float u, float v) noexcept { return Pair{static_cast<double>(u), static_cast<double>(v)}; };
  for (std::int32_t k = a + 1; k < b; k += 2) {
    const std::int32_t j = std::min(k, b - 2);  // an odd last point goes with the one before
    const Pair ux = two(p.x(j), p.x(j + 1)) - ax, uy = two(p.y(j), p.y(j + 1)) - ay;
    Pair t = (ux * vx + uy * vy) * inv;
    t = t > 0.0 ? t : 0.0;
    t = t < 1.0 ? t : 1.0;
    const Pair ex = ux - t * vx, ey = uy - t * vy, s = ex * ex + ey * ey;
    if (s[0] <= cut && s[1] <= cut) continue;
    for (std::int32_t i = k; i <= j + 1; ++i) {
      if (s[i - j] <= cut) continue;
      if (exact) {
        work += 2;
        const float d = seg.distance(p.x(i), p.y(i));
        if (!(d > dbest)) continue;
        dbest = d;
        cut = cut_below(d);
      } else if (!std::isnan(s[i - j])) {
        cut = s[i - j];
      }
      best = i;
    }
  }
  return best;
}

// The thinning, on checked arguments. The kept list is built from left to
// right: a segment whose farthest inner point lies beyond TOL is split there
// and its left part examined first; a segment that needs no split hands its
// first point to the output. The right ends still pending are kept on a
// stack at the back of INTP: the output and the stack together never hold
// more than the kept points, so they fit into INTP's room for
// NEND - NBEG + 1 numbers, with no recursion.
//
// The work counts the inner points scanned, and 2 more for each measured by
// DISTSEG. Past the budget (negative: none), a segment of more than kChunk
// inner points is split at its middle unscanned, shorter ones are scanned in
// double alone (split one point at a time at worst): the work stays below
// budget + (kChunk / 2 + 4) n, segments still close only with their inner
// points within TOL, but the result is not the plain thinning's (not exact).
constexpr std::int64_t kChunk = 128;

DrawThinning thin(const Polyline& p, std::int32_t nbeg, std::int32_t nend, float tol, std::span<std::int32_t> intp,
                  std::int64_t budget) noexcept {
  DrawThinning r;
  const std::int64_t room = static_cast<std::int64_t>(nend) - nbeg + 1;
  if (room <= 1) return r;
  // Only distances above 0 count, and above TOL split: a point splits when
  // its distance exceeds thr. A TOL that is not a number splits nothing.
  const float thr = tol > 0.0f ? tol : 0.0f;
  const bool splits = !std::isnan(tol);
  std::int32_t* out = intp.data();
  std::int64_t nout = 0, depth = 1;  // pending right ends stand at out[room - 1], out[room - 2], ...
  auto top = [&]() noexcept -> std::int32_t& { return out[room - depth]; };
  top() = nend;
  std::int32_t a = nbeg;
  for (;;) {
    const std::int32_t b = top();
    if (b > a + 1 && splits) {
      const std::int64_t inner = static_cast<std::int64_t>(b) - a - 1;
      r.exact = r.exact && (budget < 0 || r.work <= budget);
      const bool halve = !r.exact && inner > kChunk;
      r.work += halve ? 0 : inner;
      const std::int32_t k =
          halve ? static_cast<std::int32_t>(a + (inner + 1) / 2) : farthest(p, a, b, thr, r.exact, r.work);
      if (k != a) {
        ++depth;
        top() = k;
        continue;
      }
    }
    out[nout++] = a;
    a = b;
    if (--depth == 0) break;
  }
  out[nout++] = a;
  r.npt = static_cast<std::int32_t>(nout);
  if (r.npt == 2 && p.x(nbeg) == p.x(nend) && p.y(nbeg) == p.y(nend)) r.npt = 0;
  return r;
}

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

DrawThinning thin_for_drawing(std::span<const float> xv, std::span<const float> yv, float tol,
                              std::span<std::int32_t> intp) noexcept {
  const std::size_t n = std::min(xv.size(), yv.size());
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) || intp.size() < n) return {};
  const double work = 4.0 * static_cast<double>(n) * std::log2(static_cast<double>(n) + 2.0);  // the budget
  return thin({xv.data(), yv.data(), 1}, 1, static_cast<std::int32_t>(n), tol, intp, static_cast<std::int64_t>(work));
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
  npt = thin({xv.data(), yv.data(), n0}, nbeg, nend, tol, intp, -1).npt;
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
  npt = thin({xv.data(), yv.data(), n0}, nbeg, nend, tol, intp, -1).npt;
}
#endif

FLIB_NS_END
