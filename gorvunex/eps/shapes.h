// Symbols, shapes and point styles of the EPS plotting library.
//
// Fill code of rectangles, triangles, quadrilaterals and circles: 0 outline
// in the current colour, 1 filled with the current colour, 2 (or more)
// filled and outlined in black; a negative code acts as 0. Vertices and
// centres are window units; rectangle sizes are scaled (not offset); circle,
// arc and sector radii, cross and plus sizes and tick lengths are page units.
#pragma once

#include <cstdint>
#include <span>

#include "state.h"

namespace gorvunex::eps {

void PSBOX(PlotState& ps, float x, float y, float width, float height, std::int32_t fill);
void PSTRIANGLE(PlotState& ps, std::span<const float, 3> xv, std::span<const float, 3> yv, std::int32_t fill);
void PSQUAD(PlotState& ps, std::span<const float, 4> xv, std::span<const float, 4> yv, std::int32_t fill);
void PSCIRCLE(PlotState& ps, float x, float y, float radius, std::int32_t fill);
// Upright cross with arms of the given half width and half height.
void PSPLUS(PlotState& ps, float x, float y, float half_width, float half_height);
// Diagonal cross whose arm ends lie at the radius from the centre.
void PSCROSS(PlotState& ps, float x, float y, float radius);
// Circular arc counterclockwise from angle a1 to a2 (degrees).
void PSARC(PlotState& ps, float x, float y, float radius, float a1, float a2);
// Sector from a1 to a2: outlined for a code below 1, else filled.
void PSSECTOR(PlotState& ps, float x, float y, float radius, float a1, float a2, std::int32_t code);
// Block arrow from the tail (x1, y1) to the tip (x2, y2); head length and
// half widths in window units; outlined for a code of 0 or less, else filled.
void PSARROW(PlotState& ps, float x1, float y1, float x2, float y2, float head_length, float head_half_width,
             float shaft_half_width, std::int32_t code);
// Straight line with n + 1 ticks across it at equal steps (n >= 1).
void PSTICKLINE(PlotState& ps, float x1, float y1, float x2, float y2, std::int32_t n, float below, float above);

// One data point in a style: "s", "w", "d", "b", "f" the next vertex of a
// line (IPEN non-zero starts the line); "3".."9" a regular polygon; "o"
// circle, "c" upright cross, "x" diagonal cross, "n"/"t" triangle down/up,
// "q" square, "v" diamond, "l" stick to YBASE. Other characters draw nothing.
// Every 1000 vertices the line is stroked and goes on from the same point.
void PSPOINT(PlotState& ps, std::int32_t& ipen, float x, float y, char style, float ybase, float size,
             std::int32_t fill);
// True for the styles of PSPOINT that join the points by a line.
bool joins_points(char style) noexcept;
// Regular polygon of NCORN corners on a circle of the radius around (x, y),
// with a horizontal bottom side; fill 0 or 1 outline, 2 filled, 3 or more
// filled and outlined in black.
void PSNGON(PlotState& ps, std::int32_t ncorn, float x, float y, float radius, std::int32_t fill);

}  // namespace gorvunex::eps
