#include "flib/fillist.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

// Only the first 256 characters of a keyword-file or dictionary line count.
constexpr std::size_t kLineLen = 256;
// A dictionary name is kept to 32 characters.
constexpr std::size_t kDictNameLen = 32;

std::string_view head(std::string_view s, std::size_t n) noexcept { return s.substr(0, std::min(n, s.size())); }

// s(from..to), 1-based and inclusive; empty when the range is empty.
std::string_view part(std::string_view s, int32_t from, int32_t to) noexcept {
  if (from < 1 || to < from) return {};
  return s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
}

// Keyword and value of one entry line (comments already removed): the first
// word, and the text after the first run of white space up to the last
// non-white character (empty for a one-word line).
struct Entry {
  std::string_view word;
  std::string_view value;
  bool has_value = false;
};

Entry split_entry(std::string_view line) noexcept {
  int32_t f = 0, l = 0;
  STRLIMS(line, f, l);
  Entry e;
  if (f == 0) return e;
  int32_t gb = 0, ge = 0;
  GAPPOS(1, line, gb, ge);
  if (gb == 0) {
    e.word = part(line, f, l);
  } else {
    e.word = part(line, f, gb - 1);
    e.value = part(line, ge + 1, l);
    e.has_value = true;
  }
  return e;
}

// Keyword matching of KEYINDEX (rest of the key blank, TAB or NUL) and of
// KEYINDXS (rest of the key blanks only).
bool key_matches(std::string_view key, std::string_view kw, bool blanks_only) noexcept {
  if (key.substr(0, kw.size()) != kw) return false;
  const std::string_view rest = key.substr(kw.size());
  if (blanks_only) return std::all_of(rest.begin(), rest.end(), [](char c) { return c == ' '; });
  return is_blank(rest);
}

// The keyword as it is compared: without leading and trailing white space;
// empty when it cannot match any 16-character key.
std::string_view lookup_key(std::string_view keyword) noexcept {
  const std::string_view kw = trim(keyword);
  return kw.size() > FILLIST_KEYLEN ? std::string_view{} : kw;
}

// Key aliases of a dictionary file applied to entries 1..n. The file is read
// once; for each entry the first line whose alias equals the key (without its
// blanks) gives the new key. Aliases do not chain: every entry is looked up
// with the key it had before the pass.
void apply_dictionary(FILLIST& par, int32_t n, std::string_view dictname) {
  if (n <= 0) return;
  Unit u = Unit::open_read(dictname);
  if (!u) return;  // no such dictionary: the keys stay as read

  // Entry keys sorted for lookup, each with its pending replacement.
  struct Slot {
    std::string_view key;
    int32_t entry;
  };
  std::array<Slot, FILLIST_NKEY> slots{};
  std::array<std::array<char, FILLIST_KEYLEN>, FILLIST_NKEY> newkey{};
  std::array<std::size_t, FILLIST_NKEY> newlen{};
  std::array<bool, FILLIST_NKEY> done{};
  for (int32_t i = 1; i <= n; ++i) slots[i - 1] = {trim(fil_key(par, i)), i};
  const auto first = slots.begin();
  const auto last = slots.begin() + n;
  std::sort(first, last, [](const Slot& a, const Slot& b) { return a.key < b.key; });
  int32_t open = n;

  std::string_view raw;
  while (open > 0 && u.read_line(raw)) {
    const std::string_view line = head(raw, kLineLen);
    int32_t f = 0, l = 0;
    STRLIMS(line, f, l);
    if (f == 0 || line[f - 1] == '!') continue;
    const Entry e = split_entry(line);
    if (!e.has_value || e.word.size() > FILLIST_KEYLEN) continue;
    auto [lo, hi] = std::equal_range(first, last, Slot{e.word, 0},
                                     [](const Slot& a, const Slot& b) { return a.key < b.key; });
    for (auto it = lo; it != hi; ++it) {
      const auto k = static_cast<std::size_t>(it->entry - 1);
      if (done[k]) continue;
      const std::string_view text = head(e.value, FILLIST_KEYLEN);
      std::memcpy(newkey[k].data(), text.data(), text.size());
      newlen[k] = text.size();
      done[k] = true;
      --open;
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (done[k]) put_field(par.KEY[k], std::string_view(newkey[k].data(), newlen[k]));
  }
}

std::string no_number(std::string_view routine, std::string_view keyword) {
  std::string m = "x";
  m += routine;
  m += ": No number in the value of key  ";
  m += trim(keyword);
  m += "  !";
  return m;
}

// Entry number of the key; 0 when absent.
int32_t find_entry(const FILLIST& par, std::string_view keyword) {
  int32_t i = 0;
  KEYINDEX(par, keyword, i);
  return i;
}

template <class T>
std::string get_scalar(std::string_view routine, FILLIST& par, std::string_view keyword, T& out,
                       std::optional<T> dflt) {
  if (const int32_t i = find_entry(par, keyword); i > 0) {
    T x = out;
    if (!read_number(fil_line(par, i), x)) return no_number(routine, keyword);
    out = x;
    par.GOT[i - 1] = 1;
    return {};
  }
  if (!dflt) return {};
  out = *dflt;
  return fil_append_default(par, keyword, routine);
}

// Vector from a value text: its first min(items, NV) numbers, the last one
// repeated up to NV. The text is checked before anything is stored, so a
// value that cannot be read leaves the caller's vector as it was.
template <class T>
bool read_vector(std::string_view text, std::span<T> out) {
  const int32_t ni = NITEMS(text);
  if (ni <= 0 || out.empty()) return ni > 0;
  const std::size_t m = std::min(static_cast<std::size_t>(ni), out.size());
  {
    ListReader check(text);
    for (std::size_t j = 0; j < m; ++j) {
      T x{};
      if (check.read(x) != NumStatus::ok) return false;
    }
  }
  ListReader r(text);
  for (std::size_t j = 0; j < m; ++j) r.read(out[j]);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(m), out.end(), out[m - 1]);
  return true;
}

template <class T>
std::string get_vector(std::string_view routine, FILLIST& par, std::string_view keyword,
                       std::span<T> out, std::optional<std::span<const T>> dfltv,
                       std::optional<T> dflt) {
  if (const int32_t i = find_entry(par, keyword); i > 0) {
    if (!read_vector(fil_line(par, i), out)) return no_number(routine, keyword);
    par.GOT[i - 1] = 1;
    return {};
  }
  if (dfltv) {
    std::copy_n(dfltv->begin(), std::min(dfltv->size(), out.size()), out.begin());
  } else if (dflt) {
    std::fill(out.begin(), out.end(), *dflt);
  } else {
    return {};
  }
  return fil_append_default(par, keyword, routine);
}

}  // namespace

int32_t fil_count(const FILLIST& par) noexcept { return std::clamp<int32_t>(par.N, 0, FILLIST_NKEY); }

void FIL2LIST(FILLIST& par) {
  par.N = -1;
  const std::string_view fname = trim_blanks(field_text(par.FILE, sizeof par.FILE));
  if (!file_exists(fname)) return;
  Unit u = Unit::open_read(fname);
  if (!u) return;  // there but unreadable: reported like a missing file

  std::array<char, kDictNameLen> dict{};
  std::size_t dictlen = 0;
  int32_t n = 0;
  std::string_view raw;
  while (n < FILLIST_MAXREAD && u.read_line(raw)) {
    std::string_view line = head(raw, kLineLen);
    int32_t f = 0, l = 0;
    STRLIMS(line, f, l);
    if (f == 0 || line[f - 1] == '!') continue;
    // In-line comment: everything from the first "!" on.
    line = trim_left(line.substr(0, line.find('!')));
    const Entry e = split_entry(line);
    if (e.has_value && e.word == "Dictionary") {
      const std::string_view name = head(e.value, kDictNameLen);
      std::memcpy(dict.data(), name.data(), name.size());
      dictlen = name.size();
      continue;
    }
    ++n;
    put_field(par.KEY[n - 1], e.word);
    put_field(par.LINE[n - 1], e.value);
  }
  u.close();

  par.N = n;
  for (int32_t i = 0; i < n; ++i) par.GOT[i] = par.DEF[i] = 0;

  // Folder of the keyword file: up to and including its last separator.
  const std::size_t sep = fname.find_last_of("\\/");
  put_field(par.DIR, sep == std::string_view::npos ? std::string_view{} : fname.substr(0, sep + 1));

  const std::string_view dictname = trim(std::string_view(dict.data(), dictlen));
  if (!dictname.empty()) apply_dictionary(par, n, dictname);
}

bool KEYINDEX(const FILLIST& par, std::string_view keyword, int32_t& idx) {
  idx = 0;
  const std::string_view kw = lookup_key(keyword);
  if (kw.empty()) return false;
  const int32_t n = fil_count(par);
  for (int32_t i = 1; i <= n; ++i) {
    if (key_matches(fil_key(par, i), kw, false)) {
      idx = i;
      return true;
    }
  }
  return false;
}

bool KEYINDXS(const FILLIST& par, std::string_view keyword, int32_t& nfound, std::span<int32_t> indv) {
  nfound = 0;
  const std::string_view kw = lookup_key(keyword);
  if (kw.empty()) return false;
  const int32_t n = fil_count(par);
  for (int32_t i = 1; i <= n; ++i) {
    if (!key_matches(fil_key(par, i), kw, true)) continue;
    if (static_cast<std::size_t>(nfound) < indv.size()) indv[static_cast<std::size_t>(nfound)] = i;
    ++nfound;
  }
  return nfound > 0;
}

std::string fil_append_default(FILLIST& par, std::string_view keyword, std::string_view routine) {
  if (par.N < 0 || par.N >= FILLIST_NKEY) {
    std::string m = "x";
    m += routine;
    m += par.N < 0 ? ": No parameter list read, default of  " : ": Parameter list full, default of  ";
    m += trim(keyword);
    m += "  not recorded!";
    return m;
  }
  const int32_t n = ++par.N;
  put_field(par.KEY[n - 1], keyword);
  par.DEF[n - 1] = 1;
  par.GOT[n - 1] = 1;
  return {};
}

std::string PARGETI(FILLIST& par, std::string_view keyword, int32_t& ival, std::optional<int32_t> idflt) {
  return get_scalar("PARGETI", par, keyword, ival, idflt);
}

std::string PARGETR(FILLIST& par, std::string_view keyword, float& val, std::optional<float> dflt) {
  return get_scalar("PARGETR", par, keyword, val, dflt);
}

std::string PARGETIV(FILLIST& par, std::string_view keyword, std::span<int32_t> ivec,
                     std::optional<std::span<const int32_t>> idfltv) {
  return get_vector<int32_t>("PARGETIV", par, keyword, ivec, idfltv, std::nullopt);
}

std::string PARGETRV(FILLIST& par, std::string_view keyword, std::span<float> vec,
                     std::optional<std::span<const float>> dfltv) {
  return get_vector<float>("PARGETRV", par, keyword, vec, dfltv, std::nullopt);
}

std::string PARGETIVS(FILLIST& par, std::string_view keyword, std::span<int32_t> ivec, int32_t idflt) {
  return get_vector<int32_t>("PARGETIVS", par, keyword, ivec, std::nullopt, idflt);
}

std::string PARGETRVS(FILLIST& par, std::string_view keyword, std::span<float> vec, float dflt) {
  return get_vector<float>("PARGETRVS", par, keyword, vec, std::nullopt, dflt);
}

int32_t PARDEF(std::string_view keyword, const FILLIST& par) {
  int32_t i = 0;
  return KEYINDEX(par, keyword, i) ? par.DEF[i - 1] : 0;
}

int32_t PARGOT(std::string_view keyword, const FILLIST& par) {
  int32_t i = 0;
  return KEYINDEX(par, keyword, i) ? par.GOT[i - 1] : 0;
}

FLIB_NS_END
