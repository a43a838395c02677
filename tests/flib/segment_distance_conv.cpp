// The foot of a perpendicular, the nearest point of a segment and the
// distance to it, against a reference in long double (SegmentReference.h),
// on seeded random segments and on the awkward ones: steep and flat segments
// with points just beyond an end (a reversal before a steep fall, as a curve
// on a tall page draws it), tiny segments down to the subnormal floats, huge
// coordinates up to 1e38, and segments of one point or two points one
// rounding apart. Both builds.
//
// Every result must lie within the error geometry.h states and derives,
// segment_error(M): 72 roundings of the largest coordinate magnitude M in
// play (u M, u = 2^-24) and 2^-147; the worst seen is recorded in roundings
// of M. Where the coordinates are of ordinary magnitude,
// the results are also those of the routines' plain float arithmetic, bit
// for bit, except where that arithmetic takes the foot's parameter from x on
// a segment that runs farther in y and so decides otherwise whether the
// foot lies before, on or beyond the segment.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SegmentReference.h"
#include "flib/geometry.h"

namespace {

namespace ref = segment_reference;

constexpr long double kU = 0x1p-24L;
constexpr long double kFloor = flib::kSegmentFloor;

struct Case {
  float xp, yp, x1, y1, x2, y2;
};

ref::Point pt(float x, float y) { return {static_cast<long double>(x), static_cast<long double>(y)}; }

long double largest(const Case& c) {
  long double m = 0;
  for (const float v : {c.xp, c.yp, c.x1, c.y1, c.x2, c.y2}) m = std::fmax(m, std::fabs(static_cast<long double>(v)));
  return m;
}

long double apart(const flib::PlanePoint& p, const ref::Point& q) {
  const long double ex = static_cast<long double>(p.x) - q.x, ey = static_cast<long double>(p.y) - q.y;
  return std::sqrt(ex * ex + ey * ey);
}

std::string describe(const Case& c) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "P (%.9g, %.9g) A (%.9g, %.9g) B (%.9g, %.9g)", static_cast<double>(c.xp),
                static_cast<double>(c.yp), static_cast<double>(c.x1), static_cast<double>(c.y1),
                static_cast<double>(c.x2), static_cast<double>(c.y2));
  return buf;
}

// The three routines on one case against the reference; the largest error
// found, in roundings of M.
long double expect_accurate(const Case& c) {
  const ref::Point p = pt(c.xp, c.yp), a = pt(c.x1, c.y1), b = pt(c.x2, c.y2);
  const long double allowed = flib::segment_error(static_cast<double>(largest(c)));
  const ref::Nearest on_segment = ref::nearest(p, a, b);
  const ref::Nearest on_line = ref::nearest(p, a, b, false);
  const long double e_dist =
      std::fabs(static_cast<long double>(flib::DISTSEG(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2)) - on_segment.distance);
  const long double e_near = apart(flib::NEARSEG(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2), on_segment.at);
  const long double e_foot = apart(flib::PERPFOOT(c.x1, c.y1, c.x2, c.y2, c.xp, c.yp), on_line.at);
  EXPECT_LE(e_dist, allowed) << "DISTSEG " << describe(c) << ": " << static_cast<double>(on_segment.distance);
  EXPECT_LE(e_near, allowed) << "NEARSEG " << describe(c);
  EXPECT_LE(e_foot, allowed) << "PERPFOOT " << describe(c);
  const long double unit = kU * largest(c) + kFloor;
  return std::fmax(e_dist, std::fmax(e_near, e_foot)) / unit;
}

// ---- the routines' plain float arithmetic ------------------------------------

// The foot, its parameter taken from x whenever the ends' x differ, and the
// distance, in floats in the order they are written.
struct Literal {
  flib::PlanePoint nearest;
  float distance;
  int region;  // -1 before the first end, 0 on the segment, 1 beyond the second
};

Literal literal(const Case& c) {
  Literal r{{c.x1, c.y1}, 0.0f, -1};
  if (!(c.x1 == c.x2 && c.y1 == c.y2)) {
    const float dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const float q = dx * dx + dy * dy;
    const float d = dx * c.xp + dy * c.yp;
    const float e = dy * c.x1 - dx * c.y1;
    const flib::PlanePoint f =
        q == 0.0f ? flib::PlanePoint{c.x1, c.y1} : flib::PlanePoint{(dx * d + dy * e) / q, (dy * d - dx * e) / q};
    const float t = c.x1 != c.x2 ? (f.x - c.x1) / (c.x2 - c.x1) : (f.y - c.y1) / (c.y2 - c.y1);
    r.region = t < 0.0f ? -1 : t > 1.0f ? 1 : 0;
    r.nearest = r.region < 0 ? flib::PlanePoint{c.x1, c.y1} : r.region > 0 ? flib::PlanePoint{c.x2, c.y2} : f;
  }
  const float ex = c.xp - r.nearest.x, ey = c.yp - r.nearest.y;
  r.distance = std::sqrt(ex * ex + ey * ey);
  return r;
}

// Where the two arithmetics differ: the counts of cases, and of those whose
// results differ.
struct Differences {
  int steep = 0, steep_differ = 0, other = 0;
};

// Cases of ordinary magnitude: the result is the plain arithmetic's unless
// the segment runs farther in y than in x and the parameter from y places
// the foot in another region (a different end, or the foot for an end).
void expect_literal_where_right(const Case& c, Differences& diff) {
  const Literal lit = literal(c);
  const flib::PlanePoint n = flib::NEARSEG(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2);
  const float d = flib::DISTSEG(c.xp, c.yp, c.x1, c.y1, c.x2, c.y2);
  const bool same = n.x == lit.nearest.x && n.y == lit.nearest.y && d == lit.distance;
  const float dx = c.x2 - c.x1, dy = c.y2 - c.y1;
  if (std::fabs(dy) > std::fabs(dx) && dx != 0.0f) {
    ++diff.steep;
    if (same) return;
    ++diff.steep_differ;
    // The parameter from y, and the foot's region it gives.
    const float q = dx * dx + dy * dy;
    const float fy = (dy * (dx * c.xp + dy * c.yp) - dx * (dy * c.x1 - dx * c.y1)) / q;
    const float t = (fy - c.y1) / dy;
    const int region = t < 0.0f ? -1 : t > 1.0f ? 1 : 0;
    EXPECT_NE(region, lit.region) << describe(c);
    return;
  }
  ++diff.other;
  EXPECT_TRUE(same) << describe(c);
}

// ---- cases --------------------------------------------------------------------

class Cases {
 public:
  explicit Cases(unsigned seed) : rng_(seed) {}
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  double sign() { return rng_() % 2 ? 1.0 : -1.0; }
  // 10^lo .. 10^hi, log-uniform.
  double magnitude(double lo, double hi) { return std::pow(10.0, uniform(lo, hi)); }
  std::uint32_t pick(std::uint32_t n) { return rng_() % n; }
  static float f(double v) { return static_cast<float>(v); }

  // The segment from (ax, ay) of length len in a random direction (held
  // within +-1e38).
  void segment_from(double ax, double ay, double len, Case& c) {
    const double ang = uniform(0, 6.283185307179586);
    c.x1 = f(ax);
    c.y1 = f(ay);
    c.x2 = f(std::fmax(-1e38, std::fmin(1e38, ax + len * std::cos(ang))));
    c.y2 = f(std::fmax(-1e38, std::fmin(1e38, ay + len * std::sin(ang))));
  }

  // A point near the segment a-b: on its line before, along or beyond it,
  // at a random offset across it of up to spread.
  void point_near(double ax, double ay, double bx, double by, double spread, Case& c) {
    const double t = uniform(-0.5, 1.5);
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    const double off = (pick(3) == 0 ? 0.0 : uniform(-1.0, 1.0)) * spread;
    const double nx = len > 0 ? -dy / len : 0.0, ny = len > 0 ? dx / len : 1.0;
    c.xp = f(ax + t * dx + off * nx);
    c.yp = f(ay + t * dy + off * ny);
  }

 private:
  std::mt19937_64 rng_;
};

// n cases drawn by make from the seed.
template <class Make>
std::vector<Case> draw_cases(unsigned seed, int n, Make make) {
  Cases g(seed);
  std::vector<Case> out;
  for (int i = 0; i < n; ++i) out.push_back(make(g));
  return out;
}

// Segments of every direction at the scales of a plot page and of raw
// numbers, points around them.
Case random_case(Cases& g) {
  const double scale = std::pow(10.0, static_cast<double>(g.pick(7)) - 3.0);  // 1e-3 .. 1e3
  const double origin = g.pick(4) == 0 ? g.uniform(-1e4, 1e4) : 0.0;
  Case c{};
  const double ax = origin + g.uniform(-1, 1) * scale, ay = origin + g.uniform(-1, 1) * scale;
  const double len = scale * g.magnitude(-4, 0.5);
  g.segment_from(ax, ay, len, c);
  g.point_near(c.x1, c.y1, c.x2, c.y2, len * g.magnitude(-3, 1), c);
  return c;
}

// Nearly vertical segments (x changes by 1e-8 to 1e-2 of the change in y,
// either way) at the scale of a page, and a point just before or beyond an
// end: a small step back before a steep fall or rise. With transpose, the
// same segments lying nearly flat.
Case steep_case(Cases& g, bool transpose) {
  const double ax = g.uniform(-1, 3), ay = g.uniform(-3, 6);
  const double dy = g.sign() * g.magnitude(-2, 1.3);
  const double dx = g.sign() * std::fabs(dy) * g.magnitude(-8, -2);
  const double bx = ax + dx, by = ay + dy;
  // Beyond the first end (a reversal before the fall) or the second, by
  // 1e-5 to 0.05 along the segment and a little across it.
  const bool first = g.pick(2) == 0;
  const double len = std::hypot(dx, dy);
  const double along = g.magnitude(-5, -1.3), across = g.uniform(-1, 1) * g.magnitude(-7, -3);
  const double ux = dx / len, uy = dy / len;
  double px = first ? ax - along * ux : bx + along * ux;
  double py = first ? ay - along * uy : by + along * uy;
  px += -uy * across;
  py += ux * across;
  // Now and then the point straight above or below the end, as a curve's
  // next time step leaves it.
  if (g.pick(4) == 0) px = first ? ax + dx * g.uniform(0, 1) : bx;
  Case c{Cases::f(px), Cases::f(py), Cases::f(ax), Cases::f(ay), Cases::f(bx), Cases::f(by)};
  if (transpose) c = {c.yp, c.xp, c.y1, c.x1, c.y2, c.x2};
  return c;
}

// Short segments: from a few roundings of their coordinates to a millionth
// of them, at magnitudes from 1e3 down to the subnormal floats, with points
// on the scale of the segment and farther.
Case tiny_case(Cases& g) {
  const double m = g.magnitude(-44, 3);
  const double ax = g.sign() * m * g.uniform(0.1, 1), ay = g.sign() * m * g.uniform(0.1, 1);
  Case c{};
  if (g.pick(3) == 0) {
    // One to three roundings apart in each coordinate.
    c.x1 = Cases::f(ax);
    c.y1 = Cases::f(ay);
    c.x2 = c.x1;
    c.y2 = c.y1;
    for (std::uint32_t k = g.pick(4); k > 0; --k) c.x2 = std::nextafter(c.x2, g.sign() * 1e38f);
    for (std::uint32_t k = g.pick(4); k > 0; --k) c.y2 = std::nextafter(c.y2, g.sign() * 1e38f);
  } else {
    g.segment_from(ax, ay, m * g.magnitude(-6, -2), c);
  }
  const double seg = std::hypot(static_cast<double>(c.x2) - c.x1, static_cast<double>(c.y2) - c.y1);
  g.point_near(c.x1, c.y1, c.x2, c.y2, std::fmax(seg, 1e-45) * g.magnitude(-1, 3), c);
  return c;
}

// Coordinates from 1e19 (whose squares leave the floats' range) to 1e38,
// long and short segments, points near and far (distances within the
// floats' range).
Case huge_case(Cases& g) {
  const double m = g.magnitude(19, 37.9);
  Case c{};
  const double ax = g.uniform(-1, 1) * m, ay = g.uniform(-1, 1) * m;
  const double len = m * g.magnitude(-5, 0.2);
  g.segment_from(ax, ay, len, c);
  g.point_near(c.x1, c.y1, c.x2, c.y2, len * g.magnitude(-3, 0), c);
  c.xp = Cases::f(std::fmax(-1e38, std::fmin(1e38, static_cast<double>(c.xp))));
  c.yp = Cases::f(std::fmax(-1e38, std::fmin(1e38, static_cast<double>(c.yp))));
  return c;
}

TEST(SegmentDistance, RandomSegmentsOfOrdinaryMagnitude) {
  Differences diff;
  long double worst = 0;
  for (const Case& c : draw_cases(35, 20000, random_case)) {
    worst = std::fmax(worst, expect_accurate(c));
    expect_literal_where_right(c, diff);
  }
  RecordProperty("worst_roundings", std::to_string(static_cast<double>(worst)));
  EXPECT_GT(diff.other, 5000);
  EXPECT_GT(diff.steep, 5000);
}

// A plot's case: three points of a curve on a page of aspect 0.3 (page
// units), A, then P a step back above it, then B far below, pressed onto the
// edge of the page box: the segment A-B falls 6.2 while it moves 3.0e-5 to
// the right. P's perpendicular foot lies before A (t = -0.0026), so its
// distance is that to A: hypot(3.028e-5, 0.0163105) = 0.0163105 by hand.
// Then the same on seeded steep segments, and the same turned flat.
TEST(SegmentDistance, SteepAndFlatSegmentsWithAPointJustBeyondAnEnd) {
  const float ax = 0x1.4bdf86p-1f, ay = 0x1.7229e4p+1f;
  const Case issue{0x1.4be37ep-1f, 0x1.74405ap+1f, ax, ay, 0x1.4be37ep-1f, -0x1.aaaaaap+1f};
  EXPECT_NEAR(flib::DISTSEG(issue.xp, issue.yp, issue.x1, issue.y1, issue.x2, issue.y2), 0.0163105f, 1e-6f);
  const flib::PlanePoint n = flib::NEARSEG(issue.xp, issue.yp, issue.x1, issue.y1, issue.x2, issue.y2);
  EXPECT_EQ(n.x, ax);
  EXPECT_EQ(n.y, ay);
  long double worst = expect_accurate(issue);
  Differences diff;
  for (const bool transpose : {false, true}) {
    for (const Case& c : draw_cases(transpose ? 8 : 7, 20000, [transpose](Cases& g) { return steep_case(g, transpose); })) {
      worst = std::fmax(worst, expect_accurate(c));
      expect_literal_where_right(c, diff);
    }
  }
  RecordProperty("worst_roundings", std::to_string(static_cast<double>(worst)));
  RecordProperty("steep_results_differing_from_x_parameter",
                 std::to_string(diff.steep_differ) + " of " + std::to_string(diff.steep));
  EXPECT_GT(diff.steep_differ, 100);  // the mended cases occur
}

TEST(SegmentDistance, TinySegmentsDownToTheSubnormalFloats) {
  long double worst = 0;
  for (const Case& c : draw_cases(9, 20000, tiny_case)) worst = std::fmax(worst, expect_accurate(c));
  RecordProperty("worst_roundings", std::to_string(static_cast<double>(worst)));
}

TEST(SegmentDistance, HugeCoordinates) {
  long double worst = 0;
  for (const Case& c : draw_cases(10, 20000, huge_case)) worst = std::fmax(worst, expect_accurate(c));
  RecordProperty("worst_roundings", std::to_string(static_cast<double>(worst)));
  // The largest finite distance: across the floats' range.
  const float big = std::numeric_limits<float>::max();
  EXPECT_EQ(flib::DISTSEG(big, 0.0f, -big, 0.0f, -big, 1.0f), std::numeric_limits<float>::infinity());
  EXPECT_EQ(flib::DISTSEG(big, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f), big);
}

// A segment of one point measures to it; two points one rounding apart, or
// so close that their squared distance falls below the floats, are a
// segment still.
TEST(SegmentDistance, DegenerateSegments) {
  struct Row {
    const char* what;
    Case c;
  };
  const float tiny = std::numeric_limits<float>::denorm_min();
  const Row rows[] = {
      {"one point", {3, 4, 0, 0, 0, 0}},
      {"one point, signed zeros", {-3, 4, -0.0f, 0, 0, -0.0f}},
      {"one point far out", {1e30f, -1e30f, 1e30f, 1e30f, 1e30f, 1e30f}},
      {"one point, the point on it", {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}},
      {"one rounding apart at 1", {1.0f, 1.0f, 1.0f, 0.0f, std::nextafter(1.0f, 2.0f), 0.0f}},
      {"squares below the floats", {2e-23f, 1e-23f, 0.0f, 0.0f, 3e-23f, 0.0f}},
      {"subnormal ends, point beside", {2 * tiny, 5 * tiny, 0.0f, 0.0f, 4 * tiny, 0.0f}},
      {"subnormal ends, point beyond", {9 * tiny, 0.0f, 0.0f, 0.0f, 4 * tiny, 4 * tiny}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    expect_accurate(r.c);
  }
  // By hand: the foot of (2e-23, 1e-23) on the x axis is (2e-23, 0), at
  // 1e-23; that of (2, 5) (in smallest subnormals) is (2, 0), at 5 of them.
  EXPECT_EQ(flib::DISTSEG(2e-23f, 1e-23f, 0.0f, 0.0f, 3e-23f, 0.0f), 1e-23f);
  EXPECT_EQ(flib::NEARSEG(2e-23f, 1e-23f, 0.0f, 0.0f, 3e-23f, 0.0f).x, 2e-23f);
  EXPECT_EQ(flib::DISTSEG(2 * tiny, 5 * tiny, 0.0f, 0.0f, 4 * tiny, 0.0f), 5 * tiny);
  EXPECT_EQ(flib::PERPFOOT(0.0f, 0.0f, 4 * tiny, 0.0f, 2 * tiny, 5 * tiny).x, 2 * tiny);
}

}  // namespace
