#include "flib/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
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

  // Foot of the perpendicular on the line (on_segment false) or nearest point
  // of the segment; the first end when both are equal.
  PlanePoint point(float xp, float yp, bool on_segment) const noexcept {
    if (same_) return {x1_, y1_};
    if (!floats_hold(xp, yp)) return to_float(wide_point(xp, yp, on_segment));
    return on_segment ? float_nearest(xp, yp) : float_foot(xp, yp);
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
  static constexpr float kMaxCoord = 0x1p40f, kMinSquare = 0x1p-120f;
  static constexpr double kMinQ = 0x1p-118, kMinQM = 0x1p-120;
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
  bool by_x_, same_, floats_hold_ = false;  // t from x; both ends equal; within the floats' range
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

// The first of the points first..last (within a+1..b-1) farthest by DISTSEG
// from the segment a-b, if beyond thr; else a. They are measured first in
// floats, four at a time, to A + t AB with t the foot's rounded parameter
// held to 0..1, a point of the segment whatever t's rounding: with s the
// square measured, the exact distance is at most s^1/2 (1 + 2.1 u) + 8.6 u m
// + 2^-74 (m the point's and ends' largest coordinate magnitude) and DISTSEG
// at most segment_error(m) more, so that, as m <= M + the distance (M the
// ends'), DISTSEG cannot exceed d where s^1/2 <= (d - r M - f) / (1 + r),
// r = 84 u, f = 2^-70. With `exact`, DISTSEG decides among the points beyond
// that bound for the distance to beat; without, s decides among those beyond
// it for thr. A square not finite (from a point or end not finite, or
// products beyond the floats) lies beyond every bound.
std::int32_t farthest(const Polyline& p, std::int32_t a, std::int32_t b, std::int32_t first, std::int32_t last,
                      float thr, bool exact, std::int64_t& work) noexcept {
  work += last - first + 1;
  const Segment seg(p.x(a), p.y(a), p.x(b), p.y(b));
  const float ax = p.x(a), ay = p.y(a), vx = p.x(b) - ax, vy = p.y(b) - ay;
  const float vv = vx * vx + vy * vy, inv = vv > 0.0f ? 1.0f / vv : 0.0f;  // one point: measured to a
  const float ends = std::max({std::fabs(ax), std::fabs(ay), std::fabs(p.x(b)), std::fabs(p.y(b))});
  constexpr double r = (kSegmentRoundings + 12.0) * 0x1p-24, f = 0x1p-70;
  auto cut_below = [off = r * static_cast<double>(ends) + f](float d) noexcept {
    const double c = (static_cast<double>(d) - off) / (1.0 + r), c2 = c > 0.0 ? std::min(c * c, 0x1p127) : -1.0;
    const auto cf = static_cast<float>(c2);  // squares up to this cannot reach d (held within the floats)
    return static_cast<double>(cf) <= c2 ? cf : std::nextafter(cf, -1.0f);
  };
  using Quad = float __attribute__((vector_size(16)));  // four points at once
  auto four = [&p, last](const float* v, std::int32_t k) noexcept {  // points k..k+3, the last repeated
    auto at = [&](std::int32_t i) noexcept { return v[static_cast<std::ptrdiff_t>(std::min(i, last)) - p.n0]; };
    if (k + 3 > last) return Quad{at(k), at(k + 1), at(k + 2), at(k + 3)};
    Quad q;
    std::memcpy(&q, &v[static_cast<std::ptrdiff_t>(k) - p.n0], sizeof q);
    return q;
  };
  std::int32_t best = a;
  float dbest = thr, cut = cut_below(thr);
  for (std::int32_t k = first; k <= last; k += 4) {
    const Quad ux = four(p.xv, k) - ax, uy = four(p.yv, k) - ay;
    Quad t = (ux * vx + uy * vy) * inv;
    t = t > 0.0f ? t : 0.0f;
    t = t < 1.0f ? t : 1.0f;
    const Quad ex = ux - t * vx, ey = uy - t * vy, s = ex * ex + ey * ey;
    if (s[0] <= cut && s[1] <= cut && s[2] <= cut && s[3] <= cut) continue;
    for (std::int32_t i = k; i <= std::min(k + 3, last); ++i) {
      if (s[i - k] <= cut) continue;
      if (exact) {
        work += 2;
        const float d = seg.distance(p.x(i), p.y(i));
        if (!(d > dbest)) continue;
        dbest = d;
        cut = cut_below(d);
      } else if (!std::isnan(s[i - k])) {
        cut = s[i - k];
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
// DISTSEG. Past the budget (negative: none) segments are scanned in floats
// alone, and one of more than kChunk inner points is split within its middle
// half (at its farthest point, else that half's, else its middle): a point
// lies in at most log4/3(n) such segments, a level of which scans 1.5 n
// points, and shorter ones (split one point at a time at worst) scan it 64.5
// times. The work stays below budget + 3.7 n log2(n) + 68 n; segments close
// only with their inner points within TOL, but the result is not exact.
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
      std::int32_t k = farthest(p, a, b, a + 1, b - 1, thr, r.exact, r.work);
      const auto lo = static_cast<std::int32_t>(a + inner / 4), hi = static_cast<std::int32_t>(b - inner / 4);
      if (!r.exact && inner > kChunk && k != a && (k < lo || k > hi)) {
        const std::int32_t m = farthest(p, a, b, lo, hi, thr, false, r.work);
        k = m != a ? m : static_cast<std::int32_t>(a + (inner + 1) / 2);
      }
      if (k != a) {  // split at k, the left part first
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
  return Segment(x1, y1, x2, y2).point(xp, yp, false);
}

PlanePoint NEARSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept {
  return Segment(x1, y1, x2, y2).point(xp, yp, true);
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
