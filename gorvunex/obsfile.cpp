#include "obsfile.h"

#include <algorithm>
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
// or commas + 1 when that is more; 0 for a blank line). Lines without a
// quote, nearly all of them, are counted here in one branch-free pass;
// lines with quoted stretches go to NITEMS.
std::int64_t count_items(std::string_view line) noexcept {
  std::int64_t words = 0, commas = 0, quotes = 0;
  bool prev_white = true;
  for (const char c : line) {
    const bool white = (c == ' ') | (c == '\t') | (c == '\0');
    words += static_cast<std::int64_t>(!white & prev_white);
    commas += static_cast<std::int64_t>(c == ',');
    quotes += static_cast<std::int64_t>(c == '\'');
    prev_white = white;
  }
  if (quotes > 0) return flib::NITEMS(line);
  if (words == 0) return 0;
  return std::max(words, commas + 1);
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
    const std::int64_t nitems = count_items(line);  // 0 for a blank line
    if (nitems == 0) continue;
    if (nitems < col + 1) continue;  // too few items: missing

    flib::ListReader rd(line);
    float t = 0.0f, v = 0.0f, v2 = 0.0f;
    Item it = take(rd, 0, t);
    if (it == Item::ok) it = take(rd, static_cast<std::size_t>(col - 1), v);
    if (it == Item::ok && want2 && nitems >= col2 + 1) {
      const Item it2 = take(rd, static_cast<std::size_t>(col2 - col - 1), v2);
      if (it2 == Item::missing) v2 = 0.0f;  // an empty second value reads 0
      if (it2 == Item::bad) it = Item::bad;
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
