#include "obsfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>

#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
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

// One pass over a data line: its words (runs of characters other than
// blank, TAB and NUL), with words number 0, i1 and i2 (0-based) kept, and
// whether the line is plain: none of ",", "/", "*" or a quote, which give
// list-directed items a meaning beyond a word. A plain line's items are its
// words. The pass ends at the last wanted word when the words up to it are
// plain: whatever follows cannot change those items, and the line has at
// least that many (`words` then counts the words passed).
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
  for (const char c : line) {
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

// The one reading loop: every row kept goes to keep(row, name), which
// returns an empty text, or the message that ends the reading (no room).
template <class Keep>
std::string read_rows(const OUTVAR& rec, float xmiss, int32_t first, int32_t last, Keep keep,
                      bool* opened) {
  const std::string_view name =
      flib::trim_blanks(flib::field_text(rec.FILE, OUTVAR_FILELEN));
  std::error_code ec;
  if (!std::filesystem::exists(flib::native_name(name), ec)) {
    return "xFile  " + std::string(name) + "  not found";
  }
  flib::OpenError why{};
  flib::Unit unit = flib::Unit::open_read(name, &why);
  if (!unit && why == flib::OpenError::no_unit)
    return "xFile  " + std::string(name) + "  cannot be opened for reading: no unit was free";
  if (!unit) return "xFile  " + std::string(name) + "  cannot be opened for reading";
  if (opened) *opened = true;

  // Columns counted after the time, in 64 bits so that COL + 1 cannot wrap.
  const std::int64_t col = std::max<std::int64_t>(rec.COL, 1);
  const std::int64_t col2 = rec.COL2;
  const bool want2 = col < col2;
  const float tfirst = static_cast<float>(first);
  const float tlast = static_cast<float>(last);

  std::string_view line;
  std::int64_t lineno = 0;
  while (unit.read_line(line)) {
    ++lineno;
    if (line.empty() || line[0] == '!') continue;
    const Scan sc = scan_words(line, col, want2 ? col2 : -1);
    const std::int64_t nitems = sc.plain ? sc.words : count_items(line);
    if (nitems == 0) continue;       // blank line
    if (nitems < col + 1) continue;  // too few items: missing
    const bool two = want2 && nitems >= col2 + 1;

    float t = 0.0f, v = 0.0f, v2 = 0.0f;
    Item it = Item::ok;
    if (sc.plain) {
      // Items are the words: no empty items, repeats or "/" to mind.
      it = parse(sc.want[0], t);
      if (it == Item::ok) it = parse(sc.want[1], v);
      if (it == Item::ok && two) it = parse(sc.want[2], v2);
    } else {
      flib::ListReader rd(line);
      it = take(rd, 0, t);
      if (it == Item::ok) it = take(rd, static_cast<std::size_t>(col - 1), v);
      if (it == Item::ok && two) {
        const Item it2 = take(rd, static_cast<std::size_t>(col2 - col - 1), v2);
        if (it2 == Item::missing) v2 = 0.0f;  // an empty second value reads 0
        if (it2 == Item::bad) it = Item::bad;
      }
    }
    if (it == Item::bad) {
      return "xFile  " + std::string(name) + "  line " + std::to_string(lineno) +
             ": not a number where one is needed";
    }
    if (it == Item::missing) continue;
    if (v == xmiss) continue;
    if (t < tfirst || t > tlast) continue;
    std::string full = keep(OBSPOINT{t, v, v2}, name);
    if (!full.empty()) return full;
  }
  return {};
}

std::string no_room(std::string_view name, std::size_t room) {
  return "xFile  " + std::string(name) + "  holds more observations than room for " +
         std::to_string(room) + " rows";
}

}  // namespace

std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::span<OBSPOINT> room, int32_t& n) {
  int32_t stored = 0;
  bool opened = false;
  std::string msg = read_rows(rec, xmiss, first, last, [&](const OBSPOINT& row, std::string_view name) {
    if (static_cast<std::size_t>(stored) >= room.size() || stored == std::numeric_limits<int32_t>::max())
      return no_room(name, room.size());
    room[static_cast<std::size_t>(stored++)] = row;
    return std::string();
  }, &opened);
  if (opened) n = stored;
  return msg;
}

std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::vector<OBSPOINT>& rows) {
  rows.clear();
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
  return read_rows(rec, xmiss, first, last, [&](const OBSPOINT& row, std::string_view name) {
    if (rows.size() >= kMost) return no_room(name, kMost);
    rows.push_back(row);
    return std::string();
  }, nullptr);
}

}  // namespace gorvunex
