#include "flib/IOlib/parfiles.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "flib/IOlib/units.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/lineends.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

// Characters of a record of the two-record form (a longer field is written
// whole).
constexpr std::size_t kRecordLen = 256;
// Characters of a key record that are compared.
constexpr std::size_t kKeyLen = 8;
// The unit of the two-record parameter file.
constexpr int32_t kParUnit = 1;

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s += p;
  return s;
}

std::string_view head(std::string_view s, std::size_t n) noexcept { return s.substr(0, std::min(n, s.size())); }

// Text without leading and trailing blanks (only blanks).
std::string_view strip_blanks(std::string_view s) noexcept {
  s = trim_blanks(s);
  const std::size_t p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view{} : s.substr(p);
}

// The entries of a keyword-value file in order, each handed to `take`
// (keyword field, rest field; both blank-padded to 256 characters, or to the
// line's length when it is longer), until the file ends, a keyword is not
// allowed (stored in dict(NDICT + 1)) or `take` returns false. Lines are
// read whole. Returns an "x" message when the file cannot be read, or, after
// the scan, when an entry's line holds a NUL byte inside a word (its fields
// then hold a blank in its place, the word as two): "x<routine>: Entry of
// key  <key>  in  <file>  holds a NUL byte inside a word!" for the first.
template <class Take>
std::string scan_entries(std::string_view routine, std::string_view fname, std::string_view skip, int32_t ndict,
                         CharVecRef dict, Take take) {
  const std::string_view file = trim_blanks(fname);
  OpenError why{};
  Unit u = Unit::open_read(file, &why);
  if (!u) return open_failure(cat({"x", routine, ": "}), "File", file, why);
  const char mark = skip.empty() ? ' ' : skip[0];
  std::array<std::string, 2> fields;
  std::string tidy;
  std::string_view line;
  std::string nul_key;  // the key of the first entry with a NUL inside a word
  bool nul = false;
  while (u.read_line(line)) {
    if ((line.empty() ? ' ' : line[0]) == mark) continue;
    const bool nul_here = !nul && nul_inside_word(line, [](char c) { return c == ','; });
    tidy.assign(line);
    std::replace_if(tidy.begin(), tidy.end(), [](char c) { return c == '\t' || c == '\0'; }, ' ');
    if (is_blank(tidy)) continue;
    SPLITDLM(tidy, ' ', fields, std::max(kRecordLen, tidy.size()));
    if (ndict >= 1) {
      int32_t idx = 0;
      if (!CVECFIND(ndict, dict, fields[0], idx)) {
        dict.set(static_cast<std::size_t>(ndict), fields[0]);
        break;
      }
    }
    if (nul_here) {
      nul = true;
      nul_key.assign(strip_blanks(fields[0]));
    }
    if (!take(fields[0], fields[1])) break;
  }
  if (nul)
    return file_message(cat({"x", routine, ": Entry of key  ", nul_key, "  in  "}), file, "  holds a NUL byte inside a word!");
  return {};
}

bool dict_fits(int32_t ndict, const CharVecRef& dict) noexcept {
  return ndict >= 0 && static_cast<std::size_t>(ndict) < dict.size();
}

// The slot for a keyword that is not allowed, dict(NDICT + 1), before a read:
// blanked in the earlier build, left to the caller in the later one.
void prepare_reject_slot([[maybe_unused]] int32_t ndict, [[maybe_unused]] CharVecRef& dict) {
#if !FLIB_LATE
  dict.set(static_cast<std::size_t>(ndict), "");
#endif
}

// Reads the next key record of unit 1; false at the end of the file.
bool next_key(std::string_view& key) { return read_line(kParUnit, key); }

}  // namespace

std::string PARAGET(std::string_view fname, std::string_view skip, int32_t ndict, CharVecRef dict, FILLIST& par) {
  if (par.N < 0) return "xPARAGET: The parameter list holds no entries (N < 0): nothing appended!";
  if (!dict_fits(ndict, dict)) return "xPARAGET: The list of allowed keywords has no room for its result!";

  std::string status;
  // The list of the files read, joined by "+".
  const std::string old = TIDY(field_text(par.FILE, FILLIST_LINELEN));
  std::string files;
  if (!is_blank(old)) {
    files = trim_blanks(old);
    files += '+';
  }
  files += trim_blanks(fname);
  if (files.size() > FILLIST_LINELEN) status = "xPARAGET: The list of file names is cut to 256 characters!";
  put_field(par.FILE, files);

  prepare_reject_slot(ndict, dict);
  int32_t n = std::min<int32_t>(par.N, FILLIST_NKEY);
  bool full = false;
  int32_t cut = 0;      // the first entry whose value is held cut to its field
  int32_t keycut = 0;   // the first entry whose key is held cut to its field
  std::string longkey;  // that key whole
  std::string read = scan_entries("PARAGET", fname, skip, ndict, dict, [&](std::string_view key, std::string_view rest) {
    if (n >= FILLIST_NKEY) {
      full = true;
      return false;
    }
    ++n;
    const std::string_view k = trim_left(key);
    put_field(par.KEY[n - 1], k);
    if (keycut == 0 && trim_right(k).size() > FILLIST_KEYLEN) {
      keycut = n;
      longkey.assign(trim_right(k));
    }
    const std::string_view value = trim_left(rest);
    put_field(par.LINE[n - 1], value);
    // Only a line longer than the record can hold a longer value.
    if (cut == 0 && rest.size() > FILLIST_LINELEN && trim_right(value).size() > FILLIST_LINELEN) cut = n;
    return true;
  });
  par.N = n;
  if (full) return file_message("xPARAGET: Parameter list full, entries of  ", trim_blanks(fname), "  not all added!");
  if (!read.empty()) return read;
  if (keycut > 0 && (cut == 0 || keycut <= cut))
    return file_message(cat({"xPARAGET: Key  ", longkey, "  in  "}), trim_blanks(fname),
                        "  is longer than 16 characters and is cut!");
  if (cut > 0)
    return file_message(cat({"xPARAGET: Value of key  ", trim_blanks(fil_key(par, cut)), "  in  "}), trim_blanks(fname),
                        "  is longer than 256 characters and is cut!");
  return status;
}

std::string PARPREP0(int32_t iunit, std::string_view fname, std::string_view skip, int32_t ndict, CharVecRef dict) {
  if (!dict_fits(ndict, dict)) return "xPARPREP0: The list of allowed keywords has no room for its result!";
  prepare_reject_slot(ndict, dict);
  bool written = true;
  std::string read = scan_entries("PARPREP0", fname, skip, ndict, dict, [&](std::string_view key, std::string_view rest) {
    written = write_line(iunit, key) && write_line(iunit, rest);
    return written;
  });
  if (!read.empty()) return read;
  if (!written) return cat({"xPARPREP0: Cannot write to unit ", std::to_string(iunit), " !"});
  return {};
}

bool PARFOUND(std::string_view keyword) {
  if (!unit_connected(kParUnit)) return false;
  rewind(kParUnit);
  std::string_view rec;
  while (next_key(rec)) {
    if (same_text(padded(head(rec, kKeyLen), kKeyLen), keyword)) return true;
    if (!read_line(kParUnit, rec)) return false;
  }
  return false;
}

void PARCOPY(int32_t iunit, std::string_view keyword) {
  if (!PARFOUND(keyword)) return;
  std::string_view value;
  if (!read_line(kParUnit, value)) value = {};
  write_line(iunit, cat({trim_blanks(keyword), " ", trim_blanks(value)}));
}

bool YESNO(int32_t idef, std::string_view keyword) {
  const bool dflt = idef > 0;
  if (!PARFOUND(keyword)) return dflt;
  std::string_view value;
  if (!read_line(kParUnit, value)) return dflt;
  // The first character of the first item; a quoted item starts after its
  // quote. A blank value, a null item or a slash gives no answer.
  const std::size_t p = value.find_first_not_of(std::string_view(" \t\0", 3));
  if (p == std::string_view::npos) return dflt;
  char c = value[p];
  if (c == '\'' || c == '"') c = p + 1 < value.size() ? value[p + 1] : ' ';
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (dflt && c == 'n') return false;
  if (!dflt && c == 'y') return true;
  return dflt;
}

int32_t MADEFILE(std::string_view keyword, std::string_view fname, int32_t nfield, std::string& errmsg) {
  errmsg.clear();
  if (!unit_connected(kParUnit)) return 0;
  const std::string_view file = trim_blanks(fname);
  // A record of k separators gives at most k + 1 fields that are not blank;
  // the fields after them are blank lines and need no split.
  std::vector<std::string> fields;
  Unit out;
  bool ok = true;
  std::optional<OpenError> not_created;
  int32_t count = 0;
  rewind(kParUnit);
  std::string_view rec;
  while (next_key(rec)) {
    const bool match = same_text(padded(head(rec, kKeyLen), kKeyLen), keyword);
    if (!read_line(kParUnit, rec)) rec = {};
    if (!match) continue;
    if (++count == 1) {
      OpenError why{};
      out = Unit::open_replace(file, &why);
      if (!out) {
        ok = false;
        not_created = why;
      }
    }
    if (!ok) continue;
    const auto split = static_cast<int32_t>(
        std::min<std::int64_t>(std::max(nfield, 0), static_cast<std::int64_t>(std::count(rec.begin(), rec.end(), ';')) + 1));
    fields.resize(static_cast<std::size_t>(split));
    SPLITDLM(rec, ';', fields, std::max<std::size_t>(rec.size(), 1));
    for (const std::string& f : fields) ok = ok && out.write_line(trim_blanks(f));
    for (int32_t k = split; k < nfield && ok; ++k) ok = out.write_line({});
  }
  if (count > 0) {
    if (out && !out.close()) ok = false;
    if (not_created) errmsg = open_failure("xMADEFILE: ", "File", file, *not_created, true);
    else if (!ok) errmsg = file_message("xMADEFILE: File  ", file, "  could not be written!");
  }
  return count;
}

void PARSUSED(std::string_view title, int32_t iunit, std::string_view prefix, std::string_view fname) {
  if (iunit == 0 || iunit == std::numeric_limits<int32_t>::min()) return;
  const std::string_view file = trim_blanks(fname);
  if (!file_exists(file)) return;
  Unit in = Unit::open_read(file);
  if (!in) return;
  const int32_t out = iunit < 0 ? -iunit : iunit;
  write_line(out, cat({prefix, "-- Begin: Parameters used by ", title, " --"}));
  std::string text;
  std::string_view line;
  while (in.read_line(line)) {
    text.assign(prefix);
    text += strip_blanks(line);
    write_line(out, text);
  }
  write_line(out, cat({prefix, "-- End: Parameters used by ", title, " --"}));
}

#if FLIB_LATE

namespace {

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

bool YESS(std::string_view key, std::string_view dflt) {
  const bool fallback = !dflt.empty() && lower(dflt[0]) == 'y';
  if (!PARFOUND(key)) return fallback;
  std::string_view rec;
  if (!read_line(kParUnit, rec)) return fallback;
  const char c = answer_of(rec);
  if (c == 0) return fallback;
  return lower(c) == 'y';
}

#endif

FLIB_NS_END
