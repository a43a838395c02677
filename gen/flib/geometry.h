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
//
// The three are right to within a few roundings of the largest coordinate
// magnitude in play (and of the smallest subnormal float) for every segment
// of finite coordinates: steep or flat, tiny, huge, or of one point. A
// distance beyond the floats' range is infinite.
float DISTSEG(float xp, float yp, float x1, float y1, float x2, float y2) noexcept;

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
// point as DOUPEU scans them while the points scanned stay within
// 10 n log2 n; smooth and wandering lines stay well within that, and their
// kept points are DOUPEU's. Lines split one point at a time near a
// segment's end (ties of equally far points: alternations, few levels,
// steps; long noisy lines, whose farthest points lie near the ends) may
// spend it; from then on a segment of more than 128 inner points is split
// at its middle point, and shorter ones are scanned as before. Every
// dropped point lies within TOL of the thinned line either way; `exact`
// tells whether the kept points are DOUPEU's. With INTP shorter than n, or
// n beyond the 32-bit numbers, nothing is kept.
struct DrawThinning {
  std::int32_t npt = 0;
  bool exact = true;
};
DrawThinning thin_for_drawing(std::span<const float> xv, std::span<const float> yv, float tol,
                              std::span<std::int32_t> intp) noexcept;

FLIB_NS_END
