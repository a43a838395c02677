#include "flib/IOlib/colfiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "flib/IOlib/units.h"
#include "flib/editfmt.h"
#include "flib/fixtext.h"
#include "flib/interp.h"
#include "flib/numread.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

// Separators of header words: blank, NUL, TAB and comma.
constexpr std::string_view kHeaderSeps{" \0\t,", 4};

std::string_view head(std::string_view s, std::size_t n) noexcept { return s.substr(0, std::min(n, s.size())); }

// s[from, to) with an empty result for an empty or reversed range.
std::string_view slice(std::string_view s, std::size_t from, std::size_t to) noexcept {
  to = std::min(to, s.size());
  return from < to ? s.substr(from, to - from) : std::string_view{};
}

// A text (blanks, TAB and NUL around it passed over) that is one number as
// the free-format reader reads an item: "2,5" or "2 3" are none, where the
// first item of the text would be 2.
template <class T>
bool whole_number(std::string_view text, T& x) noexcept {
  const std::string_view item = trim(text);
  return !item.empty() && parse_item(item, x);
}

// The column marks of COLSPEC and the column number after one.
#if FLIB_LATE
// Later convention: "#" and "\"; digits and blanks only, "\" counting the
// first item.
bool is_column_mark(char c) noexcept { return c == '\\' || c == '#'; }

bool column_number(std::string_view rest, char mark, int32_t& icol) {
  icol = 0;
  const bool digits_only = std::all_of(rest.begin(), rest.end(), [](char c) {
    return is_white(c) || (c >= '0' && c <= '9');
  });
  if (!digits_only) return false;
  int32_t n = 0;
  if (!whole_number(rest, n)) return false;
  if (mark == '\\') {
    if (n == std::numeric_limits<int32_t>::max()) return false;
    ++n;
  }
  icol = n;
  return true;
}
#else
// Earlier convention: "\" alone, the number as written.
bool is_column_mark(char c) noexcept { return c == '\\'; }

bool column_number(std::string_view rest, char /*mark*/, int32_t& icol) {
  icol = 0;
  int32_t n = 0;
  if (!whole_number(rest, n)) return false;
  icol = n;
  return true;
}
#endif

}  // namespace

bool COLSPEC(std::string_view spec, float& fac, float& add, std::string& cname, bool& isname,
             int32_t& icol) {
  std::string_view name;
  const bool ok = COLSPEC(spec, fac, add, name, isname, icol);
  cname.assign(name);
  return ok;
}

bool COLSPEC(std::string_view spec, float& fac, float& add, std::string_view& cname, bool& isname,
             int32_t& icol) noexcept {
  fac = 1.0f;
  add = 0.0f;
  icol = 1;
  cname = {};
  isname = false;
  int32_t f = 0, l = 0;
  STRLIMS(spec, f, l);
  if (f == 0) return true;

  bool ok = true;
  // Factor before the first "*", offset after the first "+", column between.
  std::size_t from = static_cast<std::size_t>(f - 1);
  std::size_t to = static_cast<std::size_t>(l);
  if (const std::size_t p = spec.find('*'); p != std::string_view::npos) {
    float x = fac;
    if (whole_number(spec.substr(0, p), x)) fac = x;
    else ok = false;
    from = p + 1;
  }
  if (const std::size_t q = spec.find('+'); q != std::string_view::npos) {
    float x = add;
    if (whole_number(spec.substr(q + 1), x)) add = x;
    else ok = false;
    to = q;
  }
  const std::string_view col = slice(spec, from, to);

  const bool marked = !col.empty() && is_column_mark(col[0]);
  if (marked) {
    if (!column_number(col.substr(1), col[0], icol)) ok = false;
  } else {
    cname = head(col, COLSPEC_NAMELEN);
    icol = 0;
    isname = true;
  }
  return ok;
}

int32_t header_word(int32_t unit, int32_t ncom, std::string_view name) {
  std::string_view header;
  if (ncom > 0) backspace(unit, 1);
  if (read_line(unit, header) && ncom > 0) header.remove_prefix(std::min<std::size_t>(1, header.size()));
  return WORDNUM(header, name, kHeaderSeps);
}

namespace {

bool is_digit_char(char c) noexcept { return c >= '0' && c <= '9'; }

// The word that starts at or after `from` (empty at the end); from moves past it.
std::string_view next_word(std::string_view s, std::size_t& from) noexcept {
  while (from < s.size() && is_white(s[from])) ++from;
  const std::size_t b = from;
  while (from < s.size() && !is_white(s[from])) ++from;
  return s.substr(b, from - b);
}

}  // namespace

bool is_constant_spec(std::string_view spec) noexcept {
  std::size_t at = 0;
  const std::string_view first = next_word(spec, at);
  if (first.empty()) return true;  // blank
  const auto numeric = [](char c) { return is_digit_char(c) || c == '+' || c == '-' || c == '.'; };
  return numeric(first[0]) && std::all_of(first.begin(), first.end(), [&](char c) {
           return numeric(c) || c == 'e' || c == 'E' || c == 'd' || c == 'D';
         });
}

int32_t constant_numbers(std::string_view spec, std::span<float> out) noexcept {
  // Every word first, so that a text that does not read writes nothing.
  int32_t count = 0;
  std::size_t at = 0;
  for (std::string_view w = next_word(spec, at); !w.empty(); w = next_word(spec, at)) {
    float x = 0.0f;
    if (!parse_item(w, x)) return -1;
    if (count < std::numeric_limits<int32_t>::max()) ++count;
  }
  at = 0;
  for (float& x : out.first(std::min(out.size(), static_cast<std::size_t>(count)))) (void)parse_item(next_word(spec, at), x);
  return count;
}

bool value_in_range(float x, std::string_view prefix, std::string_view file, std::string_view place, int64_t n,
                    std::string& msg, std::size_t room) {
  if (std::isfinite(x)) return true;
  std::string before(prefix), after = ": Value out of range in ";
  before += ": File ";
  after += place;
  after += ' ';
  after += std::to_string(n);
  msg = file_message(before, file, after, room);
  return false;
}

#if FLIB_LATE

std::string GETHEAD(std::string_view file, std::string_view com, std::size_t len, std::string& head) {
  head.assign(len, ' ');
  const std::string_view name = trim_blanks(file);
  OpenError why{};
  Unit u = Unit::open_read(name, &why);
  if (!u) {
    return open_failure("GETHEAD: ", "File", name, why);
  }
  const int32_t ncom = SKIPCOM(u.number(), com);
  if (ncom < 0) return "GETHEAD: No data in file!";
  std::string_view line;
  if (ncom > 0) u.backspace(1);
  if (!u.read_line(line)) return "GETHEAD: No data in file!";
  if (ncom > 0) line.remove_prefix(std::min<std::size_t>(1, line.size()));
  put_field(head, line);
  if (trim_right(line).size() > len) return "GETHEAD: Header longer than " + std::to_string(len) + " characters: cut!";
  return {};
}

#else

void VARIN00(std::string_view spec, int32_t n0, int32_t nbeg, int32_t nend, float xmiss,
             std::span<float> vec, std::string& errmsg) {
  if (nbeg < n0) {
    errmsg = "xVARINO0: nbeg < n0!";
    return;
  }
  // The vector holds positions n0 .. n0 + size - 1: nothing is written past
  // its end, and a period reaching beyond it is reported after the rest.
  const int64_t room_end = int64_t{n0} + static_cast<int64_t>(vec.size()) - 1;
  // Positions are counted in 64 bits: a period ending at the largest 32-bit
  // position must not wrap around.
  const int64_t last = std::min<int64_t>(nend, room_end);
  const bool cut = nend > room_end && nend >= nbeg;
  auto at = [&](int64_t pos) -> float& { return vec[static_cast<std::size_t>(pos - n0)]; };
  auto finish = [&] {
    if (cut) errmsg = "xVARIN00: nend beyond the end of the vector!";
  };
  if (cut && nbeg > room_end) {
    finish();
    return;
  }

  if (is_constant_spec(spec)) {
    float x = 0.0f;
    if (constant_numbers(spec, std::span<float>(&x, 1)) < 1) {
      errmsg = "xVARIN00: Cannot read a number from  ";
      errmsg += trim(spec);
      errmsg += "  !";
      return;
    }
    for (int64_t i = nbeg; i <= last; ++i) at(i) = x;
    finish();
    return;
  }

  std::array<std::string, 2> parts;
  SPLITDLM(spec, ';', parts, std::max<std::size_t>(spec.size(), 1));
  const std::string_view file = trim_blanks(parts[0]);
  if (file_missing(file)) {
    errmsg = file_message("xVARIN00: File  ", file, "  does not exist!");
    return;
  }
  float fac = 1.0f, add = 0.0f;
  std::string cname;
  bool isname = false;
  int32_t icol = 1;
  if (!COLSPEC(parts[1], fac, add, cname, isname, icol)) {
    errmsg = file_message("xVARIN00: Column reference  " + std::string(trim(parts[1])) + "  for  ", file,
                          "  cannot be read!");
    return;
  }
  OpenError why{};
  Unit u = Unit::open_read(file, &why);
  if (!u) {
    errmsg = open_failure("xVARIN00: ", "File", file, why);
    return;
  }
  u.rewind();
  const int32_t ncom = SKIPCOM(u.number(), "!");
  if (ncom < 0) {
    errmsg = file_message("xVARIN00: File  ", file, "  holds no data!");
    return;
  }

  std::string_view line;
  if (isname) {
    icol = header_word(u.number(), ncom, cname) - 1;
    if (icol < 0) {
      errmsg = file_message("xVARIN00: Column with name  " + std::string(trim_blanks(cname)) + "  not found in  ", file, "");
      return;
    }
  }

  // Positions without a valid value are held at -inf while the file is read,
  // so that validity rests on the raw file value alone: a valid value that
  // factor and offset bring to or below xmiss stays valid. Where the reading
  // fails, gaps show the preset the callers know, 2 * xmiss, or xmiss itself
  // where twice the marker would not be a gap (xmiss >= 0).
  constexpr float kHole = -std::numeric_limits<float>::infinity();
  const float preset = 2.0f * xmiss <= xmiss ? 2.0f * xmiss : xmiss;
  auto show_gaps = [&] {
    for (int64_t i = nbeg; i <= last; ++i)
      if (at(i) == kHole) at(i) = preset;
  };
  for (int64_t i = nbeg; i <= last; ++i) at(i) = kHole;

  bool found = false;
  int64_t pos = nbeg;
  int64_t k = 0;
  while (pos <= last && u.read_line(line)) {
    if ((!line.empty() && line[0] == '!') || is_blank(line)) continue;
    ++k;
    ListReader r(line);
    float x = xmiss;  // a null item is a gap
    NumStatus st = icol > 1 ? r.skip(static_cast<std::size_t>(icol - 1)) : NumStatus::ok;
    if (st == NumStatus::ok) st = r.read(x);
    if (st != NumStatus::ok) {
      show_gaps();
      std::array<char, 4> c{};
      edit_i(c.data(), 4, 1, icol);
      errmsg = file_message("xVARIN00: File ", file,
                            ": No number in column" + std::string(c.data(), c.size()) + " of data line " + std::to_string(k));
      return;
    }
    if (x > xmiss) {
      x = x * fac + add;
      if (!value_in_range(x, "xVARIN00", file, "data line", k, errmsg)) {
        show_gaps();
        return;
      }
      at(pos) = x;
      found = true;
    }
    ++pos;
  }
  u.close();

  if (!found) {
    for (int64_t i = nbeg; i <= last; ++i) at(i) = preset;
    std::array<char, 4> c{};
    edit_i(c.data(), 4, 1, icol);
    errmsg = file_message("xVARIN00: File ", file, ": No data in column" + std::string(c.data(), c.size()));
    return;
  }
  // The gaps are filled in a copy: filling between valid values of opposite
  // sign near the ends of the real range can leave it, and the vector then
  // stays as read.
  const std::span<float> range = vec.subspan(static_cast<std::size_t>(nbeg - n0),
                                             static_cast<std::size_t>(last - nbeg + 1));
  std::vector<float> filled(range.begin(), range.end());
  if (VECINTP(nbeg, nbeg, static_cast<int32_t>(last), kHole, filled) != VECINTP_OK) {
    show_gaps();
    errmsg = "xVARIN00: Error in vecintp!";
    return;
  }
  for (std::size_t j = 0; j < filled.size(); ++j) {
    if (!value_in_range(filled[j], "xVARIN00", file, "position", nbeg + static_cast<int64_t>(j), errmsg)) {
      show_gaps();
      return;
    }
  }
  std::copy(filled.begin(), filled.end(), range.begin());
  finish();
}

#endif

FLIB_NS_END
