/*
 * Small helpers for the program's texts, file paths, means and numbers, each working only on its
 * arguments with no shared state. White space is judged by a fixed six-character test rather than
 * the locale. The number readers accept only plain decimal forms before handing them to the C
 * library. Number output goes through three steps: DecimalDigits yields the exact decimal digits
 * of a double, RoundDigits rounds them half away from zero, and FloatToStrFixed builds the text
 * from those digits without the C library's decimal separator.
 */
#include "Ugenfuncs.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Errors.h"
#include "records.h"

namespace {

// A fixed set of characters, so the result never depends on the locale as std::isspace can.
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Scans back from the end, so "a/b\c.txt" gives "a/b\"; both separators count, mixed or not.
std::string FilePathOf(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return std::string(path.substr(0, i));
  return {};
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiters,
                                   size_t maxWords) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    // A newline always ends a word even when delimiters lacks it. Once maxWords words are kept,
    // the scan still runs to the end but drops every further word.
    auto isDelim = [&](char c) { return c == '\n' || delimiters.find(c) != std::string_view::npos; };
    while (i < text.size() && isDelim(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !isDelim(text[i])) ++i;
    if (i > start && words.size() < maxWords) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

bool IsRelativeName(std::string_view fileName) {
  // A ":" second character marks a drive, so "C:x" is not relative; a one-character name skips
  // that test and is relative unless it is a separator.
  return !fileName.empty() && !IsSeparator(fileName[0]) && !(fileName.size() > 1 && fileName[1] == ':');
}

void PrefixPath(std::string& fileName, std::string_view folder) {
  if (IsRelativeName(fileName)) fileName.insert(0, folder);
}

float MeanAbove(std::span<const float> values, float floor) {
  float sum = 0.0f;
  int n = 0;
  for (float v : values)
    if (v > floor) {
      sum += v;
      ++n;
    }
  if (n == 0) throw ENoValues("No values");
  return sum / static_cast<float>(n);
}

double MeanAboveInt(std::span<const int32_t> values, int32_t floor) {
  double sum = 0.0;
  int n = 0;
  for (int32_t v : values)
    if (v > floor) {
      sum += v;
      ++n;
    }
  if (n == 0) throw ENoValues("no values");
  return sum / n;
}

float MaxOfFloats(std::span<const float> values) {
  // Starting from the missing-value marker means an empty span, or one whose values all lie at or
  // below it, returns the marker itself.
  float m = BRISKO_MISSING_VALUE;
  for (float v : values)
    if (v > m) m = v;
  return m;
}

std::string StripTrailingBlanks(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsWhite(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string RemoveBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!IsWhite(c)) out.push_back(c);
  return out;
}

std::string TrimText(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsWhite(text[b])) ++b;
  while (e > b && IsWhite(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

double StrToFloat(std::string_view text) {
  const std::string t = TrimText(text);
  // Only a plain decimal number with an optional exponent: no hexadecimal,
  // no "inf" or "nan", and always "." as the decimal separator.
  size_t i = 0;
  bool ok = !t.empty();
  if (ok && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  ok = ok && digits > 0;
  if (ok && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t ed = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++ed;
    ok = ed > 0;
  }
  ok = ok && i == t.size();
  double v = 0.0;
  if (ok) {
    // strtod follows LC_NUMERIC, which the program keeps at "C"; swap the
    // point for the current separator so that the result never depends on it.
    const char* point = std::localeconv()->decimal_point;
    std::string s = t;
    // Only the first character of the locale's separator is used in the swap.
    if (point && std::strcmp(point, ".") != 0)
      for (auto& c : s)
        if (c == '.') c = point[0];
    errno = 0;
    v = std::strtod(s.c_str(), nullptr);
    // An ERANGE result below one in magnitude is an underflow and is kept; a huge one is an
    // overflow and is rejected.
    ok = errno != ERANGE || std::fabs(v) < 1.0;  // overflow is an error, underflow gives 0
  }
  if (!ok) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
  return v;
}

int32_t StrToInt(std::string_view text) {
  const std::string t = TrimText(text);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  long long v = 0;
  bool ok = i < t.size();
  for (; ok && i < t.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(t[i]))) ok = false;
    else {
      v = v * 10 + (t[i] - '0');
      // The limit is one above INT32_MAX so that "-2147483648" still passes; stopping there also
      // keeps v from overflowing long long on long digit runs, and the sign and exact range are
      // checked after the loop.
      if (v > 2147483648LL) ok = false;
    }
  }
  if (neg) v = -v;
  if (ok && (v < INT32_MIN || v > INT32_MAX)) ok = false;
  if (!ok) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
  return static_cast<int32_t>(v);
}

// Exact decimal digits of |value| and its decimal exponent: value = 0.d1d2... x 10^exp.
void DecimalDigits(double value, std::string& digits, int& exp) {
  char buf[800];
  // A double has at most 767 significant decimal digits; 780 is plenty.
  std::snprintf(buf, sizeof buf, "%.780e", std::fabs(value));
  const char* e = std::strchr(buf, 'e');
  // Only the digits: the separator between them is the C library's and
  // follows LC_NUMERIC.
  digits.clear();
  for (const char* p = buf; p < e; ++p)
    if (std::isdigit(static_cast<unsigned char>(*p))) digits.push_back(*p);
  // %e writes d.ddd...e+x, meaning d.ddd x 10^x; adding one turns it into 0.dddd x 10^(x+1).
  exp = std::atoi(e + 1) + 1;
}

// Rounds digits (0.d1d2... x 10^exp) to keep `keep` digits, halves away from
// zero; keep may be 0 or negative (everything rounds away or to zero).
void RoundDigits(std::string& digits, int& exp, int keep) {
  if (keep < 0) {
    digits = "0";
    return;
  }
  if (static_cast<size_t>(keep) >= digits.size()) return;
  const bool up = digits[static_cast<size_t>(keep)] >= '5';
  digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) ++digits[static_cast<size_t>(i)];
    else {
      // Every kept digit was 9 and rolled to 0: "995" with exp 1 and keep 2 becomes "00", then
      // "100" and exp 2, then "10", which is 0.10 x 10^2 = 10. With keep 0 the string is empty
      // before the carry, and the result is "1".
      digits.insert(digits.begin(), '1');
      ++exp;
      digits.pop_back();
      if (digits.empty()) digits = "1";
    }
  }
}


std::string FloatToStrFixed(double value, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  std::string d;
  int exp = 0;
  DecimalDigits(value, d, exp);
  const bool neg = value < 0;
  if (value == 0.0) {
    d = "0";
    exp = 0;
  }
  std::string ds = d;
  int e = exp;
  RoundDigits(ds, e, precision);
  // Rounding can carry into one more integer digit, so the test uses the rounded exponent: 12345
  // with precision 4 rounds to "1235", exp 5 > 4, and gives "1.235E+0004" when digits is 4.
  if (e > precision) {
    // Exponent form: d.ddd E+dddd with `precision` digits and at least
    // `digits` exponent digits.
    ds.resize(static_cast<size_t>(precision), '0');
    std::string out = neg ? "-" : "";
    out += ds[0];
    if (precision > 1) out += "." + ds.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%0*d", (e - 1) < 0 ? '-' : '+', digits, std::abs(e - 1));
    return out + eb;
  }
  // Keep at most `precision` significant digits and `digits` decimals.
  int keep = std::min(precision, exp + digits);
  RoundDigits(d, exp, keep);
  bool allZero = d.find_first_not_of('0') == std::string::npos;
  std::string intPart, frac;
  for (int i = 0; i < exp; ++i) intPart += (static_cast<size_t>(i) < d.size() ? d[static_cast<size_t>(i)] : '0');
  if (intPart.empty()) intPart = "0";
  for (int k = 0; k < digits; ++k) {
    int idx = exp + k;
    frac += (idx >= 0 && static_cast<size_t>(idx) < d.size()) ? d[static_cast<size_t>(idx)] : '0';
  }
  // A value that rounds to nothing has no minus sign: -0.001 with digits 2 has exp -2, keep 0, an
  // empty digit string, and gives "0.00"; -0.006 rounds up to "1" with exp -1 and gives "-0.01".
  std::string out = (neg && !allZero) ? "-" : "";
  out += intPart;
  if (digits > 0) out += "." + frac;
  return out;
}

std::string EscapeControlBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // The line break is kept as it is; any other byte below 0x20 and each of 0x7F..0x9F becomes
    // two hex digits, high nibble first, so byte 0x1B is written as "\x1B".
    if ((c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}
