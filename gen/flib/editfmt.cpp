#include "flib/editfmt.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

FLIB_NS_BEGIN

namespace {

// Upper bound of expanded descriptors of one format ("(1000(1000i1))" is
// refused rather than expanded).
constexpr std::size_t MAX_ITEMS = 100000;

// Room for the digits of any double in fixed notation with the largest
// decimal count the parser accepts.
constexpr std::size_t FIXED_BUF = 320 + EDIT_MAX_WIDTH + 8;

void stars(char* out, int w) noexcept { std::memset(out, '*', static_cast<std::size_t>(w)); }
void blanks(char* out, int w) noexcept { std::memset(out, ' ', static_cast<std::size_t>(w)); }

// NaN and infinities, right-adjusted; asterisks when even the short form does
// not fit.
void edit_special(char* out, int w, double v) noexcept {
  const char* text = nullptr;
  if (std::isnan(v)) {
    text = "NaN";
  } else if (v > 0) {
    text = w >= 8 ? "Infinity" : "Inf";
  } else {
    text = w >= 9 ? "-Infinity" : "-Inf";
  }
  const int n = static_cast<int>(std::strlen(text));
  if (n > w) return stars(out, w);
  blanks(out, w - n);
  std::memcpy(out + (w - n), text, static_cast<std::size_t>(n));
}

// The place q at which a (> 0, finite) stands exactly halfway between two
// numbers of q decimals (a * 10^q = an odd number / 2): the only place where
// rounding to nearest has to choose, and where these writers choose away from
// zero. Every binary fraction has one such place (its last decimal is a 5);
// a whole number has one only when it ends in 5 at some position. With
// a = m * 2^s, m odd, the place is q = -1 - s, and for q < 0 it exists only
// when 5^-q divides m.
std::optional<int> half_place(double a) noexcept {
  int e = 0;
  const double f = std::frexp(a, &e);
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(f, 53));
  const int t = std::countr_zero(m);
  m >>= t;
  const int q = -1 - (e - 53 + t);
  if (q >= 0) return q;
  const int p = -q;
  if (p > 22) return std::nullopt;  // 5^23 exceeds every 53-bit mantissa
  std::uint64_t f5 = 1;
  for (int i = 0; i < p; ++i) f5 *= 5;
  if (m % f5 != 0) return std::nullopt;
  return q;
}

// Adds one unit in the last digit of a written magnitude ("12.349" ->
// "12.350", "9.99" -> "10.00"); returns the new length.
int increment(char* buf, int len) noexcept {
  for (int k = len - 1; k >= 0; --k) {
    if (buf[k] == '.') continue;
    if (buf[k] != '9') {
      ++buf[k];
      return len;
    }
    buf[k] = '0';
  }
  std::memmove(buf + 1, buf, static_cast<std::size_t>(len));
  buf[0] = '1';
  return len + 1;
}

// Decimal exponent x of a > 0 (a = d.ddd * 10^x).
int exponent10(double a) noexcept {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 16);
  const char* ep = std::find(buf, r.ptr, 'e');
  int x = 0;
  std::from_chars(ep + (ep[1] == '+' ? 2 : 1), r.ptr, x);
  return x;
}

// a > 0 rounded to nd significant digits, halves away from zero: the digits
// into `digits` (nd of them) and the decimal exponent of the rounded value.
int round_significant(double a, int nd, char* digits) noexcept {
  bool half = false;
  if (const auto q = half_place(a)) {
    // A half at the last kept digit needs x = nd - 1 - q; the binary exponent
    // bounds x, so the exact exponent is looked up only for such candidates.
    int e = 0;
    std::frexp(a, &e);
    const int x = nd - 1 - *q;
    constexpr double LOG2 = 0.30102999566398120;
    half = x >= static_cast<int>(std::floor((e - 1) * LOG2)) - 1 &&
           x <= static_cast<int>(std::floor(e * LOG2)) + 1 && x == exponent10(a);
  }
  // At a half the digits end in that 5 exactly: write one more, drop it and
  // round the rest up.
  char buf[EDIT_MAX_WIDTH + 40];
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, half ? nd : nd - 1);
  int k = 0;
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[k++] = *p;
  int x = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, x);
  if (half && increment(digits, nd) > nd) ++x;  // 9.995 -> 10.00: digits 1000, one more in the exponent
  return x;
}

// Right-adjusts the pieces [sign][int digits]["."][decimals] in w characters.
void place(char* out, int w, bool neg, const char* ip, int il, const char* fp, int fl, bool point) noexcept {
  const int need = (neg ? 1 : 0) + il + (point ? 1 : 0) + fl;
  char* p = out + (w - need);
  blanks(out, w - need);
  if (neg) *p++ = '-';
  std::memcpy(p, ip, static_cast<std::size_t>(il));
  p += il;
  if (point) *p++ = '.';
  std::memcpy(p, fp, static_cast<std::size_t>(fl));
}

// a has more digits before the point than a field of w characters holds.
bool too_many_digits(double a, int w) noexcept {
  static constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (w < 23) return a >= POW10[w];
  return w < 309 && a >= std::pow(10.0, w);
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Parser over the text with blanks removed and letters in upper case.
struct Parser {
  std::string s;
  std::size_t i = 0;
  std::vector<EditDesc>& items;
  std::size_t revert = 0;
  bool ok = true;
  bool reading = false;  // D is an input descriptor only

  bool at(char c) const noexcept { return i < s.size() && s[i] == c; }

  // Unsigned number; -1 when there are no digits, -2 when it is too large.
  int number() noexcept {
    if (i >= s.size() || !is_digit(s[i])) return -1;
    long v = 0;
    while (i < s.size() && is_digit(s[i])) {
      v = v * 10 + (s[i++] - '0');
      if (v > 1000000) return -2;
    }
    return static_cast<int>(v);
  }

  bool push(const EditDesc& d, int repeat) {
    if (items.size() + static_cast<std::size_t>(repeat) > MAX_ITEMS) return false;
    items.insert(items.end(), static_cast<std::size_t>(repeat), d);
    return true;
  }

  // One list up to and including its ")"; `top` for the outermost list.
  bool list(bool top) {
    if (at(')')) {
      ++i;
      return true;
    }
    for (;;) {
      if (!item(top)) return false;
      if (at(',')) {
        ++i;
      } else if (at(')')) {
        ++i;
        return true;
      } else if (!at('/') && !(i > 0 && s[i - 1] == '/')) {
        return false;  // items must be separated by commas (a slash separates too)
      }
    }
  }

  bool item(bool top) {
    const int rep = number();
    if (rep == -2 || rep == 0) return false;
    if (i >= s.size()) return false;
    const char c = s[i++];
    if (c == '(') {
      const std::size_t start = items.size();
      if (!list(false)) return false;
      const std::size_t len = items.size() - start;
      const int n = rep < 0 ? 1 : rep;
      if (len * static_cast<std::size_t>(n) > MAX_ITEMS) return false;
      for (int k = 1; k < n; ++k)
        for (std::size_t j = 0; j < len; ++j) items.push_back(items[start + j]);
      if (top) revert = start;
      return true;
    }
    if (c == '/') return push({'/', 0, -1}, rep < 0 ? 1 : rep);
    if (c == 'X') return push({'X', rep < 0 ? 1 : rep, -1}, 1);
    EditDesc d{c, 0, -1};
    const int n = rep < 0 ? 1 : rep;
    switch (c) {
      case 'A':
        d.w = std::max(number(), 0);
        if (d.w > EDIT_MAX_WIDTH) return false;
        return push(d, n);
      case 'I':
      case 'L':
      case 'F':
      case 'E':
      case 'G':
        break;
      case 'D':
        if (!reading) return false;
        break;
      default:
        return false;
    }
    d.w = number();
    if (d.w < 1 || d.w > EDIT_MAX_WIDTH) return false;
    if (c == 'L') return push(d, n);
    if (at('.')) {
      ++i;
      d.d = number();
      if (d.d < 0 || d.d > EDIT_MAX_WIDTH) return false;
    } else if (c != 'I') {
      return false;  // F, E and G need their digit count
    }
    return push(d, n);
  }
};

}  // namespace

std::optional<EditFormat> EditFormat::parse(std::string_view text) { return parse_as(text, false); }

std::optional<EditFormat> EditFormat::parse_input(std::string_view text) { return parse_as(text, true); }

std::optional<EditFormat> EditFormat::parse_as(std::string_view text, bool reading) {
  EditFormat f;
  Parser p{{}, 0, f.items_};
  p.reading = reading;
  p.s.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    p.s.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  if (!p.at('(')) return std::nullopt;
  ++p.i;
  if (!p.list(true)) return std::nullopt;  // anything after the closing ")" is ignored
  f.revert_ = p.revert;
  // Start again from the beginning when the group to repeat takes no value.
  const auto tail = std::span<const EditDesc>(f.items_).subspan(f.revert_);
  if (std::none_of(tail.begin(), tail.end(), [](const EditDesc& d) { return d.is_data(); })) f.revert_ = 0;
  return f;
}

const EditDesc* EditFormat::first_data() const noexcept {
  for (const auto& d : items_)
    if (d.is_data()) return &d;
  return nullptr;
}

void edit_i(char* out, int w, int m, std::int64_t v) noexcept {
  if (w <= 0) return;
  if (m < 0) m = 1;
  const bool neg = v < 0;
  std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char digits[24];
  int nd = 0;
  while (u != 0) {
    digits[nd++] = static_cast<char>('0' + u % 10);
    u /= 10;
  }
  const int ndig = std::max(nd, m);
  const int need = ndig + (neg ? 1 : 0);
  if (need > w) return stars(out, w);
  char* p = out + (w - need);
  blanks(out, w - need);
  if (neg) *p++ = '-';
  for (int k = ndig - 1; k >= 0; --k) *p++ = k < nd ? digits[k] : '0';
}

void edit_f(char* out, int w, int d, double v) noexcept {
  if (w <= 0) return;
  if (!std::isfinite(v)) return edit_special(out, w, v);
  if (d < 0 || d > EDIT_MAX_WIDTH) return stars(out, w);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  if (too_many_digits(a, w)) return stars(out, w);
  char buf[FIXED_BUF];
  int len = 0;
  static constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  const double p = d <= 12 ? a * POW10[d] : 0.0;
  if (d <= 12 && p < 9.0e18 && static_cast<double>(static_cast<float>(a)) == a) {
    // A 32-bit float times 10^d (d <= 12) needs at most 24 + 28 bits: the
    // product is exact in double, so its fraction decides the rounding.
    const double whole = std::floor(p);
    std::uint64_t u = static_cast<std::uint64_t>(whole);
    if (p - whole >= 0.5) ++u;
    // The field built from its right end: decimals, the point (written for
    // d = 0 too), at least one digit before it, sign; written at once when
    // it fits.
    char rev[48];
    char* e = rev + sizeof rev;
    char* q = e;
    if (u <= 0xFFFFFFFFu) {  // the usual case: 32-bit arithmetic is cheaper
      auto u32 = static_cast<std::uint32_t>(u);
      for (int k = 0; k < d; ++k, u32 /= 10) *--q = static_cast<char>('0' + u32 % 10);
      *--q = '.';
      do {
        *--q = static_cast<char>('0' + u32 % 10);
        u32 /= 10;
      } while (u32 != 0);
    } else {
      for (int k = 0; k < d; ++k, u /= 10) *--q = static_cast<char>('0' + u % 10);
      *--q = '.';
      do {
        *--q = static_cast<char>('0' + u % 10);
        u /= 10;
      } while (u != 0);
    }
    const int n = static_cast<int>(e - q) + (neg ? 1 : 0);
    if (n <= w) {
      if (neg) *--q = '-';
      blanks(out, w - n);
      std::memcpy(out + (w - n), q, static_cast<std::size_t>(n));
      return;
    }
    // Too wide: the rules below decide, on the digits without a point for d = 0.
    len = static_cast<int>(e - q) - (d > 0 ? 0 : 1);
    std::memcpy(buf, q, static_cast<std::size_t>(len));
  } else if (a != 0 && half_place(a) == d) {
    // Exactly halfway: the expansion ends in that 5; drop it and round up.
    len = static_cast<int>(std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, d + 1).ptr - buf);
    len -= d > 0 ? 1 : 2;  // the 5, and for d = 0 the point before it
    len = increment(buf, len);
  } else {
    len = static_cast<int>(std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, d).ptr - buf);
  }
  const int il = d > 0 ? len - d - 1 : len;  // digits before the point
  const char* ip = buf;
  int iln = il;
  const int need = (neg ? 1 : 0) + il + 1 + d;
  if (need > w) {
    // The 0 before the point goes first when there is no room for it.
    if (!(il == 1 && buf[0] == '0' && d > 0 && need - 1 <= w)) return stars(out, w);
    ++ip;
    iln = 0;
  }
  place(out, w, neg, ip, iln, buf + il + (d > 0 ? 1 : 0), d, true);
}

void edit_e(char* out, int w, int d, double v) noexcept {
  if (w <= 0) return;
  if (!std::isfinite(v)) return edit_special(out, w, v);
  if (d < 1 || d > EDIT_MAX_WIDTH) return stars(out, w);
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  char digits[EDIT_MAX_WIDTH + 1];
  int e = 0;  // exponent of the form 0.d1d2..
  if (a == 0) {
    std::memset(digits, '0', static_cast<std::size_t>(d));
  } else {
    e = round_significant(a, d, digits) + 1;
  }
  char ex[4];
  const int ae = e < 0 ? -e : e;
  if (ae <= 99) {
    ex[0] = 'E';
    ex[1] = e < 0 ? '-' : '+';
    ex[2] = static_cast<char>('0' + ae / 10);
    ex[3] = static_cast<char>('0' + ae % 10);
  } else if (ae <= 999) {
    ex[0] = e < 0 ? '-' : '+';
    ex[1] = static_cast<char>('0' + ae / 100);
    ex[2] = static_cast<char>('0' + ae / 10 % 10);
    ex[3] = static_cast<char>('0' + ae % 10);
  } else {
    return stars(out, w);
  }
  const int bare = (neg ? 1 : 0) + 1 + d + 4;  // without the 0 before the point
  if (bare > w) return stars(out, w);
  const bool zero = bare + 1 <= w;
  place(out, w - 4, neg, "0", zero ? 1 : 0, digits, d, true);
  std::memcpy(out + (w - 4), ex, 4);
}

void edit_g(char* out, int w, int d, double v) noexcept {
  if (w <= 0) return;
  if (!std::isfinite(v)) return edit_special(out, w, v);
  if (d < 1 || d > EDIT_MAX_WIDTH) return stars(out, w);
  if (w <= 4) return stars(out, w);
  const int wf = w - 4;  // the fixed-point part; four blanks follow it
  const double a = std::fabs(v);
  if (a == 0) {
    edit_f(out, wf, d - 1, v);
  } else {
    char digits[EDIT_MAX_WIDTH + 1];
    const int x = round_significant(a, d, digits);
    if (x < -1 || x > d - 1) return edit_e(out, w, d, v);
    // The d significant digits as F(w-4).(d-k): k = x+1 digits before the
    // point, or a 0 before it for magnitudes below 1.
    const bool neg = std::signbit(v);
    const char* ip = x >= 0 ? digits : "0";
    int il = x >= 0 ? x + 1 : 1;
    const char* fp = x >= 0 ? digits + x + 1 : digits;
    const int fl = x >= 0 ? d - x - 1 : d;
    const int need = (neg ? 1 : 0) + il + 1 + fl;
    if (need > wf) {
      if (x >= 0 || need - 1 > wf) return stars(out, w);
      il = 0;  // no room for the 0 before the point
    }
    place(out, wf, neg, ip, il, fp, fl, true);
  }
  if (out[0] == '*') return stars(out, w);
  blanks(out + wf, 4);
}

void put_value(char* out, const EditDesc& desc, double v) noexcept {
  switch (desc.kind) {
    case 'I':
      if (std::isfinite(v) && std::fabs(v) < 9.2e18) {
        return edit_i(out, desc.w, desc.d, static_cast<std::int64_t>(std::round(v)));
      }
      return stars(out, desc.w);
    case 'F':
      return edit_f(out, desc.w, desc.d, v);
    case 'E':
      return edit_e(out, desc.w, desc.d, v);
    case 'G':
      return edit_g(out, desc.w, desc.d, v);
    default:
      return stars(out, desc.w);
  }
}

void put_value(char* out, const EditDesc& desc, std::int64_t v) noexcept {
  if (desc.kind == 'I') return edit_i(out, desc.w, desc.d, v);
  put_value(out, desc, static_cast<double>(v));
}

namespace {
template <class T>
std::string write_one(std::string_view fmt, T v) {
  const auto f = EditFormat::parse(fmt);
  const EditDesc* d = f ? f->first_data() : nullptr;
  if (d == nullptr) return {};
  std::string out(static_cast<std::size_t>(d->w), ' ');
  put_value(out.data(), *d, v);
  return out;
}
}  // namespace

std::string write_number(std::string_view fmt, double v) { return write_one(fmt, v); }
std::string write_number(std::string_view fmt, std::int64_t v) { return write_one(fmt, v); }

const EditDesc* RecordWriter::next_data() {
  const auto items = fmt_.items();
  bool wrapped = false;
  for (;;) {
    if (pos_ == items.size()) {
      if (wrapped || fmt_.first_data() == nullptr) return nullptr;
      wrapped = true;
      out_.push_back('\n');
      pos_ = fmt_.reversion();
      continue;
    }
    const EditDesc& d = items[pos_++];
    if (d.kind == 'X') {
      out_.append(static_cast<std::size_t>(d.w), ' ');
    } else if (d.kind == '/') {
      out_.push_back('\n');
    } else {
      return &d;
    }
  }
}

void RecordWriter::put(double v) {
  const EditDesc* d = next_data();
  if (d == nullptr) return;
  const std::size_t at = out_.size();
  out_.resize(at + static_cast<std::size_t>(d->w));
  put_value(out_.data() + at, *d, v);
}

void RecordWriter::put(std::int64_t v) {
  const EditDesc* d = next_data();
  if (d == nullptr) return;
  const std::size_t at = out_.size();
  out_.resize(at + static_cast<std::size_t>(d->w));
  put_value(out_.data() + at, *d, v);
}

FLIB_NS_END

FLIB_NS_BEGIN

namespace {

// The characters of a field that count: blanks (and TABs) left out.
// Returns false when the field is longer than any number can be.
bool squeeze(std::string_view field, char* buf, std::size_t room, std::size_t& n) noexcept {
  n = 0;
  for (char c : field) {
    if (c == ' ' || c == '\t') continue;
    if (n == room) return false;
    buf[n++] = c;
  }
  return true;
}

// A real field into x: blanks ignored, blank = 0, d implied decimals when
// there is no point.
template <class T>
bool read_real(std::string_view field, int d, T& x) noexcept {
  char t[EDIT_MAX_WIDTH + 1];
  std::size_t n = 0;
  if (!squeeze(field, t, sizeof t, n)) return false;
  if (n == 0) {
    x = T(0);
    return true;
  }
  // The mantissa ends at the exponent letter, or at a sign after its start.
  std::size_t mant_end = n;
  bool point = false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = t[i];
    if (c == '.') {
      point = true;
    } else if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || ((c == '+' || c == '-') && i > 0)) {
      mant_end = i;
      break;
    }
  }
  std::string_view text(t, n);
  // Without a point the last d digits of the mantissa are decimals.
  char u[2 * EDIT_MAX_WIDTH + 8];
  if (!point && d > 0) {
    const std::size_t sign = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    const std::string_view digits(t + sign, mant_end - sign);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), is_digit)) return false;
    const auto dd = static_cast<std::size_t>(d);
    std::size_t m = 0;
    if (sign) u[m++] = t[0];
    if (digits.size() > dd) {
      const std::size_t ip = digits.size() - dd;
      std::memcpy(u + m, digits.data(), ip);
      m += ip;
      u[m++] = '.';
      std::memcpy(u + m, digits.data() + ip, dd);
      m += dd;
    } else {
      u[m++] = '.';
      std::memset(u + m, '0', dd - digits.size());
      m += dd - digits.size();
      std::memcpy(u + m, digits.data(), digits.size());
      m += digits.size();
    }
    std::memcpy(u + m, t + mant_end, n - mant_end);
    m += n - mant_end;
    text = std::string_view(u, m);
  }
  T v{};
  if (!parse_item(text, v)) return false;
  x = v;
  return true;
}



// A whole number under I into a real target: the digits as they stand.
template <class T>
bool read_whole(std::string_view field, T& x) noexcept {
  char t[EDIT_MAX_WIDTH + 1];
  std::size_t n = 0;
  if (!squeeze(field, t, sizeof t, n)) return false;
  if (n == 0) {
    x = T(0);
    return true;
  }
  const std::size_t sign = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (n == sign || !std::all_of(t + sign, t + n, is_digit)) return false;
  T v{};
  if (!parse_item(std::string_view(t, n), v)) return false;
  x = v;
  return true;
}

template <class T>
bool read_real_field(std::string_view field, const EditDesc& desc, T& x) noexcept {
  if (desc.kind == 'I') return read_whole(field, x);
  if (desc.kind != 'F' && desc.kind != 'E' && desc.kind != 'D' && desc.kind != 'G') return false;
  return read_real(field, desc.d, x);
}

}  // namespace

bool read_field(std::string_view field, const EditDesc& desc, double& x) noexcept {
  return read_real_field(field, desc, x);
}

bool read_field(std::string_view field, const EditDesc& desc, float& x) noexcept {
  return read_real_field(field, desc, x);
}

bool read_field(std::string_view field, const EditDesc& desc, int32_t& x) noexcept {
  if (desc.kind != 'I') return false;
  char buf[EDIT_MAX_WIDTH + 1];
  std::size_t n = 0;
  if (!squeeze(field, buf, sizeof buf, n)) return false;
  if (n == 0) {
    x = 0;
    return true;
  }
  return parse_item(std::string_view(buf, n), x);
}

bool read_field(std::string_view field, const EditDesc& desc, bool& x) noexcept {
  if (desc.kind != 'L') return false;
  std::size_t p = 0;
  while (p < field.size() && (field[p] == ' ' || field[p] == '\t')) ++p;
  if (p == field.size()) {
    x = false;
    return true;
  }
  if (field[p] == '.') ++p;
  const char c = p < field.size() ? field[p] : ' ';
  if (c == 'T' || c == 't') {
    x = true;
    return true;
  }
  if (c == 'F' || c == 'f') {
    x = false;
    return true;
  }
  return false;
}

bool RecordReader::next_record() {
  col_ = 0;
  return src_.next_line(line_);
}

template <class T>
NumStatus RecordReader::read_one(T& x) {
  const auto items = fmt_.items();
  if (fmt_.first_data() == nullptr) return NumStatus::bad;
  if (!started_) {
    started_ = true;
    if (!next_record()) return NumStatus::end;
  }
  for (;;) {
    if (pos_ == items.size()) {
      // Format reversion: on with the next record.
      pos_ = fmt_.reversion();
      if (!next_record()) return NumStatus::end;
    }
    const EditDesc& d = items[pos_++];
    const auto w = static_cast<std::size_t>(d.w);
    if (d.kind == 'X') {
      col_ += w;
    } else if (d.kind == '/') {
      if (!next_record()) return NumStatus::end;
    } else {
      const std::string_view field =
          col_ < line_.size() ? line_.substr(col_, std::min(w, line_.size() - col_)) : std::string_view{};
      col_ += w;
      return read_field(field, d, x) ? NumStatus::ok : NumStatus::bad;
    }
  }
}

template NumStatus RecordReader::read_one(double&);
template NumStatus RecordReader::read_one(float&);
template NumStatus RecordReader::read_one(int32_t&);
template NumStatus RecordReader::read_one(bool&);

FLIB_NS_END
