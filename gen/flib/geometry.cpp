#include "flib/geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <new>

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

// ---- Finding the farthest point of a stretch ------------------------------
//
// The thinning asks, for a segment a-b, for the first of the points between
// a and b whose distance (DISTSEG, as computed in floats) is the greatest,
// provided that distance exceeds a threshold. Scanning the stretch each time
// costs its length per split; series that alternate or take few values are
// split one point at a time and cost the square of their length. The search
// below answers the same question from bounding boxes of blocks of points,
// built once per call in a binary tree: first the greatest distance, opening
// the boxes of the largest bounds first until no box can hold a greater one;
// then, from left to right, the first point that reaches it. Boxes are
// passed over only on bounds, and the distances of the points themselves are
// those DISTSEG gives, so the point found is the one a plain scan finds.
//
// The bounds hold for the float results, not only for the exact distances.
// The exact distance to a segment is a convex function of the point, so over
// a box it is greatest at a corner (computed in double, with 2^-40 m for its
// own rounding, m the largest coordinate magnitude in play). The float
// DISTSEG differs from the exact distance D as follows (u = 2^-24, no
// overflow, coordinates within 2^40, q = dx^2 + dy^2 >= 2^-96 in floats):
//  - the foot of the perpendicular in floats lies within 31 u m of the exact
//    foot (the rounding of d, e, the numerators and q gives 19.5 u m a
//    coordinate, the rounded direction 2.9 u m); products below the float
//    range add at most eta = (8 m + 3) 2^-149 / q;
//  - t decides between the foot and the ends; where the float decision
//    differs from the exact one, the chosen end lies within
//    (31 u m + eta) |AB| / |c| + 2 u |AB| of the exact nearest point, c the
//    coordinate difference t is computed from;
//  - the last difference, squares, sum and root multiply by at most
//    (1 + u)^3 and add 2^-74 at the bottom of the float range.
// So DISTSEG <= (D + R (31 u m + eta) + 2 u |AB|) (1 + 3.01 u) + 2^-74, with
// R = |AB| / |c| >= 1; the bound takes each term twice. With q = 0 in floats
// DISTSEG measures to the first end. Segments with 0 < q < 2^-96, and calls
// with coordinates beyond 2^40 or not finite, keep the plain scan.
//
// A segment parallel to an axis brings exact ties: the points of a level lie
// at one float distance, the first is split off, and the next segment along
// the level has the same ties, which a bound with an allowance cannot tell
// from a win. There a sharper bound holds. With y1 = y2 the float foot of a
// point is (XF, Y*), Y* PERPFOOT's y for every point, and |XF - xp| <=
// 4.01 u |xp| + 2^-147 max(1, 1/q). Where that keeps XF within the segment,
// t lies in 0..1 and DISTSEG is sqrt(ex^2 + ey^2) in floats, ey = yp - Y*,
// ex = xp - XF. Rounding is monotonic, so with w >= ex^2 for every point of
// a box and s the larger ey^2 of its lowest and highest y, sqrt(w + s) in
// floats bounds DISTSEG over the box; where w is below half a unit of s, the
// sum rounds to s and the bound is the distance of the level, exactly. The
// same holds with the axes swapped for x1 = x2.
namespace farthest {

constexpr double kU = 0x1p-24;
constexpr double kMaxCoord = 0x1p40;
constexpr float kMinQ = 0x1p-96f;
// Points a leaf of the tree covers, and the longest stretch scanned plainly.
constexpr std::int64_t kLeaf = 16;
constexpr std::int64_t kPlain = 64;
// Calls with fewer points keep the plain scan and allocate nothing.
constexpr std::int64_t kMinPoints = 128;
// Boxes the search by bounds keeps pending.
constexpr std::size_t kPending = 64;

struct Box {
  float xl, xh, yl, yh;
};

constexpr double dbl(float v) noexcept { return static_cast<double>(v); }

// Greatest exact distance from the corners of a box to the segment from
// (xa, ya) along (vx, vy), inv_vv = 1 / (vx^2 + vy^2); inv_vv = 0 measures to
// (xa, ya).
double corner_distance(const Box& bx, double xa, double ya, double vx, double vy, double inv_vv) noexcept {
  double d2 = 0.0;
  const double xs[2] = {dbl(bx.xl) - xa, dbl(bx.xh) - xa};
  const double ys[2] = {dbl(bx.yl) - ya, dbl(bx.yh) - ya};
  for (const double px : xs) {
    for (const double py : ys) {
      double t = (px * vx + py * vy) * inv_vv;
      t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
      const double ex = px - t * vx, ey = py - t * vy;
      d2 = std::max(d2, ex * ex + ey * ey);
    }
  }
  return std::sqrt(d2);
}

class Search {
 public:
  // Points first..last of the polyline (numbers), at px, py.
  Search(std::int32_t first, std::int32_t last, const float* px, const float* py) noexcept
      : first_(first), n_(static_cast<std::int64_t>(last) - first + 1), px_(px), py_(py) {}

  // Builds the boxes; false when the plain scan has to do (few points,
  // coordinates out of range, no memory).
  bool build() noexcept {
    if (n_ < kMinPoints) return false;
    for (std::int64_t i = 0; i < n_; ++i) {
      if (!(std::fabs(dbl(px_[i])) <= kMaxCoord && std::fabs(dbl(py_[i])) <= kMaxCoord)) return false;
    }
    const std::int64_t nblock = (n_ + kLeaf - 1) / kLeaf;
    leaves_ = 1;
    levels_ = 1;
    while (leaves_ < nblock) {
      leaves_ *= 2;
      ++levels_;
    }
    boxes_.reset(new (std::nothrow) Box[static_cast<std::size_t>(2 * leaves_)]);
    if (!boxes_) return false;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (std::int64_t j = 0; j < leaves_; ++j) {
      Box bx{kInf, -kInf, kInf, -kInf};
      const std::int64_t end = std::min(n_, (j + 1) * kLeaf);
      for (std::int64_t i = j * kLeaf; i < end; ++i) {
        bx.xl = std::min(bx.xl, px_[i]);
        bx.xh = std::max(bx.xh, px_[i]);
        bx.yl = std::min(bx.yl, py_[i]);
        bx.yh = std::max(bx.yh, py_[i]);
      }
      boxes_[static_cast<std::size_t>(leaves_ + j)] = bx;
    }
    for (std::int64_t v = leaves_ - 1; v >= 1; --v) {
      const Box& l = boxes_[static_cast<std::size_t>(2 * v)];
      const Box& r = boxes_[static_cast<std::size_t>(2 * v + 1)];
      boxes_[static_cast<std::size_t>(v)] = {std::min(l.xl, r.xl), std::max(l.xh, r.xh), std::min(l.yl, r.yl),
                                             std::max(l.yh, r.yh)};
    }
    return true;
  }

  // Distances and bounds computed so far.
  std::int64_t work() const noexcept { return work_; }

  // The decision on the segment a-b with little work, once the work limit
  // is spent: both steps of find, each for a few levels' work. When they
  // end, find's answer. When they do not (many points about equally far),
  // the middle point of a long segment, and for a short one a with `whole`
  // set: every point is kept.
  std::int32_t decide(std::int32_t a, std::int32_t b, float thr, bool long_segment, bool& whole) noexcept {
    whole = false;
    const std::int32_t middle = static_cast<std::int32_t>(a + (static_cast<std::int64_t>(b) - a) / 2);
    begin(a, b, thr);
    if (prepare()) {
      const std::int64_t allowed = 4 * levels_ + 2 * kLeaf;
      const Reach r = greatest(thr, allowed);
      if (r.complete && r.at < 0) return a;
      if (r.complete) {
        // The first point before the one found that reaches its distance.
        q_.thr = std::nextafter(r.d, -std::numeric_limits<float>::infinity());
        q_.hi = r.at - 1;
        q_.first_hit = true;
        q_.work_end = work_ + allowed;
        visit(1, 0, leaves_ * kLeaf - 1);
        q_.work_end = -1;
        if (!q_.ran_out) return q_.best != a ? q_.best : static_cast<std::int32_t>(r.at + first_);
      }
    }
    if (long_segment) return middle;
    whole = true;
    return a;
  }

  // The first of the points a+1..b-1 at the greatest DISTSEG distance from
  // the segment a-b, if that distance exceeds thr; else a.
  std::int32_t find(std::int32_t a, std::int32_t b, float thr) noexcept {
    begin(a, b, thr);
    if (!prepare()) {
      scan(a + 1, b - 1);
      return q_.best;
    }
    // The greatest distance first, opening the boxes of the largest bounds
    // first; then the first point before the one found that reaches it, from
    // left to right. When the first step runs out of room, the second finds
    // the greatest distance itself, from the one reached.
    const Reach r = greatest(thr);
    if (r.complete) {
      if (r.at < 0) return a;
      q_.thr = std::nextafter(r.d, -std::numeric_limits<float>::infinity());
      q_.hi = r.at - 1;
      q_.first_hit = true;
      if (q_.hi - q_.lo < 2 * kLeaf)
        scan(static_cast<std::int32_t>(q_.lo + first_), static_cast<std::int32_t>(q_.hi + first_));
      else
        visit(1, 0, leaves_ * kLeaf - 1);
      return q_.best != a ? q_.best : static_cast<std::int32_t>(r.at + first_);
    }
    if (r.at >= 0) q_.thr = std::nextafter(r.d, -std::numeric_limits<float>::infinity());
    visit(1, 0, leaves_ * kLeaf - 1);
    return q_.best;
  }

 private:
  struct Query {
    float xa, ya, xb, yb, thr;
    std::int32_t a, best;
    bool first_hit;  // the greatest distance is known: stop at the first point reaching it
    std::int64_t work_end;  // >= 0: stop when the work passes it (ran_out)
    bool ran_out;
    std::int64_t lo, hi;
    double vx, vy, inv_vv, len, ratio, eta, m_seg;
    bool to_first;  // q = 0 in floats: every point is measured to a
    int axis;       // 0 none, 1 y1 = y2, 2 x1 = x2
    float star;     // the foot's fixed coordinate on an axis segment
    double span_lo, span_hi, ex_abs;  // the segment's extent along its axis
  };

  // A new question: the segment a-b, its inner points, the threshold.
  void begin(std::int32_t a, std::int32_t b, float thr) noexcept {
    q_.xa = px(a);
    q_.ya = py(a);
    q_.xb = px(b);
    q_.yb = py(b);
    q_.thr = thr;
    q_.a = a;
    q_.best = a;
    q_.first_hit = false;
    q_.work_end = -1;
    q_.ran_out = false;
    q_.lo = static_cast<std::int64_t>(a) + 1 - first_;
    q_.hi = static_cast<std::int64_t>(b) - 1 - first_;
  }

  float px(std::int32_t k) const noexcept { return px_[static_cast<std::int64_t>(k) - first_]; }
  float py(std::int32_t k) const noexcept { return py_[static_cast<std::int64_t>(k) - first_]; }

  void scan(std::int32_t from, std::int32_t to) noexcept {
    work_ += static_cast<std::int64_t>(to) - from + 1;
    for (std::int32_t k = from; k <= to; ++k) {
      const float d = DISTSEG(px(k), py(k), q_.xa, q_.ya, q_.xb, q_.yb);
      if (d > q_.thr) {
        q_.thr = d;
        q_.best = k;
      }
    }
  }

  // The segment's constants; false when its float q is too small for the
  // bounds (the plain scan decides).
  bool prepare() noexcept {
    Query& q = q_;
    const float dx = q.xb - q.xa, dy = q.yb - q.ya;
    const float qf = dx * dx + dy * dy;
    q.vx = dbl(q.xb) - dbl(q.xa);
    q.vy = dbl(q.yb) - dbl(q.ya);
    const double vv = q.vx * q.vx + q.vy * q.vy;
    q.len = std::sqrt(vv);
    q.m_seg = std::max({std::fabs(dbl(q.xa)), std::fabs(dbl(q.ya)), std::fabs(dbl(q.xb)), std::fabs(dbl(q.yb))});
    q.to_first = qf == 0.0f;
    q.inv_vv = q.to_first ? 0.0 : 1.0 / vv;
    q.axis = 0;
    if (q.to_first) return true;
    if (qf < kMinQ) return false;
    const double inv_q = 1.0 / dbl(qf);
    q.eta = 0x1p-149 * inv_q;
    const double c = q.xa != q.xb ? std::fabs(q.vx) : std::fabs(q.vy);
    q.ratio = q.len / c * (1.0 + 0x1p-40);
    q.ex_abs = 0x1p-147 * std::max(1.0, inv_q);
    if (q.ya == q.yb) {
      q.axis = 1;
      q.star = PERPFOOT(q.xa, q.ya, q.xb, q.yb, q.xa, q.ya).y;
      q.span_lo = dbl(std::min(q.xa, q.xb));
      q.span_hi = dbl(std::max(q.xa, q.xb));
    } else if (q.xa == q.xb) {
      q.axis = 2;
      q.star = PERPFOOT(q.xa, q.ya, q.xb, q.yb, q.xa, q.ya).x;
      q.span_lo = dbl(std::min(q.ya, q.yb));
      q.span_hi = dbl(std::max(q.ya, q.yb));
    }
    return true;
  }

  // An upper bound of DISTSEG over the points of a box.
  double bound(const Box& bx) const noexcept {
    ++work_;
    const Query& q = q_;
    double ab = std::numeric_limits<double>::infinity();
    if (q.axis != 0) {
      ab = axis_bound(bx);
      if (ab <= dbl(q.thr)) return ab;
    }
    const double m = std::max({q.m_seg, std::fabs(dbl(bx.xl)), std::fabs(dbl(bx.xh)), std::fabs(dbl(bx.yl)),
                               std::fabs(dbl(bx.yh))});
    const double dc = corner_distance(bx, dbl(q.xa), dbl(q.ya), q.vx, q.vy, q.inv_vv) + 0x1p-40 * m;
    double err = 0.0;
    if (!q.to_first) err = q.ratio * (64.0 * kU * m + 2.0 * (8.0 * m + 3.0) * q.eta) + 4.0 * kU * q.len;
    return std::min(ab, (dc + err) * (1.0 + 8.0 * kU) + 0x1p-70);
  }

  // The bound of a segment parallel to an axis, in floats as DISTSEG
  // computes it: sqrt(w + s), w the greatest square of the foot's error
  // along the axis, s the greatest square of the distance across it.
  double axis_bound(const Box& bx) const noexcept {
    const Query& q = q_;
    // Along the axis (a), across it (c).
    const float al = q.axis == 1 ? bx.xl : bx.yl, ah = q.axis == 1 ? bx.xh : bx.yh;
    const float cl = q.axis == 1 ? bx.yl : bx.xl, ch = q.axis == 1 ? bx.yh : bx.xh;
    const double ma = std::max(std::fabs(dbl(al)), std::fabs(dbl(ah)));
    const double ex = (4.01 * kU * ma + q.ex_abs) * (1.0 + 0x1p-10);
    if (!(dbl(al) - ex >= q.span_lo && dbl(ah) + ex <= q.span_hi)) return std::numeric_limits<double>::infinity();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float w = std::nextafter(static_cast<float>(ex * ex * (1.0 + 0x1p-20) + 0x1p-149), kInf);
    const float el = cl - q.star, eh = ch - q.star;
    const float s = std::max(el * el, eh * eh);
    return dbl(std::sqrt(w + s));
  }

  // The greatest DISTSEG distance above thr among the stretch's points, and
  // the point (from 0) where the search first met it: boxes are opened in the
  // order of their bounds until no bound exceeds the distance reached
  // (complete), or until the room for pending boxes runs out (not complete;
  // the distance is then reached by a point but may not be the greatest).
  struct Reach {
    float d;
    std::int64_t at;  // -1: no point beyond thr
    bool complete;
  };
  Reach greatest(float thr, std::int64_t allowed = -1) const noexcept {
    const std::int64_t start = work_;
    struct Pending {
      double ub;
      std::int64_t v, lo, hi;
      bool operator<(const Pending& o) const noexcept { return ub < o.ub; }
    };
    std::array<Pending, kPending> heap;
    std::size_t size = 0;
    Reach r{thr, -1, false};
    auto push = [&](std::int64_t v, std::int64_t lo, std::int64_t hi) noexcept {
      if (hi < q_.lo || lo > q_.hi) return true;
      const Box& bx = boxes_[static_cast<std::size_t>(v)];
      if (!(bx.xl <= bx.xh)) return true;
      const double ub = bound(bx);
      if (!(ub > dbl(r.d))) return true;
      if (size == heap.size()) return false;
      heap[size++] = {ub, v, lo, hi};
      std::push_heap(heap.begin(), heap.begin() + static_cast<std::ptrdiff_t>(size));
      return true;
    };
    if (!push(1, 0, leaves_ * kLeaf - 1)) return r;
    while (size > 0) {
      if (allowed >= 0 && work_ - start > allowed) return r;
      std::pop_heap(heap.begin(), heap.begin() + static_cast<std::ptrdiff_t>(size));
      const Pending p = heap[--size];
      if (!(p.ub > dbl(r.d))) break;
      if (p.v >= leaves_) {
        const std::int64_t from = std::max(p.lo, q_.lo), to = std::min(p.hi, q_.hi);
        work_ += to - from + 1;
        for (std::int64_t i = from; i <= to; ++i) {
          const float d = DISTSEG(px_[i], py_[i], q_.xa, q_.ya, q_.xb, q_.yb);
          if (d > r.d) {
            r.d = d;
            r.at = i;
          }
        }
        continue;
      }
      const std::int64_t mid = p.lo + (p.hi - p.lo + 1) / 2;
      if (!push(2 * p.v, p.lo, mid - 1) || !push(2 * p.v + 1, mid, p.hi)) return r;
    }
    r.complete = true;
    return r;
  }

  // Node v covers the points lo..hi (numbers from 0): leaves hold kLeaf.
  void visit(std::int64_t v, std::int64_t lo, std::int64_t hi) noexcept {
    if (hi < q_.lo || lo > q_.hi || (q_.first_hit && q_.best != q_.a) || q_.ran_out) return;
    if (q_.work_end >= 0 && work_ > q_.work_end) {
      q_.ran_out = true;
      return;
    }
    const Box& bx = boxes_[static_cast<std::size_t>(v)];
    if (!(bx.xl <= bx.xh)) return;  // padding
    if (bound(bx) <= dbl(q_.thr)) return;
    if (v >= leaves_) {
      scan(static_cast<std::int32_t>(std::max(lo, q_.lo) + first_), static_cast<std::int32_t>(std::min(hi, q_.hi) + first_));
      return;
    }
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    visit(2 * v, lo, mid - 1);
    visit(2 * v + 1, mid, hi);
  }

  std::int32_t first_;
  std::int64_t n_;
  const float* px_;
  const float* py_;
  std::int64_t leaves_ = 0;  // leaves of the tree, a power of 2
  std::int64_t levels_ = 0;  // levels of the tree
  std::unique_ptr<Box[]> boxes_;
  Query q_{};
  mutable std::int64_t work_ = 0;
};

}  // namespace farthest

// The thinning itself, on checked arguments. The kept list is built from left
// to right: a segment whose farthest inner point lies beyond TOL is split
// there and its left part examined first; a segment that needs no split
// hands its first point to the output. The right ends still pending are kept
// on a stack at the back of INTP: the output and the stack together never
// hold more than the kept points, so they fit into INTP's room for
// NEND - NBEG + 1 numbers, with no recursion. Long stretches find their
// farthest points through the search above, which allocates its boxes once.
//
// With a work limit (distances and bounds computed; negative: none), once
// the work exceeds it, each segment gets a few levels' work of the search:
// where that suffices, the decision is the plain thinning's; where many
// points lie about equally far, the segment is split at its middle (more
// than kChunk inner points) or drawn through all its points. The result is
// then no longer the plain thinning's, but every segment kept whole still
// has all its inner points within TOL. Returns false when that happened.
constexpr std::int32_t kChunk = 128;
constexpr double kDrawWork = 10.0;

bool thin(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, const float* xv, const float* yv, float tol,
          std::int32_t& npt, std::span<std::int32_t> intp, std::int64_t limit) noexcept {
  npt = 0;
  const std::int64_t room = static_cast<std::int64_t>(nend) - nbeg + 1;
  if (room <= 1) return true;
  // Point k stands at xv[k - n0], yv[k - n0].
  auto px = [xv, n0](std::int32_t k) noexcept { return xv[static_cast<std::ptrdiff_t>(k) - n0]; };
  auto py = [yv, n0](std::int32_t k) noexcept { return yv[static_cast<std::ptrdiff_t>(k) - n0]; };
  // Only distances above 0 count, and above TOL split: a point splits when
  // its distance exceeds thr. A TOL that is not a number splits nothing.
  const float thr = tol > 0.0f ? tol : 0.0f;
  const std::ptrdiff_t off = static_cast<std::ptrdiff_t>(nbeg) - n0;
  farthest::Search search(nbeg, nend, xv + off, yv + off);
  const bool fast = !std::isnan(tol) && search.build();
  std::int64_t plain_work = 0;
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
    if (b > a + 1 && !std::isnan(tol)) {
      std::int32_t kmax = a;
      const std::int64_t inner = static_cast<std::int64_t>(b) - a - 1;
      if (limit >= 0 && plain_work + search.work() > limit) {
        // The work limit is spent: decisions with little work.
        exact = false;
        bool whole = !fast && inner <= kChunk;
        if (fast)
          kmax = search.decide(a, b, thr, inner > kChunk, whole);
        else if (inner > kChunk)
          kmax = a + (b - a) / 2;
        if (whole) {
          // Every point of the segment is kept: a..b-1 now, b with the stack.
          for (std::int32_t k = a; k < b; ++k) out[nout++] = k;
          a = b;
          --depth;
          if (depth == 0) {
            out[nout++] = a;
            break;
          }
          continue;
        }
      } else if (fast && inner > farthest::kPlain) {
        kmax = search.find(a, b, thr);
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
        plain_work += inner;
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

}  // namespace

DrawThinning thin_for_drawing(std::span<const float> xv, std::span<const float> yv, float tol,
                              std::span<std::int32_t> intp) noexcept {
  const std::size_t n = std::min(xv.size(), yv.size());
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) || intp.size() < n) return {};
  // Work allowed: about twice the most that alternating, few-valued, noisy
  // and smooth curves of 10^6 points on a page need (4.5 n log2 n).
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
