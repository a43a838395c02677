// Grid nets, the reference raster and text overlay files.
#include "overlay.h"

#include <array>
#include <cmath>

#include "text.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/numtext.h"
#include "flib/text.h"
#include "flib/textedit.h"

namespace gorvunex::eps {

namespace {

// The text of a group is a 128-character field (its placeholders are
// replaced within it); the place and colour lines are read whole.
constexpr std::size_t kTextLen = 128;

}  // namespace

// Width and colour are set once, before any segment, so every grid line shares them; a rejected
// mode returns before this and writes nothing at all.
void PSGRID(PlotState& ps, char gridnet, const PSAXIS& xaxis, const PSAXIS& yaxis, float width, const Rgb& rgbv) {
  if (gridnet != 'a' && gridnet != 'h' && gridnet != 'v' && gridnet != 'y') return;
  PSWIDTH(ps, width);
  PSRGB(ps, rgbv);
  const bool all = gridnet == 'a';
  const float x0 = xaxis.START, x1 = xaxis.END, y0 = yaxis.START, y1 = yaxis.END;
  const std::int32_t nx = xaxis.NTICK, ny = yaxis.NTICK;
  if (gridnet != 'v' && ny > 0) {
    // Mode "a" runs k from 0 to ny and so includes the border lines at START and END; the other
    // modes run 1 to ny - 1, inner lines only. Example: ny = 4 over 0..1 gives y 0, 0.25, 0.5,
    // 0.75, 1 for "a" and 0.25, 0.5, 0.75 for "h".
    for (std::int32_t k = all ? 0 : 1; k <= (all ? ny : ny - 1); ++k) {
      // Each line's place is computed afresh from k rather than by adding a step, so rounding does
      // not build up along the axis.
      const float y = static_cast<float>(k) * (y1 - y0) / static_cast<float>(ny) + y0;
      PSSEGMENT(ps, x0, y, x1, y);
    }
  }
  if (gridnet != 'h' && nx > 0) {
    for (std::int32_t k = all ? 0 : 1; k <= (all ? nx : nx - 1); ++k) {
      const float x = static_cast<float>(k) * (x1 - x0) / static_cast<float>(nx) + x0;
      PSSEGMENT(ps, x, y0, x, y1);
    }
  }
  PSENDLINE(ps);
}

void PSRASTER(PlotState& ps, std::int32_t fontno) {
  PSWIDTH(ps, 0.0f);
  PSDASH(ps, {2, 2, 2, 2});
  // Fourteen vertical lines at x 0.0 to 1.3; the labels start at i = 1, so the corner at the
  // origin gets no label from either loop.
  for (int i = 0; i <= 13; ++i) {
    const float x = 0.1f * static_cast<float>(i);
    PSSEGMENT(ps, x, 0.0f, x, 1.0f);
    // The negative justification puts each label on a white box, so the dashed line does not run
    // through its digits.
    if (i >= 1) PSTEXT(ps, -4, fontno, x, 1.0f, 0.0f, 0.01f, flib::N_2_C(x, "(f3.1)"));
  }
  for (int j = 0; j <= 10; ++j) {
    const float y = 0.1f * static_cast<float>(j);
    // Horizontal lines run to 1.33, just past the last vertical line at 1.3.
    PSSEGMENT(ps, 0.0f, y, 1.33f, y);
    if (j >= 1) PSTEXT(ps, -2, fontno, 0.0f, y, 0.0f, 0.01f, flib::N_2_C(y, "(f3.1)"));
  }
  // Back to solid lines, so later drawing is not dashed.
  PSSOLID(ps);
}

bool PSTEXTFILE(PlotState& ps, std::int32_t fontno, std::string_view textfile, std::span<const std::string> cvar) {
  if (flib::is_blank(textfile)) return true;
  flib::Unit file = flib::Unit::open_read(textfile);
  if (!file) return false;
  bool ok = true;
  bool text_cut = false;
  std::string_view line;
  std::string text;
  // One pass reads one group of three lines; running out of lines at a group's first line is the
  // normal end, and ok stays true.
  while (file.read_line(line)) {
    // The place: x, y, size or x, y, angle, size; nothing read beyond the line.
    const std::string_view place = line;
    std::array<float, 4> v{};
    float x = 0, y = 0, angle = 0, size = 0;
    // Exactly three items means no angle (0); any other count takes the four-number read, which
    // fails on too few numbers.
    if (flib::NITEMS(place) == 3) {
      if (!flib::read_numbers(place, std::span<float>(v.data(), 3)).ok()) {
        ok = false;
        break;
      }
      x = v[0], y = v[1], size = v[2];
    } else {
      if (!flib::read_numbers(place, std::span<float>(v)).ok()) {
        ok = false;
        break;
      }
      x = v[0], y = v[1], angle = v[2], size = v[3];
    }
    std::int32_t just = 3;
    // A negative size selects justification -3, which puts the text on a white box, and the size
    // itself is used as positive.
    if (size < 0.0f) {
      just = -3;
      size = std::fabs(size);
    }
    // The text, placeholders replaced within its 128 characters.
    if (!file.read_line(line)) {
      ok = false;
      break;
    }
    // Trailing blanks do not count toward the limit; the flag only changes the return value, and
    // drawing goes on.
    if (flib::trim_right(line).size() > kTextLen) text_cut = true;
    // The text is cut to 128 characters and padded to 128, so the placeholders are replaced within
    // a fixed field. Example: a 200-character line is drawn as its first 128.
    text = flib::padded(line.substr(0, std::min(line.size(), kTextLen)), kTextLen);
    flib::SUBSTVAR(cvar, text);
    // The colour line.
    if (!file.read_line(line)) {
      ok = false;
      break;
    }
    const std::string_view colour = line;
    std::int32_t code = 0;
    // Without "c:" the code stays 0 (black); an unreadable number after it ends the drawing as a
    // malformed group.
    const std::size_t c = colour.find("c:");
    if (c != std::string_view::npos && !flib::read_number(colour.substr(c + 2), code)) {
      ok = false;
      break;
    }
    PSRGB(ps, flib::RGBCODE(code));
    PSTEXT(ps, just, fontno, x, y, angle, size, text);
  }
  // Every path after a successful open comes here, breaks included, so the file is closed and the
  // line ended even on failure.
  file.close();
  PSENDLINE(ps);
  return ok && !text_cut;
}

}  // namespace gorvunex::eps
