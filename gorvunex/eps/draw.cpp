// Drawing primitives of the EPS plotting library.
#include "draw.h"

#include <algorithm>

namespace gorvunex::eps {

namespace {

// Appends the two page coordinates and returns the same line, so callers chain the operator text
// after them.
EpsLine& point(EpsLine& line, const PlotState& ps, float x, float y) {
  return line.f(ps.page_x(x), 8, 4).f(ps.page_y(y), 8, 4);
}

}  // namespace

void PSMOVE(PlotState& ps, float x, float y) {
  // Each command is assembled on the line from ps.begin() and written only by ps.emit().
  point(ps.begin(), ps, x, y).t(" M");
  ps.emit();
}

void PSDRAW(PlotState& ps, float x, float y) {
  point(ps.begin(), ps, x, y).t(" L");
  ps.emit();
}

// A non-zero ipen lifts the pen: the first call moves and resets ipen, so later calls draw from
// there.
void PSPEN(PlotState& ps, std::int32_t& ipen, float x, float y) {
  if (ipen != 0) {
    PSMOVE(ps, x, y);
    ipen = 0;
  } else {
    PSDRAW(ps, x, y);
  }
}

void PSSEGMENT(PlotState& ps, float x1, float y1, float x2, float y2) {
  EpsLine& line = ps.begin();
  point(line, ps, x1, y1).t(" M");
  point(line, ps, x2, y2).t(" L S");
  ps.emit();
}

void PSSEGMENT2(PlotState& ps, float x1, float y1, float x2, float y2, float x3, float y3) {
  EpsLine& line = ps.begin();
  point(line, ps, x1, y1).t(" M");
  point(line, ps, x2, y2).t(" L");
  point(line, ps, x3, y3).t(" L S");
  ps.emit();
}

void PSPOLY(PlotState& ps, std::int32_t first, std::int32_t last, std::span<const float> xv,
            std::span<const float> yv, std::int32_t code) {
  // Clamps the range to the shorter coordinate array; fewer than two points draw nothing.
  first = std::max(first, 1);
  last = static_cast<std::int32_t>(std::min<std::int64_t>(last, static_cast<std::int64_t>(std::min(xv.size(), yv.size()))));
  if (last < first + 1) return;
  const std::int32_t n = last - first + 1;
  // The first output line takes r points (1 to 4), each later line four; e.g. n = 10 gives r = 2,
  // q = 2, while n = 8 gives r = 4, q = 1.
  std::int32_t q = n / 4;
  std::int32_t r = n - 4 * q;
  if (r == 0) {
    r = 4;
    --q;
  }
  std::size_t k = static_cast<std::size_t>(first - 1);
  EpsLine& line = ps.begin();
  for (std::int32_t j = 0; j < r; ++j, ++k) point(line, ps, xv[k], yv[k]).t(j == 0 ? " M" : " L");
  ps.emit();
  for (std::int32_t row = 0; row < q; ++row) {
    EpsLine& l = ps.begin();
    for (int j = 0; j < 4; ++j, ++k) point(l, ps, xv[k], yv[k]).t(" L");
    ps.emit();
  }
  // 0 strokes the open path, 1 closes and strokes it, above 1 closes and fills it; a negative code
  // writes nothing and leaves the path open.
  if (code == 0)
    ps.write("S");
  else if (code == 1)
    ps.write("CP S");
  else if (code > 1)
    ps.write("CP F");
}

void PSSTROKE(PlotState& ps) { ps.write("S"); }

void PSENDLINE(PlotState& ps) {
  // Strokes, then restores width 0.12, a solid dash and black.
  ps.begin().t("S").f(0.12, 5, 2).t(" Th [] 0 setdash 0 SG");
  ps.emit();
}

void PSWIDTH(PlotState& ps, float width) {
  // Widths below kLeastWidth are raised to it.
  ps.begin().f(std::max(width, kLeastWidth), 8, 5).t(" Th");
  ps.emit();
}

void PSDASH(PlotState& ps, const Dash& dash) {
  // setdash refuses negative elements: they give a solid line.
  if (dash[0] == 0 || std::any_of(dash.begin(), dash.end(), [](std::int32_t d) { return d < 0; })) {
    PSSOLID(ps);
    return;
  }
  ps.begin().t("dA 0").i(dash[0], 3).t(" Da dA 1").i(dash[1], 3).t(" Da dA 2").i(dash[2], 3).t(" Da dA 3")
      .i(dash[3], 3).t(" Da dA 0 setdash");
  ps.emit();
}

void PSSOLID(PlotState& ps) { ps.write("[] 0 setdash"); }

void PSGRAY(PlotState& ps, std::int32_t level) {
  if (level < 1) {
    ps.write("0 SG");
  } else if (level >= 255) {
    ps.write("1 SG");
  } else {
    // Levels 1..254 map to level/255, e.g. 128 gives 0.502.
    ps.begin().f(static_cast<double>(level) / 255.0, 5, 3).t(" SG");
    ps.emit();
  }
}

void PSBLACK(PlotState& ps) { ps.write("0 SG"); }
void PSWHITE(PlotState& ps) { ps.write("1 SG"); }

void PSRGB(PlotState& ps, const Rgb& rgb) {
  // Equal channels go through PSGRAY, so its clamping to 0 or 1 applies.
  if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) {
    PSGRAY(ps, rgb[0]);
    return;
  }
  EpsLine& line = ps.begin();
  for (const std::int32_t c : rgb) line.f(static_cast<double>(c) / 255.0, 6, 3);
  line.t(" RGB");
  ps.emit();
}

void PSSTYLE(PlotState& ps, float width, const Dash& dash, const Rgb& rgb) {
  PSWIDTH(ps, width);
  PSDASH(ps, dash);
  PSRGB(ps, rgb);
}

void begin_clip(PlotState& ps, float x, float y, float w, float h) {
  EpsLine& line = ps.begin().t("GS");
  // w and h are multiplied only by the scales, being extents; the GS here must be paired with
  // end_clip's GR.
  point(line, ps, x, y).f(ps.xscale * w, 8, 4).f(ps.yscale * h, 8, 4).t(" rectclip");
  ps.emit();
}

void end_clip(PlotState& ps) { ps.write("GR"); }

}  // namespace gorvunex::eps
