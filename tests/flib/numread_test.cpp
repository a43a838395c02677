// The free-format number reader: what list-directed input accepts for integer
// and real targets, separators, null values, repeat counts and the slash.
// Expected reals are the correctly rounded values of the decimal texts (the
// compiler's own conversion of the same literal), or hand calculations.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "flib/numread.h"

namespace {

using flib::NumStatus;
using std::string_view_literals::operator""sv;

TEST(NumRead, IntegerItems) {
  struct Row {
    std::string_view text;
    bool ok;
    int32_t value;
  } rows[] = {
      {"42", true, 42},          {"+12", true, 12},
      {"-0", true, 0},           {"007", true, 7},
      {"  -2147483648 ", true, std::numeric_limits<int32_t>::min()},
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},  // beyond 32 bits
      {"3.5", false, 0},         // a real item is an error for an integer
      {"3.", false, 0},          {"1e2", false, 0},
      {"1-5", false, 0},         // not a number (column text of a bad reference)
      {"+-5", false, 0},         {"12abc", false, 0},
      {"", false, 0},            {"   ", false, 0},
      {"'3'", false, 0},
  };
  for (const auto& r : rows) {
    int32_t x = -77;
    EXPECT_EQ(flib::read_number(r.text, x), r.ok) << r.text;
    EXPECT_EQ(x, r.ok ? r.value : -77) << r.text;
  }
}

TEST(NumRead, RealItems) {
  struct Row {
    std::string_view text;
    bool ok;
    float value;
  } rows[] = {
      {"1.5d2", true, 150.0f},     {"1.5D2", true, 150.0f},
      {"1.5e2", true, 150.0f},     {"1.5E+2", true, 150.0f},
      {"1.5d-2", true, 0.015f},    {"1.5+2", true, 150.0f},  // sign alone starts the exponent
      {"1.5-2", true, 0.015f},     {"150", true, 150.0f},
      {"+.5", true, 0.5f},         {"-5.", true, -5.0f},
      {"0.1", true, 0.1f},         {"-0.0", true, -0.0f},
      {"12.5", true, 12.5f},       {"1e-50", true, 0.0f},  // too small reads as zero
      {"1e40", false, 0},          // too large for 32 bits
      {"inf", false, 0},           {"nan", false, 0},
      {".", false, 0},             {"e5", false, 0},
      {"1e", false, 0},            {"1.5e+", false, 0},
      {"1.5.2", false, 0},         {"1,5", true, 1.0f},  // the comma separates
      {"1.5x", false, 0},          {"--1", false, 0},
  };
  for (const auto& r : rows) {
    float x = -77.0f;
    EXPECT_EQ(flib::read_number(r.text, x), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(x, r.value) << r.text;
      EXPECT_EQ(std::signbit(x), std::signbit(r.value)) << r.text;
    } else {
      EXPECT_EQ(x, -77.0f) << r.text;
    }
  }
}

TEST(NumRead, RealsAreRoundedOnceFromTheDecimalText) {
  // Just above the midpoint between 1 and the next float: correct rounding
  // gives the next float; a detour through double would land exactly on the
  // midpoint and round to even (1.0).
  const float up = std::nextafter(1.0f, 2.0f);
  float x = 0;
  ASSERT_TRUE(flib::read_number("1.000000059604644775390625000001", x));
  EXPECT_EQ(x, up);
  ASSERT_TRUE(flib::read_number("1.000000059604644775390625000001d0", x));
  EXPECT_EQ(x, up);
  double d = 0;
  ASSERT_TRUE(flib::read_number("0.1D0", d));
  EXPECT_EQ(d, 0.1);
}

TEST(NumRead, WideFieldsWithEveryExponentFormRead) {
  // An E field of a wide edit descriptor holds hundreds of digits, and its
  // exponent loses the letter beyond 99 ("0.1000...-299"). Past the 767
  // digits that can decide a double's rounding the text is cut, but a digit
  // that is not zero further on must still lift a value off a halfway point:
  // 1 + 2^-53 lies halfway between 1 and the next double.
  const std::string half = "1.00000000000000011102230246251565404236316680908203125";
  const std::string pad(900, '0');
  const std::string zeros(300, '0');
  const double up = std::nextafter(1.0, 2.0);
  struct Row {
    std::string text;
    bool ok;
    double value;
  } rows[] = {
      {"-0.1" + std::string(250, '0') + "-299", true, -1e-300},
      {"0.1" + std::string(250, '0') + "D-299", true, 1e-300},
      {"0.1" + std::string(250, '0') + "E-299", true, 1e-300},
      {half + "d0", true, 1.0},                      // halfway: to even
      {half + pad + "D0", true, 1.0},                // only zeros after it
      {half + pad + "1D0", true, up},                // just past halfway
      {half + pad + "1+0", true, up},
      {"0." + zeros + "15+0", true, 1.5e-301},       // many leading zeros
      {zeros + "1.5D0", true, 1.5},
      {"-." + zeros + "0D0", true, -0.0},
      {"1.5-400", true, 0.0},                        // too small reads as zero
      {"1.5" + pad + "+400", false, 0},              // too large
      {"1.5" + pad + "+", false, 0},
  };
  for (const auto& r : rows) {
    double x = -77.0;
    EXPECT_EQ(flib::read_number(r.text, x), r.ok) << r.text;
    if (r.ok) {
      EXPECT_EQ(x, r.value) << r.text;
      EXPECT_EQ(std::signbit(x), std::signbit(r.value)) << r.text;
    }
  }
  float f = 0;
  ASSERT_TRUE(flib::read_number("0.25" + pad + "1-1", f));
  EXPECT_EQ(f, 0.025f);
}

TEST(NumRead, PlainDecimalsOfEveryLengthAreCorrectlyRounded) {
  // Expected: the compiler's conversion of the same literal. The texts cover
  // the digit counts around what a float (7) and a double (15) hold exactly,
  // and values that a multiplication by a rounded 1/10^k gets wrong by one
  // unit ("3.6" times 0.1f-rounded would give 0x1.cccccep+1).
  struct FRow {
    std::string_view text;
    float value;
  } frows[] = {
      {"3.6", 3.6f},           {".15", 0.15f},          {"5.7", 5.7f},
      {"-0.92", -0.92f},       {"9999999", 9999999.0f}, {"999999.9", 999999.9f},
      {"0.000001", 0.000001f}, {"0.0000001", 0.0000001f},  // 8 digits
      {"16777217", 16777217.0f},                           // rounds to even, 8 digits
      {"1234.5678", 1234.5678f}, {"007.25", 7.25f},         {"-0", -0.0f},
      {"5.", 5.0f},            {".5", 0.5f},            {"-.0000", -0.0f},
  };
  for (const auto& r : frows) {
    float x = -77.0f;
    ASSERT_TRUE(flib::read_number(r.text, x)) << r.text;
    EXPECT_EQ(x, r.value) << r.text;
    EXPECT_EQ(std::signbit(x), std::signbit(r.value)) << r.text;
  }
  struct DRow {
    std::string_view text;
    double value;
  } drows[] = {
      {"0.1", 0.1},
      {"3.6", 3.6},
      {"123456789012345", 123456789012345.0},
      {"1234567890.12345", 1234567890.12345},
      {"0.000000000000001", 0.000000000000001},
      {"9007199254740993", 9007199254740993.0},  // 16 digits: rounds to even
      {"-99999.9999999999", -99999.9999999999},
  };
  for (const auto& r : drows) {
    double x = -77.0;
    ASSERT_TRUE(flib::read_number(r.text, x)) << r.text;
    EXPECT_EQ(x, r.value) << r.text;
  }
  // Not plain decimals: left to the general rules.
  float x = -77.0f;
  EXPECT_FALSE(flib::read_number("1..5", x));
  EXPECT_FALSE(flib::read_number("-", x));
  EXPECT_FALSE(flib::read_number("-.", x));
  EXPECT_FALSE(flib::read_number("1.5.", x));
  EXPECT_EQ(x, -77.0f);
}

TEST(NumRead, SeparatorsBlanksCommasTabs) {
  std::array<float, 4> v{};
  auto r = flib::read_numbers("1990 8.1,  750 ,\t2", std::span<float>(v));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 4u);
  EXPECT_EQ(v, (std::array<float, 4>{1990.0f, 8.1f, 750.0f, 2.0f}));
}

TEST(NumRead, NullValuesLeaveTheirTargets) {
  std::array<int32_t, 4> v{-1, -1, -1, -1};
  auto r = flib::read_numbers("1,,3, ,4", std::span<int32_t>(v));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 4u);
  EXPECT_EQ(v, (std::array<int32_t, 4>{1, -1, 3, -1}));

  v = {-1, -1, -1, -1};
  r = flib::read_numbers(",5 6 7", std::span<int32_t>(v));
  EXPECT_EQ(v, (std::array<int32_t, 4>{-1, 5, 6, 7})) << "a leading comma is a null value";
}

TEST(NumRead, RepeatCounts) {
  std::array<float, 5> v{};
  v.fill(-1);
  auto r = flib::read_numbers("3*2.5 2*", std::span<float>(v));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 5u);
  EXPECT_EQ(v, (std::array<float, 5>{2.5f, 2.5f, 2.5f, -1, -1}));

  std::array<int32_t, 2> w{};
  EXPECT_EQ(flib::read_numbers("0*5 1", std::span<int32_t>(w)).status, NumStatus::bad);
  EXPECT_EQ(flib::read_numbers("*5 1", std::span<int32_t>(w)).status, NumStatus::bad);
  EXPECT_EQ(flib::read_numbers("2*1.5", std::span<int32_t>(w)).status, NumStatus::bad);
}

TEST(NumRead, SlashEndsTheRead) {
  std::array<int32_t, 4> v{-1, -1, -1, -1};
  auto r = flib::read_numbers("1 2 / 3 4", std::span<int32_t>(v));
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.count, 2u);
  EXPECT_EQ(v, (std::array<int32_t, 4>{1, 2, -1, -1}));
}

TEST(NumRead, ShortTextAndBadItems) {
  std::array<float, 3> v{-1, -1, -1};
  auto r = flib::read_numbers("1 2", std::span<float>(v));
  EXPECT_EQ(r.status, NumStatus::end);
  EXPECT_EQ(r.count, 2u);
  r = flib::read_numbers("1 x 3", std::span<float>(v));
  EXPECT_EQ(r.status, NumStatus::bad);
  EXPECT_EQ(r.count, 1u);
  r = flib::read_numbers("", std::span<float>(v));
  EXPECT_EQ(r.status, NumStatus::end);
  EXPECT_EQ(r.count, 0u);
}

TEST(NumRead, CursorSkipsItemsThenReads) {
  // Column 3 of a data line: two items passed over, then the value.
  flib::ListReader rd("1990, 8.1 750 12");
  ASSERT_EQ(rd.skip(2), NumStatus::ok);
  float x = 0;
  ASSERT_EQ(rd.read(x), NumStatus::ok);
  EXPECT_EQ(x, 750.0f);
  int32_t k = 0;
  EXPECT_EQ(rd.read(k), NumStatus::ok);
  EXPECT_EQ(k, 12);
  EXPECT_EQ(rd.read(k), NumStatus::end);

  flib::ListReader rep("4*7 9");
  ASSERT_EQ(rep.skip(3), NumStatus::ok);
  ASSERT_EQ(rep.read(k), NumStatus::ok);
  EXPECT_EQ(k, 7) << "a repeat count spans several items";
  ASSERT_EQ(rep.read(k), NumStatus::ok);
  EXPECT_EQ(k, 9);
}

// A source of lines in memory, to follow a read over several lines.
class Lines final : public flib::LineSource {
 public:
  explicit Lines(std::vector<std::string> l) : lines_(std::move(l)) {}
  bool next_line(std::string_view& line) override {
    if (i_ >= lines_.size()) return false;
    line = lines_[i_++];
    return true;
  }
  std::size_t taken() const { return i_; }

 private:
  std::vector<std::string> lines_;
  std::size_t i_ = 0;
};

// A skip passes over the repetitions of an r*c item as one step, with the
// same result as passing over them one by one: the same item comes next,
// over as many lines as it takes, and the same status ends the skip.
// Expected items counted by hand.
TEST(NumRead, SkipOverRepeatCounts) {
  struct Case {
    std::vector<std::string> lines;
    std::size_t skip;
    NumStatus skipped;   // status of the skip
    NumStatus next;      // status of the read after it (when the skip is ok)
    int32_t value;       // what that read gives (-1: the target kept)
    std::size_t taken;   // lines the reader has taken then
  };
  const std::vector<Case> cases = {
      // The repeat covers every item skipped, the next item is its own.
      {{"2147483646*5 7"}, 2147483646u, NumStatus::ok, NumStatus::ok, 7, 1},
      // The skip ends inside the repeat: its last repetition comes next.
      {{"2147483647*5"}, 2147483646u, NumStatus::ok, NumStatus::ok, 5, 1},
      {{"2147483647*5"}, 2147483647u, NumStatus::ok, NumStatus::end, -1, 1},
      // r null values: the next item is null, the target keeps its value.
      {{"2147483647*,9"}, 2147483646u, NumStatus::ok, NumStatus::ok, -1, 1},
      {{"3*1 2*2 9"}, 4u, NumStatus::ok, NumStatus::ok, 2, 1},
      {{"3*1 2*2 9"}, 5u, NumStatus::ok, NumStatus::ok, 9, 1},
      // Over lines: 1 item, 2147483646 repeated, then the next line.
      {{"1 2147483646*4", "", "6 7"}, 2147483648u, NumStatus::ok, NumStatus::ok, 7, 3},
      {{"2147483646*4", "2*3", "8"}, 2147483647u, NumStatus::ok, NumStatus::ok, 3, 2},
      // A slash inside the skip ends the read: the rest keep their values.
      {{"5*1 / 9"}, 7u, NumStatus::ok, NumStatus::ok, -1, 1},
      // Too few items, and a repeat count that is not one.
      {{"2147483646*5"}, 2147483647u, NumStatus::end, NumStatus::ok, -1, 1},
      {{"2*3 0*4 5"}, 4u, NumStatus::bad, NumStatus::ok, -1, 1},
  };
  for (const Case& c : cases) {
    Lines src(c.lines);
    flib::ListReader rd(src);
    const std::string where = c.lines[0] + " skip " + std::to_string(c.skip);
    ASSERT_EQ(rd.skip(c.skip), c.skipped) << where;
    if (c.skipped != NumStatus::ok) continue;
    int32_t x = -1;
    EXPECT_EQ(rd.read(x), c.next) << where;
    EXPECT_EQ(x, c.value) << where;
    EXPECT_EQ(src.taken(), c.taken) << where;
  }
}

TEST(NumRead, SourceGoesOnOverLines) {
  Lines src({"1 2", "", "3,", ",5 6", "7"});
  flib::ListReader rd(src);
  std::array<int32_t, 5> v{-1, -1, -1, -1, -1};
  auto r = rd.read(std::span<int32_t>(v));
  EXPECT_TRUE(r.ok());
  // A line end counts as a blank: the empty line adds nothing, and "3," at
  // the end of one line with ",5" on the next are two commas in a row, so
  // item 4 is null.
  EXPECT_EQ(v, (std::array<int32_t, 5>{1, 2, 3, -1, 5}));
  EXPECT_EQ(src.taken(), 4u) << "the read stops at the line of its last item";

  Lines few({"1", "2"});
  flib::ListReader rd2(few);
  std::array<float, 3> w{};
  EXPECT_EQ(rd2.read(std::span<float>(w)).status, NumStatus::end);
}

}  // namespace
