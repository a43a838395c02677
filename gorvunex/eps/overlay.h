// Grid nets, the reference raster and text overlay files of the EPS
// plotting library.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "draw.h"
#include "state.h"
#include "records.h"

namespace gorvunex::eps {

// Grid over the window of two axes (intervals NTICK, from START to END):
// mode "a" every line in both directions, the border lines included; "h"
// the inner horizontal lines, "v" the inner vertical lines, "y" the inner
// lines of both; any other mode writes nothing. An axis of no intervals
// gives no lines in its direction.
void PSGRID(PlotState& ps, char gridnet, const PSAXIS& xaxis, const PSAXIS& yaxis, float width, const Rgb& rgbv);

// Dashed, labelled reference raster over x 0..1.3 and y 0..1 in steps of 0.1.
void PSRASTER(PlotState& ps, std::int32_t fontno);

// Draws the texts a text overlay file lists, in groups of three lines:
//   x y size  or  x y angle size   (a negative size: on a white box)
//   the text ("$1".."$9" replaced by cvar[0..8] without trailing blanks)
//   the colour: the whole number after the first "c:" (a code rgb of
//   digits 0..5, steps of 51), black without "c:"
// Lines are read whole. The text is a field of 128 characters: a longer one
// (trailing blanks not counted) is drawn as its first 128 and makes the call
// return false once every group is drawn. A blank file name does nothing
// (true). False when the file cannot be read, or at a malformed group (too
// few or unreadable numbers, a group cut short by the end of the file):
// what was drawn stays, the drawing stops there.
// Ends with a return to a thin solid black line.
bool PSTEXTFILE(PlotState& ps, std::int32_t fontno, std::string_view textfile, std::span<const std::string> cvar);

}  // namespace gorvunex::eps
