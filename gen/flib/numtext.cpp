#include "flib/numtext.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>
#include <vector>

#include "flib/editfmt.h"
#include "flib/fixtext.h"
#include "flib/keptlock.h"
#include "flib/numread.h"

FLIB_NS_BEGIN

namespace {

constexpr float LOWER_ONE = 0.999999f;    // IEXP10: 1 within single-precision noise
constexpr float ROUND_UP = 0.499999f;     // NICERNG: rounds up to the next whole number
constexpr std::size_t N2C_LEN = 16;       // length of the text of N_2_C
constexpr std::size_t CLASS_WORK = 12;    // work texts of CLASSLAB
constexpr std::string_view MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";

// nearest(v) as a whole number when it lies within the 32-bit range.
std::optional<std::int32_t> nearest_int(float v) noexcept {
  const float r = std::round(v);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return std::nullopt;  // NaN too
  return static_cast<std::int32_t>(r);
}

// nearest(v) as a whole number when it lies within the 32-bit range.
std::optional<std::int32_t> nearest_whole(double v) noexcept {
  const double r = std::round(v);
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// ---- axis label formats ----
//
// The labels of an axis from XMIN to XMAX in N steps are XMIN + k (XMAX -
// XMIN) / N. Whether D decimals show them exactly is a question about the
// numbers the modeller wrote (0.1, 273.15), not about their nearest floats,
// whose binary noise fills every decimal place: it is answered in exact
// decimal arithmetic on the written numbers.

using Wide = __int128;  // exact decimal arithmetic on the axis ends

constexpr int kMostDecimals = 6;            // decimals of an "f" label format
constexpr int kFloatDigits = 7;             // significant decimal digits a float holds
constexpr double kExactBound = 1.0e15;      // ends beyond this get the general form
constexpr double kLargestWhole = 2147483520.0;  // largest float within the 32-bit range

Wide pow10_wide(int k) noexcept {
  Wide p = 1;
  for (int i = 0; i < k; ++i) p *= 10;
  return p;
}

// A decimal m * 10^e, m without trailing zeros (0 has e = 0).
struct Decimal {
  Wide m = 0;
  int e = 0;
};

// The decimal of a text in scientific form ("-2.5e-06"): its digits without
// the point, and the exponent of the last.
Decimal parse_scientific(std::string_view t) noexcept {
  Decimal d;
  bool neg = false, point = false;
  int frac = 0, exp = 0;
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') {
    neg = true;
    ++i;
  }
  for (; i < t.size() && t[i] != 'e'; ++i) {
    if (t[i] == '.') {
      point = true;
      continue;
    }
    d.m = 10 * d.m + (t[i] - '0');
    if (point) ++frac;
  }
  if (i + 1 < t.size()) std::from_chars(t.data() + i + 1 + (t[i + 1] == '+' ? 1 : 0), t.data() + t.size(), exp);
  d.e = exp - frac;
  if (d.m == 0) return Decimal{};
  while (d.m % 10 == 0) {
    d.m /= 10;
    ++d.e;
  }
  if (neg) d.m = -d.m;
  return d;
}

int digit_count(Wide v) noexcept {
  if (v < 0) v = -v;
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// True when the decimal d is the float x's own value, exactly (62075736,
// 5650000.5): no arithmetic left a float beside it.
bool is_exactly(const Decimal& d, float x) noexcept {
  if (d.m == 0 || x == 0.0f) return d.m == 0 && x == 0.0f;
  if ((d.m < 0) != (x < 0.0f)) return false;
  int q = 0;
  const float frac = std::frexp(std::fabs(x), &q);  // |x| = frac 2^q, frac in [0.5, 1)
  using Bits = unsigned __int128;
  const auto p = static_cast<Bits>(std::ldexp(frac, 24));  // |x| = p 2^(q - 24)
  // |d| = m 5^e 2^e against p 2^(q - 24): the powers of 5 on one side, so
  // that a == b 2^shift, then the powers of 2 compared by shifting the
  // smaller side up (unsigned, and undone to see that nothing fell off).
  constexpr int kMostFives = 26;  // 5^26 times a float's 9 digits stays within 128 bits
  if (d.e > kMostFives || d.e < -kMostFives) return false;
  Bits a = static_cast<Bits>(d.m < 0 ? -d.m : d.m), b = p;
  for (int i = 0; i < (d.e < 0 ? -d.e : d.e); ++i) (d.e >= 0 ? a : b) *= 5;
  const int shift = q - 24 - d.e;
  if (shift > 127 || shift < -127) return false;  // the sides lie 2^128 apart
  if (shift >= 0) return (b << shift) >> shift == b && a == b << shift;
  return (a << -shift) >> -shift == a && a << -shift == b;
}

// The float's own decimal: the shortest that reads back as it.
Decimal shortest_decimal(float x) noexcept {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  return parse_scientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

// The decimal a modeller wrote for a float: the shortest that reads back as
// it; where that takes more than a float's 7 digits, the float is not that
// decimal exactly and the 7-digit decimal reads as a float next to it, the
// 7-digit one (float arithmetic such as 9 x 0.1 lands one float beside 0.9,
// whereas 62075736 and 5650000.5 are floats of their own). Whether an axis
// may take its ends so is axis_ends's to say.
Decimal written_decimal(float x) noexcept {
  Decimal d = shortest_decimal(x);
  if (digit_count(d.m) > kFloatDigits && !is_exactly(d, x)) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, kFloatDigits - 1);
    float y = 0.0f;
    std::from_chars(buf, r.ptr, y);
    const float inf = std::numeric_limits<float>::infinity();
    if (y == std::nextafter(x, inf) || y == std::nextafter(x, -inf))
      d = parse_scientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
  return d;
}

// The numbers an axis's ends stand for (finite ends only).
struct Ends {
  Decimal a, b;
  bool finite = false;
  bool operator==(const Ends& o) const noexcept {
    return a.m == o.a.m && a.e == o.a.e && b.m == o.b.m && b.e == o.b.e && finite == o.finite;
  }
};
Ends own_ends(float xmin, float xmax) noexcept {
  const bool finite = std::isfinite(xmin) && std::isfinite(xmax);
  return finite ? Ends{shortest_decimal(xmin), shortest_decimal(xmax), true} : Ends{};
}
Ends written_ends(float xmin, float xmax) noexcept {
  const bool finite = std::isfinite(xmin) && std::isfinite(xmax);
  return finite ? Ends{written_decimal(xmin), written_decimal(xmax), true} : Ends{};
}

// The double nearest to a decimal of a float's few digits.
double decimal_value(const Decimal& d) {
  const std::string text = std::to_string(static_cast<long long>(d.m)) + "e" + std::to_string(d.e);
  double v = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// The value of a finite float's shortest decimal, the one that reads back
// as it (9.487e8 for the float 948700032).
double shortest_value(float x) { return decimal_value(shortest_decimal(x)); }

// The decimal m * 10^e with the trailing zeros of m taken into e.
Decimal normal(Wide m, int e) noexcept {
  if (m == 0) return Decimal{};
  while (m % 10 == 0) {
    m /= 10;
    ++e;
  }
  return Decimal{m, e};
}

// True when the float nearest to m * 10^e stands for that number: the
// shortest decimal that reads back as the float (the one N_2_C writes) is
// m * 10^e itself.
bool float_holds(Wide m, int e) {
  std::string text = m < 0 ? "-" : "";
  std::string digits;
  for (Wide a = m < 0 ? -m : m; a > 0; a /= 10) digits.push_back(static_cast<char>('0' + static_cast<int>(a % 10)));
  text.append(digits.rbegin(), digits.rend());
  text += "e" + std::to_string(e);
  float f = 0.0f;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), f);
  if (read.ec != std::errc() || !std::isfinite(f)) return false;
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  const Decimal got = parse_scientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  const Decimal want = normal(m, e);
  return got.m == want.m && got.e == want.e;
}

// True when every tick of the axis, written with d decimals, is a number its
// 32-bit float holds (float_holds): else a label would show digits the float
// does not have (the tick 250000000.75 is the float 250000000). The ticks
// are (ia n + j span) / n, j = 0..n, in units of 10^e0, each with at most d
// decimals; numbers of up to 6 significant digits always hold.
bool ticks_held(Wide ia, Wide ib, Wide span, Wide n, int e0, int d) {
  const int k = e0 + d;  // a tick times 10^d is the tick in units of 10^e0 times 10^k
  const Wide top = std::max(ia < 0 ? -ia : ia, ib < 0 ? -ib : ib);
  if (digit_count(top) + k <= 6) return true;
  for (Wide j = 0; j <= n; ++j) {
    const Wide units_n = ia * n + j * span;
    const Wide m = k >= 0 ? units_n * pow10_wide(k) / n : units_n / (n * pow10_wide(-k));
    if (m != 0 && !float_holds(m, -d)) return false;
  }
  return true;
}

// Characters of the label v * 10^e0 (e0 <= 0) written with d decimals.
int label_width(Wide v, int e0, int d) noexcept {
  return (v < 0 ? 1 : 0) + digit_count(v / pow10_wide(-e0)) + (d > 0 ? 1 + d : 0);
}

// "(g12.4)", or "(gW.S)" with more significant digits S (W = S + 8, up to a
// float's 7) where four would show two labels alike: labels `step` apart
// whose largest magnitude is `top` differ in S digits when the step reaches
// one unit of the last digit that `top` shows.
std::string general_format(double top, double step) {
  int s = 4;
  if (top > 0.0 && std::isfinite(top) && step > 0.0) {
    for (; s < kFloatDigits; ++s) {
      char buf[48];
      const auto r = std::to_chars(buf, buf + sizeof buf, top, std::chars_format::scientific, s - 1);
      const Decimal d = parse_scientific(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
      const int lead = d.e + digit_count(d.m) - 1;  // exponent of the first digit
      if (step >= std::pow(10.0, lead - s + 1) * (1.0 - 1.0e-9)) break;
    }
  }
  return "(g" + std::to_string(s + 8) + "." + std::to_string(s) + ")";
}

// The exact value of tick k of an axis in n steps, (a (n - k) + b k) / n
// of the numbers its ends stand for, as a decimal text of 30 decimals (more
// than a float or a double tells apart, so that reading it rounds as the
// exact tick does); nothing for ends that are not finite or lie more than
// some 18 decades apart (a float's 9 digits times 10^18 times any n stay
// within 128 bits), or a tick outside 0..n.
std::optional<std::string> exact_tick(const Ends& ends, std::int32_t n, std::int32_t k) {
  if (n < 1 || k < 0 || k > n || !ends.finite) return std::nullopt;
  const Decimal& a = ends.a;
  const Decimal& b = ends.b;
  // A zero end has no digits to align (0 .. 1e-45 is one decade).
  const int e0 = a.m == 0 ? b.e : b.m == 0 ? a.e : std::min(a.e, b.e);
  const int sa = a.m == 0 ? 0 : a.e - e0, sb = b.m == 0 ? 0 : b.e - e0;
  constexpr int kMostShift = 18;
  if (sa > kMostShift || sb > kMostShift) return std::nullopt;
  const Wide num = a.m * pow10_wide(sa) * (n - k) + b.m * pow10_wide(sb) * k;
  if (num == 0) return std::string("0");
  const Wide wn = n;
  Wide q = (num < 0 ? -num : num) / wn, r = (num < 0 ? -num : num) % wn;
  std::string digits;
  for (; q > 0; q /= 10) digits.push_back(static_cast<char>('0' + static_cast<int>(q % 10)));
  if (digits.empty()) digits = "0";
  std::string text = num < 0 ? "-" : "";
  text.append(digits.rbegin(), digits.rend());
  text += '.';
  constexpr int kDecimals = 30;
  for (int i = 0; i < kDecimals; ++i) {
    r *= 10;
    text.push_back(static_cast<char>('0' + static_cast<int>(r / wn)));
    r %= wn;
  }
  text += "e" + std::to_string(e0);
  return text;
}

// Significant digits of a value label at most: more than any two ticks of
// an axis between two floats need to differ.
constexpr std::int32_t kMostLabelDigits = 15;

// True when every label lies within half a unit of its last digit of its
// exact tick and no two labels of the axis read alike. A label "0" shows
// the zero tick; with `zero_near`, also a tick within half a unit of the
// finest last digit of the axis's other labels (the middle tick of -0.9..
// 0.9 in 2 where the lower end is the float of -9 x 0.1). Labels of ticks
// that are no finite float are empty and count for nothing.
bool labels_tell_ticks(const std::vector<std::string>& labels, const std::vector<double>& exact, bool zero_near) {
  std::vector<std::string_view> shown;
  double finest = std::numeric_limits<double>::infinity();
  std::size_t zero = labels.size();
  for (std::size_t k = 0; k < labels.size(); ++k) {
    const std::string_view t = trim(labels[k]);
    if (t.empty()) continue;
    shown.push_back(t);
    if (t == "0") {
      if (exact[k] != 0.0) zero = k;
      continue;
    }
    // The number shown and the unit of its last digit.
    const std::size_t e = std::min(t.find_first_of("EeDd"), t.size());
    const std::size_t point = t.find('.');
    const int decimals = point < e ? static_cast<int>(e - point - 1) : 0;
    int exponent = 0;
    if (e < t.size()) std::from_chars(t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0), t.data() + t.size(), exponent);
    std::string number(t);
    if (e < number.size()) number[e] = 'e';
    double v = 0.0;
    if (std::from_chars(number.data(), number.data() + number.size(), v).ec != std::errc()) return false;
    const double unit = std::pow(10.0, exponent - decimals);
    finest = std::min(finest, unit);
    // Half a unit, and the doubles' own rounding (a tick halfway between
    // two labels lies within it of either).
    if (std::fabs(v - exact[k]) > 0.5 * unit * (1.0 + 1.0e-9) + 4.0e-16 * std::fabs(exact[k])) return false;
  }
  if (zero < labels.size() && !(zero_near && std::fabs(exact[zero]) <= 0.5 * finest * (1.0 + 1.0e-9))) return false;
  std::sort(shown.begin(), shown.end());
  return std::adjacent_find(shown.begin(), shown.end()) == shown.end();
}

// 10^k as the nearest 32-bit float.
float pow10f(std::int32_t k) noexcept { return static_cast<float>(std::pow(10.0, k)); }

// A whole-number value written with FMT into a text of `len` characters: the
// field first, blanks after it, cut at `len`.
std::string write_field(std::string_view fmt, std::optional<std::int32_t> whole, double x, std::size_t len) {
  const auto f = EditFormat::parse(fmt);
  const EditDesc* d = f ? f->first_data() : nullptr;
  if (d == nullptr) return std::string(len, '*');
  std::string field(static_cast<std::size_t>(d->w), ' ');
  if (whole) {
    put_value(field.data(), *d, static_cast<std::int64_t>(*whole));
  } else {
    put_value(field.data(), *d, x);
  }
  return padded(field, len);
}

// The C library keeps the time zone for localtime_r behind a lock of its own
// (and reads it on the first call), which a child of fork() would find held
// for ever when another thread was converting at that moment. Each
// conversion holds this kept lock, which fork() waits for and gives back on
// both sides (flib/keptlock.h), so that no child finds the C library's lock
// taken by a conversion of the library.
struct ClockLock {
  KeptMutex lock;
};
ClockLock time_zone;

// The C library reads the time zone once, on its first conversion, and
// takes memory for it; without memory it goes on in UTC for the rest of the
// process, in silence. It is read when the library is loaded, so that no
// call is the first conversion.
[[gnu::constructor]] void read_time_zone() noexcept { tzset(); }

LocalTime system_clock_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  {
    const std::lock_guard<KeptMutex> hold(time_zone.lock);
    localtime_r(&t, &tm);
  }
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// The clock a test put in place of the system's (null: the system clock). A
// date line may be written on any thread while a test sets it.
std::atomic<ClockFn> clock_fn{nullptr};

void nicerng(float xmin, float xmax, float& xlo, float& xhi) noexcept {
  xlo = xmin;
  xhi = xmax;
  if (xmin >= xmax) return;
  if (xmax != 0.0f) {
    const float p = pow10f(IEXP10(xmax));
    xhi = std::round(xmax / p + ROUND_UP) * p;
  } else {
    xhi = 0.0f;
  }
  if (xmin != 0.0f) {
    const float p = pow10f(IEXP10(xmin));
    xlo = std::round(xmin / p - ROUND_UP) * p;
  } else {
    xlo = 0.0f;
  }
  if (xlo > 0.0f && xhi > 0.0f && xhi / xlo > 5.0f) xlo = 0.0f;
  if (xlo < 0.0f && xhi > 0.0f && -xhi / xlo > 10.0f) xlo = -0.1f * xhi;
}

}  // namespace

std::int32_t IEXP10(float x) noexcept {
  if (x == 0.0f) return -999;
  if (std::isinf(x)) return 999;  // no decimal exponent; stepping would never end
  float a = std::fabs(x);
  std::int32_t k = 0;
  if (a >= 10.0f) {
    while (a >= 10.0f) {
      a = 0.1f * a;
      ++k;
    }
    return k;
  }
  if (a < 1.0f) {
    do {
      a = 10.0f * a;
      --k;
    } while (!(a >= LOWER_ONE));
    return k;
  }
  return 0;  // 1 <= a < 10, and NaN
}

namespace {

// GETFMT for the ends given.
std::string axis_format(float xmin, float xmax, std::int32_t n, const Ends& ends) {
  if (n == 0 || !ends.finite) return general_format(0.0, 0.0);
  const double dmin = static_cast<double>(xmin), dmax = static_cast<double>(xmax);
  const double step = std::fabs((dmax - dmin) / static_cast<double>(n));
  const double top = std::max(std::fabs(dmin), std::fabs(dmax));
  if (top >= kExactBound) return general_format(top, step);

  // The labels are xmin + k * step, k = 0..n: all of them have D decimals
  // when xmin and the step have, and the widest is one of the two ends.
  const Decimal& a = ends.a;
  const Decimal& b = ends.b;
  const int e0 = std::min({a.e, b.e, 0});
  if (e0 < -kMostDecimals) return general_format(top, step);  // an end needs more decimals
  const Wide ia = a.m * pow10_wide(a.e - e0), ib = b.m * pow10_wide(b.e - e0);  // the ends times 10^-e0
  const Wide span = ib - ia;
  const Wide steps = n;
  for (int d = 0; d <= kMostDecimals; ++d) {
    // xmin * 10^d and step * 10^d = span * 10^(e0 + d) / n whole.
    const int k = e0 + d;
    const bool whole_ends = k >= 0 || ia % pow10_wide(-k) == 0;
    const bool spacing = k >= 0 ? (span * pow10_wide(k)) % steps == 0 : span % (steps * pow10_wide(-k)) == 0;
    if (!whole_ends || !spacing) continue;
    const int width = std::max(label_width(ia, e0, d), label_width(ib, e0, d));
    if (!ticks_held(ia, ib, span, steps, e0, d)) break;  // more digits than the floats hold
    if (d == 0) {
      // Whole numbers within the 32-bit range, which N_2_C writes.
      if (top > kLargestWhole) break;
      return "(i" + std::to_string(std::max(8, width)) + ")" + std::string(width >= 10 ? 2 : 3, ' ');
    }
    const std::int32_t ik = std::max(IEXP10(xmax), 1);
    const std::int32_t w = std::max(2 + ik + d, width);
    if (w > static_cast<std::int32_t>(N2C_LEN)) break;
    return "(f" + I2CFMT(w, 2) + "." + I2CFMT(d, 1) + ")";
  }
  return general_format(top, step);
}

// The exact tick k of the ends given, as a double; nothing where it is not
// known (see exact_tick).
std::optional<double> exact_value(const Ends& ends, std::int32_t n, std::int32_t k) {
  const auto t = exact_tick(ends, n, k);
  double d = 0.0;
  if (t && std::from_chars(t->data(), t->data() + t->size(), d).ec == std::errc() && std::isfinite(d)) return d;
  return std::nullopt;
}

// A decimal text ("-12.3450e-2", as exact_tick writes it) rounded to s
// significant digits, halves away from zero, as the double nearest to the
// rounded number: a tick that lies halfway between two labels rounds as
// its decimal does, not as the binary double nearest to it happens to lie.
double rounded_decimal(std::string_view text, std::int32_t s) {
  const bool neg = !text.empty() && text.front() == '-';
  if (neg) text.remove_prefix(1);
  const std::size_t e = std::min(text.find_first_of("eE"), text.size());
  int exp = 0;
  if (e < text.size()) std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exp);
  std::string digits;
  int point = -1;  // digits before the point
  for (std::size_t i = 0; i < e; ++i) {
    if (text[i] == '.') {
      point = static_cast<int>(digits.size());
    } else {
      digits.push_back(text[i]);
    }
  }
  if (point < 0) point = static_cast<int>(digits.size());
  const std::size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
  if (lead == digits.size()) return 0.0;
  // value = 0.digits[lead..] * 10^(point - lead + exp)
  std::string kept = digits.substr(lead, static_cast<std::size_t>(s));
  int scale = point - static_cast<int>(lead) + exp;
  kept.resize(static_cast<std::size_t>(s), '0');
  if (lead + static_cast<std::size_t>(s) < digits.size() && digits[lead + static_cast<std::size_t>(s)] >= '5') {
    int i = s - 1;
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');  // 999.. carried into a new digit
      kept.pop_back();
      ++scale;
    }
  }
  const std::string out = (neg ? "-0." : "0.") + kept + "e" + std::to_string(scale);
  double v = 0.0;
  std::from_chars(out.data(), out.data() + out.size(), v);
  return v;
}

// axis_tick for the ends given.
float tick_value(float xmin, float xmax, std::int32_t n, std::int32_t k, const Ends& ends) {
  if (n < 1) return xmin;
  if (const auto exact = exact_tick(ends, n, k)) {
    float f = 0.0f;
    const auto read = std::from_chars(exact->data(), exact->data() + exact->size(), f);
    if (read.ec == std::errc()) return f;  // beyond the floats: as below
  }
  const double dn = static_cast<double>(n), dk = static_cast<double>(k);
  const double lo = static_cast<double>(xmin), hi = static_cast<double>(xmax);
  // Weighed between the ends: each end itself at k = 0 and n, and no
  // overflow between ends near the largest float.
  const double v = ((dn - dk) * lo + dk * hi) / dn;
  constexpr auto kMax = static_cast<double>(std::numeric_limits<float>::max());
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}

// axis_labels for the ends given.
std::vector<std::string> tick_labels(float xmin, float xmax, std::int32_t n, const Ends& ends) {
  std::vector<std::string> labels;
  if (n < 0) return labels;
  const std::string fmt = axis_format(xmin, xmax, n, ends);
  std::vector<double> exact(static_cast<std::size_t>(n) + 1, std::numeric_limits<double>::quiet_NaN());
  std::vector<std::string> exact_text(exact.size());
  bool known = fmt[1] == 'g';  // the other forms show each tick exactly
  for (std::int32_t k = 0; k <= n; ++k) {
    const float v = tick_value(xmin, xmax, n, k, ends);
    labels.push_back(std::isfinite(v) ? N_2_C(v, fmt) : std::string());
    if (!known || !std::isfinite(v)) continue;
    auto t = exact_tick(ends, n, k);
    double d = 0.0;
    if (t && std::from_chars(t->data(), t->data() + t->size(), d).ec == std::errc() && std::isfinite(d)) {
      exact[static_cast<std::size_t>(k)] = d;
      exact_text[static_cast<std::size_t>(k)] = std::move(*t);
    } else {
      known = false;  // ends far apart: the labels stay as the floats give them
    }
  }
  if (!known || labels_tell_ticks(labels, exact, false)) return labels;
  // Labels in the general form that round a tick the other way than its
  // exact value (the float of 99999.333 is 99999.336: "99999.34"), or show
  // two ticks alike (1000000.333 and 1000000.667 in 7 digits): every label
  // of the axis written from the exact tick, with as many significant
  // digits as its ticks need.
  std::int32_t digits = 4;
  if (const auto f = EditFormat::parse(fmt); f && f->first_data() != nullptr) digits = f->first_data()->d;
  std::vector<std::string> wider(labels.size());
  for (; digits <= kMostLabelDigits; ++digits) {
    const std::string g = "(g" + std::to_string(digits + 8) + "." + std::to_string(digits) + ")";
    for (std::size_t k = 0; k < labels.size(); ++k) {
      if (labels[k].empty()) continue;
      const double t = exact[k] == 0.0 ? 0.0 : rounded_decimal(exact_text[k], digits);
      wider[k] = t == 0.0 ? padded("0", N2C_LEN) : write_field(g, std::nullopt, t, static_cast<std::size_t>(digits) + 8);
    }
    if (labels_tell_ticks(wider, exact, false)) break;
  }
  return wider;
}

// The numbers an axis's ends stand for: as the modeller wrote them
// (written_decimal: 0.9 for the float of 9 x 0.1, one float above it)
// where the labels that gives stand for the ticks the curves are drawn to,
// the floats' own (each label within half its last digit of its tick from
// the floats' own decimals, no two alike); else the floats' own. Where an
// end lies at the float's resolution from the other, the neighbouring
// float's 7 digits would move its ticks by a step's share (1e10 and the
// float 10000001024 would both read 1e10).
Ends axis_ends(float xmin, float xmax, std::int32_t n) {
  const Ends own = own_ends(xmin, xmax), written = written_ends(xmin, xmax);
  if (written == own || n < 1) return own;
  const std::vector<std::string> labels = tick_labels(xmin, xmax, n, written);
  std::vector<double> exact(labels.size());
  for (std::int32_t k = 0; k <= n; ++k) {
    const auto d = exact_value(own, n, k);
    if (!d) return written;  // ends far apart: as the labels take them
    exact[static_cast<std::size_t>(k)] = *d;
  }
  return labels_tell_ticks(labels, exact, true) ? written : own;
}

}  // namespace

std::string GETFMT(float xmin, float xmax, std::int32_t n) {
  return axis_format(xmin, xmax, n, axis_ends(xmin, xmax, n));
}

float axis_tick(float xmin, float xmax, std::int32_t n, std::int32_t k) {
  return tick_value(xmin, xmax, n, k, axis_ends(xmin, xmax, n));
}

std::vector<std::string> axis_labels(float xmin, float xmax, std::int32_t n) {
  return tick_labels(xmin, xmax, n, axis_ends(xmin, xmax, n));
}

std::string I2CFMT(std::int32_t ival, std::int32_t nw, std::optional<std::int32_t> nmin) {
  if (nw < 1) return {};
  std::string out(static_cast<std::size_t>(nw), ' ');
  edit_i(out.data(), nw, nmin.value_or(1), ival);
  return out;
}

std::string N_2_C(float x, std::string_view fmt) {
  if (x == 0.0f) return padded("0", N2C_LEN);
  // The float's shortest decimal, not its binary expansion, whose digits
  // beyond a float's precision are noise.
  const double v = std::isfinite(x) ? shortest_value(x) : static_cast<double>(x);
  std::string out;
  if (fmt.find('i') != std::string_view::npos) {
    const auto k = nearest_whole(v);
    if (!k) {
      const auto f = EditFormat::parse(fmt);
      const EditDesc* d = f ? f->first_data() : nullptr;
      return padded(std::string(d ? static_cast<std::size_t>(d->w) : N2C_LEN, '*'), N2C_LEN);
    }
    out = write_field(fmt, k, v, N2C_LEN);
  } else {
    out = write_field(fmt, std::nullopt, v, N2C_LEN);
  }
  // A value that the format shows as zero ("-0.000", a noise tick of an axis
  // through zero) reads as zero does.
  const std::size_t mantissa = std::min(out.find_first_of("EeDd"), out.size());
  bool digit = false;
  for (std::size_t i = 0; i < mantissa; ++i) {
    if (out[i] >= '1' && out[i] <= '9') return out;
    digit = digit || out[i] == '0';
  }
  return digit ? padded("0", N2C_LEN) : out;
}

std::int32_t NDIGITS(std::int32_t ival) noexcept {
  std::int64_t v = ival;
  std::int32_t n = 1;
  if (v < 0) {
    ++n;
    v = -v;
  }
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

void LEADZERO(float x, std::string& string, bool back) noexcept {
  const std::size_t p = back ? string.rfind('.') : string.find('.');
  if (p == std::string::npos) return;
  if (x >= 0.0f && x < 1.0f) {
    if (p >= 1) string[p - 1] = '0';
  } else if (x > -1.0f && x < 0.0f) {
    if (p >= 2) {
      string[p - 2] = '-';
      string[p - 1] = '0';
    }
  }
}

void set_clock(ClockFn clock) noexcept { clock_fn.store(clock, std::memory_order_release); }

std::string DATETIME(std::int32_t itime) {
  const ClockFn clock = clock_fn.load(std::memory_order_acquire);
  const LocalTime t = clock != nullptr ? clock() : system_clock_now();
  std::string out(17, ' ');
  out.replace(0, 2, I2CFMT(t.day, 2, 2));
  out[2] = '-';
  out.replace(3, 3, t.month >= 1 && t.month <= 12 ? MONTHS.substr(static_cast<std::size_t>(3 * (t.month - 1)), 3) : "***");
  out[6] = '-';
  out.replace(7, 4, I2CFMT(t.year, 4));
  if (itime > 0) {
    out.replace(12, 2, I2CFMT(t.hour, 2, 2));
    out[14] = ':';
    out.replace(15, 2, I2CFMT(t.minute, 2, 2));
  }
  return out;
}

void CLASSLAB(std::int32_t i, std::int32_t ifirst, std::int32_t ilast, std::string_view fmt, std::int32_t iorder,
              float xl, float xr, std::string& txt, std::int32_t& iwidth) {
  // Width and kind of the values from the format: "(i8)", '(f 5.1)', "(g12.4)".
  std::size_t j = 0;
  while (j < fmt.size() && fmt[j] == ' ') ++j;
  ++j;  // right after the first non-blank character
  const bool whole = j < fmt.size() && (fmt[j] == 'i' || fmt[j] == 'I');
  std::size_t e = fmt.find(whole ? ')' : '.', j);
  if (e == std::string_view::npos) e = fmt.size();
  iwidth = 0;
  if (j + 1 < e && !read_number(fmt.substr(j + 1, e - j - 1), iwidth)) iwidth = 0;
  iwidth = std::clamp<std::int32_t>(iwidth, 0, static_cast<std::int32_t>(CLASS_WORK));

  const auto written = [&](float x) {
    if (whole) {
      const auto k = nearest_int(x);
      return k ? write_field(fmt, k, static_cast<double>(x), CLASS_WORK) : std::string(CLASS_WORK, '*');
    }
    std::string s = write_field(fmt, std::nullopt, static_cast<double>(x), CLASS_WORK);
    LEADZERO(x, s, true);
    return s;
  };

  std::string left(CLASS_WORK, ' ');
  const std::string right = written(xr);
  std::string_view sep;
  if (i == ifirst) {
    sep = iorder == -1 ? " > " : " < ";
  } else if (i == ilast) {
    sep = iorder == -1 ? " < " : " > ";
  } else {
    sep = " - ";
    left = written(xl);
  }
  txt.assign(left, 0, static_cast<std::size_t>(iwidth));
  txt += sep;
  txt += trim(right);
}

std::array<std::int32_t, 3> RGBCODE(std::int32_t icode) noexcept {
  const std::int32_t k = icode > 555 ? 555 : icode;
  return {k / 100 * 51, k % 100 / 10 * 51, k % 10 * 51};
}

#if !FLIB_LATE
void NICERNG(float xmin, float xmax, float& xlo, float& xhi) noexcept { nicerng(xmin, xmax, xlo, xhi); }
#endif
void NICERNG2(float xmin, float xmax, float& xlo, float& xhi) noexcept { nicerng(xmin, xmax, xlo, xhi); }

FLIB_NS_END
