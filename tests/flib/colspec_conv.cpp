// Column references 'fac*col+add' in the convention of the build under test:
// the earlier one (gorvunex, plimsek) and the later one (dravlin), where "#"
// marks a column number too and "\" counts the leading year column.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "flib/IOlib/colfiles.h"

namespace {

// Each case holds the outputs COLSPEC is expected to write, and ok holds its expected return
// value.
struct Case {
  const char* source;
  std::string spec;
  float fac;
  float add;
  const char* cname;
  bool isname;
  int icol;
  bool ok;
};

// Every output is preset to a value that no case expects, with isname set to the inverse of the
// expected flag, so any output COLSPEC leaves unwritten shows up as a mismatch.
void check(const Case& c) {
  float fac = -1, add = -1;
  std::string cname = "junk";
  bool isname = !c.isname;
  int32_t icol = -7;
  EXPECT_EQ(flib::COLSPEC(c.spec, fac, add, cname, isname, icol), c.ok) << c.source;
  EXPECT_FLOAT_EQ(fac, c.fac) << c.source;
  EXPECT_FLOAT_EQ(add, c.add) << c.source;
  EXPECT_EQ(cname, c.cname) << c.source;
  EXPECT_EQ(isname, c.isname) << c.source;
  EXPECT_EQ(icol, c.icol) << c.source;
}

// In both conventions a name gives column 0, and an empty or blank reference gives column 1. A
// factor or offset that cannot be read keeps its default of 1 or 0, and the call returns false.
TEST(ColSpec, SameInBothConventions) {
  const Case cases[] = {
      {"blank reference: column 1, factor 1, offset 0", "   ", 1, 0, "", false, 1, true},
      {"empty reference", "", 1, 0, "", false, 1, true},
      {"name", "Prec", 1, 0, "Prec", true, 0, true},
      {"factor, name and offset ('2*Temp+5')", "2*Temp+5", 2, 5, "Temp", true, 0, true},
      {"name cut to 32 characters", std::string(40, 'n'), 1, 0, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", true, 0,
       true},
      {"factor that cannot be read keeps 1", "a*Temp", 1, 0, "Temp", true, 0, false},
      {"offset that cannot be read keeps 0", "Temp+", 1, 0, "Temp", true, 0, false},
  };
  for (const auto& c : cases) check(c);
}

TEST(ColSpec, ColumnNumbers) {
#if FLIB_LATE
  // In this convention "\" adds one for the year column ("\3" gives 4, "0.1*\2" gives 3), while
  // "#" takes the number as written. A reference that fails gives column 0. A negative offset must
  // be written "+-5", because "-5" straight after the number makes the number unreadable.
  const Case cases[] = {
      {"worked example: '#3' is column 3", "#3", 1, 0, "", false, 3, true},
      {"worked example: '\\3' counts the year: column 4", "\\3", 1, 0, "", false, 4, true},
      {"worked example: '#x' is neither number nor name", "#x", 1, 0, "", false, 0, false},
      {"worked example: '# 3' gives 3", "# 3", 1, 0, "", false, 3, true},
      {"'0.1*\\2' (factor): column 3", "0.1*\\2", 0.1f, 0, "", false, 3, true},
      {"'\\1+-5' subtracts 5", "\\1+-5", 1, -5, "", false, 2, true},
      {"'\\1-5' is not a column number", "\\1-5", 1, 0, "", false, 0, false},
      {"TAB after the mark counts as a blank", "#\t2", 1, 0, "", false, 2, true},
      {"mark without number", "#", 1, 0, "", false, 0, false},
  };
#else
  // In this convention "\" numbers are taken as written, and "#3" is kept as a column name.
  const Case cases[] = {
      {"'\\3' is column 3", "\\3", 1, 0, "", false, 3, true},
      {"'0.1*\\2': column 2 times 0.1", "0.1*\\2", 0.1f, 0, "", false, 2, true},
      {"'0.1*\\1+5'", "0.1*\\1+5", 0.1f, 5, "", false, 1, true},
      {"'\\1+-5' subtracts 5", "\\1+-5", 1, -5, "", false, 1, true},
      {"'\\1-5' is not a column number", "\\1-5", 1, 0, "", false, 0, false},
      {"'#3' is a name in this convention", "#3", 1, 0, "#3", true, 0, true},
      {"blank after the mark", "\\ 3", 1, 0, "", false, 3, true},
      {"mark without number", "\\", 1, 0, "", false, 0, false},
  };
#endif
  for (const auto& c : cases) check(c);
}

// A constant's first word is written as a number, whatever its value; its
// words read as every value of a file reads.
TEST(ColSpec, ConstantSources) {
  // A spec counts as a constant when its first word is written as a number. A blank spec also
  // counts, and so does a number too large for a float, such as 1e400.
  EXPECT_TRUE(flib::is_constant_spec("12.5"));
  EXPECT_TRUE(flib::is_constant_spec(" -3 +4.\t"));
  EXPECT_TRUE(flib::is_constant_spec("-1.5e3"));
  EXPECT_TRUE(flib::is_constant_spec("1992 1.5D3"));
  EXPECT_TRUE(flib::is_constant_spec("1e400 x"));  // a constant that does not read
  EXPECT_TRUE(flib::is_constant_spec(" \t"));
  // A ";" column part, a file suffix, an exponent with no digits before it, and "nan" all make the
  // spec name a file.
  EXPECT_FALSE(flib::is_constant_spec("data.txt;2"));
  EXPECT_FALSE(flib::is_constant_spec("1992.dat"));
  EXPECT_FALSE(flib::is_constant_spec("e5"));
  EXPECT_FALSE(flib::is_constant_spec("nan 4"));
  EXPECT_FALSE(flib::is_constant_spec("12;\\2"));

  std::array<float, 3> v{-7, -7, -7};
  // The result is the count of words, 4 here, though only the first three are stored. "2.5D1"
  // reads as 25, with "D" as the exponent mark.
  EXPECT_EQ(flib::constant_numbers("1992\t1.5e-3 2.5D1 1.5+2", v), 4);
  EXPECT_EQ(v, (std::array<float, 3>{1992.0f, 1.5e-3f, 25.0f}));
  // On any bad word the result is -1 and nothing is stored, so every word is checked before v is
  // written.
  for (const char* bad : {"1992 nan", "1992 1e400", "1992 0x10", "1992 0,5", "1 2 3 4 /"}) {
    std::array<float, 3> u{-7, -7, -7};
    EXPECT_EQ(flib::constant_numbers(bad, u), -1) << bad;
    EXPECT_EQ(u, (std::array<float, 3>{-7, -7, -7})) << bad << ": nothing written";
  }
  // A blank string holds no words and gives 0.
  EXPECT_EQ(flib::constant_numbers("  ", v), 0);
}

}  // namespace
