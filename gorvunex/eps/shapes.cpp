// Symbols, shapes and point styles of the EPS plotting library.
#include "shapes.h"

#include <array>
#include <cmath>
#include <vector>

#include "draw.h"

namespace gorvunex::eps {

namespace {

// Operator of a shape family by fill code (stroke, fill, fill and outline).
std::string_view shape_op(const char* const (&ops)[3], std::int32_t fill) noexcept {
  // Any fill of 0 or below picks the stroke operator, 1 picks the fill, and 2 or more picks
  // fill-and-outline. Example: -3 gives " RS", 5 gives " RR".
  return ops[fill <= 0 ? 0 : (fill == 1 ? 1 : 2)];
}

// Prolog operators: the S forms build the path and stroke it, F forms fill it, and the doubled
// forms fill and then stroke in black inside GS/GR. The leading blank keeps the name apart from
// the last number field.
constexpr const char* kRect[3] = {" RS", " RF", " RR"};
constexpr const char* kTri[3] = {" TS", " TF", " TT"};
constexpr const char* kQuad[3] = {" QS", " QF", " QQ"};
constexpr const char* kCirc[3] = {" CS", " CF", " CC"};

// Maps a window point to page units and writes it as two 8.4 fields.
EpsLine& point(EpsLine& line, const PlotState& ps, float x, float y) {
  return line.f(ps.page_x(x), 8, 4).f(ps.page_y(y), 8, 4);
}

}  // namespace

void PSBOX(PlotState& ps, float x, float y, float width, float height, std::int32_t fill) {
  // Height goes first and width second because the prolog's Re moves to the last two numbers (x,
  // y) and then takes width from the top of the stack before height. Sizes are only scaled, with
  // no offset, so they are lengths and not positions.
  ps.begin().f(height * ps.yscale, 8, 4).f(width * ps.xscale, 8, 4).f(ps.page_x(x), 8, 4).f(ps.page_y(y), 8, 4).t(
      shape_op(kRect, fill));
  ps.emit();
}

void PSTRIANGLE(PlotState& ps, std::span<const float, 3> xv, std::span<const float, 3> yv, std::int32_t fill) {
  EpsLine& line = ps.begin();
  for (std::size_t k = 0; k < 3; ++k) point(line, ps, xv[k], yv[k]);
  line.t(shape_op(kTri, fill));
  ps.emit();
}

void PSQUAD(PlotState& ps, std::span<const float, 4> xv, std::span<const float, 4> yv, std::int32_t fill) {
  EpsLine& line = ps.begin();
  for (std::size_t k = 0; k < 4; ++k) point(line, ps, xv[k], yv[k]);
  line.t(shape_op(kQuad, fill));
  ps.emit();
}

void PSCIRCLE(PlotState& ps, float x, float y, float radius, std::int32_t fill) {
  // The centre is mapped, but the radius is written as given, in page units.
  point(ps.begin(), ps, x, y).f(radius, 8, 4).t(shape_op(kCirc, fill));
  ps.emit();
}

void PSPLUS(PlotState& ps, float x, float y, float half_width, float half_height) {
  const float xp = ps.page_x(x), yp = ps.page_y(y);
  // A single path, stroked once: the horizontal arm goes from its left end by 2·half_width, and
  // the vertical arm goes from its bottom end by 2·half_height.
  ps.begin().f(xp - half_width, 8, 4).f(yp, 8, 4).t(" M").f(2.0f * half_width, 8, 4).t(" 0 RL").f(xp, 8, 4).f(
      yp - half_height, 8, 4).t(" M 0 ").f(2.0f * half_height, 8, 4).t(" RL S");
  ps.emit();
}

void PSCROSS(PlotState& ps, float x, float y, float radius) {
  // d = radius / √2 puts each arm end at the radius along a 45° diagonal. Example: radius 2 gives
  // d ≈ 1.414.
  const float d = radius / 1.4142135f;
  const float xp = ps.page_x(x), yp = ps.page_y(y);
  ps.begin().f(xp - d, 8, 4).f(yp - d, 8, 4).t(" M").f(xp + d, 8, 4).f(yp + d, 8, 4).t(" L").f(xp + d, 8, 4).f(
      yp - d, 8, 4).t(" M").f(xp - d, 8, 4).f(yp + d, 8, 4).t(" L S");
  ps.emit();
}

void PSARC(PlotState& ps, float x, float y, float radius, float a1, float a2) {
  const float xp = ps.page_x(x), yp = ps.page_y(y);
  // The angle is converted from degrees to radians to find the arc's start point. Moving there
  // first means arc adds no line from an earlier current point.
  const double a = static_cast<double>(a1 * 0.017453293f);
  const float sx = xp + radius * static_cast<float>(std::cos(a));
  const float sy = yp + radius * static_cast<float>(std::sin(a));
  ps.begin().f(sx, 8, 4).f(sy, 8, 4).t(" M").f(xp, 8, 4).f(yp, 8, 4).f(radius, 8, 4).f(a1, 9, 3).f(a2, 9, 3).t(
      " arc S");
  ps.emit();
}

void PSSECTOR(PlotState& ps, float x, float y, float radius, float a1, float a2, std::int32_t code) {
  const float xp = ps.page_x(x), yp = ps.page_y(y);
  // The path starts at the centre, so arc adds the first radius. An outline closes by a line back
  // to the centre; a fill uses closepath.
  ps.begin().f(xp, 8, 4).f(yp, 8, 4).t(" M");
  ps.emit();
  ps.begin().f(xp, 8, 4).f(yp, 8, 4).f(radius, 8, 4).f(a1, 9, 3).f(a2, 9, 3).t(" arc");
  ps.emit();
  if (code < 1) {
    ps.begin().f(xp, 8, 4).f(yp, 8, 4).t(" L S");
    ps.emit();
  } else {
    ps.write("CP F");
  }
}

void PSARROW(PlotState& ps, float x1, float y1, float x2, float y2, float head_length, float head_half_width,
             float shaft_half_width, std::int32_t code) {
  const float dx = x2 - x1, dy = y2 - y1;
  // π/2 − atan2(dx, dy) is the direction from tail to tip; (c, s) is the unit vector along it and
  // (ux, uy) is the unit vector to its left. Example: tail (0,0), tip (10,0), head length 2 gives
  // phi = 0, b = 8 and the head base at (8,0).
  const float phi = 1.5707964f - std::atan2(dx, dy);
  const float c = std::cos(phi), s = std::sin(phi);
  const double len = std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) +
                               static_cast<double>(dy) * static_cast<double>(dy));
  const float b = static_cast<float>(len - static_cast<double>(head_length));
  const float bx = x1 + b * c, by = y1 + b * s;
  const float ux = -s, uy = c;
  // The path goes from the tip to one head corner, along the shaft on that side to the tail, back
  // along the other side to the other head corner, and closepath returns to the tip.
  PSMOVE(ps, x2, y2);
  PSDRAW(ps, bx + head_half_width * ux, by + head_half_width * uy);
  PSDRAW(ps, bx + shaft_half_width * ux, by + shaft_half_width * uy);
  PSDRAW(ps, x1 + shaft_half_width * ux, y1 + shaft_half_width * uy);
  PSDRAW(ps, x1 - shaft_half_width * ux, y1 - shaft_half_width * uy);
  PSDRAW(ps, bx - shaft_half_width * ux, by - shaft_half_width * uy);
  PSDRAW(ps, bx - head_half_width * ux, by - head_half_width * uy);
  ps.write(code <= 0 ? "CP S" : "CP F");
}

void PSTICKLINE(PlotState& ps, float x1, float y1, float x2, float y2, std::int32_t n, float below, float above) {
  const float xa = ps.page_x(x1), ya = ps.page_y(y1);
  const float xb = ps.page_x(x2), yb = ps.page_y(y2);
  const double ddx = static_cast<double>(xb - xa), ddy = static_cast<double>(yb - ya);
  const float len = static_cast<float>(std::sqrt(ddx * ddx + ddy * ddy));
  const float angle = std::atan2(yb - ya, xb - xa) * 57.295776f;
  // The translation and rotation lay the line along local x from 0 to len, in page units;
  // 57.295776 converts radians to degrees. The GS opened here is closed by the GR on either path
  // below.
  ps.begin().t("GS").f(xa, 8, 4).f(ya, 8, 4).t(" T").f(angle, 8, 2).t(" R 0 0 M").f(len, 8, 4).t(" 0 L S");
  ps.emit();
  if (n < 1) {
    ps.write("GR");
    return;
  }
  // The tick body runs n + 1 times, and each pass shifts the origin by len / n. Example: len 100,
  // n 4 puts ticks at 0, 25, 50, 75 and 100; GR then drops every shift.
  ps.begin().i(static_cast<std::int64_t>(n) + 1, 4).t("{0").f(-below, 8, 4).t(" M 0").f(above, 8, 4).t(" L").f(
      len / static_cast<float>(n), 8, 5).t(" 0 T S}repeat GR");
  ps.emit();
}

void PSPOINT(PlotState& ps, std::int32_t& ipen, float x, float y, char style, float ybase, float size,
             std::int32_t fill) {
  const float s = size;
  switch (style) {
    case 's':
    case 'w':
    case 'd':
    case 'b':
    case 'f':
      // A non-zero pen flag starts a new line, so its vertices count from 1.
      if (ipen != 0) ps.points = 0;
      ++ps.points;
      PSPEN(ps, ipen, x, y);
      // This fires at vertices 1000, 2000, and so on of one line.
      if (ps.points % 1000 == 0) {
        // Long lines are stroked in pieces; the next piece starts where
        // this one ends, so the line has no gap.
        PSSTROKE(ps);
        PSMOVE(ps, x, y);
      }
      return;
    case 'o': PSCIRCLE(ps, x, y, s, fill); return;
    case 'c': PSPLUS(ps, x, y, s, s); return;
    case 'x': PSCROSS(ps, x, y, s); return;
    case 'n':
    case 't': {
      // The three corners lie on a circle of radius s: the apex at s from the centre, the base
      // corners at (±s·√3/2, s/2). A sign of +1 puts the apex below, pointing down.
      const float h = s * 1.7320508f * 0.5f;
      const float sign = style == 'n' ? 1.0f : -1.0f;
      const std::array<float, 3> xv{x - h, x, x + h};
      const std::array<float, 3> yv{y + sign * (s / 2.0f), y - sign * s, y + sign * (s / 2.0f)};
      PSTRIANGLE(ps, xv, yv, fill);
      return;
    }
    // The square's half side s goes through PSBOX's scaling, so it is in window units, unlike the
    // circle and cross sizes, which are in page units.
    case 'q': PSBOX(ps, x - s, y - s, 2.0f * s, 2.0f * s, fill); return;
    case 'v': {
      const std::array<float, 4> xv{x - s, x, x + s, x};
      const std::array<float, 4> yv{y, y - s, y, y + s};
      PSQUAD(ps, xv, yv, fill);
      return;
    }
    case 'l': PSSEGMENT(ps, x, y, x, ybase); return;
    default:
      // The digit gives the corner count ('5' → 5); any other character draws nothing.
      if (style >= '3' && style <= '9') PSNGON(ps, style - '0', x, y, s, fill);
      return;
  }
}

bool joins_points(char style) noexcept {
  return style == 's' || style == 'w' || style == 'd' || style == 'b' || style == 'f';
}

void PSNGON(PlotState& ps, std::int32_t ncorn, float x, float y, float radius, std::int32_t fill) {
  // A negative or zero count gives empty vertex lists.
  const std::size_t n = ncorn > 0 ? static_cast<std::size_t>(ncorn) : 0;
  std::vector<float> xv(n), yv(n);
  if (n > 0) {
    // The first vertex is at −π/2 + π/n, so the corners sit symmetrically about the downward
    // vertical and the bottom side is horizontal. Example: n = 4 puts corners at −45°, 45°, 135°,
    // 225°.
    const double a0 = -static_cast<double>(1.5707964f) - static_cast<double>(3.1415927f) / static_cast<double>(n);
    const double d = static_cast<double>(6.2831855f) / static_cast<double>(n);
    for (std::size_t i = 1; i <= n; ++i) {
      const double a = a0 + static_cast<double>(i) * d;
      xv[i - 1] = static_cast<float>(static_cast<double>(x) + static_cast<double>(radius) * std::cos(a));
      yv[i - 1] = static_cast<float>(static_cast<double>(y) + static_cast<double>(radius) * std::sin(a));
    }
  }
  const std::int32_t last = static_cast<std::int32_t>(n);
  // Fill 0 and 1 both pass 1, and fill 2 or more passes its own code. Above 2, a second outline is
  // drawn in black inside GS/GR, so the current colour comes back afterwards.
  PSPOLY(ps, 1, last, xv, yv, fill >= 2 ? fill : 1);
  if (fill > 2) {
    ps.write("GS 0 SG");
    PSPOLY(ps, 1, last, xv, yv, 1);
    ps.write("GR");
  }
}

}  // namespace gorvunex::eps
