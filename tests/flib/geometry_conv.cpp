// Plane geometry and Douglas-Peucker thinning, in both builds: the earlier one
// ends the process on misuse, the later one returns an error code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "flib/geometry.h"

namespace {

using IVec = std::vector<std::int32_t>;
using FVec = std::vector<float>;
constexpr std::int32_t kGuard = -777;

TEST(Perpfoot, FootAndDegenerateLine) {
  flib::PlanePoint f = flib::PERPFOOT(0, 0, 2, 0, 1, 1);
  EXPECT_EQ(f.x, 1.0f);
  EXPECT_EQ(f.y, 0.0f);
  f = flib::PERPFOOT(0, 0, 0, 0, 1, 1);
  EXPECT_EQ(f.x, 0.0f);
  EXPECT_EQ(f.y, 0.0f);
  // Line y = x through (1,1) and (3,3): the foot of (0,2) is (1,1).
  f = flib::PERPFOOT(1, 1, 3, 3, 0, 2);
  EXPECT_FLOAT_EQ(f.x, 1.0f);
  EXPECT_FLOAT_EQ(f.y, 1.0f);
}

TEST(Nearseg, EndsAndInside) {
  flib::PlanePoint n = flib::NEARSEG(3, 1, 0, 0, 2, 0);
  EXPECT_EQ(n.x, 2.0f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_FLOAT_EQ(flib::DISTSEG(3, 1, 0, 0, 2, 0), std::sqrt(2.0f));
  n = flib::NEARSEG(-1, 5, 0, 0, 2, 0);  // before the first end
  EXPECT_EQ(n.x, 0.0f);
  n = flib::NEARSEG(1, 5, 0, 0, 2, 0);  // inside
  EXPECT_EQ(n.x, 1.0f);
  EXPECT_EQ(flib::DISTSEG(1, 5, 0, 0, 2, 0), 5.0f);
  // Vertical segment: the parameter comes from y.
  n = flib::NEARSEG(4, 9, 1, 0, 1, 3);
  EXPECT_EQ(n.x, 1.0f);
  EXPECT_EQ(n.y, 3.0f);
  EXPECT_EQ(flib::DISTSEG(4, 9, 1, 0, 1, 3), std::sqrt(45.0f));
  // Both ends equal: distance to the first end.
  EXPECT_EQ(flib::DISTSEG(3, 4, 0, 0, 0, 0), 5.0f);
}

struct Thinned {
  std::int32_t npt = kGuard;
  IVec intp;
  std::int32_t ierr = 0;
};

// Calls DOUPEU with INTP room for the stretch plus a guard entry behind it.
Thinned doupeu(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, const FVec& x, const FVec& y,
               float tol) {
  Thinned t;
  const std::int32_t room = std::max(nend - nbeg + 1, 0);
  IVec intp(static_cast<std::size_t>(room) + 1, kGuard);
  std::span<std::int32_t> span(intp.data(), static_cast<std::size_t>(room));
#if FLIB_LATE
  t.ierr = flib::DOUPEU(n0, nbeg, nend, x, y, tol, t.npt, span);
#else
  flib::DOUPEU(n0, nbeg, nend, x, y, tol, t.npt, span);
#endif
  EXPECT_EQ(intp.back(), kGuard);
  if (t.npt > 0) t.intp.assign(intp.begin(), intp.begin() + t.npt);
  return t;
}

TEST(Doupeu, WorkedExamples) {
  const FVec cx = {0, 1, 2, 3, 4}, cy = {0, 0.5f, 1, 1.5f, 2};  // collinear
  Thinned t = doupeu(1, 1, 5, cx, cy, 0.0f);
  EXPECT_EQ(t.npt, 2);
  EXPECT_EQ(t.intp, (IVec{1, 5}));

  t = doupeu(1, 3, 3, cx, cy, 0.0f);  // one point
  EXPECT_EQ(t.npt, 0);

  const FVec zx = {0, 1, 2, 3, 4}, zy = {0, 1, 0, 1, 0};
  t = doupeu(1, 1, 5, zx, zy, 0.5f);
  EXPECT_EQ(t.intp, (IVec{1, 2, 3, 4, 5}));
  t = doupeu(1, 1, 5, zx, zy, 2.0f);
  EXPECT_EQ(t.intp, (IVec{1, 5}));

  // Closed line, all inner points within TOL: nothing is kept.
  const FVec rx = {0, 1, 1.2f, 0.5f, 0}, ry = {0, 0.3f, 0.1f, -0.4f, 0};
  t = doupeu(1, 1, 5, rx, ry, 2.0f);
  EXPECT_EQ(t.npt, 0);
  // Two equal points only.
  t = doupeu(1, 1, 2, FVec{1, 1}, FVec{2, 2}, 0.0f);
  EXPECT_EQ(t.npt, 0);
  // Two different points.
  t = doupeu(1, 1, 2, FVec{1, 2}, FVec{2, 2}, 0.0f);
  EXPECT_EQ(t.intp, (IVec{1, 2}));
}

// (0,0) (1,1) (2,1) (3,0): points 2 and 3 lie 1 from the base line. The first
// wins; point 3 then lies 1/sqrt(5) = 0.447 from (1,1)-(3,0), below 0.5.
// Had point 3 gone first, point 2 would lie 0.447 from (0,0)-(2,1) as well,
// giving (1, 3, 4).
TEST(Doupeu, FirstOfEquallyFarPointsWins) {
  const FVec x = {0, 1, 2, 3}, y = {0, 1, 1, 0};
  EXPECT_EQ(doupeu(1, 1, 4, x, y, 0.5f).intp, (IVec{1, 2, 4}));
}

// A point beyond the segment's end is measured to that end, not to the line.
TEST(Doupeu, DistanceToTheSegmentDecides) {
  // Point 2 lies on the line through points 1 and 3, 2 beyond point 3.
  const FVec x = {0, 6, 4}, y = {0, 0, 0};
  EXPECT_EQ(doupeu(1, 1, 3, x, y, 1.5f).intp, (IVec{1, 2, 3}));
  EXPECT_EQ(doupeu(1, 1, 3, x, y, 2.5f).intp, (IVec{1, 3}));
}

// A 40-point random walk (numpy.random.default_rng(2026).integers(-4, 5,
// (40, 2)) * 0.25, cumulated) thinned by an independent recursive
// Douglas-Peucker in Python (float64, projection form); the smallest margin
// between a decisive distance and TOL is above 0.04.
TEST(Doupeu, AgreesWithIndependentImplementation) {
  const FVec x = {0.75f,  -0.25f, -0.5f,  -1.5f, -1.25f, -0.5f,  0.0f,  0.5f,  1.25f,  0.25f,
                  -0.5f,  0.0f,   -0.5f,  -0.25f, -1.0f, -0.75f, -0.5f, -0.5f, -1.25f, -2.0f,
                  -1.25f, -2.25f, -2.75f, -2.0f, -2.0f, -1.0f,  -1.75f, -1.75f, -2.25f, -2.0f,
                  -1.0f,  0.0f,   1.0f,   1.0f,  0.25f, 0.25f,  1.0f,  1.25f, 1.0f,   0.0f};
  const FVec y = {-0.75f, -0.5f, -0.5f, -0.75f, -1.0f, -0.25f, 0.75f, 0.0f,   0.25f, -0.25f,
                  0.75f,  1.75f, 2.0f,  2.5f,   2.5f,  3.25f,  3.25f, 3.0f,   2.5f,  2.0f,
                  2.0f,   1.75f, 2.0f,  1.0f,   1.0f,  0.75f,  0.0f,  0.25f,  0.0f,  -0.5f,
                  -1.25f, -0.5f, 0.25f, 0.5f,   0.25f, 1.25f,  1.5f,  1.25f,  2.25f, 1.75f};
  EXPECT_EQ(doupeu(1, 1, 40, x, y, 0.3f).intp,
            (IVec{1, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 20, 21, 23, 24, 26, 29, 31, 33, 35, 36, 38, 39,
                  40}));
  EXPECT_EQ(doupeu(1, 1, 40, x, y, 1.0f).intp, (IVec{1, 4, 9, 11, 17, 23, 31, 33, 39, 40}));
  EXPECT_EQ(doupeu(1, 1, 40, x, y, 2.5f).intp, (IVec{1, 23, 31, 40}));
  // The same walk numbered from N0 = -10: the numbers shift with it.
  EXPECT_EQ(doupeu(-10, -10, 29, x, y, 2.5f).intp, (IVec{-10, 12, 20, 29}));
  // A stretch inside the line, numbered from 1.
  const Thinned part = doupeu(1, 23, 31, x, y, 100.0f);
  EXPECT_EQ(part.intp, (IVec{23, 31}));
}

// A staircase of 4000 points keeps every corner: deep splitting needs no
// recursion (run under the sanitizers).
TEST(Doupeu, LongStaircaseKeepsEveryCorner) {
  const std::int32_t n = 4000;
  FVec x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    x[static_cast<std::size_t>(i)] = static_cast<float>((i + 1) / 2);
    y[static_cast<std::size_t>(i)] = static_cast<float>(i / 2);
  }
  const Thinned t = doupeu(1, 1, n, x, y, 0.1f);
  ASSERT_EQ(t.npt, n);
  for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(t.intp[static_cast<std::size_t>(i)], i + 1);
}

#if FLIB_LATE

TEST(DoupeuLate, MisuseReturnsAnErrorAndWritesNothing) {
  const FVec x = {0, 1, 2}, y = {0, 1, 0};
  struct Case {
    std::int32_t n0, nbeg, nend;
    std::size_t room;
    std::int32_t ierr;
  };
  const Case cases[] = {
      {1, 0, 3, 3, flib::DOUPEU_NBEG_BEFORE_N0},
      {1, 0, 0, 3, flib::DOUPEU_NBEG_BEFORE_N0},  // also for a stretch of one
      {1, 1, 4, 4, flib::DOUPEU_BEYOND_POINTS},
      {0, 0, 3, 4, flib::DOUPEU_BEYOND_POINTS},
      {1, 1, 3, 2, flib::DOUPEU_INTP_TOO_SMALL},
  };
  for (const Case& c : cases) {
    std::int32_t npt = kGuard;
    IVec intp(c.room, kGuard);
    EXPECT_EQ(flib::DOUPEU(c.n0, c.nbeg, c.nend, x, y, 0.0f, npt, intp), c.ierr) << c.nbeg << " " << c.nend;
    EXPECT_EQ(npt, kGuard);
    EXPECT_EQ(intp, IVec(c.room, kGuard));
  }
  std::int32_t npt = kGuard;
  IVec intp(3);
  EXPECT_EQ(flib::DOUPEU(1, 1, 3, x, y, 0.0f, npt, intp), flib::DOUPEU_OK);
  EXPECT_EQ(npt, 3);
}

#else

struct StopCase {
  std::int32_t n0, nbeg, nend;
  std::size_t room;
  const char* text;
};

class DoupeuStopDeathTest : public testing::TestWithParam<StopCase> {};

TEST_P(DoupeuStopDeathTest, EndsTheProcessWithItsMessage) {
  const StopCase c = GetParam();
  const FVec x = {0, 1, 2}, y = {0, 1, 0};
  std::int32_t npt = 0;
  IVec intp(c.room);
  EXPECT_EXIT(flib::DOUPEU(c.n0, c.nbeg, c.nend, x, y, 0.0f, npt, intp), testing::ExitedWithCode(1),
              c.text);
}

INSTANTIATE_TEST_SUITE_P(Misuse, DoupeuStopDeathTest,
                         testing::Values(StopCase{1, 0, 3, 3, "^DOUPEU: nbeg < n0!\n$"},
                                         StopCase{1, 1, 4, 4, "^DOUPEU: nend beyond the points!\n$"},
                                         StopCase{1, 1, 3, 2, "^DOUPEU: intp too small!\n$"}));

#endif

}  // namespace
