#include "flib/numtext.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "flib/editfmt.h"
#include "flib/fixtext.h"
#include "flib/numread.h"

FLIB_NS_BEGIN

namespace {

constexpr float WHOLE_TOL = 1e-5f;        // a value this close to a whole number is whole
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

// v lies within 1e-5 of a whole number of the 32-bit range.
bool near_whole(float v) noexcept {
  const auto k = nearest_int(v);
  return k && std::fabs(v - static_cast<float>(*k)) < WHOLE_TOL;
}

// 10^k as the nearest 32-bit float.
float pow10f(std::int32_t k) noexcept { return static_cast<float>(std::pow(10.0, k)); }

// A whole-number value written with FMT into a text of `len` characters: the
// field first, blanks after it, cut at `len`.
std::string write_field(std::string_view fmt, std::optional<std::int32_t> whole, float x, std::size_t len) {
  const auto f = EditFormat::parse(fmt);
  const EditDesc* d = f ? f->first_data() : nullptr;
  if (d == nullptr) return std::string(len, '*');
  std::string field(static_cast<std::size_t>(d->w), ' ');
  if (whole) {
    put_value(field.data(), *d, static_cast<std::int64_t>(*whole));
  } else {
    put_value(field.data(), *d, static_cast<double>(x));
  }
  return padded(field, len);
}

LocalTime system_clock_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

ClockFn clock_fn = nullptr;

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

std::string GETFMT(float xmin, float xmax, std::int32_t n) {
  float dx = (xmax - xmin) / static_cast<float>(n);
  if (near_whole(xmin) && near_whole(dx)) return "(i8)   ";
  const std::int32_t k = IEXP10(xmax);
  const std::int32_t ik = k > 1 ? k : 1;
  std::int32_t d = 1;
  for (;;) {
    dx = 10.0f * dx;
    if (near_whole(dx)) break;
    if (++d > 6) return "(g12.4)";
  }
  std::int32_t w = 2 + ik + d;

  // The most negative label needs its minus sign and all its digits.
  const float low = xmin < xmax ? xmin : xmax;
  if (low < 0.0f) {
    char buf[64];
    edit_f(buf, static_cast<int>(sizeof buf), d, static_cast<double>(-low));
    std::int32_t digits = 0;
    for (const char c : std::string_view(buf, sizeof buf))
      if (c >= '0' && c <= '9') ++digits;
      else if (c == '.') break;
    w = std::max(w, 1 + std::max(digits, 1) + 1 + d);
  }
  return "(f" + I2CFMT(w, 2) + "." + I2CFMT(d, 1) + ")";
}

std::string I2CFMT(std::int32_t ival, std::int32_t nw, std::optional<std::int32_t> nmin) {
  if (nw < 1) return {};
  std::string out(static_cast<std::size_t>(nw), ' ');
  edit_i(out.data(), nw, nmin.value_or(1), ival);
  return out;
}

std::string N_2_C(float x, std::string_view fmt) {
  if (x == 0.0f) return padded("0", N2C_LEN);
  if (fmt.find('i') != std::string_view::npos) {
    const auto k = nearest_int(x);
    if (!k) {
      const auto f = EditFormat::parse(fmt);
      const EditDesc* d = f ? f->first_data() : nullptr;
      return padded(std::string(d ? static_cast<std::size_t>(d->w) : N2C_LEN, '*'), N2C_LEN);
    }
    return write_field(fmt, k, x, N2C_LEN);
  }
  return write_field(fmt, std::nullopt, x, N2C_LEN);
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

void set_clock(ClockFn clock) noexcept { clock_fn = clock; }

std::string DATETIME(std::int32_t itime) {
  const LocalTime t = clock_fn ? clock_fn() : system_clock_now();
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
      return k ? write_field(fmt, k, x, CLASS_WORK) : std::string(CLASS_WORK, '*');
    }
    std::string s = write_field(fmt, std::nullopt, x, CLASS_WORK);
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
