/*
 * Scans text in 1-based positions, aware of blanks and quotes. STRLIMS finds the nonblank span
 * that most routines start from, and sub and at turn 1-based inclusive positions into string_view
 * slices. word_scan drives both SPLITWRD forms and WORDIDX, with callbacks deciding whether each
 * word is stored or compared. occurrences drives NCHAROCC, POSCHARS and POSNCHAR, and NITEMS uses
 * NCHAROCC for its comma count. Single and double quotes switch the inside state in SPLITDLM,
 * WORDNUM and DELIMIT, while the character counts and NITEMS toggle on single quotes only. The
 * results that hold views point into the caller's string and last only as long as it does.
 */
#include "flib/text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "flib/fixtext.h"
#include "flib/lineends.h"

FLIB_NS_BEGIN

namespace {

constexpr bool is_quote(char c) noexcept { return c == '"' || c == '\''; }

// Holds the nonblank extent from STRLIMS; blank() needs only last, since STRLIMS either sets both
// or leaves both 0.
struct Span {
  int32_t first = 0;  // 1-based, 0 for a blank text
  int32_t last = 0;
  bool blank() const noexcept { return last == 0; }
};

Span span_of(std::string_view s) noexcept {
  Span sp;
  STRLIMS(s, sp.first, sp.last);
  return sp;
}

// Character at 1-based position p.
inline char at(std::string_view s, int32_t p) noexcept { return s[static_cast<std::size_t>(p - 1)]; }

// s(a:b), 1-based and inclusive; empty when b < a.
inline std::string_view sub(std::string_view s, int32_t a, int32_t b) noexcept {
  // With b well below a, the length b - a + 1 would turn into a huge size_t, so an empty view into
  // s is returned instead.
  if (b < a) return s.substr(0, 0);
  return s.substr(static_cast<std::size_t>(a - 1), static_cast<std::size_t>(b - a + 1));
}

// Fortran ADJUSTL: leading blanks moved to the end.
void adjust_left(std::string& w) {
  const std::size_t k = w.find_first_not_of(' ');
  if (k == std::string::npos || k == 0) return;
  std::rotate(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(k), w.end());
}

// A word as SPLITWRD and WORDIDX store it: cut or padded to the element length
// first, then its quote characters blanked, then left-adjusted.
std::string stored_word(std::string_view text, std::size_t len, bool quoting, char q) {
  // The word is cut first, so a quote past len is never seen; with len 4, ab in double quotes
  // becomes ab followed by two blanks.
  std::string w = padded(text, len);
  if (quoting) std::replace(w.begin(), w.end(), q, ' ');
  adjust_left(w);
  return w;
}

class Separators {
 public:
  explicit Separators(std::optional<std::string_view> seps) noexcept : seps_(seps) {}
  bool operator()(char c) const noexcept {
    // Without a separator set, is_white decides; with one, only its characters separate, so a
    // blank then belongs to a word unless it is listed.
    return seps_ ? seps_->find(c) != std::string_view::npos : is_white(c);
  }

 private:
  std::optional<std::string_view> seps_;
};

// The word scan shared by SPLITWRD and WORDIDX. `emit(text, number)` receives
// each word's raw text with its 1-based number and returns true to stop.
// `open_word(number)` is told when a blank word is opened after a separator at
// the end of the span (SPLITWRD counts it). `capacity` 0 means unlimited.
template <class Emit, class Open>
void word_scan(std::string_view s, Separators is_sep, char dlim, std::size_t capacity, Emit emit,
               Open open_word) {
  const Span sp = span_of(s);
  if (sp.blank()) return;
  const bool quoting = dlim != ' ';
  // The first word is opened before any character is read, so a nonblank text reports at least one
  // word, and nw is always the number of the word being gathered.
  std::size_t nw = 1;
  open_word(nw);
  int32_t start = sp.first;
  bool in_word = false;
  bool in_quote = false;
  for (int32_t p = sp.first; p <= sp.last; ++p) {
    const char c = at(s, p);
    if (is_sep(c)) {
      if (in_quote) {
        // A separator inside a quoted stretch belongs to the word. A stretch
        // still open when the span ends with it: the open word is kept.
        if (p == sp.last) emit(sub(s, start, static_cast<int32_t>(s.size())), nw);
        continue;
      }
      if (in_word) {
        if (emit(sub(s, start, p - 1), nw)) return;
        // Once capacity words are filled, the scan stops without opening another, and later text
        // is dropped.
        if (capacity != 0 && nw == capacity) return;
        ++nw;
        open_word(nw);
        // A separator that ends the span leaves the just-opened word blank: a,b, with seps , gives
        // three words, the third of them blank.
        if (p == sp.last) return;
        start = p + 1;
        in_word = false;
      } else {
        // Runs of separators outside a word only move start, so a,,b gives two words.
        start = p + 1;
      }
    } else {
      if (quoting && c == dlim) in_quote = !in_quote;
      if (p == sp.last) {
        // The word runs to the end of s, not to sp.last, so trailing blanks come along until the
        // caller cuts it to its element length.
        emit(sub(s, start, static_cast<int32_t>(s.size())), nw);
        return;
      }
      in_word = true;
    }
  }
}

// Counting of MODE 1 / MODE 2 occurrences over the span; `on_hit(pos)` gets
// each counted occurrence and returns true to stop. `skip_open_quote` makes the
// scan start behind a single quote that opens the span (POSNCHAR).
template <class OnHit>
void occurrences(int32_t mode, char ch, std::string_view s, bool skip_open_quote, OnHit on_hit) {
  if (mode != 1 && mode != 2) return;
  const Span sp = span_of(s);
  if (sp.blank()) return;
  // A single quote at the first position starts the scan inside a quoted stretch; the p !=
  // sp.first test keeps that quote from toggling it back.
  bool inside = at(s, sp.first) == '\'';
  int32_t p0 = sp.first;
  if (skip_open_quote && inside) ++p0;
  for (int32_t p = p0; p <= sp.last; ++p) {
    const char c = at(s, p);
    if (c == ch) {
      // MODE 1 counts every occurrence and MODE 2 only those outside single quotes: for 'a,b',c
      // with ch a comma, MODE 1 gives 2 and MODE 2 gives 1. A ch that is itself the quote is
      // counted and never toggles the state.
      if (mode == 1 || !inside) {
        if (on_hit(p)) return;
      }
    } else if (c == '\'' && p != sp.first) {
      inside = !inside;
    }
  }
}

}  // namespace

void STRLIMS(std::string_view string, int32_t& ifirst, int32_t& ilast) noexcept {
  ifirst = 0;
  ilast = 0;
  // Cutting trailing white first returns early on an all-white text and guarantees a nonwhite
  // character before n, which bounds the forward scan.
  std::size_t n = string.size();
  while (n > 0 && is_white(string[n - 1])) --n;
  if (n == 0) return;
  std::size_t i = 0;
  while (is_white(string[i])) ++i;
  ifirst = static_cast<int32_t>(i + 1);
  ilast = static_cast<int32_t>(n);
}

std::string TIDY(std::string_view string) {
  std::string out(string);
  for (char& c : out)
    if (c == '\t' || c == '\0') c = ' ';
  return out;
}

void GAPPOS(int32_t igap, std::string_view string, int32_t& ibeg, int32_t& iend) noexcept {
  ibeg = 0;
  iend = 0;
  if (igap < 1) return;
  const Span sp = span_of(string);
  if (sp.blank()) return;
  // igap gaps need igap + 1 words, so a span of at least 2*igap + 1 characters; 64-bit arithmetic
  // keeps 2*igap from overflowing.
  if (static_cast<int64_t>(sp.last) - sp.first < 2 * static_cast<int64_t>(igap)) return;
  bool prev_white = false;
  int32_t count = 0;
  // A gap starts at the first white after a nonwhite and ends at the last white before the next
  // nonwhite: for ab, two blanks, cd, igap 1 gives 3 and 4.
  for (int32_t p = sp.first + 1; p <= sp.last; ++p) {
    const bool white = is_white(at(string, p));
    if (white && !prev_white) {
      ++count;
      if (count == igap) ibeg = p;
    } else if (!white && prev_white && count == igap) {
      iend = p - 1;
      return;
    }
    prev_white = white;
  }
}

void SPLITDLM(std::string_view line, char sep, std::span<std::string_view> fields, std::size_t flen) noexcept {
  if (fields.empty()) return;
  for (auto& f : fields) f = {};
  const Span sp = span_of(line);
  if (sp.blank()) return;
  const std::size_t nmax = fields.size();
  std::size_t stored = 0;
  // start is 1, not sp.first, so the first field keeps its leading blanks.
  int32_t start = 1;
  bool inside = false;
  // The bound leaves the last field everything after the previous separator: a;b;c split into two
  // fields gives a and b;c.
  for (int32_t p = sp.first; p <= sp.last && stored + 1 < nmax; ++p) {
    const char c = at(line, p);
    if (is_quote(c)) inside = !inside;
    if (c == sep && !inside) {
      fields[stored++] = sub(line, start, p - 1).substr(0, flen);
      start = p + 1;
    }
  }
  fields[stored] = sub(line, start, sp.last).substr(0, flen);
}

void SPLITDLM(std::string_view line, char sep, std::span<std::string> lines, std::size_t flen) {
  if (lines.empty()) return;
  constexpr std::size_t kFew = 16;
  std::array<std::string_view, kFew> few;
  std::vector<std::string_view> many;
  std::span<std::string_view> fields(few.data(), std::min(kFew, lines.size()));
  if (lines.size() > kFew) {
    many.resize(lines.size());
    fields = many;
  }
  SPLITDLM(line, sep, fields, flen);
  for (std::size_t k = 0; k < lines.size(); ++k) lines[k] = padded(fields[k], flen);
}

void SPLITWRD(std::string_view string, std::span<std::string_view> words, std::size_t wlen, int32_t& nw) noexcept {
  nw = 0;
  if (words.empty()) return;
  word_scan(
      string, Separators(std::nullopt), ' ', words.size(),
      [&](std::string_view w, std::size_t n) {
        words[n - 1] = w.substr(0, wlen);
        return false;
      },
      [&](std::size_t n) {
        nw = static_cast<int32_t>(n);
        words[n - 1] = {};
      });
}

void SPLITWRD(std::string_view string, std::span<std::string> cvec, std::size_t wlen, int32_t& nw,
              char dlim, std::optional<std::string_view> seps) {
  nw = 0;
  if (cvec.empty()) return;
  const bool quoting = dlim != ' ';
  word_scan(
      string, Separators(seps), dlim, cvec.size(),
      [&](std::string_view w, std::size_t n) {
        cvec[n - 1] = stored_word(w, wlen, quoting, dlim);
        return false;
      },
      [&](std::size_t n) {
        nw = static_cast<int32_t>(n);
        // Each opened word starts as wlen blanks, so a word opened by a trailing separator stays
        // blank.
        cvec[n - 1].assign(wlen, ' ');
      });
}

int32_t NITEMS(std::string_view string) noexcept {
  const Span sp = span_of(string);
  if (sp.blank()) return 0;
  int32_t words = 1;
  bool inside = at(string, sp.first) == '\'';
  bool prev_white = false;
  // Both ends of the span are nonwhite and cannot end a word, so only the inside is scanned.
  for (int32_t p = sp.first + 1; p <= sp.last - 1; ++p) {
    const char c = at(string, p);
    if (c == '\0' && !inside && !prev_white) {
      // NULs inside a word join it: one item, not two.
      const auto at0 = static_cast<std::size_t>(p - 1);
      if (const std::size_t q = nul_run_inside(string, at0, [](char) { return false; }); q != at0) {
        p = static_cast<int32_t>(q);  // on at the character after the NULs
        continue;
      }
    }
    const bool white = is_white(c);
    if (c == '\'') {
      inside = !inside;
    } else if (white && !inside && !prev_white) {
      ++words;
    }
    prev_white = white;
  }
  // Returns the larger of the blank-separated count and one more than the commas outside single
  // quotes: a,b,c is one word but three by commas.
  const int32_t commas = NCHAROCC(2, ',', string) + 1;
  return std::max(words, commas);
}

int32_t WORDNUM(std::string_view string, std::string_view substr,
                std::optional<std::string_view> seps) noexcept {
  const Span sp = span_of(string);
  const Span ss = span_of(substr);
  if (sp.blank() || ss.blank()) return 0;
  const std::string_view sought = sub(substr, ss.first, ss.last);
  const Separators is_sep(seps);
  int32_t start = sp.first;
  int32_t count = 0;
  bool in_word = false;
  bool inside = false;
  for (int32_t p = sp.first; p <= sp.last; ++p) {
    const char c = at(string, p);
    if (!is_sep(c)) {
      if (is_quote(c)) inside = !inside;
      // The last word is compared without being counted first, hence count + 1.
      if (p == sp.last && same_text(sub(string, start, sp.last), sought)) return count + 1;
      in_word = true;
    } else if (!inside) {
      if (c == '\0' && in_word) {
        // NULs inside a word join it: it equals no name.
        const auto at0 = static_cast<std::size_t>(p - 1);
        if (const std::size_t q = nul_run_inside(string, at0, is_sep); q != at0) {
          p = static_cast<int32_t>(q);  // on at the character after the NULs
          continue;
        }
      }
      if (in_word) {
        ++count;
        if (same_text(sub(string, start, p - 1), sought)) return count;
      }
      in_word = false;
      start = p + 1;
    }
  }
  return 0;
}

int32_t WORDIDX(std::string_view string, std::string_view word, char dlim,
                std::optional<std::string_view> seps) {
  const bool quoting = dlim != ' ';
  int32_t found = 0;
  word_scan(
      string, Separators(seps), dlim, 0,
      [&](std::string_view w, std::size_t n) {
        // Each word is shaped to the length of word before comparing; the first match stops the
        // scan, and 0 means that none matched.
        if (stored_word(w, word.size(), quoting, dlim) == word) {
          found = static_cast<int32_t>(n);
          return true;
        }
        return false;
      },
      [](std::size_t) {});
  return found;
}

int32_t ISCHAR(std::string_view line, char cc1) noexcept {
  const Span sp = span_of(line);
  if (sp.blank() || sp.first != sp.last) return 0;
  return at(line, sp.first) == cc1 ? 1 : 0;
}

std::string DELIMIT(char sep, std::string_view line, int32_t* nsep) {
  std::string out(line.size(), ' ');
  if (nsep) *nsep = 0;
  const Span sp = span_of(line);
  if (sp.blank()) return out;
  std::size_t k = 0;
  bool inside = false;
  bool in_word = false;
  for (int32_t p = sp.first; p <= sp.last; ++p) {
    const char c = at(line, p);
    if (is_quote(c)) inside = !inside;
    // Only a plain blank separates here, not other white space, and blanks inside quotes are
    // copied: a, two blanks, b with sep ; gives a;b and nsep 1, blank-filled to the length of
    // line.
    if (c != ' ' || inside) {
      out[k++] = c;
      in_word = true;
    } else if (in_word) {
      out[k++] = sep;
      if (nsep) ++*nsep;
      in_word = false;
    }
  }
  return out;
}

std::string UNQUOTE(std::string_view string) {
  std::string out(string);
  const Span sp = span_of(string);
  if (sp.blank()) return out;
  const char a = at(string, sp.first);
  // Only a matching quote at both ends of the span is removed; the inner text moves into the first
  // quote's place and the rest is blanked, keeping the length.
  if (!is_quote(a) || at(string, sp.last) != a) return out;
  const std::string_view inner = sub(string, sp.first + 1, sp.last - 1);
  const auto f = static_cast<std::size_t>(sp.first - 1);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(f), out.end(), ' ');
  std::copy(inner.begin(), inner.end(), out.begin() + static_cast<std::ptrdiff_t>(f));
  return out;
}

int32_t NCHAROCC(int32_t mode, char ch1, std::string_view string) noexcept {
  int32_t n = 0;
  occurrences(mode, ch1, string, false, [&](int32_t) {
    ++n;
    return false;
  });
  return n;
}

void POSCHARS(int32_t mode, char ch1, std::string_view string, int32_t& nocc,
              std::vector<int32_t>& indv) {
  nocc = 0;
  indv.clear();
  occurrences(mode, ch1, string, false, [&](int32_t p) {
    indv.push_back(p);
    return false;
  });
  nocc = static_cast<int32_t>(indv.size());
}

int32_t POSNCHAR(int32_t mode, int32_t nth, char ch1, std::string_view string) noexcept {
  // An nth below 1, or beyond the number of occurrences, gives 0. Only this routine starts behind
  // an opening single quote, so that quote is never counted.
  if (nth < 1) return 0;
  int32_t n = 0;
  int32_t pos = 0;
  occurrences(mode, ch1, string, true, [&](int32_t p) {
    if (++n == nth) {
      pos = p;
      return true;
    }
    return false;
  });
  return pos;
}

FLIB_NS_END
