// The page box of the monitoring plot and the lines kept within it (internal
// C++ API): a line inside the box passes unchanged; a line that leaves it
// keeps every vertex inside the box and draws on the page exactly what the
// unbounded line draws there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "gorvunex/monplot.h"

namespace {

using gorvunex::BoxedLine;
using gorvunex::PageBox;

struct Pt {
  double x, y;
};

// The vertices are kept as the floats handed out and widened afterwards:
// GCC 12's straight-line vectoriser, widening them at once in the callback,
// can take the doubles they were rounded from instead (seen in the
// ThreadSanitizer build).
std::vector<Pt> kept(const PageBox& box, const std::vector<Pt>& in) {
  BoxedLine line(box);
  std::vector<float> fx, fy;
  for (const Pt& p : in)
    line.add(p.x, p.y, [&](float x, float y) {
      fx.push_back(x);
      fy.push_back(y);
    });
  std::vector<Pt> out(fx.size());
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = {static_cast<double>(fx[k]), static_cast<double>(fy[k])};
  return out;
}

// Lines whose ends lie 1e30 apart lose every digit of a point near the page
// to cancellation when a point is formed from a far end and a share of the
// segment. The helpers below take the coordinate along which the segment
// runs farther (the leading one), and form the other from the nearer end,
// the leading one's difference from it and the segment's slope, which keeps
// them exact to rounding.

// The other coordinate of the segment a -> b where its leading one is l.
double other_at(const Pt& a, const Pt& b, bool by_y, double l) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const Pt& e = std::fabs(l - (by_y ? a.y : a.x)) <= std::fabs(l - (by_y ? b.y : b.x)) ? a : b;
  return by_y ? e.x + (l - e.y) * (dx / dy) : e.y + (l - e.x) * (dy / dx);
}

// Distance of p from the segment a -> b.
double distance(const Pt& p, const Pt& a, const Pt& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (dx == 0.0 && dy == 0.0) return std::hypot(p.x - a.x, p.y - a.y);
  const bool by_y = std::fabs(dy) >= std::fabs(dx);
  const double pl = by_y ? p.y : p.x, al = by_y ? a.y : a.x, bl = by_y ? b.y : b.x;
  if (pl < std::min(al, bl) || pl > std::max(al, bl))
    return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y));
  // The other coordinate of the line where the leading one is p's, and the
  // offset from it taken across the line.
  const double other = other_at(a, b, by_y, pl);
  const double off = (by_y ? p.x : p.y) - other;
  return std::fabs(off) * (by_y ? std::fabs(dy) : std::fabs(dx)) / std::hypot(dx, dy);
}

double distance(const Pt& p, const std::vector<Pt>& line) {
  if (line.size() == 1) return std::hypot(p.x - line[0].x, p.y - line[0].y);
  double d = std::numeric_limits<double>::infinity();
  for (std::size_t k = 1; k < line.size(); ++k) d = std::min(d, distance(p, line[k - 1], line[k]));
  return d;
}

// Points of a line's segments that lie on the page (0..1 by 0..h): a few
// hundred along the part of each segment within the page's range of the
// leading coordinate, those that fall on the page.
std::vector<Pt> on_page(const std::vector<Pt>& line, double h) {
  std::vector<Pt> pts;
  for (std::size_t k = 1; k < line.size(); ++k) {
    const Pt a = line[k - 1], b = line[k];
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0.0 && dy == 0.0) continue;
    const bool by_y = std::fabs(dy) >= std::fabs(dx);
    const double al = by_y ? a.y : a.x, bl = by_y ? b.y : b.x;
    const double lo = std::max(0.0, std::min(al, bl)), hi = std::min(by_y ? h : 1.0, std::max(al, bl));
    if (lo > hi) continue;
    for (int i = 0; i <= 400; ++i) {
      const double l = lo + (hi - lo) * i / 400.0;
      const Pt q = by_y ? Pt{other_at(a, b, true, l), l} : Pt{l, other_at(a, b, false, l)};
      if (q.x >= 0.0 && q.x <= 1.0 && q.y >= 0.0 && q.y <= h) pts.push_back(q);
    }
  }
  return pts;
}

TEST(MonplotBoxedLine, PageBoxIsThePageWidenedByItsLongerSide) {
  const PageBox a = PageBox::around_page(0.5f);
  EXPECT_EQ(a.x0, -1.0);
  EXPECT_EQ(a.y0, -1.0);
  EXPECT_EQ(a.x1, 2.0);
  EXPECT_EQ(a.y1, 1.5);
  const PageBox b = PageBox::around_page(100.0f);
  EXPECT_EQ(b.x0, -100.0);
  EXPECT_EQ(b.y0, -100.0);
  EXPECT_EQ(b.x1, 101.0);
  EXPECT_EQ(b.y1, 200.0);
}

TEST(MonplotBoxedLine, LineInsideTheBoxPassesUnchanged) {
  const PageBox box = PageBox::around_page(0.7071f);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-0.9f, 1.9f), v(-0.9f, 1.6f);
  std::vector<Pt> in;
  for (int k = 0; k < 500; ++k) in.push_back({static_cast<double>(u(rng)), static_cast<double>(v(rng))});
  in.push_back(in.back());  // a repeated vertex stays too
  in.push_back({box.x0, 1.5});  // on the box's left edge
  const std::vector<Pt> out = kept(box, in);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t k = 0; k < in.size(); ++k) {
    EXPECT_EQ(out[k].x, in[k].x) << k;
    EXPECT_EQ(out[k].y, in[k].y) << k;
  }
}

// A segment from inside the page to a point far above and one from far
// above to far below: each crosses the page where the unbounded segment
// does, not where a segment between vertices pressed into the box one by
// one would (from (0.5, 1e30) to (0.6, -1e20) the unbounded segment crosses
// the page at x = 0.6 - 1e-11; between the pressed vertices (0.5, 1.7071)
// and (0.6, -1) it would cross at about x = 0.56).
TEST(MonplotBoxedLine, SegmentsThatLeaveTheBoxCrossThePageWhereTheyDid) {
  const PageBox box = PageBox::around_page(0.7071f);
  const std::vector<Pt> in = {{0.4, 0.3}, {0.5, 1e30}, {0.6, -1e20}, {0.7, 0.3}};
  const std::vector<Pt> out = kept(box, in);
  // In; up to the top edge; along it to the far vertex pressed down onto it
  // and on to where the second segment comes back (x 0.6 to float
  // precision); down across the page to the bottom edge, where the third
  // vertex pressed up repeats that point; along the bottom edge; in.
  const std::vector<Pt> want = {{0.4, 0.3},     {0.4, box.y1}, {0.5, box.y1}, {0.6, box.y1},
                                {0.6, box.y0},  {0.7, box.y0}, {0.7, 0.3}};
  ASSERT_EQ(out.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out[k].x, static_cast<double>(static_cast<float>(want[k].x)));
    EXPECT_EQ(out[k].y, static_cast<double>(static_cast<float>(want[k].y)));
  }
}

// Far vertices in every direction (corners included), infinities among
// them: every vertex given out lies in the box, and on the page the kept
// line and the unbounded one are the same line (each point of one lies on
// the other).
TEST(MonplotBoxedLine, FarLinesKeepTheirPartOnThePage) {
  std::mt19937 rng(29);
  const double kFar[] = {1e30, -1e30, 3.4e38, -3.4e38, 1e5, -1e5, 40.0, -40.0, 3.0, -2.5,
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kFar)) - 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (const float hpage : {0.7071f, 1.0f, 10.0f, 100.0f, 0.01f}) {
    SCOPED_TRACE(hpage);
    const PageBox box = PageBox::around_page(hpage);
    const double h = static_cast<double>(hpage);
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<Pt> in;
      const int n = 2 + trial % 7;
      for (int k = 0; k < n; ++k) {
        // On the page, or with one or both coordinates far out.
        Pt p{unit(rng), unit(rng) * h};
        const double r = unit(rng);
        if (r < 0.3) p.y = kFar[pick(rng)];
        else if (r < 0.5) p.x = kFar[pick(rng)];
        else if (r < 0.7) p = {kFar[pick(rng)], kFar[pick(rng)]};
        in.push_back(p);
      }
      const std::vector<Pt> out = kept(box, in);
      ASSERT_FALSE(out.empty());
      for (const Pt& p : out) ASSERT_TRUE(box.holds(p.x, p.y)) << p.x << " " << p.y;
      // The unbounded line with infinities taken as the doubles' far end.
      std::vector<Pt> ref = in;
      for (Pt& p : ref) {
        p.x = std::clamp(p.x, -1e300, 1e300);
        p.y = std::clamp(p.y, -1e300, 1e300);
      }
      const double tol = 1e-6 * std::max(1.0, h);
      for (const Pt& p : on_page(ref, h)) ASSERT_LE(distance(p, out), tol) << "page point of the given line lost";
      for (const Pt& p : on_page(out, h)) ASSERT_LE(distance(p, ref), tol) << "page point the given line does not have";
    }
  }
}

}  // namespace
