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

// Item count of a data line as NITEMS counts it (words between white runs,
// or commas + 1 when that is more; 0 for a blank line), in one branch-free
// pass; lines with quoted stretches go to NITEMS. `plain` tells whether the
// line holds none of the characters that give list-directed items a meaning
// beyond a blank-separated word (",", "/", "*", quotes): its items are then
// exactly its words.
// Character classes of the item count.
enum : unsigned char { kWhite = 1, kComma = 2, kQuote = 4, kSpecial = 8 };
constexpr std::array<unsigned char, 256> kClass = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\t'] = t[0] = kWhite;
  t[','] = kComma;
  t['\''] = t['"'] = kQuote;
  t['/'] = t['*'] = kSpecial;
  return t;
}();

std::int64_t count_items(std::string_view line, bool& plain) noexcept {
  std::int64_t words = 0, commas = 0;
  unsigned seen = 0;
  unsigned prev_white = kWhite;
  for (const char c : line) {
    const unsigned k = kClass[static_cast<unsigned char>(c)];
    words += (~k & prev_white) & 1u;  // a word starts after white
    commas += (k >> 1) & 1u;
    seen |= k;
    prev_white = k & kWhite;
  }
  plain = (seen & (kComma | kQuote | kSpecial)) == 0;
  if ((seen & kQuote) != 0) return flib::NITEMS(line);
  if (words == 0) return 0;
  return std::max(words, commas + 1);
}

// Word number `index` (0-based) of a plain line, from position `from` on,
// where word number `at` begins; the caller knows the line has that word.
std::string_view plain_word(std::string_view line, std::size_t& from, std::int64_t& at,
                            std::int64_t index) noexcept {
  auto white = [](char c) { return (c == ' ') | (c == '\t') | (c == '\0'); };
  std::size_t p = from;
  for (;;) {
    while (p < line.size() && white(line[p])) ++p;
    const std::size_t b = p;
    while (p < line.size() && !white(line[p])) ++p;
    if (at++ == index || p >= line.size()) {
      from = p;
      return line.substr(b, p - b);
    }
  }
}

Item parse(std::string_view word, float& x) noexcept {
  return flib::parse_item(word, x) ? Item::ok : Item::bad;
}

}  // namespace

std::string read_obs(const OUTVAR& rec, float xmiss, int32_t first, int32_t last,
                     std::span<OBSPOINT> room, int32_t& n) {
  const std::string_view name =
      flib::trim_blanks(flib::field_text(rec.FILE, OUTVAR_FILELEN));
  std::error_code ec;
  if (!std::filesystem::exists(flib::native_name(name), ec)) {
    return "xFile  " + std::string(name) + "  not found";
  }
  flib::Unit unit = flib::Unit::open_read(name);
  if (!unit) return "xFile  " + std::string(name) + "  cannot be opened for reading";

  // Columns counted after the time, in 64 bits so that COL + 1 cannot wrap.
  const std::int64_t col = std::max<std::int64_t>(rec.COL, 1);
  const std::int64_t col2 = rec.COL2;
  const bool want2 = col < col2;
  const float tfirst = static_cast<float>(first);
  const float tlast = static_cast<float>(last);

  n = 0;
  std::string_view line;
  std::int64_t lineno = 0;
  while (unit.read_line(line)) {
    ++lineno;
    if (line.size() > OBS_LINELEN) line = line.substr(0, OBS_LINELEN);
    if (line.empty() || line[0] == '!') continue;
    bool plain = false;
    const std::int64_t nitems = count_items(line, plain);  // 0 for a blank line
    if (nitems == 0) continue;
    if (nitems < col + 1) continue;  // too few items: missing
    const bool two = want2 && nitems >= col2 + 1;

    float t = 0.0f, v = 0.0f, v2 = 0.0f;
    Item it = Item::ok;
    if (plain) {
      // Items are the words: no empty items, repeats or "/" to mind.
      std::size_t from = 0;
      std::int64_t at = 0;
      it = parse(plain_word(line, from, at, 0), t);
      if (it == Item::ok) it = parse(plain_word(line, from, at, col), v);
      if (it == Item::ok && two) it = parse(plain_word(line, from, at, col2), v2);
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
    if (static_cast<std::size_t>(n) >= room.size() || n == std::numeric_limits<int32_t>::max()) {
      return "xFile  " + std::string(name) + "  holds more observations than room for " +
             std::to_string(room.size()) + " rows";
    }
    room[static_cast<std::size_t>(n)] = OBSPOINT{t, v, v2};
    ++n;
  }
  return {};
}

}  // namespace gorvunex
