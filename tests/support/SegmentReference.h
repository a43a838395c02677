// Distances to a segment in long double (64-bit significand, an exponent
// range that holds every product of floats), the reference against which the
// tests measure the float geometry and the lines a plot draws. The
// differences of float coordinates are exact here (their exponents differ
// by less than 40) or rounded at 2^-64; the dot products, the division and
// the root add a few such roundings: some 2^-60 of the magnitudes in play,
// far below a float's rounding (2^-24).
#pragma once

#include <cmath>

namespace segment_reference {

struct Point {
  long double x = 0, y = 0;
};

// The point of the line through a and b (clamped: of the segment a-b) nearest
// to p, with its parameter t from a (0) to b (1); a when a and b coincide.
struct Nearest {
  Point at;
  long double t = 0;
  long double distance = 0;
};

inline Nearest nearest(Point p, Point a, Point b, bool clamp = true) {
  const long double vx = b.x - a.x, vy = b.y - a.y;
  const long double vv = vx * vx + vy * vy;
  Nearest n;
  n.t = vv > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / vv : 0;
  if (clamp) n.t = n.t < 0 ? 0 : n.t > 1 ? 1 : n.t;
  n.at = {a.x + n.t * vx, a.y + n.t * vy};
  const long double ex = p.x - n.at.x, ey = p.y - n.at.y;
  n.distance = std::sqrt(ex * ex + ey * ey);
  return n;
}

// Distance from p to the segment a-b.
inline long double distance(Point p, Point a, Point b) { return nearest(p, a, b).distance; }

}  // namespace segment_reference
