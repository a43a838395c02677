/*
 * Edits fixed-length text fields in place and reads two small list notations into caller-provided
 * arrays. REPLSTR rewrites a field within its existing length, and SUBSTVAR calls it once per
 * placeholder. The case routines change only the span that STRLIMS finds. RANGESEL and STR2IVEC
 * scan the same way: STRLIMS bounds the text, IERR is set to 1 before the checks so that any early
 * return rejects, and the position just after the span reads as a blank, so the last number is
 * closed like every other one.
 */
#include "flib/textedit.h"

#include <algorithm>
#include <cstring>

#include "flib/fixtext.h"
#include "flib/numread.h"
#include "flib/text.h"

FLIB_NS_BEGIN

namespace {

constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Whole number from a run of decimal digits; false when it does not fit a
// 32-bit integer.
bool digits_value(std::string_view digits, int32_t& k) noexcept { return parse_item(digits, k); }

// Last position (1-based) of the text that is not white; 0 when blank.
std::size_t last_nonwhite(std::string_view s) noexcept {
  std::size_t n = s.size();
  while (n > 0 && is_white(s[n - 1])) --n;
  return n;
}

}  // namespace

bool REPLSTR(std::string_view cold, std::string_view cnew, std::string& string) {
  const std::size_t n = string.size();
  std::size_t len = last_nonwhite(string);
  // A blank field or an empty COLD leaves the field as it is and reports no loss. LEN is the
  // occupied length, and an occurrence must lie wholly before it to be found.
  if (len == 0 || cold.empty()) return true;
  // The replacement text may be a view into the field itself: keep copies.
  const std::string old_text(cold);
  const std::string new_text(cnew);
  const std::size_t lo = old_text.size();
  const std::size_t ln = new_text.size();
  bool kept = true;
  std::size_t p = 0;  // 0-based search start
  std::string tail;
  while (p < len) {
    const std::string_view window(string.data() + p, len - p);
    const std::size_t found = window.find(old_text);
    if (found == std::string_view::npos) break;
    const std::size_t c = p + found;  // 0-based position of the occurrence
    // Move the tail behind the occurrence to its new place (a field
    // assignment: blanks fill up, what passes the end is lost).
    const std::size_t src = std::min(c + lo, n);
    const std::size_t dst = c + ln;
    // When the new text itself reaches the end of the field, no part of the tail survives, so no
    // move is made.
    if (dst < n) {
      // The tail is copied out first because source and destination overlap inside the field.
      // Example: field "ab  " (N 4), COLD "a", CNEW "xyz" gives C 0, SRC 1 and DST 3. Only "b"
      // fits in the one place left, then "xyz" goes in front, giving "xyzb".
      tail.assign(string, src, std::string::npos);
      const std::size_t room = n - dst;
      const std::size_t k = std::min(room, tail.size());
      std::memcpy(string.data() + dst, tail.data(), k);
      std::fill(string.begin() + static_cast<std::ptrdiff_t>(dst + k), string.end(), ' ');
    }
    const std::size_t put = c < n ? std::min(ln, n - c) : 0;
    if (put > 0) std::memcpy(string.data() + c, new_text.data(), put);
    // LEN tracks the occupied length, and going past N means text was pushed out. With CNEW "xyzw"
    // in the example above, LEN would become 5, "b" is lost and the call returns false.
    len = len + ln - lo;
    if (len > n) {
      kept = false;
      len = n;
    }
    // Searching again behind the inserted text stops a CNEW that contains COLD from being replaced
    // over and over. An empty CNEW restarts at C, where the removed text was.
    p = c + ln;
  }
  return kept;
}

bool SUBSTVAR(std::span<const std::string> cvar, std::string& string) {
  bool kept = true;
  // Only $1 to $9 exist, so elements past the ninth are ignored. Because the substitutions run in
  // order, a value put in for $1 that contains "$2" is itself replaced in the next step.
  const std::size_t nvar = std::min<std::size_t>(cvar.size(), 9);
  for (std::size_t i = 1; i <= nvar; ++i) {
    const char placeholder[2] = {'$', static_cast<char>('0' + i)};
    // REPLSTR comes first in the expression, so every placeholder is still replaced after an
    // earlier one has lost text.
    kept = REPLSTR(std::string_view(placeholder, 2), trim_blanks(cvar[i - 1]), string) && kept;
  }
  return kept;
}

namespace {

std::string change_case(std::string_view s, char from_a, char from_z, int shift) {
  std::string out(s);
  int32_t f = 0;
  int32_t l = 0;
  STRLIMS(s, f, l);
  // For a blank text F and L are 0, and the test p >= 1 ends the loop at once. Since the span
  // holds every non-white character, no letter is skipped.
  for (int32_t p = f; p >= 1 && p <= l; ++p) {
    char& c = out[static_cast<std::size_t>(p - 1)];
    if (c >= from_a && c <= from_z) c = static_cast<char>(c + shift);
  }
  return out;
}

}  // namespace

std::string UPP2LOW(std::string_view string) { return change_case(string, 'A', 'Z', 'a' - 'A'); }

std::string LOW2UPP(std::string_view string) { return change_case(string, 'a', 'z', 'A' - 'a'); }

void STR2BYTE(std::string_view string, int32_t nmax, char* bytevec) noexcept {
  // The check comes before the cast, which would turn a negative count into a huge size.
  if (nmax <= 0) return;
  str2byte(string, bytevec, static_cast<std::size_t>(nmax));
}

std::string BYTE2STR(const char* bytevec, std::size_t n) { return byte2str(bytevec, n, n); }

void RANGESEL(std::string_view string, std::span<int32_t> usit, int32_t& nsel, int32_t& ierr) {
  ierr = 0;
  std::fill(usit.begin(), usit.end(), 0);
  nsel = 0;
  int32_t f = 0;
  int32_t l = 0;
  STRLIMS(string, f, l);
  // A blank text is accepted with nothing selected.
  if (l == 0) return;
  ierr = 1;
  // The text must start with a digit, so "-5" is rejected.
  if (!is_digit(string[static_cast<std::size_t>(f - 1)])) return;
  const auto ntot = static_cast<int64_t>(usit.size());
  int32_t ndig = 1;
  bool in_number = true;
  bool in_range = false;
  int32_t last = 0;
  for (int32_t p = f + 1; p <= l + 1; ++p) {
    // The position after the span reads as a blank: the end ends the number.
    const char c = p <= l ? string[static_cast<std::size_t>(p - 1)] : ' ';
    if (is_digit(c)) {
      ++ndig;
      in_number = true;
      continue;
    }
    // Only blank, NUL and '-' may stand between numbers. A TAB inside the span rejects the text,
    // even though STRLIMS treats it as white.
    if (c != ' ' && c != '\0' && c != '-') return;
    if (in_number) {
      int32_t k = 0;
      const auto from = static_cast<std::size_t>(p - 1 - ndig);
      if (!digits_value(string.substr(from, static_cast<std::size_t>(ndig)), k)) return;
      // Zero, a number above NTOT and a falling range such as "5-3" reject the text. Flags set
      // before the rejection stay in USIT, while NSEL stays 0.
      if (k == 0 || k > ntot || (in_range && k < last)) return;
      // Outside a range the loop below marks only K; inside one it marks LAST..K. Example "1 3-5
      // 8": 1 marks 1, 3 marks 3, the '-' opens a range, 5 marks 3..5 and 8 marks 8, so NSEL is 5.
      // Blanks around the '-' do not matter: "3 - 5" gives the same.
      if (!in_range) last = k;
      for (int32_t j = last; j <= k; ++j) usit[static_cast<std::size_t>(j - 1)] = 1;
      in_number = false;
      in_range = false;
      ndig = 0;
      last = k;
    }
    if (c == '-') in_range = true;
  }
  nsel = static_cast<int32_t>(std::count_if(usit.begin(), usit.end(), [](int32_t v) { return v != 0; }));
  ierr = 0;
}

void STR2IVEC(std::string_view string, std::span<int32_t> ivect, std::span<int32_t> lint,
              std::span<int32_t> link, std::span<int32_t> many, int32_t& nval, int32_t& ierr) {
  ierr = 0;
  nval = 0;
  int32_t f = 0;
  int32_t l = 0;
  STRLIMS(string, f, l);
  if (l == 0) return;
  ierr = 1;
  // Only the first L characters are checked, with TABs and NULs already turned into blanks. The
  // numbers themselves are read from STRING further down.
  const std::string tidy = TIDY(string.substr(0, static_cast<std::size_t>(l)));
  if (tidy.find_first_not_of(" 0123456789&im") != std::string::npos) return;
  if (tidy[static_cast<std::size_t>(f - 1)] == '&') return;
  const char end = tidy[static_cast<std::size_t>(l - 1)];
  // A marker belongs to the number after it, so it may not end the text. '&' may not open the text
  // either, while 'i' and 'm' may.
  if (end == '&' || end == 'i' || end == 'm') return;
  // A run of digits too long for a 32-bit integer rejects the text before
  // anything is written.
  for (std::size_t i = 0; i < tidy.size();) {
    if (!is_digit(tidy[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < tidy.size() && is_digit(tidy[j])) ++j;
    int32_t k = 0;
    if (!digits_value(std::string_view(tidy).substr(i, j - i), k)) return;
    i = j;
  }
  ierr = 0;
  const std::size_t nmax =
      std::min({ivect.size(), lint.size(), link.size(), many.size()});
  // From here on the text is accepted. If any of the four spans is empty, nothing is written.
  if (nmax == 0) return;
  // The flags of the first NMAX entries are cleared. IVECT is not cleared: only the values read
  // are written to it.
  std::fill_n(lint.begin(), nmax, 0);
  std::fill_n(link.begin(), nmax, 0);
  std::fill_n(many.begin(), nmax, 0);
  int32_t ndig = 0;
  bool in_number = false;
  for (int32_t p = f; p <= l + 1; ++p) {
    // STRING still holds TABs and NULs here. They are not digits and match no marker, so they end
    // a number just as a blank does.
    const char c = p <= l ? string[static_cast<std::size_t>(p - 1)] : ' ';
    if (is_digit(c)) {
      ++ndig;
      in_number = true;
      continue;
    }
    if (in_number) {
      int32_t k = 0;
      const auto from = static_cast<std::size_t>(p - 1 - ndig);
      // The result is not checked, because the first pass already rejected any run that does not
      // fit.
      digits_value(string.substr(from, static_cast<std::size_t>(ndig)), k);
      ivect[static_cast<std::size_t>(nval)] = k;
      ++nval;
      // Reaching NMAX ends the scan with the text accepted; numbers and markers after that point
      // are not read.
      if (static_cast<std::size_t>(nval) == nmax) return;
      in_number = false;
      ndig = 0;
    }
    // A marker flags the entry of the next number, which is why it sets index NVAL; NVAL < NMAX
    // holds here because of the return above. Example "i12 &5 m7 8": LINT(1), LINK(2) and MANY(3)
    // are set, IVECT gets 12 5 7 8, and NVAL is 4.
    const auto next = static_cast<std::size_t>(nval);  // index of NVAL + 1
    if (c == 'i') lint[next] = 1;
    if (c == '&') link[next] = 1;
    if (c == 'm') many[next] = 1;
  }
}

FLIB_NS_END
