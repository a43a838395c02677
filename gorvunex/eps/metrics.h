// Where a text lands on the page: the box that PSTEXT's text covers in
// Helvetica (the font of every plot text), computed from the font's metrics
// as the PostScript interpreter will place the text, so that a layout can
// keep texts apart before they are written.
#pragma once

#include <cstdint>
#include <string_view>

namespace gorvunex::eps {

// A box in page units: x from x0 to x1, y from y0 to y1 (y upwards).
struct TextBox {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  bool empty() const noexcept { return !(x0 < x1 && y0 < y1); }
  TextBox moved(float dx, float dy) const noexcept { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
};

// The box that PSTEXT(just, height, text) at angle 0 covers relative to its
// anchor: the ink of every glyph (segments of the markup at their size and
// height) and, for a negative just, the white box behind the text. The
// sizes count as the text line writes them (the font size to four decimals,
// the letter height to three). Empty for a blank text. Codes beyond +-9
// place as 3 does.
TextBox text_box(std::int32_t just, float height, std::string_view text);

// A text's anchor coordinate as the text line writes it (three decimals):
// where the text is drawn.
float anchor_as_written(float v) noexcept;

// The advance width of the text, markup markers taken out, with every
// character at the font size of the letter height `height`: the width the
// text line places by (page units).
float text_width(float height, std::string_view text);

}  // namespace gorvunex::eps
