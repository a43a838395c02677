// FIL2LIST: a keyword file read into a parameter list, with key aliases from
// an optional dictionary file. Kept apart from the lookups and accessors so
// that a library needing only those does not carry a copy of the reader.
#include "flib/fillist.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "flib/IOlib/units.h"
#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

std::string_view head(std::string_view s, std::size_t n) noexcept { return s.substr(0, std::min(n, s.size())); }

// Commas end the words of a value as the number reader takes them.
constexpr bool comma(char c) noexcept { return c == ','; }

// A NUL byte inside a word of a text: the list would hold a blank in its
// place, the word as two.
bool nul_in_word(std::string_view text) noexcept { return nul_inside_word(text, comma); }

// The key word of an entry line ends at a NUL that lies inside the word.
bool nul_ends_key(std::string_view line, std::string_view key) noexcept {
  if (key.empty()) return false;
  const auto end = static_cast<std::size_t>(key.data() + key.size() - line.data());
  return end < line.size() && line[end] == '\0' && nul_run_inside(line, end, comma) != end;
}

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

// Notes entry i's key as held cut when no earlier entry's key was.
void note_long_key(FilReport& rep, int32_t i, std::string_view text, bool from_dictionary) {
  if (rep.long_key != 0 && rep.long_key <= i) return;
  rep.long_key = i;
  rep.key_text.assign(text);
  rep.key_from_dictionary = from_dictionary;
}

// Key aliases of a dictionary file applied to entries 1..n. The file is read
// once; for each entry the first line whose alias equals the key (without its
// blanks) gives the new key. Aliases do not chain: every entry is looked up
// with the key it had before the pass. False when the file cannot be opened
// (the keys stay as read).
bool apply_dictionary(FILLIST& par, int32_t n, std::string_view dictname, FilReport& rep) {
  if (n <= 0) return true;
  Unit u = Unit::open_read(dictname, &rep.dictionary_why);
  if (!u) return false;

  // Entry keys sorted for lookup, each with its pending replacement.
  struct Slot {
    std::string_view key;
    int32_t entry;
  };
  std::array<Slot, FILLIST_NKEY> slots{};
  std::array<std::array<char, FILLIST_KEYLEN>, FILLIST_NKEY> newkey{};
  std::array<std::size_t, FILLIST_NKEY> newlen{};
  std::array<bool, FILLIST_NKEY> done{};
  for (int32_t i = 1; i <= n; ++i) slots[static_cast<std::size_t>(i - 1)] = {trim(fil_key(par, i)), i};
  const auto first = slots.begin();
  const auto last = slots.begin() + n;
  std::sort(first, last, [](const Slot& a, const Slot& b) { return a.key < b.key; });
  int32_t open = n;

  std::string_view line;
  while (open > 0 && u.read_line(line)) {
    int32_t f = 0, l = 0;
    STRLIMS(line, f, l);
    if (f == 0 || line[static_cast<std::size_t>(f - 1)] == '!') continue;
    if (nul_in_word(line)) rep.nul_in_dictionary = true;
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
      if (e.value.size() > FILLIST_KEYLEN) note_long_key(rep, it->entry, e.value, true);
    }
  }
  for (int32_t i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (done[k]) put_field(par.KEY[k], std::string_view(newkey[k].data(), newlen[k]));
  }
  return true;
}

}  // namespace

std::string fil_report_message(const FilReport& r, std::string_view prefix) {
  std::string m(prefix);
  if (r.nul_key != 0) {
    m += "Key  ";
    m += r.nul_key_text;
    m += "  holds a NUL byte inside a word!";
  } else if (r.nul_in_dictionary) {
    m += "Dictionary  ";
    return file_message(m, r.dictionary, "  holds a NUL byte inside a word!");
  } else if (r.long_key != 0 && (r.long_value == 0 || r.long_key <= r.long_value)) {
    m += "Key  ";
    m += r.key_text;
    m += r.key_from_dictionary ? "  from the dictionary is longer than 16 characters!"
                               : "  is longer than 16 characters!";
  } else if (r.long_value != 0) {
    m += "Value of key  ";
    m += r.value_key;
    m += "  is longer than 256 characters!";
  } else if (r.left_out) {
    m += "More than 206 entries: the file is not read from  ";
    m += r.first_left_out;
    m += "  on!";
  } else if (r.dictionary_unread) {
    return open_failure(prefix, "Dictionary", r.dictionary, r.dictionary_why);
  } else {
    return {};
  }
  return m;
}

int32_t fil_open_code(OpenError why) noexcept {
  switch (why) {
    case OpenError::missing:
      return FILLIST_MISSING;
    case OpenError::no_unit:
      return FILLIST_NO_UNIT;
    default:
      return FILLIST_NOT_OPENED;
  }
}

FilReport FIL2LIST(FILLIST& par, OpenError* why) {
  FilReport rep;
  const std::string_view fname = trim_blanks(field_text(par.FILE, sizeof par.FILE));
  OpenError reason = OpenError::missing;
  Unit u = Unit::open_read(fname, &reason);
  if (!u) {
    // The rest of the record is left as it was.
    par.N = fil_open_code(reason);
    if (why) *why = reason;
    return rep;
  }

  std::string dict;
  int32_t n = 0;
  std::string_view line;
  while (u.read_line(line)) {
    int32_t f = 0, l = 0;
    STRLIMS(line, f, l);
    if (f == 0 || line[static_cast<std::size_t>(f - 1)] == '!') continue;
    // In-line comment: everything from the first "!" on.
    line = trim_left(line.substr(0, line.find('!')));
    const Entry e = split_entry(line);
    if (n == FILLIST_MAXREAD) {
      // The list is full: the rest of the file is not read.
      rep.left_out = true;
      rep.first_left_out.assign(e.word);
      break;
    }
    if (e.has_value && e.word == "Dictionary") {
      dict.assign(e.value);
      continue;
    }
    ++n;
    put_field(par.KEY[n - 1], e.word);
    put_field(par.LINE[n - 1], e.value);
    if (line.find('\0') != std::string_view::npos) [[unlikely]] {
      if (rep.nul_key == 0 && nul_ends_key(line, e.word)) rep.nul_key = n;
      if (nul_in_word(e.value)) rep.nul_value.set(static_cast<std::size_t>(n - 1));
    }
    if (e.word.size() > FILLIST_KEYLEN) note_long_key(rep, n, e.word, false);
    if (rep.long_value == 0 && e.value.size() > FILLIST_LINELEN) rep.long_value = n;
  }
  u.close();

  par.N = n;
  for (int32_t i = 0; i < n; ++i) par.GOT[i] = par.DEF[i] = 0;

  // Folder of the keyword file: up to and including its last separator.
  const std::size_t sep = fname.find_last_of("\\/");
  put_field(par.DIR, sep == std::string_view::npos ? std::string_view{} : fname.substr(0, sep + 1));

  const std::string_view dictname = trim(dict);
  rep.dictionary.assign(dictname);
  if (!dictname.empty() && !apply_dictionary(par, n, dictname, rep)) {
    // The entries stay as read, their keys not renamed; N says that the
    // list is not what the file means, and why.
    rep.dictionary_unread = true;
    par.N = fil_open_code(rep.dictionary_why) + (FILLIST_DICTIONARY_MISSING - FILLIST_MISSING);
  }
  // The key as the list holds it (a cut one would be named first).
  if (rep.long_value != 0) rep.value_key.assign(trim_blanks(fil_key(par, rep.long_value)));
  if (rep.nul_key != 0) rep.nul_key_text.assign(trim_blanks(fil_key(par, rep.nul_key)));
  return rep;
}

FLIB_NS_END
