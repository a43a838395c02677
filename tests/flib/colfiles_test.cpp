// The series reader VARIN00 on small column files written by the test.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/units.h"

namespace {

class Varin00 : public ::testing::Test {
 protected:
  void SetUp() override { flib::reset_units(); }
  void TearDown() override { flib::reset_units(); }
  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }
  // Reads positions nbeg..nend of a vector over positions 1..size; the
  // vector starts out as 100, 200, ... so that untouched positions show.
  std::vector<float> run(const std::string& spec, int nbeg, int nend, float xmiss, std::string& msg,
                         std::size_t size = 6, int n0 = 1) {
    std::vector<float> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = 100.0f * static_cast<float>(i + 1);
    msg.clear();
    flib::VARIN00(spec, n0, nbeg, nend, xmiss, v, msg);
    return v;
  }
  TempFolder folder_{"varin00", TempFolder::kEnter};  // names relative to it
};

using V = std::vector<float>;

TEST_F(Varin00, ColumnsByNumberAndByName) {
  const std::string comment = write("c.txt", "!Day Temp Prec\n12.5 3.0\n13.1 0.0\n");
  const std::string first = write("f.txt", "Day Temp Prec\n12.5 3.0\n13.1 0.0\n");
  const std::string blank = write("b.txt", "! Temp Prec\n12.5 3.0\n13.1 0.0\n");
  struct Case {
    const char* source;
    std::string spec;
    V want;
  };
  const Case cases[] = {
      {"worked example: name Prec is column 2", comment + ";Prec", {3.0f, 0.0f}},
      {"worked example: \\2", comment + ";\\2", {3.0f, 0.0f}},
      {"worked example: Temp", comment + ";Temp", {12.5f, 13.1f}},
      {"worked example: \\1", comment + ";\\1", {12.5f, 13.1f}},
      {"worked example: Day names column 0, read as column 1", comment + ";Day", {12.5f, 13.1f}},
      {"no column part: column 1", comment, {12.5f, 13.1f}},
      {"blank column part: column 1", comment + ";  ", {12.5f, 13.1f}},
      {"worked example: header as first line, Prec", first + ";Prec", {3.0f, 0.0f}},
      {"worked example: header as first line, Temp", first + ";Temp", {12.5f, 13.1f}},
      {"worked example: '! Temp Prec' makes Temp column 0", blank + ";Temp", {12.5f, 13.1f}},
      {"worked example: '! Temp Prec' makes Prec column 1", blank + ";Prec", {12.5f, 13.1f}},
      {"factor and offset: 0.1*3.0+5, 0.1*0.0+5", comment + ";0.1*Prec+5", {5.3f, 5.0f}},
  };
  for (const auto& c : cases) {
    std::string msg;
    const V v = run(c.spec, 2, 3, -99.0f, msg);
    EXPECT_EQ(msg, "") << c.source;
    EXPECT_FLOAT_EQ(v[1], c.want[0]) << c.source;
    EXPECT_FLOAT_EQ(v[2], c.want[1]) << c.source;
    EXPECT_EQ(v[0], 100.0f) << c.source;  // outside nbeg..nend untouched
    EXPECT_EQ(v[3], 400.0f) << c.source;
  }
}

TEST_F(Varin00, ConstantsFillThePeriod) {
  std::string msg;
  // worked example: a constant fills even when it is not above xmiss
  EXPECT_EQ(run("12.5", 2, 4, 20.0f, msg), (V{100, 12.5f, 12.5f, 12.5f, 500, 600}));
  EXPECT_EQ(msg, "");
  EXPECT_EQ(run(" -3 ", 1, 1, -99.0f, msg), (V{-3, 200, 300, 400, 500, 600}));
  // "-1.5e3" is a number as a file's values read it (the worked example of
  // a file name once); a first word not written as a number names a file
  EXPECT_EQ(run("-1.5e3", 1, 3, -99.0f, msg), (V{-1500, -1500, -1500, 400, 500, 600}));
  EXPECT_EQ(msg, "");
  run("1.5e3.dat", 1, 3, -99.0f, msg);
  EXPECT_EQ(msg, "xVARIN00: File  1.5e3.dat  does not exist!");
}

TEST_F(Varin00, GapsAreFilledFromTheirNeighbours) {
  struct Case {
    const char* source;
    std::string data;
    float xmiss;
    V want;
  };
  const Case cases[] = {
      {"worked example: 1, -99, 3", "1\n-99\n3\n", -99.0f, {1, 2, 3}},
      {"worked example: -99, 2, -99", "-99\n2\n-99\n", -99.0f, {2, 2, 2}},
      {"comment and blank line inside the data use no position", "1\n! note\n\n \t\n-99\n3\n", -99.0f,
       {1, 2, 3}},
      {"file shorter than the period: last value held", "4\n", -99.0f, {4, 4, 4}},
      {"values below xmiss count as gaps too", "1\n-500\n5\n", -99.0f, {1, 3, 5}},
      // Mended: the preset of a gap used to be 2 * xmiss, a valid value for
      // xmiss >= 0 (here 2), so gaps stayed 2 instead of being filled.
      {"positive xmiss: 5, 1 (missing), 7", "5\n1\n7\n", 1.0f, {5, 6, 7}},
      {"positive xmiss: trailing positions filled", "5\n", 1.0f, {5, 5, 5}},
      {"xmiss 0", "0\n4\n", 0.0f, {4, 4, 4}},
  };
  for (const auto& c : cases) {
    std::string msg;
    const V v = run(write("g.txt", c.data), 1, 3, c.xmiss, msg, 3);
    EXPECT_EQ(msg, "") << c.source;
    EXPECT_EQ(v, c.want) << c.source;
  }
}

TEST_F(Varin00, ValidityIsDecidedOnTheRawValue) {
  // -1 * (10, gap, 30) = (-10, gap, -30): both below xmiss after the factor,
  // and still valid values, so the gap is filled between them.
  std::string msg;
  const V v = run(write("n.txt", "10\n-99\n30\n") + ";-1*\\1", 1, 3, -5.0f, msg, 3);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(v, (V{-10, -20, -30}));
  // worked example: '0.1*\1+5' turns 20 into 7
  const V w = run(write("t.txt", "20\n") + ";0.1*\\1+5", 1, 1, -99.0f, msg, 1);
  EXPECT_FLOAT_EQ(w[0], 7.0f);
}

TEST_F(Varin00, StopsAtNend) {
  // Mended: the lines after NEND used to be stored past it.
  std::string msg;
  const V v = run(write("long.txt", "1\n2\n3\n4\n5\n6\n"), 2, 3, -99.0f, msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(v, (V{100, 1, 2, 400, 500, 600}));
  // n0 other than 1: positions are years.
  std::vector<float> y(4, 0.0f);
  flib::VARIN00(write("y.txt", "1990 5\n"), 1990, 1991, 1993, -99.0f, y, msg);
  EXPECT_EQ(y, (V{0, 1990, 1990, 1990}));
}

TEST_F(Varin00, PeriodEndingAtTheLargestPosition) {
  // Positions 2147483646..2147483647: counting past the last one must not
  // wrap around to the start of the integer range.
  constexpr int32_t top = 2147483647;
  std::string msg;
  std::vector<float> c(2, 0.0f);
  flib::VARIN00("5", top - 1, top - 1, top, -99.0f, c, msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(c, (V{5, 5}));
  std::vector<float> f(2, 0.0f);
  flib::VARIN00(write("top.txt", "1\n-99\n7\n"), top - 1, top - 1, top, -99.0f, f, msg);
  EXPECT_EQ(msg, "");
  EXPECT_EQ(f, (V{1, 1}));  // the gap at the last position takes the value before it
}

TEST_F(Varin00, NendBeyondTheVectorIsReported) {
  std::string msg;
  const V v = run(write("long.txt", "1\n2\n3\n4\n5\n6\n"), 2, 9, -99.0f, msg, 4);
  EXPECT_EQ(v, (V{100, 1, 2, 3}));
  EXPECT_EQ(msg.substr(0, 10), "xVARIN00: ");
  const V c = run("7", 3, 9, -99.0f, msg, 4);
  EXPECT_EQ(c, (V{100, 200, 7, 7}));
  EXPECT_EQ(msg.substr(0, 10), "xVARIN00: ");
}

TEST_F(Varin00, Failures) {
  const std::string data = write("d.txt", "!Day Temp\n1 2\n");
  const std::string empty = write("e.txt", "");
  const std::string comments = write("k.txt", "! a\n! b\n");
  const std::string gaps = write("m.txt", "!x v\n-99 7\n-99 8\n");
  const std::string shortline = write("s.txt", "1 2\n3\n");
  struct Case {
    const char* source;
    std::string spec;
    int nbeg;
    const char* msg;  // exact text, or its start when it ends in "*"
    V want;
  };
  const V untouched{100, 200, 300};
  const Case cases[] = {
      {"nbeg < n0 (letter O in the name)", "1", 0, "xVARINO0: nbeg < n0!", untouched},
      {"missing file", folder_.path("none.txt") + ";\\2", 1,
       nullptr, untouched},
      {"empty file", empty, 1, nullptr, untouched},
      {"comment lines only", comments, 1, nullptr, untouched},
      {"column name not in the header", data + ";Wind", 1, nullptr, untouched},
      {"worked example: -99 is not greater than -99: no data, gaps at 2*xmiss", gaps, 1, nullptr,
       {-198, -198, -198}},
      {"data line shorter than the column", shortline + ";\\2", 1, "xVARIN00: File *", {2, -198, -198}},
      {"header line read as data when the column is a number", write("h.txt", "Day Temp\n1 2\n") + ";\\2",
       1, "xVARIN00: File *", {-198, -198, -198}},
      {"column number that cannot be read", data + ";\\1-5", 1, "xVARIN00: Column reference  \\1-5*",
       untouched},
      {"constant that cannot be read", "+-", 1, "xVARIN00: *", untouched},
  };
  const std::string expect[] = {
      "",
      "xVARIN00: File  " + folder_.path("none.txt") + "  does not exist!",
      "xVARIN00: File  " + empty + "  holds no data!",
      "xVARIN00: File  " + comments + "  holds no data!",
      "xVARIN00: Column with name  Wind  not found in  " + data,
      "xVARIN00: File " + gaps + ": No data in column   1",
  };
  int i = 0;
  for (const auto& c : cases) {
    std::string msg;
    const V v = run(c.spec, c.nbeg, 3, -99.0f, msg, 3);
    std::string want = c.msg ? c.msg : expect[i];
    if (!want.empty() && want.back() == '*') {
      want.pop_back();
      EXPECT_EQ(msg.substr(0, want.size()), want) << c.source;
    } else {
      EXPECT_EQ(msg, want) << c.source;
    }
    EXPECT_EQ(v, c.want) << c.source;
    EXPECT_EQ(flib::GETUNIT(), 101) << c.source << ": file left open";
    ++i;
  }
}

// A value that factor, offset or gap filling carry beyond the range of a
// float is refused: the data line or the filled position is named, and the
// vector is left as read (values so far, gaps at 2 * xmiss), as after the
// other reading failures.
TEST_F(Varin00, ValuesBeyondTheRealRange) {
  const std::string big = write("b.txt", "1e10\n-99\n1\n");
  const std::string two = write("n.txt", "1\n1e10\n");
  // Times -2e36: -3e38 and 1.8e38, each within the float range.
  const std::string wide = write("w.txt", "150\n-99\n-90\n");
  const std::string edge = write("e.txt", "3e38\n-99\n3e38\n");
  struct Case {
    std::string spec;
    std::string msg;
    V want;
  };
  const Case cases[] = {
      {big + ";1e30*\\1", "xVARIN00: File " + big + ": Value out of range in data line 1", {-198, -198, -198}},
      {two + ";-1e30*\\1", "xVARIN00: File " + two + ": Value out of range in data line 2", {-1e30f, -198, -198}},
      {edge + ";\\1+3e38", "xVARIN00: File " + edge + ": Value out of range in data line 1", {-198, -198, -198}},
      // Position 2 lies between the ends, but the step of 4.8e38 does not fit.
      {wide + ";-2e36*\\1", "xVARIN00: File " + wide + ": Value out of range in position 2",
       {-2e36f * 150.0f, -198, -2e36f * -90.0f}},
      {edge + ";\\1", "", {3e38f, 3e38f, 3e38f}},
  };
  for (const Case& c : cases) {
    std::string msg;
    const V v = run(c.spec, 1, 3, -99.0f, msg, 3);
    EXPECT_EQ(msg, c.msg) << c.spec;
    EXPECT_EQ(v, c.want) << c.spec;
    EXPECT_EQ(flib::GETUNIT(), 101) << c.spec << ": file left open";
  }
}

TEST_F(Varin00, NoDataKeepsAGapPresetForPositiveXmiss) {
  std::string msg;
  const V v = run(write("p.txt", "1\n0.5\n"), 1, 2, 1.0f, msg, 2);
  EXPECT_EQ(msg, "xVARIN00: File " + folder_.path("p.txt") + ": No data in column   1");
  EXPECT_EQ(v, (V{1, 1}));  // not above xmiss
}

}  // namespace
