// Fonts and text of the EPS plotting library.
//
// Fonts: the tens digit of a font code is the family (1 Times, 2 Helvetica,
// 3 Courier, 4 Symbol), the units digit the style (0 roman, 1 bold,
// 2 italic/oblique, 3 bold italic); any other code gives Helvetica. The font
// is re-encoded so that the accented letters of code page 850 show.
//
// Texts: HEIGHT is the letter height in page units (the font is scaled to
// HEIGHT / 0.7); JUST 1..9 puts the top/middle/baseline (rows) of the
// left/centre/right (columns) at the anchor, a negative JUST paints a white
// box behind the text first; 0 or beyond +-9 acts as 3 (baseline left).
// Markup: "^" opens a superscript, "_" a subscript, a blank ends it (the
// blank is not drawn); "\" before a marker makes it an ordinary character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state.h"

namespace gorvunex::eps {

// Name of the PostScript font of a font code ("Helvetica" for codes outside
// the table).
std::string_view font_name(std::int32_t fontno) noexcept;

// Selects the font for the following texts.
void PSFONT(PlotState& ps, std::int32_t fontno);

// One text at (x, y) (window units), rotated by ANGLE degrees
// counter-clockwise. A blank text writes nothing. When no font has been
// selected in the document yet, FONTNO is selected first.
void PSTEXT(PlotState& ps, std::int32_t just, std::int32_t fontno, float x, float y, float angle, float height,
            std::string_view text);

// The text as the body of a PostScript string: its leading blanks, then its
// characters from the first to the last non-blank one escaped (see
// EpsLine::str).
std::string PSESCAPE(std::string_view text);

// The markup pass: the text with the markers and the blanks that end
// segments taken out, and the segments [begin, end) in it (TextSegment:
// state.h).
void split_markup(std::string_view text, std::string& plain, std::vector<TextSegment>& segments);

}  // namespace gorvunex::eps
