// Box plots, ellipses, braces and line labels of the EPS plotting library.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "draw.h"
#include "state.h"

namespace gorvunex::eps {

// Horizontal box plot of seven ascending values qv (lower end, lower dot,
// box start, middle, box end, upper dot, upper end) along y = ymid: x =
// xorg + (value - vmin) * xsc, cut to the display range vmin..vmax. The box
// is a diamond wbox high at the middle value, filled with rgbv and outlined
// in black; size is the half-length of the end ticks and the radius of the
// dots.
void PSBOXPLOT(PlotState& ps, float xorg, float ymid, float xsc, std::span<const float, 7> qv, float wbox,
               const Rgb& rgbv, float size, float vmin, float vmax);

// Ellipse with semi-axes radius (along the direction angle, degrees) and
// radius * ratio around (x, y); fill code as for circles.
void PSELLIPSE(PlotState& ps, float x, float y, float angle, float radius, float ratio, std::int32_t fill);

// Curly brace from (x1, y1) to (x2, y2), its tip on the left of the
// direction from the first to the second end; its curves have the radius
// frac times the distance between the ends.
void PSBRACE(PlotState& ps, float x1, float y1, float x2, float y2, float frac);

// Labels each line of a set with the text, turned along the line (never
// upside down), centred on a white box. Line i (1..NLINE) is the points
// indv[i - 1] + 1 .. indv[i] (1-based) of xl, yl. IPLACE -1: at the flattest
// place; 0: at the middle point; n > 0: at point n; below -1: no labels.
// Lines of fewer than NMIN points, or fewer than 2, get no label.
void PSLINELAB(PlotState& ps, std::int32_t fontno, std::int32_t nline, std::span<const std::int32_t> indv,
               std::span<const float> xl, std::span<const float> yl, std::int32_t iplace, std::int32_t nmin,
               float height, std::string_view labtext);

// Direction of a label from (x1, y1) to (x2, y2) in degrees, in (-90, 90];
// 0 for equal points.
float label_angle(float x1, float y1, float x2, float y2) noexcept;

}  // namespace gorvunex::eps
