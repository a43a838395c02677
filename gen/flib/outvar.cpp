#include "flib/outvar.h"

#include <algorithm>
#include <array>

#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

// s[from, to) with an empty result for an empty or reversed range.
std::string_view slice(std::string_view s, std::size_t from, std::size_t to) noexcept {
  to = std::min(to, s.size());
  return from < to ? s.substr(from, to - from) : std::string_view{};
}

// The character at a position; a blank past the end of the text (the rest of
// a blank-padded field).
char char_at(std::string_view s, std::size_t i) noexcept { return i < s.size() ? s[i] : ' '; }

}  // namespace

void SCAFICOL(std::string_view spec, OUTVAR& rec) {
  int32_t f1 = 0, l1 = 0;
  STRLIMS(spec, f1, l1);
  rec.OK = f1 > 0 ? -1 : 0;
  if (f1 == 0) return;
  // The file name runs from f to l (0-based, l exclusive); the marks cut it.
  std::size_t f = static_cast<std::size_t>(f1 - 1);
  std::size_t l = static_cast<std::size_t>(l1);
  constexpr auto npos = std::string_view::npos;

  // Style letter after the last "/".
  rec.TYPE = 's';
  if (const std::size_t p = spec.rfind('/'); p != npos) {
    rec.TYPE = char_at(spec, p + 1);
    l = p;
  }

  // Column part after the last "#": one or two numbers, "?" for column 0.
  rec.COL = 1;
  if (const std::size_t q = spec.rfind('#'); q != npos) {
    if (char_at(spec, q + 1) == '?') {
      rec.COL = 0;
    } else {
      const std::string_view cols = slice(spec, q + 1, l);
      if (NITEMS(cols) < 2) {
        int32_t c = rec.COL;
        if (read_number(cols, c)) rec.COL = c;
      } else {
        std::array<int32_t, 2> c{rec.COL, rec.COL2};
        if (read_numbers(cols, std::span<int32_t>(c)).ok()) {
          rec.COL = c[0];
          rec.COL2 = c[1];
        }
      }
    }
    l = q;
  }

  // Factor before the first "*", "?" standing for 0.
  rec.FAC = 1.0f;
  if (const std::size_t r = spec.find('*'); r != npos) {
    if (r > 0 && spec[r - 1] == '?') {
      rec.FAC = 0.0f;
    } else {
      float x = rec.FAC;
      if (read_number(slice(spec, f, r), x)) rec.FAC = x;
    }
    f = r + 1;
  }

  put_field(rec.FILE, slice(spec, f, l));
}

FLIB_NS_END
