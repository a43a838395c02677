#include "flib/IOlib/datahead.h"

#if FLIB_LATE

#include <algorithm>

#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/fixtext.h"

FLIB_NS_BEGIN

namespace {

// Characters of a value record of the two-record form.
constexpr std::size_t kRecordLen = 256;
constexpr int32_t kParUnit = 1;

char lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The answer of a value record read free-format into one character: the
// first character of its first item; 0 when the record gives none.
char answer_of(std::string_view rec) noexcept {
  std::size_t p = 0;
  auto skip_white = [&] {
    while (p < rec.size() && is_white(rec[p])) ++p;
  };
  skip_white();
  // A repeat count "r*" before the item.
  std::size_t q = p;
  while (q < rec.size() && rec[q] >= '0' && rec[q] <= '9') ++q;
  if (q > p && q < rec.size() && rec[q] == '*') p = q + 1;
  if (p >= rec.size()) return 0;
  const char c = rec[p];
  if (is_white(c) || c == ',' || c == '/') return 0;  // a null item or the end of the read
  if (c == '\'' || c == '"') {
    if (p + 1 >= rec.size() || rec[p + 1] == c) return 0;  // an empty quoted text
    return rec[p + 1];
  }
  return c;
}

}  // namespace

std::string GETHEAD(std::string_view file, std::string_view com, std::size_t len, std::string& head) {
  head.assign(len, ' ');
  const std::string_view name = trim_blanks(file);
  Unit u = Unit::open_read(name);
  if (!u) {
    std::string m = "GETHEAD: File  ";
    m += name;
    if (!file_exists(name)) m += "  does not exist!";
    else if (GETUNIT() < 0) m += "  cannot be opened: no free unit!";
    else m += "  cannot be opened!";
    return m;
  }
  const int32_t ncom = SKIPCOM(u.number(), com);
  if (ncom < 0) return "GETHEAD: No data in file!";
  std::string_view line;
  if (ncom > 0) u.backspace(1);
  if (!u.read_line(line)) return "GETHEAD: No data in file!";
  if (ncom > 0) line.remove_prefix(std::min<std::size_t>(1, line.size()));
  put_field(head, line);
  return {};
}

bool YESS(std::string_view key, std::string_view dflt) {
  const bool fallback = !dflt.empty() && lower(dflt[0]) == 'y';
  if (!PARFOUND(key)) return fallback;
  std::string_view rec;
  if (!read_line(kParUnit, rec)) return fallback;
  const char c = answer_of(rec.substr(0, std::min(rec.size(), kRecordLen)));
  if (c == 0) return fallback;
  return lower(c) == 'y';
}

FLIB_NS_END

#endif
