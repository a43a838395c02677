/*
 * Checks the helpers that turn numbers into text: decimal exponents, whole-number fields,
 * 16-character value fields, leading zeros, the date stamp, axis-label formats, legend texts,
 * colour codes and rounded axis ranges. Most tests are tables of inputs and expected texts. Two
 * seeded random tests check every axis label against exact decimal arithmetic from ExactDecimal.h,
 * using the ticks flib itself computes. The clock hook and the C locale are process-wide state, so
 * the tests that change them put them back before they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ExactDecimal.h"
#include "flib/numtext.h"

namespace {

// N_2_C always returns 16 characters, so the expected fields are written short and padded here;
// every expected field must be at most 16 characters, or the size subtraction wraps.
std::string pad16(const std::string& s) { return s + std::string(16 - s.size(), ' '); }

TEST(Iexp10, DecimalExponent) {
  const struct {
    float x;
    int expected;
    const char* source;
  } cases[] = {
      {0.0f, -999, "zero"},     {0.001f, -3, "worked example"}, {0.05f, -2, "worked example"},
      {9.99f, 0, "worked example"},     {10.0f, 1, "worked example"},   {123456.0f, 5, "worked example"},
      {-0.02f, -2, "edge case"}, {1.0f, 0, "edge case"},  {-5000.0f, 3, "magnitude counts"},
      {3.4e38f, 38, "largest floats"},
  };
  for (const auto& c : cases) EXPECT_EQ(flib::IEXP10(c.x), c.expected) << c.x << " (" << c.source << ")";
}

// Both infinities give 999 and NaN gives 0; the smallest denormal, about 1.4e-45, must come out
// well below -40.
TEST(Iexp10, EndsOnInfinityAndNaN) {
  EXPECT_EQ(flib::IEXP10(std::numeric_limits<float>::infinity()), 999);
  EXPECT_EQ(flib::IEXP10(-std::numeric_limits<float>::infinity()), 999);
  EXPECT_EQ(flib::IEXP10(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_LT(flib::IEXP10(std::numeric_limits<float>::denorm_min()), -40);
}

// The value is right-adjusted in the width; a third argument of 3 pads with zeros to three digits
// (7 gives "007"), a value too wide fills the field with asterisks, and width 0 gives an empty
// text.
TEST(I2cfmt, WholeNumberInField) {
  EXPECT_EQ(flib::I2CFMT(7, 2), " 7");          // worked example
  EXPECT_EQ(flib::I2CFMT(7, 3, 3), "007");      // worked example
  EXPECT_EQ(flib::I2CFMT(1995, 5), " 1995");    // worked example
  EXPECT_EQ(flib::I2CFMT(25, 3), " 25");        // worked example
  EXPECT_EQ(flib::I2CFMT(9, 3), "  9");         // worked example
  EXPECT_EQ(flib::I2CFMT(12345, 3), "***");     // does not fit
  EXPECT_EQ(flib::I2CFMT(-5, 2), "-5");
  EXPECT_EQ(flib::I2CFMT(5, 0), "");
}

// A value that is zero, or that shows as zero, comes out as a bare left-adjusted "0". Other values
// keep the field's right adjustment. Integer formats round halves away from zero (2.5 gives 3,
// -2.5 gives -3), and a format wider than 16 leaves the field blank. Fixed forms start from the
// float's shortest decimal, so 257.4f, held as 257.399994..., prints 257.400000.
TEST(N2c, NumbersInSixteenCharacters) {
  const struct {
    float x;
    const char* fmt;
    const char* field;
    const char* source;
  } cases[] = {
      {0.0f, "(f8.2)", "0", "zero with any format"},
      {-0.0f, "(i8)", "0", "negative zero is zero"},
      {2.5f, "(i8)", "       3", "edge case: halves away"},
      {-2.5f, "(i8)", "      -3", "edge case"},
      {250.0f, "(i8)", "     250", "not left-adjusted"},
      {1.5f, "(f 5.1)", "  1.5", "real with a blank in the format"},
      {12345.0f, "(g12.4)", "  0.1235E+05", "general form"},
      {0.1f, "(f3.1)", "0.1", "comparison plot label"},
      {2.5f, "(I8)", "       3", "upper-case I writes the real rounded"},
      {3.0e9f, "(i12)", "************", "outside the 32-bit range: not converted"},
      {std::numeric_limits<float>::quiet_NaN(), "(i8)", "********", "NaN is not converted"},
      {1.0f, "(f20.2)", "                ", "wider than 16: cut"},
      {-2.3e-10f, "(f 6.3)", "0", "shown as zero: reads as zero (was -0.000)"},
      {2.3e-10f, "(f 6.3)", "0", "shown as zero: reads as zero (was 0.000)"},
      {-0.4f, "(i8)", "0", "rounds to the whole number zero"},
      {-1.0e-30f, "(g12.4)", " -0.1000E-29", "exponent form keeps its digits"},
      {0.0004f, "(f3.1)", "0", "shown as zero in the field"},
      {1.0e9f, "(f3.1)", "***", "asterisks are not a zero"},
      {257.4f, "(f10.6)", "257.400000", "the float's decimal, not its binary digits (was 257.399994)"},
      {-63.38f, "(f10.6)", "-63.380000", "the float's decimal (was -63.380001)"},
      {123456.78f, "(f10.2)", " 123456.78", "as many digits as the float holds"},
      {9.487e8f, "(i10)", " 948700000", "beyond 2^24: the float's decimal (was 948700032)"},
      {-7.407e8f, "(i10)", "-740700000", "beyond 2^24 (was -740700032)"},
      {16777215.0f, "(i9)", " 16777215", "below 2^24 every whole number is a float"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(flib::N_2_C(c.x, c.fmt), pad16(c.field)) << c.x << " " << c.fmt << " (" << c.source << ")";
}

// The sign counts as a character: -5 takes 2, and INT32_MIN takes 11.
TEST(Ndigits, CharactersOfWholeNumbers) {
  EXPECT_EQ(flib::NDIGITS(0), 1);
  EXPECT_EQ(flib::NDIGITS(-5), 2);
  EXPECT_EQ(flib::NDIGITS(10), 2);
  EXPECT_EQ(flib::NDIGITS(2147483647), 10);
  EXPECT_EQ(flib::NDIGITS(std::numeric_limits<std::int32_t>::min()), 11);
}

// A zero goes in only for values strictly between -1 and 1, and only where a blank stands before
// the point or its sign. In " -.50" the blank is used up and the sign moves left, giving "-0.50".
// The flag picks the last point instead of the first: " .2 .25" becomes " .20.25".
TEST(Leadzero, PutsTheZeroBeforeThePoint) {
  const struct {
    float x;
    const char* in;
    bool back;
    const char* out;
  } cases[] = {
      {0.5f, " .50", false, "0.50"},    // worked example
      {-0.5f, " -.50", false, "-0.50"}, // worked example
      {0.5f, ".50", false, ".50"},      // no place before the point
      {-0.5f, "-.50", false, "-.50"},   // no place for "-0"
      {1.5f, " 1.50", false, " 1.50"},  // not below 1
      {-1.0f, " -1.0", false, " -1.0"}, // not above -1
      {0.5f, "  50", false, "  50"},    // no point
      {0.25f, " .2 .25", true, " .20.25"}, // the last point
      {0.25f, " .2 .25", false, "0.2 .25"}, // the first point
  };
  // LEADZERO edits its text in place, so each case works on a fresh copy of the input.
  for (const auto& c : cases) {
    std::string s = c.in;
    flib::LEADZERO(c.x, s, c.back);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

// The fields are year, month, day, hour and minute, as the expected "07-Mar-2013 14:05" shows.
flib::LocalTime fixed_time() { return {2013, 3, 7, 14, 5}; }
flib::LocalTime december_time() { return {1999, 12, 31, 0, 9}; }

// set_clock changes process-wide state; the destructor puts the system clock back even when a test
// body leaves early, so later tests do not see a fixed time.
struct ClockGuard {
  ~ClockGuard() { flib::set_clock(nullptr); }
};

// An argument of 1 adds the time of day; 0 or a negative value blanks columns 12 to 17 and keeps
// the length at 17.
TEST(Datetime, FormatsTheClock) {
  ClockGuard guard;
  flib::set_clock(&fixed_time);
  EXPECT_EQ(flib::DATETIME(1), "07-Mar-2013 14:05");    // worked example
  EXPECT_EQ(flib::DATETIME(0), "07-Mar-2013      ");    // 12-17 blank
  EXPECT_EQ(flib::DATETIME(-1), "07-Mar-2013      ");
  flib::set_clock(&december_time);
  EXPECT_EQ(flib::DATETIME(1), "31-Dec-1999 00:09");
}

// Locales that are not installed are skipped. The old name is copied into a std::string because
// the pointer setlocale returns may be overwritten by the next setlocale call.
TEST(Datetime, EnglishMonthsInAnyLocale) {
  ClockGuard guard;
  const std::string old = std::setlocale(LC_ALL, nullptr);
  for (const char* loc : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, loc) == nullptr) continue;
    flib::set_clock(&fixed_time);
    EXPECT_EQ(flib::DATETIME(1), "07-Mar-2013 14:05") << loc;
  }
  std::setlocale(LC_ALL, old.c_str());
}

// With no hook the real clock is read, so only the layout "dd-Mon-yyyy hh:mm" and a valid English
// month can be checked.
TEST(Datetime, SystemClockGivesTheShape) {
  flib::set_clock(nullptr);
  const std::string s = flib::DATETIME(1);
  ASSERT_EQ(s.size(), 17u);
  EXPECT_EQ(s[2], '-');
  EXPECT_EQ(s[6], '-');
  EXPECT_EQ(s[11], ' ');
  EXPECT_EQ(s[14], ':');
  EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(s.substr(3, 3)), std::string::npos);
}

// Each expected format is padded to seven characters. Trace for 0..1 in 4: the ticks 0, 0.25, ...,
// 1 need two decimals and 1.00 fits in five characters, giving "(f 5.2)". For 0..1 in 3 the tick
// 1/3 never ends, so the general form "(g12.4)" is chosen. With zero steps, an infinite bound or a
// NaN bound the result is also "(g12.4)".
TEST(Getfmt, AxisLabelFormats) {
  const struct {
    float xmin, xmax;
    int n;
    const char* fmt;
    const char* source;
  } cases[] = {
      {0.0f, 1.0f, 4, "(f 5.2)", "worked example"},
      {100.0f, 150.0f, 4, "(f 5.1)", "worked example"},
      {0.0f, 12345.0f, 4, "(f 8.2)", "worked example"},
      {0.0f, 0.001f, 4, "(f 8.5)", "worked example"},
      {0.0f, 1.0f, 3, "(g12.4)", "worked example"},
      {0.0f, 100.0f, 5, "(i8)   ", "worked example"},
      {-1.0f, 1.0f, 4, "(f 4.1)", "edge case: -1.0 fits"},
      {0.5f, 10.5f, 5, "(f 4.1)", "edge case"},
      {0.0f, 1000.0f, 8, "(i8)   ", "edge case"},
      {-100.0f, 10.0f, 4, "(f 6.1)", "mended: -100.0 needs 6 (was f 4.1)"},
      {-10.0f, 0.0f, 4, "(f 5.1)", "mended: -10.0 needs 5 (was f 4.1)"},
      {0.0f, -50.0f, 4, "(f 5.1)", "mended: descending axis, -50.0 needs 5"},
      {-0.5f, 0.5f, 4, "(f 5.2)", "negative below 1: -0.50 fits the old width"},
      {-99.96f, 0.04f, 4, "(f 6.2)", "the lower end's decimals count: -99.96 (was f 6.1, -100.0)"},
      {273.15f, 313.15f, 4, "(f 6.2)", "the lower end's decimals count: 273.15 (was f 5.1, 273.1)"},
      {0.0f, 100.0f, 6, "(g12.4)", "16.666... never whole: the float test took 10^6 x 16.666666 as whole"},
      {0.0f, 1.0e6f, 3, "(g12.4)", "333333.333... (was f10.2, 333333.34)"},
      {-50.0f, -10.0f, 3, "(g12.4)", "-36.666... (was f10.6)"},
      {0.0f, 1.0e-5f, 4, "(g12.4)", "2.5e-6 needs 7 decimals (was i8: every label 0)"},
      {0.0f, 3.0e-9f, 3, "(g12.4)", "1e-9 steps (was i8)"},
      {0.0f, 1.0e8f, 4, "(i9)   ", "100000000 has 9 digits (was i8: asterisks)"},
      {-1.0e7f, 0.0f, 4, "(i9)   ", "-10000000 takes 9 characters (was i8: asterisks)"},
      {-2.0e9f, 0.0f, 4, "(i11)  ", "-2000000000 takes 11 characters"},
      {0.0f, 3.0e9f, 3, "(g12.4)", "whole beyond the 32-bit range (was i8: asterisks)"},
      {1000.5f, 0.5f, 4, "(f 6.1)", "descending: 1000.5 needs 6 (was f 4.1, asterisks)"},
      {1000.0f, 1001.0f, 3, "(g13.5)", "four digits would show 1000.3 and 1000.7 as 1000. and 1001."},
      {0.0f, 9.0f * 0.1f, 9, "(f 4.1)", "9 x 0.1 in floats lands one float above 0.9: read as 0.9"},
      {0.0f, 0.9000001f, 9, "(g12.4)", "0.9000001 as written: 7 decimals"},
      {1.0f, 1.0e9f, 4, "(g12.4)", "the tick 250000000.75 is the float 250000000 (was f14.2: 250000000.00)"},
      {1.0f, 1.0e7f, 4, "(g12.4)", "the tick 7500000.25 is the float 7500000 (was f12.2)"},
      {1.0e6f, 1000001.0f, 4, "(f10.2)", "1000000.25 is a float of its own: its decimals stay"},
      {0.0f, 1.0e9f, 4, "(i10)  ", "whole ticks that are floats of their own"},
      {0.0f, 1.0f, 0, "(g12.4)", "no steps: infinite spacing, no whole number"},
      {0.0f, std::numeric_limits<float>::infinity(), 4, "(g12.4)", "infinite bound: the search ends"},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, 4, "(g12.4)", "NaN bound: the search ends"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(flib::GETFMT(c.xmin, c.xmax, c.n), c.fmt)
        << c.xmin << ".." << c.xmax << " in " << c.n << " (" << c.source << ")";
}

using exact_decimal::Exact;
using exact_decimal::pow10_128;
using exact_decimal::read_label;
using exact_decimal::same;

// Random axes whose ends are short decimals from 1e-7 to 1e11 (as a
// modeller writes them) in 1 to 12 intervals: every label in whole or fixed
// form shows exactly its tick lo + k (hi - lo) / n (exact decimal
// arithmetic here) and exactly the number its 32-bit tick reads as (the
// float's shortest decimal); other axes take the general form. So no label
// shows a digit its tick does not hold, on any axis of the class.
TEST(Getfmt, NoLabelShowsADigitItsTickDoesNotHold) {
  // The fixed seed makes every run draw the same 20000 axes.
  std::mt19937 rng(48);
  std::uniform_int_distribution<int> mant(-9999, 9999), expo(-7, 8), intervals(1, 12), digits(1, 4);
  int fixed = 0, general = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    // The mantissa is cut to 1 to 4 digits by dropping low digits: keep = 2 and m = -9876 give
    // -98. The end is then m times 10^e.
    const auto end = [&](int& m, int& e) {
      const int keep = digits(rng);
      m = mant(rng);
      for (int d = 4; d > keep; --d) m /= 10;
      e = expo(rng);
    };
    int ma = 0, ea = 0, mb = 0, eb = 0;
    end(ma, ea);
    end(mb, eb);
    if (ma == mb && ea == eb) continue;
    const int n = intervals(rng);
    const std::string ta = std::to_string(ma) + "e" + std::to_string(ea), tb = std::to_string(mb) + "e" + std::to_string(eb);
    float lo = 0.0f, hi = 0.0f;
    // from_chars rounds the decimal text to the nearest float, as a modeller's typed limit would
    // be read.
    std::from_chars(ta.data(), ta.data() + ta.size(), lo);
    std::from_chars(tb.data(), tb.data() + tb.size(), hi);
    const std::string fmt = flib::GETFMT(lo, hi, n);
    // Index 1 follows the opening parenthesis; a 'g' there marks the general form, which this test
    // does not check.
    if (fmt[1] == 'g') {
      ++general;
      continue;
    }
    ++fixed;
    // The exact tick is (a (n - k) + b k) / n. Both sides are multiplied by n and scaled to the
    // smaller exponent so only integers are compared. Example: ends 1 and 2, n = 4, k = 1 give rhs
    // = 5 at e = 0, and the label 1.25 gives 125 x 4 = 500 at e = -2, the same value.
    for (int k = 0; k <= n; ++k) {
      const float tick = flib::axis_tick(lo, hi, n, k);
      const std::string label = flib::N_2_C(tick, fmt);
      const Exact shown = read_label(label);
      // The exact tick: label * n == lo (n - k) + hi k.
      const int e = std::min(ea, eb);
      const __int128 rhs = static_cast<__int128>(ma) * pow10_128(ea - e) * (n - k) +
                           static_cast<__int128>(mb) * pow10_128(eb - e) * k;
      EXPECT_TRUE(same(shown.m * n, shown.e, rhs, e)) << label << " for tick " << k << " of " << ta << ".." << tb << " in " << n;
      // The float's own decimal.
      char buf[48];
      // to_chars in scientific form with no precision writes the shortest decimal that reads back
      // as the same float. The 'e' is swapped for 'E' to match the exponent letter of the labels.
      const auto r = std::to_chars(buf, buf + sizeof buf, tick, std::chars_format::scientific);
      const Exact own = read_label(std::string(buf, r.ptr).replace(std::string(buf, r.ptr).find('e'), 1, "E"));
      EXPECT_TRUE(same(shown.m, shown.e, own.m, own.e)) << label << " shows digits the float " << buf << " does not hold (" << ta << ".." << tb << " in " << n << ")";
    }
  }
  // Both counts must pass 1000, so the random axes test the fixed and whole forms and also reach
  // the general form.
  EXPECT_GT(fixed, 1000);
  EXPECT_GT(general, 1000);
}

// Limits at the float's resolution: a float from 1e-4 to 1e10 (either
// sign), or zero or a few of the smallest floats, and another 1 to 600
// floats from it, so that their shortest decimals take up to 9 digits, in 1
// to 12 intervals. Every label lies
// within half its last digit of its tick lo + k (hi - lo) / n of the two
// floats' own decimals (exact arithmetic here), and no two read alike: no
// limit is read as its 7-digit neighbour where that would move the ticks
// (1e10 .. 1.0000001e10 once read three times "10000000000.0000").
TEST(AxisLabels, LimitsAtTheFloatsResolutionStandForTheirTicks) {
  // The first 4000 trials take lo as plus or minus 10^u with u from -4 to 10. The last 1000 take
  // lo as -1, 0 or 1 times up to 49 smallest denormals. hi is then 1 to 600 floats above lo.
  std::mt19937 rng(62);
  std::uniform_real_distribution<double> decade(-4.0, 10.0);
  std::uniform_int_distribution<int> apart(1, 600), intervals(1, 12), sign(0, 1);
  // own gives the shortest decimal of a float as an Exact value, the number the limit is read as.
  const auto own = [](float f) {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    std::string t(buf, r.ptr);
    t[t.find('e')] = 'E';
    return read_label(t);
  };
  int off = 0, alike = 0;
  for (int trial = 0; trial < 5000; ++trial) {
    // The last thousand: the smallest floats, from zero or a few of the
    // smallest up (0 .. 1e-45 once read "0 0 0.1000E-44 0.1000E-44").
    const float lo = trial < 4000 ? static_cast<float>((sign(rng) == 0 ? -1.0 : 1.0) * std::pow(10.0, decade(rng)))
                                  : static_cast<float>(apart(rng) % 3 - 1) * static_cast<float>(apart(rng) % 50) *
                                        std::numeric_limits<float>::denorm_min();
    float hi = lo;
    for (int k = apart(rng); k > 0; --k) hi = std::nextafter(hi, std::numeric_limits<float>::infinity());
    const int n = intervals(rng);
    const std::vector<std::string> labels = flib::axis_labels(lo, hi, n);
    ASSERT_EQ(labels.size(), static_cast<std::size_t>(n) + 1);
    const Exact a = own(lo), b = own(hi);
    for (int k = 0; k <= n; ++k) {
      // |label - tick| <= 10^x.e / 2 with tick = (a (n - k) + b k) / n, in
      // units of 10^e: |2 n label - 2 (a (n - k) + b k)| <= n 10^x.e. A
      // label "0" is the zero tick (zero itself counts for no exponent).
      const Exact x = read_label(labels[static_cast<std::size_t>(k)]);
      // A zero mantissa gets exponent 99 so that it never lowers the common exponent; units then
      // maps zero to 0. Example: a = 1, b = 2, n = 4, k = 1 and the label 1.25 give e = -2, label
      // = 2 x 4 x 125 = 1000 and tick = 2 (100 x 3 + 200) = 1000, so diff 0 is within 4 x 1.
      const auto at = [](const Exact& v) { return v.m == 0 ? 99 : v.e; };
      const int e = std::min({at(x), at(a), at(b)});
      const auto units = [e](const Exact& v) { return v.m == 0 ? 0 : v.m * pow10_128(v.e - e); };
      const __int128 label = 2 * n * units(x);
      const __int128 tick = 2 * (units(a) * (n - k) + units(b) * k);
      const __int128 diff = label > tick ? label - tick : tick - label;
      // A label "0" must match a zero tick exactly. The ++off and ++alike guards report only the
      // first five failures, but every failure is still counted for the final checks.
      if ((x.m == 0 ? diff != 0 : diff > n * pow10_128(x.e - e)) && ++off <= 5)
        ADD_FAILURE() << labels[static_cast<std::size_t>(k)] << " is not tick " << k << " of " << lo << " .. " << hi
                      << " in " << n;
    }
    // Sorting brings equal labels next to each other, so adjacent_find finds any two ticks that
    // read alike.
    std::vector<std::string> sorted = labels;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end() && ++alike <= 5)
      ADD_FAILURE() << "two labels alike on " << lo << " .. " << hi << " in " << n;
  }
  EXPECT_EQ(off, 0);
  EXPECT_EQ(alike, 0);
}

TEST(Getfmt, NoAxisLabelPrintsAsAsterisks) {
  const struct {
    float xmin, xmax;
    int n;
  } axes[] = {{-100.0f, 10.0f, 4}, {-10.0f, 0.0f, 4},    {-99.96f, 0.04f, 4}, {-1234.5f, 100.0f, 5},
              {-0.3f, 0.2f, 5},    {-5000.0f, -1000.0f, 8}, {0.0f, -50.0f, 4}, {-2.5f, 87.0f, 6},
              {0.0f, 1.0e8f, 4},   {-1.0e7f, 0.0f, 4},      {1000.5f, 0.5f, 4},  {0.0f, 3.0e9f, 3},
              {-2.0e9f, 2.0e9f, 4}, {0.0f, 1.0e14f, 8},     {-1.0e20f, 1.0e20f, 5}};
  // The ticks are stepped in float arithmetic from xmin; N_2_C writes asterisks for a value that
  // does not fit its field, and none may appear.
  for (const auto& a : axes) {
    const std::string fmt = flib::GETFMT(a.xmin, a.xmax, a.n);
    const float dx = (a.xmax - a.xmin) / static_cast<float>(a.n);
    for (int i = 0; i <= a.n; ++i) {
      const float x = a.xmin + static_cast<float>(i) * dx;
      EXPECT_EQ(flib::N_2_C(x, fmt).find('*'), std::string::npos) << x << " with " << fmt;
    }
  }
}

// Middle classes give "XL - XR". The end classes (1 and 4 here) give "<" or ">" before XR, and iw
// gets the field width of the format.
TEST(Classlab, LegendTexts) {
  std::string txt;
  int32_t iw = -1;
  // Worked example: '(f 5.1)', XL = 1.5, XR = 3.
  flib::CLASSLAB(2, 1, 4, "(f 5.1)", 1, 1.5f, 3.0f, txt, iw);
  EXPECT_EQ(txt, "  1.5 - 3.0");
  EXPECT_EQ(iw, 5);
  flib::CLASSLAB(1, 1, 4, "(f 5.1)", 1, 1.5f, 3.0f, txt, iw);
  EXPECT_EQ(txt, "      < 3.0");
  flib::CLASSLAB(4, 1, 4, "(f 5.1)", 1, 1.5f, 3.0f, txt, iw);
  EXPECT_EQ(txt, "      > 3.0");
  // Worked example: "(i8)", XL = 100, XR = 250.
  flib::CLASSLAB(2, 1, 4, "(i8)", 1, 100.0f, 250.0f, txt, iw);
  EXPECT_EQ(txt, "     100 - 250");
  EXPECT_EQ(iw, 8);
  // IORDER = -1 swaps the separators of the end classes only.
  flib::CLASSLAB(1, 1, 4, "(i8)", -1, 0.0f, 250.0f, txt, iw);
  EXPECT_EQ(txt, "         > 250");
  flib::CLASSLAB(4, 1, 4, "(i8)", -1, 0.0f, 250.0f, txt, iw);
  EXPECT_EQ(txt, "         < 250");
  flib::CLASSLAB(3, 1, 4, "(i8)", -1, 100.0f, 250.0f, txt, iw);
  EXPECT_EQ(txt, "     100 - 250");
  // Width from "(g12.4)"; the leading zero is put back after writing.
  flib::CLASSLAB(2, 1, 3, "(g12.4)", 1, 0.5f, 1.5f, txt, iw);
  EXPECT_EQ(iw, 12);
  EXPECT_EQ(txt, "  0.5000     - 1.500");
  flib::CLASSLAB(2, 1, 3, "(f3.2)", 1, 0.25f, 0.5f, txt, iw);
  EXPECT_EQ(txt, ".25 - .50");  // the point stands first: no room for the zero
  flib::CLASSLAB(2, 1, 3, "(f4.2)", 1, -0.25f, 0.5f, txt, iw);
  EXPECT_EQ(txt, "-.25 - 0.50");
}

// Each decimal digit d of the code becomes the channel value d x 51: 123 gives 51, 102, 153, and a
// digit 5 gives 255.
TEST(Rgbcode, DigitsTimes51) {
  EXPECT_EQ(flib::RGBCODE(0), (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(flib::RGBCODE(505), (std::array<int32_t, 3>{255, 0, 255}));
  EXPECT_EQ(flib::RGBCODE(999), (std::array<int32_t, 3>{255, 255, 255}));
  EXPECT_EQ(flib::RGBCODE(123), (std::array<int32_t, 3>{51, 102, 153}));
}

// NICERNG2 must give exactly the same bounds as NICERNG, not just close ones. A reversed range
// (12..11) and -50..-2 come back unchanged.
TEST(Nicerng, NiceBounds) {
  const struct {
    float xmin, xmax, lo, hi;
  } cases[] = {
      // All documented edge cases.
      {3.7f, 87.0f, 0.0f, 90.0f},    {-2.5f, 87.0f, -9.0f, 90.0f},   {120.0f, 180.0f, 100.0f, 200.0f},
      {1.2f, 1.9f, 1.0f, 2.0f},      {-0.5f, 250.0f, -30.0f, 300.0f}, {-50.0f, -2.0f, -50.0f, -2.0f},
      {-870.0f, -3.7f, -900.0f, -3.0f}, {0.0f, 0.37f, 0.0f, 0.4f},    {12.0f, 11.0f, 12.0f, 11.0f},
  };
  for (const auto& c : cases) {
    float lo = 0, hi = 0;
    flib::NICERNG(c.xmin, c.xmax, lo, hi);
    EXPECT_FLOAT_EQ(lo, c.lo) << c.xmin << ".." << c.xmax;
    EXPECT_FLOAT_EQ(hi, c.hi) << c.xmin << ".." << c.xmax;
    float lo2 = 0, hi2 = 0;
    flib::NICERNG2(c.xmin, c.xmax, lo2, hi2);
    EXPECT_EQ(lo2, lo);
    EXPECT_EQ(hi2, hi);
  }
}

// The call must return at all with an infinite upper bound; only the lower bound is checked.
TEST(Nicerng, InfiniteBoundDoesNotHang) {
  float lo = 0, hi = 0;
  flib::NICERNG(0.0f, std::numeric_limits<float>::infinity(), lo, hi);
  EXPECT_EQ(lo, 0.0f);
}

}  // namespace
