/*
 * Checks the number writer of flib/editfmt.h: whole-number, fixed, exponent and general fields
 * against texts worked out by hand, and against a reference that rounds the exact decimal
 * expansion snprintf prints, written apart from the writer. Then it checks format parsing (repeats
 * expanded into items, the reversion point, refused texts) and the record writer, which lays
 * values out by a format over one or more lines, reverting when the values outrun the list. The
 * field writers are also checked to fill exactly their width and nothing beyond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "flib/editfmt.h"

namespace {

// One written value: source is the reason shown when the check fails.
struct Case {
  const char* fmt;
  double value;
  const char* expected;
  const char* source;
};

// write_number parses the format and writes one value by it; for a format it cannot parse it gives
// an empty text.
std::string w(const char* fmt, double v) { return flib::write_number(fmt, v); }

TEST(EditFormat, WholeNumbers) {
  struct IntCase {
    const char* fmt;
    std::int64_t value;
    const char* expected;
    const char* source;
  };
  // A field that cannot hold the digits and the sign is all asterisks; Iw.m pads with zeros to m
  // digits after the sign, and Iw.0 writes zero as blanks.
  const IntCase cases[] = {
      {"(i8)", 250, "     250", "right-adjusted in 8"},
      {"(i5)", -42, "  -42", "minus sign in front"},
      {"(i3)", 1234, "***", "does not fit: asterisks"},
      {"(i3)", -99, "-99", "sign fills the field"},
      {"(i2)", -99, "**", "no room for the sign"},
      {"(i5.3)", 7, "  007", "leading zeros up to M"},
      {"(i5.3)", -7, " -007", "sign before the zeros"},
      {"(i3.3)", -7, "***", "M digits and sign do not fit"},
      {"(i4)", 0, "   0", "zero has one digit"},
      {"(i4.0)", 0, "    ", "I w.0: zero is blank"},
      {"(i05.01)", 5, "    5", "template form of whole-number texts"},
      {"(i11)", std::numeric_limits<std::int32_t>::min(), "-2147483648", "most negative 32-bit value"},
      {"(I 8)", 12, "      12", "upper case, blank inside"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(flib::write_number(c.fmt, c.value), c.expected) << c.fmt << " " << c.value << " (" << c.source << ")";
  }
}

TEST(EditFormat, RealUnderWholeNumberFormatIsRoundedHalfAway) {
  EXPECT_EQ(w("(i4)", 2.5), "   3");
  EXPECT_EQ(w("(i4)", -2.5), "  -3");
  EXPECT_EQ(w("(i4)", 2.49), "   2");
  EXPECT_EQ(w("(i4)", std::numeric_limits<double>::quiet_NaN()), "****");
  EXPECT_EQ(w("(i4)", 1e30), "****");
}

TEST(EditFormat, FixedPoint) {
  // The 0 before the point is written only when it fits; when it does not, it is dropped before
  // the field turns to asterisks, and a value rounding to zero keeps a minus sign.
  const Case cases[] = {
      {"(f4.2)", 0.5, "0.50", "0 before the point when there is room"},
      {"(f3.2)", 0.5, ".50", "no room for the 0"},
      {"(f2.2)", 0.5, "**", "no room for the point and decimals"},
      {"(f5.2)", -0.5, "-0.50", "sign and 0"},
      {"(f4.2)", -0.5, "-.50", "sign, 0 dropped"},
      {"(f3.2)", -0.5, "***", "sign does not fit"},
      {"(f7.4)", -0.00001, "-0.0000", "negative value rounding to zero keeps its sign"},
      {"(f5.1)", 100.0, "100.0", "fills the field"},
      {"(f4.1)", 100.0, "****", "one digit too many"},
      {"(f 5.1)", 1.5, "  1.5", "blank inside the parentheses"},
      {"(F8.3)", -3.14159, "  -3.142", "upper case"},
      {"(f5.2)", 0.125, " 0.13", "exact half (binary 0.125) rounds away from zero"},
      {"(f5.2)", -0.125, "-0.13", "exact half, negative"},
      {"(f5.2)", 0.375, " 0.38", "exact half rounds away, not to even"},
      {"(f3.0)", 2.5, " 3.", "exact half to whole, point kept"},
      {"(f4.0)", -2.5, " -3.", "exact half negative"},
      {"(f3.0)", 0.5, " 1.", "0.5 rounds up to 1"},
      {"(f3.0)", 0.4, " 0.", "zero decimals keep a digit"},
      {"(f6.2)", static_cast<double>(2.675f), "  2.67", "2.675f is 2.67499995..., below the half"},
      {"(f12.10)", static_cast<double>(0.1f), "0.1000000015", "exact binary value of 0.1f"},
      {"(f8.1)", 1e10, "********", "far too large"},
      {"(f6.2)", 0.0, "  0.00", "zero"},
      {"(f10.3)", 1234567.0, "**********", "needs 11 characters"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(w(c.fmt, c.value), c.expected) << c.fmt << " " << c.value << " (" << c.source << ")";
  }
}

TEST(EditFormat, ExponentForm) {
  // The form is 0.dddd with a signed exponent; a narrow field first loses the 0 before the point,
  // and a three-digit exponent takes the place of the E.
  const Case cases[] = {
      {"(e12.4)", 12345.0, "  0.1235E+05", "exact half 1234.5e1 rounds away"},
      {"(e10.4)", 12345.0, "0.1235E+05", "fills the field"},
      {"(e10.4)", -12345.0, "-.1235E+05", "no room for the 0 with a sign"},
      {"(e9.4)", 12345.0, ".1235E+05", "the 0 before the point goes first"},
      {"(e8.4)", 12345.0, "********", "too narrow"},
      {"(e12.4)", 0.0, "  0.0000E+00", "zero"},
      {"(e12.4)", 0.001, "  0.1000E-02", "negative exponent"},
      {"(e12.3)", 9.9996, "   0.100E+02", "rounding carries into the exponent"},
      {"(e11.4)", 1e-120, " 0.1000-119", "three exponent digits replace the E"},
      {"(e12.4)", -1.0, " -0.1000E+01", "sign"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(w(c.fmt, c.value), c.expected) << c.fmt << " " << c.value << " (" << c.source << ")";
}

TEST(EditFormat, GeneralForm) {
  // When the rounded value lies from 0.1 up to below 10^D it is written fixed with D - K decimals
  // in W - 4 characters (K digits before the point) and four blanks; otherwise in exponent form.
  // 1990 under g13.5: K = 4, one decimal, "1990.0" in 9, then 4 blanks.
  const Case cases[] = {
      {"(g12.4)", 12345.0, "  0.1235E+05", "12345 with (g12.4)"},
      {"(g13.5)", 1990.0, "   1990.0    ", "monitoring file: 1990 as 1990.0 in 9 and 4 blanks"},
      {"(g13.5)", 0.001, "  0.10000E-02", "monitoring file: 0.001"},
      {"(g13.5)", 123456.0, "  0.12346E+06", "monitoring file: 123456"},
      {"(g12.4)", 0.0, "   0.000    ", "zero with D-1 decimals"},
      {"(g12.4)", 0.5, "  0.5000    ", "below 1: K = 0, D decimals"},
      {"(g12.4)", 1234.5, "   1235.    ", "exact half to 4 digits, no decimals left"},
      {"(g12.4)", 9999.6, "  0.1000E+05", "rounds to 10^4: exponent form"},
      {"(g12.4)", 0.099996, "  0.1000    ", "rounds up to 0.1: fixed form"},
      {"(g12.4)", 0.09999, "  0.9999E-01", "below 0.1: exponent form"},
      {"(g12.4)", -3.14159, "  -3.142    ", "negative, K = 1"},
      {"(g12.4)", 99.995, "   100.0    ", "rounding adds a digit before the point"},
      {"(g6.4)", 12.5, "******", "fixed part does not fit in W-4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(w(c.fmt, c.value), c.expected) << c.fmt << " " << c.value << " (" << c.source << ")";
}

// Reference rounding on the exact decimal expansion that printf gives for
// these values (floats of moderate size have at most a few dozen decimals):
// the digit after the last one kept decides, 5 and above rounds away from
// zero. Written independently of the writer under test.
std::string round_digits(std::string digits, std::size_t keep, int& carry_out) {
  // Only the first dropped digit decides: 5 or above rounds the kept digits up from the right.
  // Rounding "9995" to 3 digits gives "999", then "000" with a carry, returned as "1000" with
  // carry_out 1.
  const bool up = keep < digits.size() && digits[keep] >= '5';
  digits.resize(keep);
  carry_out = 0;
  if (!up) return digits;
  for (std::size_t i = keep; i-- > 0;) {
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return digits;
    }
  }
  carry_out = 1;
  return "1" + digits;
}

// Right-adjusts s in w characters, or gives w asterisks when s is longer.
std::string right(const std::string& s, int w) {
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Rounds |v| at d decimals on its exact expansion; a carry lengthens the integer part ("99.995" at
// 2 gives "100.00"). The sign comes from signbit, so -0.00001 at f7.4 gives "-0.0000". The leading
// 0 is dropped only when it does not fit and d > 0: 0.5 at f3.2 gives ".50", 0.4 at f3.0 keeps "
// 0.".
std::string ref_fixed(double v, int d, int w) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.120f", std::fabs(v));
  std::string all(buf);
  const std::size_t point = all.find('.');
  std::string ip = all.substr(0, point);
  int carry = 0;
  std::string digits = round_digits(ip + all.substr(point + 1), ip.size() + static_cast<std::size_t>(d), carry);
  const std::size_t il = ip.size() + static_cast<std::size_t>(carry);
  std::string text = digits.substr(0, il) + "." + digits.substr(il);
  const std::string sign = std::signbit(v) ? "-" : "";
  if (static_cast<int>(sign.size() + text.size()) > w && text[0] == '0' && d > 0) text.erase(0, 1);
  return right(sign + text, w);
}

// d significant digits and the exponent of the form 0.ddd.
std::string ref_significant(double a, int d, int& e) {
  // %.150e gives "d.ddd...e+x"; the exponent of the 0.ddd form is x + 1. A carry gives d + 1
  // digits, cut back to d with the exponent raised: 9.9996 at 3 digits is "99996", rounded to
  // "1000", so "100" and e goes from 1 to 2, as "0.100E+02".
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.150e", a);
  std::string all(buf);
  const std::size_t ep = all.find('e');
  e = std::stoi(all.substr(ep + 1)) + 1;
  int carry = 0;
  std::string digits = round_digits(all.substr(0, 1) + all.substr(2, ep - 2), static_cast<std::size_t>(d), carry);
  if (carry) {
    digits.resize(static_cast<std::size_t>(d));
    ++e;
  }
  return digits;
}

std::string ref_exponent(double v, int d, int w) {
  int e = 0;
  // Zero is d zeros with exponent 0; the exponent is written after E with at least two digits, and
  // a text too wide for the sign loses its leading 0.
  const std::string digits = v == 0 ? std::string(static_cast<std::size_t>(d), '0') : ref_significant(std::fabs(v), d, e);
  if (v == 0) e = 0;
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
  std::string text = "0." + digits + ex;
  const std::string sign = std::signbit(v) ? "-" : "";
  if (static_cast<int>(sign.size() + text.size()) > w) text.erase(0, 1);
  return right(sign + text, w);
}

std::string ref_general(double v, int d, int w) {
  // Zero is written fixed with d - 1 decimals, as "0.000" under g12.4.
  if (v == 0) return ref_fixed(v, d - 1, w - 4) + "    ";
  int e = 0;
  ref_significant(std::fabs(v), d, e);  // e - 1 is the exponent of the rounded value
  // e < 0 means the rounded value is below 0.1, e > d that it is 10^d or more: both take the
  // exponent form. 0.09999 at 4 digits gives e = -1; 0.5 gives e = 0 and so d decimals.
  if (e < 0 || e > d) return ref_exponent(v, d, w);
  const std::string f = ref_fixed(v, d - (e > 0 ? e : 0), w - 4);
  // The fixed part's asterisks are widened to the whole width W.
  if (f[0] == '*') return std::string(static_cast<std::size_t>(w), '*');
  return f + "    ";
}

// Every value is written fixed at widths 12 and 6 with 0 to 6 decimals and at width 30 with 7 to
// 14, in exponent form at width d + 7 (sign, "0.", d digits and a four-character exponent) and in
// general form at d + 8, each compared with the reference.
TEST(EditFormat, AgreesWithExactDecimalRounding) {
  std::mt19937 gen(20240607);
  std::uniform_real_distribution<float> mant(1.0f, 10.0f);
  std::uniform_int_distribution<int> expo(-4, 7), num(-40000, 40000), shift(0, 6);
  std::vector<double> values = {0.125, 0.375, 2.5, 1234.5, 12345.0, 99.995, 0.5, 1e-3, 9.9995, 0.0625, 4.5e17, 3.3e30};
  for (int i = 0; i < 5000; ++i) {
    const float m = mant(gen) * std::pow(10.0f, static_cast<float>(expo(gen)));
    values.push_back(i % 2 ? m : -m);
    // Binary fractions with few decimals: exact halves at many places.
    values.push_back(static_cast<double>(num(gen)) / static_cast<double>(1 << shift(gen)));
    // Doubles that are not floats.
    values.push_back(static_cast<double>(m) * (1.0 + 1e-12 * i));
  }
  for (const double v : values) {
    // 32 characters hold the widest field written, 30.
    char buf[32];
    for (int d = 0; d <= 6; ++d) {
      flib::edit_f(buf, 12, d, v);
      ASSERT_EQ(std::string(buf, 12), ref_fixed(v, d, 12)) << v << " f12." << d;
      flib::edit_f(buf, 6, d, v);
      ASSERT_EQ(std::string(buf, 6), ref_fixed(v, d, 6)) << v << " f6." << d;
    }
    for (int d = 7; d <= 14; ++d) {
      flib::edit_f(buf, 30, d, v);
      ASSERT_EQ(std::string(buf, 30), ref_fixed(v, d, 30)) << v << " f30." << d;
    }
    for (int d = 1; d <= 7; ++d) {
      flib::edit_e(buf, d + 7, d, v);
      ASSERT_EQ(std::string(buf, static_cast<std::size_t>(d + 7)), ref_exponent(v, d, d + 7)) << v << " e." << d;
      flib::edit_g(buf, d + 8, d, v);
      ASSERT_EQ(std::string(buf, static_cast<std::size_t>(d + 8)), ref_general(v, d, d + 8)) << v << " g." << d;
    }
  }
}

TEST(EditFormat, NotANumberAndInfinities) {
  // NaN and infinities are written as words: "Infinity" when it fits, "Inf" when only that fits,
  // asterisks otherwise.
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(w("(f8.2)", std::numeric_limits<double>::quiet_NaN()), "     NaN");
  EXPECT_EQ(w("(f10.2)", inf), "  Infinity");
  EXPECT_EQ(w("(f5.1)", -inf), " -Inf");
  EXPECT_EQ(w("(g12.4)", -inf), "   -Infinity");
  EXPECT_EQ(w("(e3.1)", -inf), "***");
}

TEST(EditFormat, ParsesListsRepeatsAndGroups) {
  struct ParseCase {
    const char* text;
    std::size_t items;
    std::size_t reversion;
  };
  // items counts descriptors after repeats are expanded, blank and slash descriptors included
  // ("(i2/i2)" is 3); reversion is the item where the last group starts: in "(i4,2(f5.1,1x))" the
  // group starts at item 1.
  const ParseCase ok[] = {
      {"(i8)", 1, 0},
      {"( f 5 . 1 )", 1, 0},
      {"(10f8.2)", 10, 0},
      {"(i6,99g13.5)", 100, 0},
      {"(2(i3,f5.1))", 4, 0},
      {"(i4,2(f5.1,1x))", 5, 1},
      {"(i2/i2)", 3, 0},
      {"(100l1)", 100, 0},
      {"(a,a10)", 2, 0},
      {"()", 0, 0},
  };
  for (const auto& c : ok) {
    const auto f = flib::EditFormat::parse(c.text);
    ASSERT_TRUE(f.has_value()) << c.text;
    EXPECT_EQ(f->items().size(), c.items) << c.text;
    EXPECT_EQ(f->reversion(), c.reversion) << c.text;
  }
  const auto g = flib::EditFormat::parse("(G12.4)");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->items()[0].kind, 'G');
  EXPECT_EQ(g->items()[0].w, 12);
  EXPECT_EQ(g->items()[0].d, 4);

  // Refused: no parentheses, an unclosed list, F without decimals, an unknown letter, width or
  // repeat 0, descriptors without a comma, an exponent-digit count, a repeat of a million fields
  // and a width of 999.
  const char* bad[] = {"i8",   "*",      "(",       "(i8",      "(f8)",          "(q5)",
                       "(i0)", "(0i5)",  "(i5 i5)", "(e12.4e2)", "(1000(1000i1))", "(f999.1)"};
  for (const char* b : bad) EXPECT_FALSE(flib::EditFormat::parse(b).has_value()) << b;
  EXPECT_EQ(flib::write_number("(q5)", 1.0), "");
}

TEST(EditFormat, RecordWriterFollowsTheFormat) {
  // Each put takes the next value descriptor of the format: 0 under i6, then 1990.0f and 0.001
  // under g13.5, all on one line.
  const auto mon = flib::EditFormat::parse("(i6,99g13.5)");
  ASSERT_TRUE(mon);
  std::string line;
  flib::RecordWriter rw(*mon, line);
  rw.put(std::int32_t{0});
  rw.put(1990.0f);
  rw.put(0.001);
  EXPECT_EQ(line, "     0   1990.0      0.10000E-02");

  const struct {
    const char* fmt;
    const char* expected;
  } rows[] = {
      {"(3i3)", "  1  2  3\n  4  5"},          // values outrun the list: new line from the start
      {"(i2,2x,i2)", " 1   2\n 3   4\n 5"},    // blanks between values
      {"(i2/i2)", " 1\n 2\n 3\n 4\n 5"},       // slash starts a new line
      {"(i3,2(f5.1))", "  1  2.0  3.0\n  4.0  5.0"},  // reversion to the last group
  };
  // When the values outrun the list the writer starts a new line and goes back to the start, or to
  // the last group when there is one; "(i2/i2)" puts every value on its own line.
  for (const auto& r : rows) {
    const auto f = flib::EditFormat::parse(r.fmt);
    ASSERT_TRUE(f) << r.fmt;
    std::string out;
    flib::RecordWriter wr(*f, out);
    for (int v = 1; v <= 5; ++v) wr.put(static_cast<double>(v));  // I takes the nearest whole number
    EXPECT_EQ(out, r.expected) << r.fmt;
  }

  // A format without a value descriptor takes nothing and never loops.
  const auto none = flib::EditFormat::parse("(5x)");
  ASSERT_TRUE(none);
  std::string out;
  flib::RecordWriter nw(*none, out);
  nw.put(1.0);
  // The five blanks are written once and the value is dropped.
  EXPECT_EQ(out, "     ");
}

TEST(EditFormat, FieldWritersFillExactlyTheirWidth) {
  // '#' marks every character the writers must leave alone.
  char buf[12];
  std::fill(std::begin(buf), std::end(buf), '#');
  // The writers put exactly w characters and no terminator, so the character after the field keeps
  // its '#'.
  flib::edit_f(buf, 6, 2, 3.14159);
  EXPECT_EQ(std::string(buf, 7), "  3.14#");
  flib::edit_e(buf, 10, 3, -0.5);
  EXPECT_EQ(std::string(buf, 11), "-0.500E+00#");
  // With width 0 nothing is written, so buf[0] keeps the '-' that edit_e wrote.
  flib::edit_i(buf, 0, 1, 5);  // nothing written
  EXPECT_EQ(buf[0], '-');
}

}  // namespace
