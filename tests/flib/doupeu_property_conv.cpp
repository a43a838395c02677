// Douglas-Peucker thinning against a plain reference written from the
// routine's description: the kept list is a list of indices, each segment of
// it is examined from left to right, its inner points are scanned in full, and
// the farthest one (the first of equal ones, distances above 0 only) is
// inserted when it lies beyond TOL. The distance is the library's DISTSEG,
// whose accuracy segment_distance_conv.cpp tests on its own. Thousands of
// seeded series of many shapes and scales, both builds: the kept numbers must
// be the same, in the same order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "flib/geometry.h"

namespace {

using IVec = std::vector<std::int32_t>;
using FVec = std::vector<float>;

// The thinning as described, O(n^2): returns INTP(1..NPT).
IVec ref_doupeu(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, const FVec& x, const FVec& y, float tol) {
  if (nend - nbeg + 1 <= 1) return {};
  auto px = [&](std::int32_t k) { return x[static_cast<std::size_t>(k - n0)]; };
  auto py = [&](std::int32_t k) { return y[static_cast<std::size_t>(k - n0)]; };
  IVec intp = {nbeg, nend};
  std::size_t i = 0;  // position of the segment's first point (from 0)
  for (;;) {
    const std::int32_t a = intp[i], b = intp[i + 1];
    if (b == a + 1) {
      if (b == nend) break;
      ++i;
      continue;
    }
    float dmax = 0.0f;
    std::int32_t kmax = a;  // a: none
    for (std::int32_t k = a + 1; k < b; ++k) {
      const float d = flib::DISTSEG(px(k), py(k), px(a), py(a), px(b), py(b));
      if (d > dmax) {
        dmax = d;
        kmax = k;
      }
    }
    if (kmax != a && dmax > tol) {
      intp.insert(intp.begin() + static_cast<std::ptrdiff_t>(i) + 1, kmax);
      continue;
    }
    if (i + 2 >= intp.size()) break;
    ++i;
  }
  if (intp.size() == 2 && px(nbeg) == px(nend) && py(nbeg) == py(nend)) return {};
  return intp;
}

IVec lib_doupeu(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, const FVec& x, const FVec& y, float tol) {
  IVec intp(static_cast<std::size_t>(std::max(nend - nbeg + 1, 1)), -777);
  std::int32_t npt = -777;
#if FLIB_LATE
  EXPECT_EQ(flib::DOUPEU(n0, nbeg, nend, x, y, tol, npt, intp), flib::DOUPEU_OK);
#else
  flib::DOUPEU(n0, nbeg, nend, x, y, tol, npt, intp);
#endif
  if (npt <= 0) return {};
  intp.resize(static_cast<std::size_t>(npt));
  return intp;
}

// ---- series --------------------------------------------------------------

enum class Shape {
  alternate,    // 0, 1, 0, 1, ...
  levels3,      // one of three levels at random
  plateaus,     // runs of random length at random levels
  smooth,       // a few waves
  walk,         // random walk
  noise,        // independent uniform values
  trend_alt,    // a trend with an alternation on top (ties along sloped segments)
  staircase,    // (i + 1) / 2, i / 2: right angles on a diagonal
  closed,       // a loop back to its first point
  scatter,      // points anywhere in the plane, x not ordered
  column,       // every point at the same x
  few_x,        // x takes three values
  two_columns,  // x alternates between two columns, y rises: a zigzag between them
  wave,         // a short wave, 32 points a period, with a little noise
};
constexpr Shape kShapes[] = {Shape::alternate, Shape::levels3, Shape::plateaus, Shape::smooth,
                             Shape::walk,      Shape::noise,   Shape::trend_alt, Shape::staircase,
                             Shape::closed,    Shape::scatter, Shape::column,   Shape::few_x};

// Index-like x and value-like y of n points.
void make_shape(Shape s, std::size_t n, std::mt19937& rng, std::vector<double>& x, std::vector<double>& y) {
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  x.assign(n, 0.0);
  y.assign(n, 0.0);
  double level = 0.0, walk = 0.0;
  std::size_t run = 0;
  const double freq = 1.0 + 6.0 * u01(rng);
  for (std::size_t i = 0; i < n; ++i) {
    const auto di = static_cast<double>(i);
    x[i] = di;
    switch (s) {
      case Shape::alternate: y[i] = static_cast<double>(i % 2); break;
      case Shape::levels3: y[i] = static_cast<double>(rng() % 3); break;
      case Shape::plateaus:
        if (run == 0) {
          run = 1 + rng() % 40;
          level = static_cast<double>(rng() % 5);
        }
        --run;
        y[i] = level;
        break;
      case Shape::smooth: y[i] = std::sin(6.283185307179586 * freq * di / static_cast<double>(n)); break;
      case Shape::walk:
        walk += u01(rng) - 0.5;
        y[i] = walk;
        break;
      case Shape::noise: y[i] = u01(rng); break;
      case Shape::trend_alt: y[i] = 0.01 * di + static_cast<double>(i % 2); break;
      case Shape::staircase:
        x[i] = static_cast<double>((i + 1) / 2);
        y[i] = static_cast<double>(i / 2);
        break;
      case Shape::closed: {
        const double a = 6.283185307179586 * di / static_cast<double>(n - 1);
        x[i] = std::cos(a) + 0.05 * u01(rng);
        y[i] = std::sin(2.0 * a) + 0.05 * u01(rng);
        break;
      }
      case Shape::scatter:
        x[i] = u01(rng);
        y[i] = u01(rng);
        break;
      case Shape::column:
        x[i] = 0.0;
        y[i] = u01(rng) < 0.5 ? static_cast<double>(i % 2) : u01(rng);
        break;
      case Shape::few_x:
        x[i] = static_cast<double>(rng() % 3);
        y[i] = static_cast<double>(rng() % 4);
        break;
      case Shape::two_columns:
        x[i] = static_cast<double>(i % 2);
        y[i] = di / static_cast<double>(n);
        break;
      case Shape::wave: y[i] = std::sin(6.283185307179586 * di / 32.0) + 0.05 * u01(rng); break;
    }
  }
  if (s == Shape::closed && n > 1) {
    x[n - 1] = x[0];
    y[n - 1] = y[0];
  }
}

// Scales: page units of a plot window, the raw numbers, far from the origin,
// huge, tiny and below the normal float range.
struct Scale {
  const char* name;
  double x0, xs, y0, ys;
};
constexpr Scale kScales[] = {
    {"page", 0.1, 0.8, 0.3, 0.15}, {"raw", 0.0, 0.0, 0.0, 1.0},        {"offset", 1.0e4, 0.0, -3.0e3, 2.0},
    {"large", 0.0, 5.0e11, 0.0, 2.0e11}, {"huge", 1.0e30, 1.0e34, 0.0, 1.0e35}, {"small", 0.0, 1.0e-12, 0.0, 3.0e-13},
    {"tiny", 0.0, 1.0e-18, 0.0, 1.0e-19}, {"subnormal", 0.0, 1.0e-39, 0.0, 1.0e-40},
};

struct Series {
  FVec x, y;
  float tol = 0.0f;
  std::string what;
};

// Page scale: x spans xs over the series (index-like x are divided by n);
// "raw": x is the index, xs = 0 keeps it.
Series make_series(Shape s, std::size_t n, const Scale& sc, std::mt19937& rng) {
  std::vector<double> x, y;
  make_shape(s, n, rng, x, y);
  Series out;
  out.x.resize(n);
  out.y.resize(n);
  const bool indexed = s != Shape::closed && s != Shape::scatter && s != Shape::two_columns;
  for (std::size_t i = 0; i < n; ++i) {
    const double xi = sc.xs == 0.0 ? x[i] : (indexed ? x[i] / static_cast<double>(n) : x[i]) * sc.xs;
    out.x[i] = static_cast<float>(sc.x0 + xi);
    out.y[i] = static_cast<float>(sc.y0 + y[i] * sc.ys);
  }
  // Duplicate points now and then: a point repeated right after itself.
  if (rng() % 4 == 0) {
    for (std::size_t i = 1; i < n; ++i) {
      if (rng() % 5 == 0) {
        out.x[i] = out.x[i - 1];
        out.y[i] = out.y[i - 1];
      }
    }
  }
  // Tolerances: 0, a tiny one, one of the order of the rounding, one of the
  // order of the values' steps.
  const double spread = sc.ys != 0.0 ? std::fabs(sc.ys) : 1.0;
  const double tols[] = {0.0, 1.0e-7 * spread, 3.0e-4 * spread, 0.02 * spread, 0.3 * spread};
  out.tol = static_cast<float>(tols[rng() % 5]);
  out.what = std::string(sc.name) + " n=" + std::to_string(n) + " tol=" + std::to_string(out.tol);
  return out;
}

std::size_t pick_n(std::mt19937& rng) {
  // Mostly a few hundred points or more; now and then short.
  switch (rng() % 4) {
    case 0: return 2 + rng() % 130;
    case 1: return 130 + rng() % 200;
    case 2: return 330 + rng() % 400;
    default: return 730 + rng() % 800;
  }
}

TEST(DoupeuProperty, AgreesWithThePlainReferenceOnManySeries) {
  std::mt19937 rng(20260);
  int cases = 0;
  for (int round = 0; round < 14; ++round) {
    for (const Shape s : kShapes) {
      for (const Scale& sc : kScales) {
        const std::size_t n = pick_n(rng);
        const Series se = make_series(s, n, sc, rng);
        const auto ni = static_cast<std::int32_t>(n);
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(s) << " " << se.what << " round " << round);
        ASSERT_EQ(lib_doupeu(1, 1, ni, se.x, se.y, se.tol), ref_doupeu(1, 1, ni, se.x, se.y, se.tol));
        ++cases;
      }
    }
  }
  EXPECT_GT(cases, 1000);
}

// A stretch inside the line, numbered from another lower bound, and negative
// numbers.
TEST(DoupeuProperty, StretchesInsideTheLine) {
  std::mt19937 rng(77);
  for (int round = 0; round < 150; ++round) {
    const Shape s = kShapes[rng() % std::size(kShapes)];
    const Scale& sc = kScales[rng() % 3];
    const std::size_t n = 300 + rng() % 900;
    const Series se = make_series(s, n, sc, rng);
    const std::int32_t n0 = static_cast<std::int32_t>(rng() % 7) - 3 - static_cast<std::int32_t>(n / 2);
    const std::int32_t nbeg = n0 + static_cast<std::int32_t>(rng() % 50);
    const std::int32_t nend = n0 + static_cast<std::int32_t>(n) - 1 - static_cast<std::int32_t>(rng() % 50);
    SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(s) << " " << se.what << " n0 " << n0 << " nbeg "
                                    << nbeg << " nend " << nend);
    ASSERT_EQ(lib_doupeu(n0, nbeg, nend, se.x, se.y, se.tol), ref_doupeu(n0, nbeg, nend, se.x, se.y, se.tol));
  }
}

// Long series of the shapes that split one point at a time, at the scale of
// a plot window and raw, and values that are not numbers or infinite.
TEST(DoupeuProperty, LongSeriesAndOddValues) {
  std::mt19937 rng(5);
  for (const Shape s : {Shape::alternate, Shape::levels3, Shape::plateaus, Shape::trend_alt}) {
    for (const Scale& sc : {kScales[0], kScales[1]}) {
      Series se = make_series(s, 3000, sc, rng);
      se.tol = 0.0f;
      const auto ni = static_cast<std::int32_t>(se.x.size());
      SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(s) << " " << sc.name << " tol 0");
      ASSERT_EQ(lib_doupeu(1, 1, ni, se.x, se.y, se.tol), ref_doupeu(1, 1, ni, se.x, se.y, se.tol));
    }
  }
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max()};
  for (const float v : odd) {
    Series se = make_series(Shape::noise, 1000, kScales[0], rng);
    se.y[300] = v;
    se.x[700] = v;
    for (const float tol : {0.0f, 0.01f, std::numeric_limits<float>::quiet_NaN(), -1.0f}) {
      SCOPED_TRACE(testing::Message() << "value " << v << " tol " << tol);
      ASSERT_EQ(lib_doupeu(1, 1, 1000, se.x, se.y, tol), ref_doupeu(1, 1, 1000, se.x, se.y, tol));
    }
  }
}

// ---- thinning for drawing -------------------------------------------------

// Every point between two consecutive kept ones lies within TOL (DISTSEG) of
// the segment between them.
void expect_within_tolerance(const FVec& x, const FVec& y, float tol, const IVec& keep) {
  ASSERT_GE(keep.size(), 2u);
  EXPECT_EQ(keep.front(), 1);
  EXPECT_EQ(keep.back(), static_cast<std::int32_t>(x.size()));
  for (std::size_t s = 0; s + 1 < keep.size(); ++s) {
    const std::int32_t a = keep[s], b = keep[s + 1];
    ASSERT_LT(a, b);
    for (std::int32_t k = a + 1; k < b; ++k) {
      const auto i = static_cast<std::size_t>(k - 1), ia = static_cast<std::size_t>(a - 1),
                 ib = static_cast<std::size_t>(b - 1);
      ASSERT_LE(flib::DISTSEG(x[i], y[i], x[ia], y[ia], x[ib], y[ib]), tol) << k;
    }
  }
}

IVec draw(const FVec& x, const FVec& y, float tol, bool& exact) {
  IVec intp(x.size(), -777);
  const flib::DrawThinning t = flib::thin_for_drawing(x, y, tol, intp);
  exact = t.exact;
  intp.resize(static_cast<std::size_t>(std::max(t.npt, 0)));
  return intp;
}

// Curves of 2500 points in page units. Where the thinning splits its
// segments away from their ends (smooth and wandering curves), it stays
// within its work budget and keeps DOUPEU's points exactly. Alternating and
// few-valued curves are split one point at a time (the first of equally far
// points), as are noisy ones (their farthest points lie near the segment's
// ends); they may spend the budget, and then their long segments are split
// within their middle half. Either way every dropped point lies within TOL.
TEST(ThinForDrawing, DoupeusPointsWithinTheBudgetAndEveryDroppedPointWithinTheTolerance) {
  std::mt19937 rng(31);
  for (const Shape s : {Shape::alternate, Shape::levels3, Shape::plateaus, Shape::noise, Shape::smooth, Shape::walk}) {
    for (const float tol : {0.0005f, 0.0f}) {
      Series se = make_series(s, 2500, kScales[0], rng);
      se.tol = tol;
      SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(s) << " tol " << tol);
      bool exact = false;
      const IVec kept = draw(se.x, se.y, se.tol, exact);
      expect_within_tolerance(se.x, se.y, se.tol, kept);
      if (exact) {
        EXPECT_EQ(kept, ref_doupeu(1, 1, 2500, se.x, se.y, se.tol));
      }
      if (s == Shape::smooth || s == Shape::walk) {
        EXPECT_TRUE(exact);
      }
    }
  }
}

// Curves whose points lie at one distance from many segments, so that the
// float rounding of the distances decides which is farthest, often the
// last: an alternation on a trend, and an alternation by a step just above
// TOL. The thinning for drawing spends its work budget on them and splits
// their long segments within their middle half; every dropped point still
// lies within TOL.
TEST(ThinForDrawing, NearTiesStayWithinTheTolerance) {
  const std::size_t n = 40000;
  struct Case {
    const char* what;
    double trend, step;
  };
  const Case cases[] = {{"alternation on a trend", 0.05, 0.1}, {"alternation by a step near TOL", 0.0, 0.0007}};
  for (const Case& c : cases) {
    FVec x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto di = static_cast<double>(i);
      x[i] = static_cast<float>(0.1 + 0.8 * di / static_cast<double>(n));
      y[i] = static_cast<float>(0.3 + c.trend * di / static_cast<double>(n) + c.step * static_cast<double>(i % 2));
    }
    for (const float tol : {0.0005f, 0.0f}) {
      SCOPED_TRACE(testing::Message() << c.what << " tol " << tol);
      bool exact = true;
      const IVec kept = draw(x, y, tol, exact);
      EXPECT_FALSE(exact);
      expect_within_tolerance(x, y, tol, kept);
    }
  }
}

// The thinning for drawing works at most 7.7 n log2(n + 2) + 68 n (its
// budget of 4 n log2(n + 2), one scan beyond it, segments of more than 128
// inner points split within their middle half: log4/3(n) levels of 1.5 n at
// most, and the rest in segments of at most 128 inner points, each split one
// point at a time at worst: 64.5 a point), for
// every shape of line and its tolerance, from a thousand points to a
// hundred thousand: the lines that split near a segment's end (alternations,
// levels, a zigzag between two columns, a short wave) as well as the rest.
// Every dropped point lies within TOL, and where the result is DOUPEU's
// (`exact`) on a short line, it is the plain reference's.
TEST(ThinForDrawing, PointsMeasuredStayWithinTheBoundForEveryShape) {
  std::mt19937 rng(43);
  std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
  shapes.push_back(Shape::two_columns);
  shapes.push_back(Shape::wave);
  for (const Shape s : shapes) {
    for (const std::size_t n : {1000u, 10000u, 100000u}) {
      Series se = make_series(s, n, kScales[0], rng);
      se.tol = 0.0005f;
      SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(s) << " n " << n);
      IVec intp(n, -777);
      const flib::DrawThinning t = flib::thin_for_drawing(se.x, se.y, se.tol, intp);
      const double dn = static_cast<double>(n);
      EXPECT_LE(static_cast<double>(t.work), 7.7 * dn * std::log2(dn + 2.0) + 68.0 * dn);
      intp.resize(static_cast<std::size_t>(std::max(t.npt, 0)));
      if (t.npt > 0) expect_within_tolerance(se.x, se.y, se.tol, intp);
      if (t.exact && n <= 1000) {
        EXPECT_EQ(intp, ref_doupeu(1, 1, static_cast<std::int32_t>(n), se.x, se.y, se.tol));
      }
    }
  }
}

// A line rising 0.15 page units while it zigzags between two columns 0.8
// apart, 100,000 points (two model outputs written in turn): drawn by hand
// it needs a vertex in each column for every 2 TOL of rise, about 300. Its
// splits fall next to a segment's end, so the thinning spends its budget;
// after that, splitting long segments within their middle half keeps it to
// at most three times the hand-drawn count, every dropped point within TOL.
TEST(ThinForDrawing, AZigzagBetweenTwoColumnsKeepsFewPoints) {
  const std::size_t n = 100000;
  FVec x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = i % 2 == 0 ? 0.1f : 0.9f;
    y[i] = static_cast<float>(0.3 + 0.15 * static_cast<double>(i) / static_cast<double>(n));
  }
  bool exact = true;
  const IVec kept = draw(x, y, 0.0005f, exact);
  EXPECT_FALSE(exact);
  EXPECT_LE(kept.size(), 900u);
  expect_within_tolerance(x, y, 0.0005f, kept);
}

TEST(ThinForDrawing, ShortAndUnfitArguments) {
  bool exact = false;
  EXPECT_TRUE(draw(FVec{}, FVec{}, 0.0f, exact).empty());
  EXPECT_TRUE(draw(FVec{1.0f}, FVec{1.0f}, 0.0f, exact).empty());
  EXPECT_EQ(draw(FVec{0, 1, 2}, FVec{0, 1, 0}, 0.5f, exact), (IVec{1, 2, 3}));
  EXPECT_TRUE(exact);
  // A closed line whose other points lie within TOL: nothing, as DOUPEU.
  EXPECT_TRUE(draw(FVec{0, 0.1f, 0}, FVec{0, 0.1f, 0}, 0.5f, exact).empty());
  // INTP too short: nothing kept, nothing written.
  IVec intp(2, -777);
  const FVec x = {0, 1, 2}, y = {0, 1, 0};
  EXPECT_EQ(flib::thin_for_drawing(x, y, 0.0f, intp).npt, 0);
  EXPECT_EQ(intp, IVec(2, -777));
}

}  // namespace
