#include "obsfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "flib/numread.h"
#include "flib/text.h"

namespace gorvunex {

namespace {

enum class Item { ok, missing, bad };

// One needed number: the next item after skipping `skip` items. An empty
// item, one cut off by "/" or a line that ends first is missing.
Item take(flib::ListReader& rd, std::size_t skip, float& x) {
  if (skip > 0 && rd.skip(skip) != flib::NumStatus::ok) return Item::missing;
  x = std::numeric_limits<float>::quiet_NaN();  // stays NaN for an empty item
  switch (rd.read(x)) {
    case flib::NumStatus::ok:
      return std::isnan(x) ? Item::missing : Item::ok;
    case flib::NumStatus::end:
      return Item::missing;
    case flib::NumStatus::bad:
      break;
  }
  return Item::bad;
}

// Character classes of a line's scan.
enum : unsigned char { kWhite = 1, kComma = 2, kQuote = 4, kSpecial = 8 };
constexpr std::array<unsigned char, 256> kClass = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\t'] = t[0] = kWhite;
  t[','] = kComma;
  t['\''] = t['"'] = kQuote;
  t['/'] = t['*'] = kSpecial;
  return t;
}();
constexpr unsigned char cls(char c) noexcept { return kClass[static_cast<unsigned char>(c)]; }

// NULs inside a word join it (flib/lineends.h nul_run_inside); the words
// here end at white only.
constexpr bool no_separator(char) noexcept { return false; }

// One pass over a data line: its words (runs of characters other than
// blank, TAB and NUL), with words number 0, i1 and i2 (0-based) kept, and
// whether the line is plain: none of ",", "/", "*", a quote or a NUL inside
// a word, which give list-directed items a meaning beyond a word. A plain
// line's items are its words. The pass ends at the last wanted word when the
// words up to it are plain: whatever follows cannot change those items, and
// the line has at least that many (`words` then counts the words passed).
struct Scan {
  std::int64_t words = 0;
  bool plain = true;
  std::array<std::string_view, 3> want;
};

Scan scan_words(std::string_view line, std::int64_t i1, std::int64_t i2) noexcept {
  Scan s;
  unsigned seen = 0;
  const std::int64_t last = std::max(i1, i2);
  const char* d = line.data();
  const std::size_t n = line.size();
  std::size_t p = 0;
  for (;;) {
    while (p < n && (cls(d[p]) & kWhite) != 0) ++p;
    if (p >= n) break;
    const std::size_t b = p;
    for (unsigned k; p < n && ((k = cls(d[p])) & kWhite) == 0; ++p) seen |= k;
    if (p < n && d[p] == '\0' && flib::nul_run_inside(line, p, no_separator) != p) [[unlikely]] {
      s.plain = false;  // the list reader's items decide
      return s;
    }
    const std::string_view w(d + b, p - b);
    if (s.words == 0) s.want[0] = w;
    if (s.words == i1) s.want[1] = w;
    if (s.words == i2) s.want[2] = w;
    ++s.words;
    if (s.words > last && seen == 0) break;  // every wanted word, all plain
  }
  s.plain = seen == 0;
  return s;
}

// Item count of a line that is not plain, as NITEMS counts it (words, or
// commas + 1 when that is more); lines with quoted stretches go to NITEMS.
std::int64_t count_items(std::string_view line) noexcept {
  std::int64_t words = 0, commas = 0;
  unsigned seen = 0;
  unsigned prev_white = kWhite;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\0' && prev_white == 0) {
      const std::size_t q = flib::nul_run_inside(line, i, no_separator);
      if (q != i) {
        i = q - 1;  // the word goes on after the NULs
        continue;
      }
    }
    const unsigned k = cls(c);
    words += (~k & prev_white) & 1u;  // a word starts after white
    commas += (k >> 1) & 1u;
    seen |= k;
    prev_white = k & kWhite;
  }
  if ((seen & kQuote) != 0) return flib::NITEMS(line);
  if (words == 0) return 0;
  return std::max(words, commas + 1);
}

Item parse(std::string_view word, float& x) noexcept {
  return flib::parse_item(word, x) ? Item::ok : Item::bad;
}

// A line with too few items for its value: whether it is wanted, so that
// its want of a value is counted. A line whose time reads and lies outside
// the window is not; every other one is. (Seldom met: out of the loop.)
[[gnu::noinline]] bool short_line_wanted(std::string_view line, const Scan& sc, float tfirst, float tlast) noexcept {
  float t = 0.0f;
  flib::ListReader rd(line);
  const Item it_t = sc.plain ? parse(sc.want[0], t) : take(rd, 0, t);
  return it_t != Item::ok || (tfirst <= t && t <= tlast);
}

// The one reading loop: every row kept goes to keep(row, name), which
// returns an empty text, or the message that ends the reading (no room).
// Values passed over are counted into `passed`.
template <class Keep>
std::string read_rows(const OUTVAR& rec, float xmiss, int32_t first, int32_t last, Keep keep,
                      bool* opened, ObsPassed& passed) {
  const std::string_view name = flib::trim_blanks(flib::field_text(rec.FILE, OUTVAR_FILELEN));
  flib::OpenError why{};
  flib::Unit unit = flib::Unit::open_read(name, &why);
  if (!unit && why == flib::OpenError::missing) return flib::file_message("xFile  ", name, "  not found");
  if (const std::string_view enc = flib::refused_encoding(why); !unit && !enc.empty())
    return flib::file_message("xFile " + std::string(enc) + ":  ", name, "");
  if (!unit)
    return flib::file_message("xFile  ", name, "  cannot be opened for reading: " + std::string(flib::open_reason(why)));
  if (opened) *opened = true;

  // Columns counted after the time, in 64 bits so that COL + 1 cannot wrap.
  const std::int64_t col = std::max<std::int64_t>(rec.COL, 1);
  const std::int64_t col2 = rec.COL2;
  const bool want2 = col < col2;
  const float tfirst = static_cast<float>(first);
  const float tlast = static_cast<float>(last);

  std::string_view line;
  std::int64_t lineno = 0;
  const auto pass_over = [&passed, &lineno] {
    if (passed.count++ == 0) passed.line = lineno;
  };
  const auto no_value = [&passed, &lineno] {
    if (passed.missing++ == 0) passed.missing_line = lineno;
  };
  passed.column = col;
  bool data = false, reached = false;  // data lines seen; one reaches the column
  while (unit.read_line(line)) {
    ++lineno;
    if (line.empty() || line[0] == '!') continue;
    const Scan sc = scan_words(line, col, want2 ? col2 : -1);
    const std::int64_t nitems = sc.plain ? sc.words : count_items(line);
    if (nitems == 0) continue;  // blank line
    data = true;
    if (nitems < col + 1) {
      if (short_line_wanted(line, sc, tfirst, tlast)) no_value();
      continue;
    }
    reached = true;
    const bool two = want2 && nitems >= col2 + 1;

    // Each value stands for itself: a time or a value that is no finite
    // number (the number reader takes none that is not finite) passes over
    // its row, a second value that is none reads 0; the rows after it are
    // read on. A line outside the time window is not wanted, whatever its
    // values hold: a plain line's values (its words: no empty items,
    // repeats or "/" to mind) are not even looked at then.
    float t = 0.0f, v = 0.0f, v2 = 0.0f;
    Item it_t = Item::ok, it_v = Item::ok, it_v2 = Item::missing;
    if (sc.plain) {
      it_t = parse(sc.want[0], t);
      if (it_t == Item::ok && tfirst <= t && t <= tlast) {
        it_v = parse(sc.want[1], v);
        if (two) it_v2 = parse(sc.want[2], v2);
      }
    } else {
      flib::ListReader rd(line);
      it_t = take(rd, 0, t);
      it_v = take(rd, static_cast<std::size_t>(col - 1), v);
      if (two) it_v2 = take(rd, static_cast<std::size_t>(col2 - col - 1), v2);
    }
    if (it_t != Item::ok) {
      pass_over();  // no time (a word, an empty item, cut off): the row cannot be placed
      continue;
    }
    if (t < tfirst || t > tlast) continue;
    if (it_v == Item::bad) {
      pass_over();
      continue;
    }
    if (it_v == Item::missing) {
      no_value();  // an empty item, or one cut off by "/"
      continue;
    }
    if (v == xmiss) continue;
    if (it_v2 == Item::bad) pass_over();
    if (it_v2 != Item::ok) v2 = 0.0f;  // an empty second value reads 0
    std::string full = keep(OBSPOINT{t, v, v2}, name);
    if (!full.empty()) return full;
  }
  passed.beyond_every_line = data && !reached;
  return {};
}

std::string room_text(std::size_t room) { return "more observations than room for " + std::to_string(room) + " rows"; }

// The message of a reading: its stop (no file, no room) or, when values were
// passed over (the file was read), their count and the stop at the room.
std::string tell(std::string stop, bool full, std::size_t room, const OUTVAR& rec, const ObsPassed& passed) {
  if (!passed.any()) return stop;
  const std::string_view name = flib::trim_blanks(flib::field_text(rec.FILE, OUTVAR_FILELEN));
  if (passed.beyond_every_line)
    return flib::file_message("xColumn " + std::to_string(passed.column) + " lies beyond every line of file  ", name, "");
  const std::string words = "x" + passed_over_text(passed) + (full ? ", and " + room_text(room) : std::string()) + ", in file  ";
  const std::string brief =
      "x" + passed_over_text(passed, true) + (full ? ", more than " + std::to_string(room) + " rows" : std::string()) + " in  ";
  return flib::file_message_or_brief({words, {}}, {brief, {}}, name);
}

std::string no_room(std::string_view name, std::size_t room) {
  return flib::file_message_or_brief({"xFile  ", "  holds " + room_text(room)},
                            {"xMore than " + std::to_string(room) + " observations in  ", {}}, name);
}

// "1 value", "2 lines": a count and its noun.
std::string counted(std::int64_t n, std::string_view one) {
  return std::to_string(n) + " " + std::string(one) + (n == 1 ? "" : "s");
}

}  // namespace

std::string passed_over_text(const ObsPassed& passed, bool brief) {
  std::string s;
  const bool values = passed.count > 0;
  const bool lines = !passed.beyond_every_line && passed.missing > 0;
  if (brief) {
    if (values) s = counted(passed.count, "value") + " not a number";
    if (passed.beyond_every_line || lines) {
      if (!s.empty()) s += ", ";
      if (passed.beyond_every_line)
        s += "column " + std::to_string(passed.column) + " beyond every line";
      else
        s += counted(passed.missing, "line") + " without column " + std::to_string(passed.column);
    }
    if (values && lines)
      s += " (first lines " + std::to_string(passed.line) + ", " + std::to_string(passed.missing_line) + ")";
    else if (values || lines)
      s += " (first line " + std::to_string(values ? passed.line : passed.missing_line) + ")";
    return s;
  }
  if (values)
    s = counted(passed.count, "value") + " passed over (not a finite number), the first in line " +
        std::to_string(passed.line);
  if (passed.beyond_every_line || lines) {
    if (!s.empty()) s += " and ";
    if (passed.beyond_every_line)
      s += "column " + std::to_string(passed.column) + " lies beyond every line";
    else
      s += counted(passed.missing, "line") + " passed over (no value in column " + std::to_string(passed.column) +
           "), the first line " + std::to_string(passed.missing_line);
  }
  return s;
}

std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::span<OBSPOINT> room, int32_t& n, ObsPassed* passed_out) {
  int32_t stored = 0;
  bool opened = false, full = false;
  ObsPassed passed;
  std::string msg = read_rows(rec, xmiss, first, last, [&](const OBSPOINT& row, std::string_view name) {
    if (static_cast<std::size_t>(stored) >= room.size() || stored == std::numeric_limits<int32_t>::max()) {
      full = true;
      return no_room(name, room.size());
    }
    room[static_cast<std::size_t>(stored++)] = row;
    return std::string();
  }, &opened, passed);
  if (opened) n = stored;
  if (passed_out != nullptr) *passed_out = passed;
  return tell(std::move(msg), full, room.size(), rec, passed);
}

std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::vector<OBSPOINT>& rows) {
  rows.clear();
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
  bool full = false;
  ObsPassed passed;
  std::string msg = read_rows(rec, xmiss, first, last, [&](const OBSPOINT& row, std::string_view name) {
    if (rows.size() >= kMost) {
      full = true;
      return no_room(name, kMost);
    }
    rows.push_back(row);
    return std::string();
  }, nullptr, passed);
  return tell(std::move(msg), full, kMost, rec, passed);
}

}  // namespace gorvunex
