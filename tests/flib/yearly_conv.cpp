// The yearly series reader VARIN01 in the convention of the build under test
// (earlier: gorvunex, plimsek; later: dravlin), the shared reader behind it,
// and (later build) the column resolver SCALCOLN.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "OpenCount.h"
#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"
#include "flib/fillist.h"
#include "flib/interp.h"
#include "flib/numtext.h"

namespace {

constexpr float kUntouched = 12345.0f;

struct Reader : ::testing::Test {
  TempFolder tmp{"yearly", TempFolder::kEnter};  // names relative to it
  void TearDown() override {
    // Every file opened by the reader is closed again.
    EXPECT_EQ(flib::GETUNIT(), 101);
    flib::reset_units();
  }
  std::string write(const std::string& name, const std::string& text) { return tmp.write(name, text); }
};

// VARIN01 into a vector of positions n0 .. n0 + size - 1 preset to kUntouched.
struct Result {
  std::vector<float> vec;
  std::string msg;
  float at(int pos, int n0) const { return vec[static_cast<std::size_t>(pos - n0)]; }
};
Result varin01(const std::string& spec, int n0, int iyrb, int iyre, int nstep, float xmiss, std::size_t size) {
  Result r{std::vector<float>(size, kUntouched), {}};
  flib::VARIN01(spec, n0, iyrb, iyre, nstep, xmiss, r.vec, r.msg);
  return r;
}


TEST_F(Reader, ConstantFillsEveryStep) {
  const Result r = varin01("7", 1990, 1990, 1992, 2, -99.0f, 8);
  EXPECT_EQ(r.msg, "");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.vec[static_cast<std::size_t>(i)], 7.0f) << i;
  EXPECT_EQ(r.vec[6], kUntouched);
}

TEST_F(Reader, FirstYearBeforeVectorStart) {
  const Result r = varin01("7", 1991, 1990, 1992, 1, -99.0f, 4);
  EXPECT_EQ(r.msg, "xVARINO1: iyrb < n0!");
  EXPECT_EQ(r.vec, std::vector<float>(4, kUntouched));
}

TEST_F(Reader, MarkerSetsOnlyTheFirstPosition) {
  Result r{std::vector<float>(4, kUntouched), "previous"};
  flib::VARIN01("=;\\1", 1990, 1990, 1993, 1, -99.0f, r.vec, r.msg);
  EXPECT_EQ(r.vec[0], -999999.0f);
  EXPECT_EQ(r.vec[1], kUntouched);
#if FLIB_LATE
  EXPECT_EQ(r.msg, "");  // blanked on entry
#else
  EXPECT_EQ(r.msg, "previous");  // written only on failure
#endif
}

TEST_F(Reader, WrongNumberOfLinesInAYear) {
  const std::string f = write("two.dat", "1990 1\n1990 2\n1991 3\n1992 4\n");
  const Result r = varin01(f + ";\\1", 1990, 1990, 1992, 2, -99.0f, 6);
  EXPECT_EQ(r.msg, "xVARIN01: File " + f + ": Wrong number of data in year" + " 1991" + " (?)");
  EXPECT_EQ(r.vec, std::vector<float>(6, kUntouched));
}

TEST_F(Reader, PeriodBetweenValidYearsOutsideIt) {
  // Valid data only for 1998 (10) and 2005 (24): 2000..2002 lie on the line.
  const std::string f = write("edge.dat", "1998 10\n1999 -99\n2003 -99\n2005 24\n");
  const Result r = varin01(f + ";\\1", 2000, 2000, 2002, 1, -99.0f, 3);
  EXPECT_EQ(r.msg, "");
  EXPECT_FLOAT_EQ(r.vec[0], 14.0f);
  EXPECT_FLOAT_EQ(r.vec[1], 16.0f);
  EXPECT_FLOAT_EQ(r.vec[2], 18.0f);
}

TEST_F(Reader, MonthMissingInEveryYear) {
  // Month 3 never has data: months 1 and 2 are copied, the rest left.
  std::string text;
  for (int y = 1990; y <= 1991; ++y)
    for (int m = 1; m <= 12; ++m) text += std::to_string(y) + " " + (m == 3 ? "-99" : std::to_string(m)) + "\n";
  const std::string f = write("months.dat", text);
  const Result r = varin01(f + ";\\1", 1990, 1990, 1991, 12, -99.0f, 24);
  EXPECT_EQ(r.msg, "xVARIN01: Error in vecintp!");
  EXPECT_EQ(r.vec[0], 1.0f);
  EXPECT_EQ(r.vec[1], 2.0f);
  EXPECT_EQ(r.vec[12], 1.0f);
  EXPECT_EQ(r.vec[13], 2.0f);
  EXPECT_EQ(r.vec[2], kUntouched);
  EXPECT_EQ(r.vec[3], kUntouched);
}

TEST_F(Reader, MissingYearGetsTheMeanOfItsNeighbours) {
  const std::string f = write("gap.dat", "1990 4\n1992 9\n");
  const Result r = varin01(f + ";\\1", 1990, 1990, 1992, 1, -99.0f, 3);
  EXPECT_EQ(r.msg, "");
  EXPECT_FLOAT_EQ(r.vec[1], 6.5f);
}

TEST_F(Reader, ColumnsByNameAndNumber) {
  const std::string f = write("head.dat", "!Year Temp Prec\n1990 8.1 750\n");
  struct Case {
    const char* col;
    float want;
  } cases[] = {{"Temp", 8.1f}, {"Prec", 750.0f}, {"\\2", 750.0f}, {"\\1", 8.1f}, {"", 8.1f},
#if FLIB_LATE
               {"#3", 750.0f}, {"#2", 8.1f},
#endif
               {"0.5*Prec+3", 378.0f}};
  for (const Case& c : cases) {
    const Result r = varin01(f + ";" + c.col, 1990, 1990, 1990, 1, -99.0f, 1);
    EXPECT_EQ(r.msg, "") << c.col;
    EXPECT_FLOAT_EQ(r.vec[0], c.want) << c.col;
  }
}

// The file is read once a call, a column by name and by number alike: the
// header that names the column and the values come from the same bytes.
TEST_F(Reader, EachCallOpensItsFileOnce) {
  const std::string f = write("once.dat", "!Year Temp Prec\n1990 8.1 750\n");
  for (const char* col : {"Temp", "\\2", "0.5*Prec+3"}) {
    Result r;
    const auto n = open_count::opens({f}, [&] { r = varin01(f + ";" + col, 1990, 1990, 1990, 1, -99.0f, 1); });
    EXPECT_EQ(r.msg, "") << col;
    EXPECT_EQ(n.at(f), 1) << col;
  }
}

TEST_F(Reader, HeaderCaseMatters) {
  const std::string f = write("case.dat", "!Year Temp Prec\n1990 8.1 750\n");
  const Result r = varin01(f + ";temp", 1990, 1990, 1990, 1, -99.0f, 1);
#if FLIB_LATE
  EXPECT_EQ(r.msg, "xColumn with name  temp  not found in  " + f);
#else
  EXPECT_EQ(r.msg, "xVARIN01: Column with name  temp  not found in  " + f);
#endif
  EXPECT_EQ(r.vec[0], kUntouched);
}

TEST_F(Reader, HeaderAsFirstLine) {
  const std::string f = write("first.dat", "Year Temp\n1990 3\n1991 5\n");
  const Result r = varin01(f + ";Temp", 1990, 1990, 1991, 1, -99.0f, 2);
#if FLIB_LATE
  // The header must be a comment line here: the first line is data.
  EXPECT_EQ(r.msg, "xVARIN01: File " + f + ": No year in data line 1");
  EXPECT_EQ(r.vec[0], kUntouched);
#else
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.vec[0], 3.0f);
  EXPECT_EQ(r.vec[1], 5.0f);
#endif
}

TEST_F(Reader, FactorAndTermApplyToValidValuesOnly) {
  // Validity rests on the raw value: -99 stays a gap, and 10 scaled to -100
  // (below the marker) stays a value.
  const std::string f = write("fac.dat", "!Year V\n1990 10\n1991 -99\n1992 20\n");
  const Result r = varin01(f + ";-10*V", 1990, 1990, 1992, 1, -99.0f, 3);
  EXPECT_EQ(r.msg, "");
  EXPECT_FLOAT_EQ(r.vec[0], -100.0f);
  EXPECT_FLOAT_EQ(r.vec[1], -150.0f);
  EXPECT_FLOAT_EQ(r.vec[2], -200.0f);
}

TEST_F(Reader, CommentsAndBlankLinesBetweenData) {
  const std::string f = write("mixed.dat", "! top\n1990 1\n\n! in between\n  \t\n1991 2\r\n");
  const Result r = varin01(f + ";\\1", 1990, 1990, 1991, 1, -99.0f, 2);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.vec[0], 1.0f);
  EXPECT_EQ(r.vec[1], 2.0f);
}

TEST_F(Reader, FailuresLeaveTheVectorAlone) {
  const std::string none = tmp.path("none.dat");
  const std::string only = write("only.dat", "! nothing\n! here\n");
  const std::string gaps = write("gaps.dat", "1990 -99\n1991 -120\n");
  const std::string bad_year = write("year.dat", "1990 1\nabc 2\n");
  const std::string short_line = write("short.dat", "1990 1 2\n1991 1\n");
  const std::string bad_value = write("value.dat", "1990 1 x\n");
  const std::string name = write("name.dat", "!Year A\n1990 1\n");
  struct Case {
    std::string spec;
    int nstep, iyrb, iyre;
    std::string want;
  } cases[] = {
#if FLIB_LATE
      {none + ";\\1", 1, 1990, 1991, "xFile  " + none + "  does not exist!"},
      {only + ";\\1", 1, 1990, 1991, "xVARIN01: File " + only + ": No data in column   2"},
      {only + ";A", 1, 1990, 1991, "xFile  " + only + "  holds no data!"},
      {gaps + ";\\1", 1, 1990, 1991, "xVARIN01: File " + gaps + ": No data in column   2"},
      {short_line + ";\\2", 1, 1990, 1991,
       "xVARIN01: File " + short_line + ": No number in column   3 of data line 2"},
      {bad_value + ";\\2", 1, 1990, 1991, "xVARIN01: File " + bad_value + ": No number in column   3 of data line 1"},
      {name + ";\\x", 1, 1990, 1991, "x\\x: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {name + ";B", 1, 1990, 1991, "xColumn with name  B  not found in  " + name},
#else
      {none + ";\\1", 1, 1990, 1991, "xVARIN01: File  " + none + "  does not exist!"},
      {only + ";\\1", 1, 1990, 1991, "xVARIN01: File  " + only + "  holds no data!"},
      {gaps + ";\\1", 1, 1990, 1991, "xVARIN01: File " + gaps + ": No data in column   1"},
      {short_line + ";\\2", 1, 1990, 1991,
       "xVARIN01: File " + short_line + ": No number in column   2 of data line 2"},
      {bad_value + ";\\2", 1, 1990, 1991, "xVARIN01: File " + bad_value + ": No number in column   2 of data line 1"},
      {name + ";B", 1, 1990, 1991, "xVARIN01: Column with name  B  not found in  " + name},
      {name + ";a*A", 1, 1990, 1991, "xVARIN01: Column reference  a*A  for  " + name + "  cannot be read!"},
#endif
      {bad_year + ";\\1", 1, 1990, 1991, "xVARIN01: File " + bad_year + ": No year in data line 2"},
      {"", 1, 1990, 1991, "xVARIN01: Cannot read a number from    !"},
      {"7", 0, 1990, 1991, "xVARIN01: nstep < 1!"},
      {"7", 1, 1991, 1990, "xVARIN01: iyre < iyrb!"},
      {"7", 1, 1990, 1994, "xVARIN01: Period beyond the end of the vector!"},
      {"7", 3, 1990, 1991, "xVARIN01: Period beyond the end of the vector!"},
      {"7", 1, 1990, std::numeric_limits<int32_t>::max(), "xVARIN01: Period beyond the end of the vector!"},
  };
  for (const Case& c : cases) {
    const Result r = varin01(c.spec, 1990, c.iyrb, c.iyre, c.nstep, -99.0f, 4);
    EXPECT_EQ(r.msg, c.want) << c.spec;
    EXPECT_EQ(r.vec, std::vector<float>(4, kUntouched)) << c.spec;
  }
}

// Factor, term and gap filling must give real numbers: a value carried
// beyond the range of a float is refused with its year (the year of the
// file line, or the year of the period whose filling left the range), and
// the vector stays as the caller left it, whatever else the file holds.
TEST_F(Reader, ValuesBeyondTheRealRange) {
  const std::string y = write("y.dat", "1990 1e10\n1992 1\n");

  const std::string t = write("t.dat", "1990 3e38\n1991 1\n");
  // Times -2e36: -3e38 and 1.8e38, each within the float range, but not the
  // step between them.
  const std::string w = write("w.dat", "1990 150\n1992 -90\n");
  const std::string far = write("far.dat", "1980 1e10\n2000 1\n2001 2\n");
  const std::string m = write("m.dat", "1990 1\n1990 2\n1991 3\n1991 1e10\n");
  // Step 1 of 1991 filled between -3e38 and 1.8e38; step 2 has no valid year.
  const std::string g = write("g.dat", "1990 150\n1990 -99\n1992 -90\n1992 -99\n");
  const std::string big = write("big.dat", "1990 3e38\n1992 3e38\n");
  struct Case {
    std::string spec;
    int n0, nstep, iyrb, iyre;
    std::string want;
    std::vector<float> vec;  // empty: untouched
  } cases[] = {
      {y + ";1e30*\\1", 1990, 1, 1990, 1992, "xVARIN01: File " + y + ": Value out of range in year 1990", {}},
      {y + ";-1e30*\\1", 1990, 1, 1990, 1992, "xVARIN01: File " + y + ": Value out of range in year 1990", {}},
      {t + ";\\1+3e38", 1990, 1, 1990, 1991, "xVARIN01: File " + t + ": Value out of range in year 1990", {}},
      {w + ";-2e36*\\1", 1990, 1, 1990, 1992, "xVARIN01: File " + w + ": Value out of range in year 1991", {}},
      {w + ";-2e36*\\1", 1990, 1, 1991, 1991, "xVARIN01: File " + w + ": Value out of range in year 1991", {}},
      {far + ";1e30*\\1", 2000, 1, 2000, 2001, "xVARIN01: File " + far + ": Value out of range in year 1980", {}},
      {m + ";1e30*\\1", 1990, 2, 1990, 1991, "xVARIN01: File " + m + ": Value out of range in year 1991", {}},
      {g + ";-2e36*\\1", 1990, 2, 1990, 1991, "xVARIN01: File " + g + ": Value out of range in year 1991", {}},
      {big + ";\\1", 1990, 1, 1990, 1992, "", {3e38f, 3e38f, 3e38f, kUntouched}},
      {big + ";\\1+-3e38", 1990, 1, 1990, 1992, "", {0.0f, 0.0f, 0.0f, kUntouched}},
  };
  for (const Case& c : cases) {
    const Result r = varin01(c.spec, c.n0, c.iyrb, c.iyre, c.nstep, -99.0f, 4);
    EXPECT_EQ(r.msg, c.want) << c.spec;
    EXPECT_EQ(r.vec, c.vec.empty() ? std::vector<float>(4, kUntouched) : c.vec) << c.spec;
  }
}

// With every unit from 101 to 999 in use (a program with many threads
// reading at once), the readers still read their files: a file is never
// refused, nor called missing, for want of a unit.
TEST_F(Reader, EveryUnitInUseStillReads) {
  const std::string f = write("u.dat", "!Year V\n1990 1\n");
  for (int32_t u = 101; u <= 999; ++u) ASSERT_TRUE(flib::open_read(u, f));
  const Result r = varin01(f + ";V", 1990, 1990, 1990, 1, -99.0f, 1);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.vec[0], 1.0f);
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  const std::string list = write("list.txt", "period 1990 1991\n");
  std::memcpy(par->FILE, list.data(), list.size());
  flib::FIL2LIST(*par);
  EXPECT_EQ(par->N, 1) << "FIL2LIST";
  flib::reset_units();
}

TEST_F(Reader, FarYearsCostNothing) {
  // A typo year far away is only a neighbour: no table over the years
  // between, and the period holds its value beyond the last valid year.
  const std::string f = write("far.dat", "1990 1\n1991 2\n2000000000 100\n-2000000000 -5\n");
  const Result r = varin01(f + ";\\1", 1990, 1990, 1992, 1, -99.0f, 3);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.vec[0], 1.0f);
  EXPECT_EQ(r.vec[1], 2.0f);
  // Linear towards the year 2e9: 2 + 98 / (2e9 - 1991), in float arithmetic.
  const float slope = (100.0f - 2.0f) / static_cast<float>(2000000000 - 1991);
  EXPECT_EQ(r.vec[2], 2.0f + slope * 1.0f);
}

TEST_F(Reader, AgainstNumpyInterp) {
  // Years with gaps around and inside the period 1985..2003; reference:
  // numpy.interp(numpy.arange(1985, 2004), years, values) (numpy 1.24).
  const int years[] = {1983, 1987, 1988, 1992, 1995, 1996, 2001, 2004};
  const char* values[] = {"16.88", "26.4", "22.15", "2.88", "5.51", "25.57", "-4.82", "23.74"};
  const double want[] = {21.640000, 24.020000, 26.400000, 22.150000, 17.332500, 12.515000, 7.697500,
                         2.880000,  3.756667,  4.633333,  5.510000,  25.570000, 19.492000, 13.414000,
                         7.336000,  1.258000,  -4.820000, 4.700000,  14.220000};
  std::string text = "!Year Value\n";
  for (int i = 0; i < 8; ++i) text += std::to_string(years[i]) + "  " + values[i] + "\n";
  const std::string f = write("np.dat", text);
  const Result r = varin01(f + ";Value", 1985, 1985, 2003, 1, -99.0f, 19);
  ASSERT_EQ(r.msg, "");
  for (int i = 0; i < 19; ++i) EXPECT_NEAR(r.vec[static_cast<std::size_t>(i)], want[i], 2e-5) << 1985 + i;
}

#if FLIB_LATE
TEST_F(Reader, RealYearsAreRounded) {
  const std::string f = write("real.dat", "1990.6 5\n1989.5 3\n");
  const Result r = varin01(f + ";#2", 1990, 1990, 1991, 1, -99.0f, 2);
  EXPECT_EQ(r.msg, "");
  EXPECT_EQ(r.vec[0], 3.0f);  // 1989.5 is 1990
  EXPECT_EQ(r.vec[1], 5.0f);  // 1990.6 is 1991
}

TEST_F(Reader, DataAndPeriodDoNotOverlap) {
  std::string text;
  for (int y = 1950; y <= 1960; ++y) text += std::to_string(y) + " 1\n";
  const std::string f = write("old.dat", text);
  const Result r = varin01(f + ";#2", 2000, 2000, 2010, 1, -99.0f, 11);
  EXPECT_EQ(r.msg, "xVARIN01: File " + f + ": Data and simulation period do not overlap!");
  EXPECT_EQ(r.vec, std::vector<float>(11, kUntouched));
}

TEST_F(Reader, ScalcolnResolvesColumns) {
  const std::string f = write("sc.dat", "! comment\n!Year Temp Prec\n1990 1 2\n");
  struct Case {
    std::string spec;
    int icol;
    float fac, add;
    std::string msg;
  } cases[] = {
      {"\\2", 3, 1, 0, ""},
      {"#2", 2, 1, 0, ""},
      {"Prec", 3, 1, 0, ""},
      {"0.5*Prec+3", 3, 0.5f, 3, ""},
      {"Rain", 0, 1, 0, "xColumn with name  Rain  not found in  " + f},
      {"\\a", 0, 1, 0, "x\\a: \"\\\" or \"#\" must be followed by column NUMBER!"},
      {"", 1, 1, 0, ""},
  };
  for (const Case& c : cases) {
    int32_t icol = -1;
    float fac = -1, add = -1;
    std::string msg = "junk";
    flib::SCALCOLN(f, c.spec, icol, fac, add, msg);
    EXPECT_EQ(icol, c.icol) << c.spec;
    EXPECT_EQ(fac, c.fac) << c.spec;
    EXPECT_EQ(add, c.add) << c.spec;
    EXPECT_EQ(msg, c.msg) << c.spec;
  }
  // The text from the colon to the exclamation mark is 47 characters.
  const std::string m = "x\\a: \"\\\" or \"#\" must be followed by column NUMBER!";
  EXPECT_EQ(m.size() - m.find(':'), 47u);
  // A column number needs no file access: the file may be missing.
  int32_t icol = 0;
  float fac = 0, add = 0;
  std::string msg;
  flib::SCALCOLN(tmp.path("missing.dat"), "#2", icol, fac, add, msg);
  EXPECT_EQ(msg, "xFile  " + tmp.path("missing.dat") + "  does not exist!");
}
#endif

// The reader as first described: a table over every year with valid data,
// filled per step by VECINTP. Holes are -inf (validity on the raw value).
std::string full_table(const std::vector<std::array<float, 3>>& lines, int iyrb, int iyre, int nstep, float xmiss,
                       std::vector<float>& vec) {
  constexpr float hole = -std::numeric_limits<float>::infinity();
  int lo = iyrb, hi = iyre;
  bool found = false;
  for (const auto& l : lines)
    if (l[1] > xmiss) {
      lo = std::min(lo, static_cast<int>(l[0]));
      hi = std::max(hi, static_cast<int>(l[0]));
      found = true;
    }
  if (!found) return "none";
  const int ny = hi - lo + 1;
  std::vector<std::vector<float>> ar2(static_cast<std::size_t>(nstep), std::vector<float>(ny, hole));
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k][1] > xmiss)
      ar2[k % static_cast<std::size_t>(nstep)][static_cast<std::size_t>(static_cast<int>(lines[k][0]) - lo)] =
          lines[k][1] * lines[k][2];
  for (int s = 0; s < nstep; ++s) {
    if (flib::VECINTP(lo, lo, hi, hole, ar2[static_cast<std::size_t>(s)]) != flib::VECINTP_OK) return "vecintp";
    for (int y = iyrb; y <= iyre; ++y)
      vec[static_cast<std::size_t>((y - iyrb) * nstep + s)] = ar2[static_cast<std::size_t>(s)][static_cast<std::size_t>(y - lo)];
  }
  return "";
}

TEST_F(Reader, SameAsFullTableOnRandomFiles) {
  std::mt19937 gen(20261213);
  std::uniform_int_distribution<int> year(1970, 2030), nst(1, 3), nlines(1, 12), pick(0, 4);
  std::uniform_real_distribution<float> val(-50.0f, 50.0f);
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    const int nstep = nst(gen);
    const int nblocks = nlines(gen);
    std::vector<std::array<float, 3>> lines;
    std::string text = "!Year V\n";
    for (int b = 0; b < nblocks; ++b) {
      const int y = year(gen);
      for (int s = 0; s < nstep; ++s) {
        // Values with two decimals, so the text reads back exactly as the float.
        const float v = pick(gen) == 0 ? -99.0f : std::round(val(gen) * 100.0f) / 100.0f;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %.2f\n", y, static_cast<double>(v));
        text += buf;
        float back = 0;
        std::sscanf(buf, "%*d %f", &back);
        lines.push_back({static_cast<float>(y), back, 0.5f});
      }
    }
    const std::string f = write("r.dat", text);
    const int iyrb = 1990 + pick(gen), iyre = iyrb + pick(gen) * 3;
    const std::size_t n = static_cast<std::size_t>((iyre - iyrb + 1) * nstep);
    std::vector<float> want(n, kUntouched);
    const std::string ref = full_table(lines, iyrb, iyre, nstep, -99.0f, want);
    const Result r = varin01(f + ";0.5*V", iyrb, iyrb, iyre, nstep, -99.0f, n);
    if (ref == "none") {
      EXPECT_NE(r.msg.find("No data in column"), std::string::npos) << text;
      continue;
    }
#if FLIB_LATE
    if (!r.msg.empty() && r.msg.find("do not overlap") != std::string::npos) continue;
#endif
    if (ref == "vecintp") {
      EXPECT_EQ(r.msg, "xVARIN01: Error in vecintp!") << text;
      continue;
    }
    ASSERT_EQ(r.msg, "") << text;
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(r.vec[i], want[i]) << text << " at " << i;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
