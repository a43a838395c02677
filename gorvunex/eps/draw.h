// Drawing primitives of the EPS plotting library: paths, strokes, line
// width, dash pattern and colour. Coordinates are window units (mapped to
// page units by the plot state), widths and dash lengths points, gray and
// colour levels 0 (dark) .. 255 (full).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "state.h"

namespace gorvunex::eps {

using Dash = std::array<std::int32_t, 4>;
using Rgb = std::array<std::int32_t, 3>;

void PSMOVE(PlotState& ps, float x, float y);
void PSDRAW(PlotState& ps, float x, float y);
// A move when the flag is non-zero (the flag then becomes 0), else a line.
void PSPEN(PlotState& ps, std::int32_t& ipen, float x, float y);
void PSSEGMENT(PlotState& ps, float x1, float y1, float x2, float y2);
void PSSEGMENT2(PlotState& ps, float x1, float y1, float x2, float y2, float x3, float y3);
// Polyline through the points FIRST..LAST (1-based) of xv, yv, four points
// to a line; closing code 0 stroked, 1 closed and stroked, 2 or more closed
// and filled, negative: the path stays open. Fewer than two points (within
// the vectors) write nothing.
void PSPOLY(PlotState& ps, std::int32_t first, std::int32_t last, std::span<const float> xv,
            std::span<const float> yv, std::int32_t code);
void PSSTROKE(PlotState& ps);
// Strokes and returns to a thin (0.12 points) solid black line.
void PSENDLINE(PlotState& ps);
// The thinnest line the library draws (points).
inline constexpr float kLeastWidth = 0.24f;
// Line width in points, at least kLeastWidth.
void PSWIDTH(PlotState& ps, float width);
// Dash pattern in points; a first element 0, or any negative element, gives
// a solid line.
void PSDASH(PlotState& ps, const Dash& dash);
void PSSOLID(PlotState& ps);
void PSGRAY(PlotState& ps, std::int32_t level);
void PSBLACK(PlotState& ps);
void PSWHITE(PlotState& ps);
// Colour; three equal values are written as a gray level. Not clamped.
void PSRGB(PlotState& ps, const Rgb& rgb);
void PSSTYLE(PlotState& ps, float width, const Dash& dash, const Rgb& rgb);

// Marks drawn between begin_clip and end_clip paint only inside the
// rectangle with the lower-left corner (x, y), width w and height h; the
// line width, dash and colour set in between end with end_clip too (the
// graphics state is saved and restored around them).
void begin_clip(PlotState& ps, float x, float y, float w, float h);
void end_clip(PlotState& ps);

}  // namespace gorvunex::eps
