// Points and segments in the plane (32-bit floats): the foot of a
// perpendicular, the nearest point of a segment, the distance to a segment,
// and the Douglas-Peucker thinning of a polyline, which keeps the points
// needed so that no dropped point lies farther than a tolerance from the
// thinned line.
#pragma once

#include <cstdint>
#include <span>

#include "flib/ns.h"

FLIB_NS_BEGIN

struct PlanePoint {
  float x = 0.0f;
  float y = 0.0f;
};

// Foot of the perpendicular from (XP, YP) onto the line through (X1, Y1) and
// (X2, Y2); the first point when the two points are equal.
PlanePoint PERPFOOT(float x1, float y1, float x2, float y2, float xp, float yp) noexcept;

// Point of the segment (X1, Y1)-(X2, Y2) nearest to (XP, YP): the foot of the
// perpendicular, or the end beyond which it falls; the first end when both
// ends are equal.
PlanePoint NEARSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept;

// Distance from (XP, YP) to the segment (X1, Y1)-(X2, Y2).
float DISTSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept;

// How far the three can err, and why they stay in floats. They compute the
// foot in floats: d = dx xp + dy yp, e = dy x1 - dx y1, foot
// ((dx d + dy e) / q, (dy d - dx e) / q), q = dx^2 + dy^2, and from it the
// nearest point and the distance. DOUPEU's result depends on that arithmetic
// (of two nearly equally far points, its roundings decide which is kept), so
// it is kept as it is; the thinning measures every point first to a point of
// the segment, four at a time (faster), and lets DISTSEG decide wherever
// the two could disagree, by the bound below. For every segment of finite
// coordinates (steep or flat, tiny, huge, or of one point), each of the
// three results lies within segment_error(m) = 72 u m + 2^-147 of the exact
// geometry, u = 2^-24 a float's relative rounding and m the largest
// magnitude among the six coordinates:
//  - the foot: the roundings of d and e move it by at most 4 u m, those of
//    the two numerators by 5.7 u m, those of q and the divisions by 3 u of
//    a foot at most 2.83 m from the origin (8.5 u m); the rounded direction
//    (dx, dy) turns the line by at most u, which moves the foot by 2.9 u m:
//    21 u m in all;
//  - the nearest point: the foot's parameter is taken from the coordinate
//    in which the segment runs farther (which spans at least |AB| / sqrt 2);
//    where the foot's error and the parameter's three roundings (at most
//    6 u m along that coordinate) tip the choice between the foot and an
//    end, the exact foot lies within sqrt 2 (21 + 6) u m of that end: 59 u m;
//  - the distance: the last roundings (differences, squares, sum, root) add
//    3 u of a distance of at most 2.83 m: 68 u m;
// the rest covers terms of order u^2 m and products that fall below the
// normal floats (less than u m / 6 where the floats are used; a square below
// 2^-120, and coordinates or segments beyond the floats' reach, are taken in
// double and rounded once). A distance beyond the floats' range is infinite.
inline constexpr double kSegmentRoundings = 72.0;
inline constexpr double kSegmentFloor = 0x1p-147;
constexpr double segment_error(double m) noexcept { return kSegmentRoundings * 0x1p-24 * m + kSegmentFloor; }

// Douglas-Peucker thinning of the polyline NBEG..NEND of XV, YV, whose
// elements are numbered from N0 (XV[0] is point N0). INTP(1..NPT) receives
// the numbers of the kept points, ascending, always NBEG and NEND; NPT = 0
// for a stretch of fewer than two points, and for a closed line (first point
// equal to the last) of which nothing but the ends would be kept. The
// distance to the segment (not the line) decides; of equally far points the
// first is kept first. INTP needs room for NEND - NBEG + 1 numbers.
//
// Misuse by the caller: NBEG < N0, NEND beyond the points XV or YV hold, or
// INTP with less room than NEND - NBEG + 1 when the stretch has two points or
// more.
//
// Where the builds differ: on misuse the earlier build's DOUPEU ends the
// process with a message; the later build's returns IERR (1, 2, 3 in that
// order; 0 when done) and leaves NPT and INTP as they were.
#if FLIB_LATE
enum : std::int32_t {
  DOUPEU_OK = 0,
  DOUPEU_NBEG_BEFORE_N0 = 1,
  DOUPEU_BEYOND_POINTS = 2,
  DOUPEU_INTP_TOO_SMALL = 3,
};
[[nodiscard]] std::int32_t DOUPEU(std::int32_t n0, std::int32_t nbeg, std::int32_t nend,
                                  std::span<const float> xv, std::span<const float> yv, float tol,
                                  std::int32_t& npt, std::span<std::int32_t> intp) noexcept;
#else
void DOUPEU(std::int32_t n0, std::int32_t nbeg, std::int32_t nend, std::span<const float> xv,
            std::span<const float> yv, float tol, std::int32_t& npt, std::span<std::int32_t> intp);
#endif

// The thinning of a curve to be drawn: DOUPEU over the points 1..n of XV and
// YV (n the shorter length) into INTP, its work bounded by a multiple of
// n log n for every shape of line. Segments are scanned for their farthest
// point as DOUPEU scans them while the work stays within 4 n log2(n + 2)
// (a point measured in floats counts 1, once more by DISTSEG 2 more);
// smooth and wandering lines stay within that, and their
// kept points are DOUPEU's. Lines split one point at a time near a
// segment's end (ties of equally far points: alternations, few levels,
// steps; waves and long noisy runs, whose farthest points lie near the ends)
// may spend it; from then on segments are scanned in floats alone, and one
// of more than 128 inner points is split within its middle half (at its
// farthest point there), so that the work stays within 7.7 n log2(n + 2) +
// 68 n. Every dropped point lies within TOL (by DISTSEG) of the thinned line
// either way; `exact` tells whether the kept points are DOUPEU's, `work` is
// the work done. With INTP shorter than n, or n beyond the 32-bit numbers,
// nothing is kept.
struct DrawThinning {
  std::int32_t npt = 0;
  bool exact = true;
  std::int64_t work = 0;
};
DrawThinning thin_for_drawing(std::span<const float> xv, std::span<const float> yv, float tol,
                              std::span<std::int32_t> intp) noexcept;

FLIB_NS_END
