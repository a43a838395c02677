#include "flib/numread.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

FLIB_NS_BEGIN

namespace {

// Character classes of the item scan: blanks (TAB and NUL count as blanks),
// item ends (a blank or TAB, a comma, a slash) and the repeat mark.
enum : unsigned char { kBlankClass = 1, kEndClass = 2, kStarClass = 4 };
constexpr std::array<unsigned char, 256> kCharClass = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\t'] = kBlankClass | kEndClass;
  // A NUL is a blank between items; within an item's scan it is taken in,
  // and NULs at the item's end are dropped from it (padding): NULs inside a
  // word stay in it, which then reads as no number.
  t[0] = kBlankClass;
  t[','] = t['/'] = kEndClass;
  t['*'] = kStarClass;
  return t;
}();
constexpr unsigned char char_class(char c) noexcept {
  return kCharClass[static_cast<unsigned char>(c)];
}
constexpr bool is_blank_char(char c) noexcept { return (char_class(c) & kBlankClass) != 0; }
constexpr bool ends_item(char c) noexcept { return (char_class(c) & kEndClass) != 0; }
constexpr bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// The end of the item that starts at s[from] (not an item end): the first
// item end after it, NULs at its end (padding) left out.
std::size_t item_end(std::string_view s, std::size_t from) noexcept {
  std::size_t p = from;
  while (p < s.size() && !ends_item(s[p])) ++p;
  while (p > from && s[p - 1] == '\0') --p;
  return p;
}

// Short plain decimals ("12.5", "-3", "007.25"): with no more digits than the
// type holds exactly, the digits as an integer divided by an exact power of
// ten is rounded once by the division, which is the correctly rounded value
// of the text. false leaves the text to the general paths.
template <class T>
bool parse_short_decimal(const char* p, const char* e, T& x) noexcept {
  // Digits whose integer is exact in T; 10^k up to that count is exact too.
  constexpr int kMaxDigits = sizeof(T) == 4 ? 7 : 15;
  constexpr T kPow10[] = {T(1e0),  T(1e1),  T(1e2),  T(1e3),  T(1e4),  T(1e5),
                          T(1e6),  T(1e7),  T(1e8),  T(1e9),  T(1e10), T(1e11),
                          T(1e12), T(1e13), T(1e14), T(1e15)};
  const bool negative = p != e && *p == '-';
  if (negative) ++p;
  std::uint64_t m = 0;
  int digits = 0;
  int frac = 0;
  bool point = false;
  for (; p != e; ++p) {
    const char c = *p;
    if (is_digit(c)) {
      if (++digits > kMaxDigits) return false;
      m = m * 10 + static_cast<std::uint64_t>(c - '0');
      frac += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  T v = static_cast<T>(m);
  if (frac > 0) v = v / kPow10[frac];
  x = negative ? -v : v;
  return true;
}

// Real number text: [sign] digits [. digits] [exponent], at least one digit in
// the mantissa; exponent = (E|e|D|d) [sign] digits, or sign digits. The text
// is rewritten for from_chars (no leading "+", "e" as the exponent letter)
// into buf when needed.
template <class T>
bool parse_real(std::string_view s, T& x) noexcept {
  if (parse_short_decimal(s.data(), s.data() + s.size(), x)) return true;
  // Other common forms ("1.2E-3", long digit strings) go straight through
  // from_chars; the rest (a "+" sign, a D or sign-only exponent, errors, out
  // of range) takes the careful path below.
  {
    const char* b = s.data();
    const char* e = b + s.size();
    const char* d = (b != e && *b == '-') ? b + 1 : b;
    if (d != e && (is_digit(*d) || *d == '.')) {
      T v{};
      const auto r = std::from_chars(b, e, v, std::chars_format::general);
      if (r.ec == std::errc() && r.ptr == e) {
        x = v;
        return true;
      }
    }
  }
  const std::size_t n = s.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const std::size_t mant_begin = i;
  std::size_t int_digits = 0;     // digits before the point, leading zeros left out
  std::size_t lead_frac_zeros = 0;  // zeros after the point before the first other digit
  bool nonzero = false;
  std::size_t digits = 0;
  while (i < n && is_digit(s[i])) {
    if (s[i] != '0') nonzero = true;
    if (nonzero) ++int_digits;
    ++digits;
    ++i;
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && is_digit(s[i])) {
      if (!nonzero) {
        if (s[i] == '0')
          ++lead_frac_zeros;
        else
          nonzero = true;
      }
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return false;
  const std::size_t mant_end = i;
  bool exp_negative = false;
  long exp_value = 0;
  if (i < n) {
    const char c = s[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    if (i < n && (s[i] == '+' || s[i] == '-')) {
      exp_negative = s[i] == '-';
      ++i;
    }
    const std::size_t exp_digits_begin = i;
    if (i >= n) return false;
    while (i < n && is_digit(s[i])) {
      if (exp_value < 100000) exp_value = exp_value * 10 + (s[i] - '0');
      ++i;
    }
    if (i != n || i == exp_digits_begin) return false;
  }

  if (!nonzero) {
    x = negative ? -T(0) : T(0);
    return true;
  }
  // Rewritten for from_chars (which takes no "+", no D and no sign-only
  // exponent) as d.ddd...e<m>: the significant digits with the leading zeros
  // left out and the decimal exponent m of the first. A field may hold more
  // digits than can matter: past kKeep digits (more than the 767 that can
  // decide the rounding of a double) they are dropped, and a 1 stands in for
  // any that is not zero so that a value just past a halfway point still
  // rounds up.
  const long e10 = exp_negative ? -exp_value : exp_value;
  const long magnitude = int_digits > 0 ? static_cast<long>(int_digits) - 1 + e10
                                        : -static_cast<long>(lead_frac_zeros) - 1 + e10;
  constexpr std::size_t kKeep = 800;
  char buf[kKeep + 32];
  std::size_t k = 0;
  if (negative) buf[k++] = '-';
  std::size_t kept = 0;
  bool dropped_nonzero = false;
  for (std::size_t j = mant_begin; j < mant_end; ++j) {
    const char c = s[j];
    if (!is_digit(c) || (kept == 0 && c == '0')) continue;
    if (kept == kKeep) {
      dropped_nonzero = dropped_nonzero || c != '0';
      continue;
    }
    if (kept == 1) buf[k++] = '.';
    buf[k++] = c;
    ++kept;
  }
  if (dropped_nonzero) buf[k++] = '1';
  buf[k++] = 'e';
  const auto w = std::to_chars(buf + k, buf + sizeof buf, magnitude);
  T v{};
  const auto r = std::from_chars(buf, w.ptr, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small for the type reads as zero; too large is an error.
    if (magnitude < 0) {
      x = negative ? -T(0) : T(0);
      return true;
    }
    return false;
  }
  if (r.ec != std::errc() || r.ptr != w.ptr) return false;
  x = v;
  return true;
}

}  // namespace

bool parse_item(std::string_view item, int32_t& x) noexcept {
  const char* b = item.data();
  const char* e = b + item.size();
  if (b == e) return false;
  if (*b == '+') ++b;
  if (b == e || !(is_digit(*b) || (*b == '-' && b == item.data()))) return false;
  int32_t v = 0;
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return false;
  x = v;
  return true;
}

bool parse_item(std::string_view item, float& x) noexcept { return parse_real(item, x); }
bool parse_item(std::string_view item, double& x) noexcept { return parse_real(item, x); }

ListReader::Kind ListReader::next_item(std::string_view& item) {
  if (stopped_) return Kind::stop;
  if (repeat_ > 0) {
    --repeat_;
    if (repeat_null_) return Kind::null;
    item = repeat_value_;
    return Kind::value;
  }
  for (;;) {
    if (need_line_) {
      std::string_view next;
      if (!src_->next_line(next)) return Kind::end;
      line_ = next;
      pos_ = 0;
      need_line_ = false;
    }
    const std::size_t n = line_.size();
    while (pos_ < n && is_blank_char(line_[pos_])) ++pos_;
    if (pos_ >= n) {
      // The end of a line separates like a blank; a source goes on with its
      // next line, a text ends here.
      if (src_ == nullptr) return Kind::end;
      need_line_ = true;
      continue;
    }
    const char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      if (after_value_) {
        after_value_ = false;  // the separator of the value before it
        continue;
      }
      return Kind::null;  // nothing between two commas, or a leading comma
    }
    if (c == '/') {
      stopped_ = true;
      return Kind::stop;
    }
    const std::size_t b = pos_;
    std::size_t star = std::string_view::npos;  // first "*" of the item
    const char* const d = line_.data();
    std::size_t p = b;
    for (; p < n; ++p) {
      const unsigned char k = char_class(d[p]);
      if (k & kEndClass) break;
      if ((k & kStarClass) && star == std::string_view::npos) star = p - b;
    }
    pos_ = p;
    // NULs at the item's end pad it; NULs inside it stay (no number then).
    std::size_t e = p;
    if (d[e - 1] == '\0') [[unlikely]]
      while (e > b && d[e - 1] == '\0') --e;
    after_value_ = true;
    const std::string_view tok = line_.substr(b, e - b);
    // r*c: the value c repeated r times, r* r null values.
    if (star == std::string_view::npos) {
      item = tok;
      return Kind::value;
    }
    int32_t r = 0;
    const std::string_view count = tok.substr(0, star);
    if (count.empty() || !is_digit(count[0]) || !parse_item(count, r) || r < 1) return Kind::bad;
    const std::string_view value = tok.substr(star + 1);
    if (value.empty()) {
      repeat_null_ = true;
      repeat_ = static_cast<std::size_t>(r) - 1;
      return Kind::null;
    }
    repeat_value_ = value;
    repeat_null_ = false;
    repeat_ = static_cast<std::size_t>(r) - 1;
    item = value;
    return Kind::value;
  }
}

template <class T>
NumStatus ListReader::read_one(T& x) {
  std::string_view item;
  switch (next_item(item)) {
    case Kind::value:
      return parse_item(item, x) ? NumStatus::ok : NumStatus::bad;
    case Kind::null:
    case Kind::stop:
      return NumStatus::ok;
    case Kind::end:
      return NumStatus::end;
    case Kind::bad:
      break;
  }
  return NumStatus::bad;
}

template <class T>
NumResult ListReader::read_span(std::span<T> out) {
  NumResult res;
  for (T& x : out) {
    if (stopped_) break;
    res.status = read_one(x);
    if (res.status != NumStatus::ok) return res;
    if (!stopped_) ++res.count;
  }
  res.status = NumStatus::ok;
  return res;
}

NumStatus ListReader::read(int32_t& x) { return read_one(x); }
NumStatus ListReader::read(float& x) { return read_one(x); }
NumStatus ListReader::read(double& x) { return read_one(x); }

NumStatus ListReader::skip(std::size_t n) {
  std::size_t left = n;
  while (left > 0) {
    // The pending repetitions of an r*c item are passed over in one step: a
    // count near 2^31 costs no more than any other item.
    if (repeat_ > 0) {
      const std::size_t k = std::min(repeat_, left);
      repeat_ -= k;
      left -= k;
      continue;
    }
    --left;
    std::string_view item;
    switch (next_item(item)) {
      case Kind::value:
      case Kind::null:
        break;
      case Kind::stop:
        return NumStatus::ok;
      case Kind::end:
        return NumStatus::end;
      case Kind::bad:
        return NumStatus::bad;
    }
  }
  return NumStatus::ok;
}

NumResult ListReader::read(std::span<int32_t> out) { return read_span(out); }
NumResult ListReader::read(std::span<float> out) { return read_span(out); }
NumResult ListReader::read(std::span<double> out) { return read_span(out); }

NumResult read_numbers(std::string_view text, std::span<int32_t> out) noexcept {
  return ListReader(text).read(out);
}
NumResult read_numbers(std::string_view text, std::span<float> out) noexcept {
  return ListReader(text).read(out);
}
NumResult read_numbers(std::string_view text, std::span<double> out) noexcept {
  return ListReader(text).read(out);
}

namespace {

// The first item of the text as one number; a null value, a slash or no item
// at all is no number.
template <class T>
bool read_single(std::string_view t, T& x) noexcept {
  std::size_t i = 0;
  while (i < t.size() && is_blank_char(t[i])) ++i;
  const std::size_t j = i < t.size() ? item_end(t, i) : i;
  std::string_view tok = t.substr(i, j - i);
  const std::size_t star = tok.find('*');
  if (star != std::string_view::npos) {
    int32_t r = 0;
    const std::string_view count = tok.substr(0, star);
    if (count.empty() || !is_digit(count[0]) || !parse_item(count, r) || r < 1) return false;
    tok = tok.substr(star + 1);
  }
  if (tok.empty()) return false;
  return parse_item(tok, x);
}

}  // namespace

bool read_number(std::string_view text, int32_t& x) noexcept { return read_single(text, x); }
bool read_number(std::string_view text, float& x) noexcept { return read_single(text, x); }
bool read_number(std::string_view text, double& x) noexcept { return read_single(text, x); }

FLIB_NS_END
