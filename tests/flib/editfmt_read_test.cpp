// Reading records with a format: fields, implied decimals, exponents,
// groups and reversion, and every value the writer writes read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "flib/editfmt.h"

namespace {

// Lines of a text as a source for the record reader.
class TextLines final : public flib::LineSource {
 public:
  // Hands out the lines in order and counts them in i_, so a test can tell how many records a read
  // took; after the last line, next_line returns false and leaves its argument as it was.
  explicit TextLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool next_line(std::string_view& line) override {
    if (i_ == lines_.size()) return false;
    line = lines_[i_++];
    return true;
  }
  // The number of lines handed out so far.
  std::size_t taken() const { return i_; }

 private:
  std::vector<std::string> lines_;
  std::size_t i_ = 0;
};

flib::EditDesc desc(char kind, int w, int d = -1) { return {kind, w, d}; }

// A field without a point gets D implied decimals ("1234" under F7.2 is 12.34), a point in the
// field overrides D, and the exponent may be E, D, lower case or a bare sign.
TEST(ReadField, Reals) {
  struct Case {
    const char* field;
    flib::EditDesc d;
    double want;
  } cases[] = {
      {"   12.5", desc('F', 7, 2), 12.5},
      {"   1234", desc('F', 7, 2), 12.34},      // two implied decimals
      {"  -1234", desc('F', 7, 2), -12.34},
      {"5", desc('F', 7, 3), 0.005},           // fewer digits than decimals
      {"1 2 3", desc('F', 5, 0), 123.0},        // blanks ignored
      {"     ", desc('F', 5, 1), 0.0},          // blank field reads 0
      {"", desc('F', 5, 1), 0.0},
      {"0.15E+03", desc('E', 8, 2), 150.0},
      {"0.15D+03", desc('D', 8, 2), 150.0},
      {"0.15d3", desc('E', 8, 2), 150.0},
      {"0.15+03", desc('E', 8, 2), 150.0},      // bare sign exponent
      {"0.15-1", desc('E', 8, 2), 0.015},
      {"15E1", desc('E', 8, 1), 15.0},          // 1.5 with one implied decimal, times 10
      {"  -.5", desc('G', 5, 2), -0.5},
      {"3.", desc('F', 5, 2), 3.0},
      {"+7", desc('F', 5, 0), 7.0},
      {"12", desc('I', 5), 12.0},
  };
  for (const Case& c : cases) {
    // x starts at -1 so that a read which succeeds without storing shows up as a wrong value.
    double x = -1;
    EXPECT_TRUE(flib::read_field(c.field, c.d, x)) << c.field;
    EXPECT_DOUBLE_EQ(x, c.want) << c.field;
  }
}

// Each refused field must leave its target at 42, as the check after the read shows.
TEST(ReadField, Refusals) {
  const char* bad[] = {"1.2.3", "abc", "1e", "E5", "1,5", "--1", "1+", "nan", "inf"};
  for (const char* f : bad) {
    double x = 42;
    EXPECT_FALSE(flib::read_field(f, desc('F', 8, 2), x)) << f;
    EXPECT_EQ(x, 42) << f;
  }
  // An integer field refuses a point and a value beyond 32 bits, drops blanks anywhere (" - 1 2"
  // is -12) and reads a blank field as 0.
  int32_t i = 42;
  EXPECT_FALSE(flib::read_field("1.5", desc('I', 4), i));
  EXPECT_FALSE(flib::read_field("99999999999", desc('I', 11), i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(flib::read_field(" - 1 2", desc('I', 6), i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(flib::read_field("   ", desc('I', 3), i));
  EXPECT_EQ(i, 0);
  double x = 1;
  EXPECT_FALSE(flib::read_field("1", desc('L', 1), x));  // a number under L
}

TEST(ReadField, Logicals) {
  struct Case {
    const char* field;
    bool ok, want;
  } cases[] = {{"T", true, true}, {"F", true, false}, {" t", true, true}, {".TRUE.", true, true},
               {".f", true, false}, {" ", true, false}, {"x", false, false}, {"1", false, false}};
  for (const Case& c : cases) {
    // b starts at the opposite of the wanted value, so an accepted field that stored nothing
    // fails.
    bool b = !c.want;
    EXPECT_EQ(flib::read_field(c.field, desc('L', 6), b), c.ok) << c.field;
    if (c.ok) {
      EXPECT_EQ(b, c.want) << c.field;
    }
  }
}

// i4 reads 12, 2x skips "xx", 2(f5.1) reads 1.5 and 2.25, the slash moves to the next record for
// 3f3.0 (1, 2, 3); with values still wanted, reversion goes back to 2(f5.1) on a new record each
// time: 4 and 5, then 6. Nine values take four records.
TEST(RecordReader, RecordsGroupsAndReversion) {
  const auto fmt = flib::EditFormat::parse_input("(i4, 2x, 2(f5.1), /, 3f3.0)");
  ASSERT_TRUE(fmt);
  // Reversion goes back to the group 2(f5.1) on a new record.
  TextLines lines({"  12xx  1.5 2.25", "  1  2  3", "  4.0  5.0", "  6.0  7.0 junk", "next"});
  std::vector<double> v(9, -1);
  const flib::NumResult r = flib::read_record(*fmt, lines, std::span<double>(v));
  EXPECT_EQ(r.status, flib::NumStatus::ok);
  EXPECT_EQ(v, (std::vector<double>{12, 1.5, 2.25, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(lines.taken(), 4u);  // the rest of the last record is not read
}

// The record ends after two fields; the missing ones read as blanks, so 0, and "     250" under
// F8.2 is 2.50 by its implied decimals.
TEST(RecordReader, ShortRecordsArePaddedWithBlanks) {
  const auto fmt = flib::EditFormat::parse_input("(10f8.2)");
  ASSERT_TRUE(fmt);
  TextLines lines({"    1.25     250"});
  std::vector<float> v(4, -1);
  EXPECT_TRUE(flib::read_record(*fmt, lines, std::span<float>(v)).ok());
  EXPECT_EQ(v, (std::vector<float>{1.25f, 2.5f, 0, 0}));
}

// Three values with a two-field format need a second record; when the source has none the status
// is end, with the two values read counted.
TEST(RecordReader, EndAndBadFields) {
  const auto fmt = flib::EditFormat::parse_input("(2i3)");
  ASSERT_TRUE(fmt);
  TextLines one({"  1  2"});
  std::vector<int32_t> v(3, -1);
  const flib::NumResult r = flib::read_record(*fmt, one, std::span<int32_t>(v));
  EXPECT_EQ(r.status, flib::NumStatus::end);
  EXPECT_EQ(r.count, 2u);
  // The second field " x2" is refused: the first value is already stored, the second target keeps
  // its -1.
  TextLines bad({"  1 x2"});
  std::vector<int32_t> w(2, -1);
  const flib::NumResult rb = flib::read_record(*fmt, bad, std::span<int32_t>(w));
  EXPECT_EQ(rb.status, flib::NumStatus::bad);
  EXPECT_EQ(w, (std::vector<int32_t>{1, -1}));
  // A format with no value descriptor reads nothing, and the status is bad.
  const auto none = flib::EditFormat::parse_input("(3x)");
  ASSERT_TRUE(none);
  TextLines any({"abc"});
  EXPECT_EQ(flib::read_record(*none, any, std::span<int32_t>(w)).status, flib::NumStatus::bad);
}

TEST(RecordReader, FormatsAsWritten) {
  // Letters of either case, blanks inside the parentheses ignored.
  struct Case {
    const char* fmt;
    const char* record;
    double want;
  } cases[] = {{"(i8)", "    1990", 1990}, {"(f 5.1)", "  125", 12.5}, {"(G12.4)", "  0.1250E+02", 12.5},
               {"(F8.2)", "-1234567", -12345.67}};
  for (const Case& c : cases) {
    const auto fmt = flib::EditFormat::parse_input(c.fmt);
    ASSERT_TRUE(fmt) << c.fmt;
    TextLines lines({c.record});
    double x = 0;
    EXPECT_TRUE(flib::read_record(*fmt, lines, std::span<double>(&x, 1)).ok()) << c.fmt;
    EXPECT_DOUBLE_EQ(x, c.want) << c.fmt;
  }
}

// D is a descriptor of input formats only: parse refuses it, and write_number gives an empty text
// for a format it cannot parse.
TEST(RecordReader, InputDescriptorOnlyInInputFormats) {
  EXPECT_TRUE(flib::EditFormat::parse_input("(d12.4)"));
  EXPECT_FALSE(flib::EditFormat::parse("(d12.4)"));  // the writer does not know it
  EXPECT_EQ(flib::write_number("(d12.4)", 1.0), "");
}

// The text of a written field as an independent parser reads it: strtod,
// with the exponent letter put back where the writer leaves it out.
double strtod_of(std::string text) {
  // The writer drops the E before a signed exponent ("0.1000-119"); a sign that is neither the
  // first character nor after E or a blank is such an exponent sign, and E is put back so strtod
  // reads "0.1000E-119".
  const std::size_t p = text.find_last_of("+-");
  if (p != std::string::npos && p > 0 && text[p - 1] != 'E' && text[p - 1] != ' ') text.insert(p, "E");
  return std::strtod(text.c_str(), nullptr);
}

TEST(RecordReader, ReadsBackWhatTheWriterWrites) {
  std::mt19937_64 gen(99);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> expo(-12, 12), width(6, 16), digits(0, 6);
  const char kinds[] = {'F', 'E', 'G', 'I'};
  int checked = 0;
  for (int k = 0; k < 20000; ++k) {
    const double v = mant(gen) * std::pow(10.0, expo(gen));
    const char kind = kinds[k % 4];
    const int w = width(gen);
    int d = digits(gen);
    if (kind == 'E' || kind == 'G') d = std::max(d, 1);
    const flib::EditDesc ed{kind, w, kind == 'I' ? 1 : d};
    std::string field(static_cast<std::size_t>(w), ' ');
    flib::put_value(field.data(), ed, v);
    if (field.find('*') != std::string::npos) continue;  // did not fit
    double back = 0;
    ASSERT_TRUE(flib::read_field(field, ed, back)) << kind << w << "." << d << " '" << field << "'";
    EXPECT_EQ(back, strtod_of(field)) << kind << w << "." << d << " '" << field << "'";
    ++checked;
  }
  EXPECT_GT(checked, 10000);
}

}  // namespace
