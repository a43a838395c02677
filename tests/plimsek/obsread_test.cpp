// Observation reading for model drivers on the C++ core: constant
// observations, observation files with kind letters and columns, the
// carry-over of the module record and the room of 1000 rows.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "plimsek/obsread.h"

namespace {

constexpr int32_t kUnset = -7;
constexpr float kUnsetF = -7.5f;

struct Outs {
  int32_t n = kUnset;
  std::array<int32_t, 1000> iyr;
  std::array<float, 1000> yy;
  std::array<float, 1000> sig;
  int32_t kind = kUnset, wide = kUnset, dashed = kUnset;
  std::string msg;
  Outs() {
    iyr.fill(kUnset);
    yy.fill(kUnsetF);
    sig.fill(kUnsetF);
  }
  void read(const std::string& spec) { msg = plimsek::FREADOBS(spec, {&n, iyr, yy, sig, &kind, &wide, &dashed}); }
  bool untouched() const {
    return n == kUnset && kind == kUnset && wide == kUnset && dashed == kUnset && iyr[0] == kUnset &&
           yy[0] == kUnsetF && sig[0] == kUnsetF;
  }
};

TEST(FreadObs, ConstantObservations) {
  Outs o;
  // Before any constant the record's floats are 0: a single number gives the
  // value 0.
  o.read("1850");
  EXPECT_EQ(o.msg, "");
  EXPECT_EQ(o.n, 1);
  EXPECT_EQ(o.iyr[0], 1850);
  EXPECT_EQ(o.yy[0], 0.0f);

  struct Step {
    std::string spec;
    int32_t iyr;
    float yy, sig;
    const char* why;
  };
  const Step steps[] = {
      {"1990 4.5 0.3", 1990, 4.5f, 0.3f, "three numbers"},
      {"1991 5.5", 1991, 5.5f, 0.0f, "two numbers: second value 0"},
      {"1992 6.5 0.7 8 9", 1992, 6.5f, 0.7f, "more than three numbers: the first three"},
      {"1993", 1993, 6.5f, 0.0f, "one number: the value from the earlier constant, second value 0"},
      {"1995\t7.5\t0.2", 1995, 7.5f, 0.2f, "TABs separate numbers as blanks do"},
      {std::string("1996\0 8.5", 9), 1996, 8.5f, 0.0f, "a NUL is a blank too"},
      {"  -0.5   2", 0, 2.0f, 0.0f, "a time between -1 and 0 gives 0"},
      {"1994.9 -999", 1994, -999.0f, 0.0f, "fraction dropped; a constant is not tested for missing"},
  };
  for (const Step& s : steps) {
    Outs p;
    p.read(s.spec);
    EXPECT_EQ(p.msg, "") << s.why;
    EXPECT_EQ(p.n, 1) << s.why;
    EXPECT_EQ(p.iyr[0], s.iyr) << s.why;
    EXPECT_EQ(p.yy[0], s.yy) << s.why;
    EXPECT_EQ(p.sig[0], s.sig) << s.why;
    EXPECT_EQ(p.kind, 'x') << s.why;
    EXPECT_EQ(p.wide, 0) << s.why;
    EXPECT_EQ(p.dashed, 0) << s.why;
    EXPECT_EQ(p.iyr[1], kUnset) << s.why;
  }
  // A file part starting with "1obsonly" returns the record's observation.
  Outs q;
  q.read("1obsonly/w;\\3");
  EXPECT_EQ(q.msg, "");
  EXPECT_EQ(q.n, 1);
  EXPECT_EQ(q.iyr[0], 1994);
  EXPECT_EQ(q.yy[0], -999.0f);
  EXPECT_EQ(q.kind, 'w');
  EXPECT_EQ(q.wide, 1);
}

TEST(FreadObs, BlankAndUnreadableConstants) {
  Outs blank;
  blank.read("   ");
  EXPECT_EQ(blank.msg, "");
  EXPECT_EQ(blank.n, 0);
  EXPECT_EQ(blank.iyr[0], kUnset);

  for (const char* spec : {"1.2.3 4", "+", "1990 -", "1990 4.5.6"}) {
    Outs o;
    o.read(spec);
    ASSERT_FALSE(o.msg.empty()) << spec;
    EXPECT_EQ(o.msg[0], 'x') << spec;
    EXPECT_TRUE(o.untouched()) << spec;
  }
  // A time beyond the 32-bit range.
  Outs big;
  big.read("99999999999 1");
  ASSERT_FALSE(big.msg.empty());
  EXPECT_EQ(big.msg[0], 'x');
  EXPECT_TRUE(big.untouched());
}

TEST(FreadObs, FileSourceTexts) {
  TempFolder tmp("freadobs", TempFolder::kEnter);  // names relative to it
  const std::string f = tmp.write("obs.dat",
                                  "! time value c2 c3 c4\n"
                                  "1990 1.5 10 20 30\n"
                                  "\n"
                                  "1599 9 9 9 9\n"         // before the window
                                  "1991.75,2.5,11,21,31\n"  // fraction dropped
                                  "1992 -999 12 22 32\n"   // missing value
                                  "2500 3.5 13 23 33\n"    // last time kept
                                  "2501 9 9 9 9\n");      // after the window
  struct Case {
    std::string spec;
    int32_t n;
    std::vector<int32_t> iyr;
    std::vector<float> yy, sig;
    int32_t kind, wide, dashed;
  };
  const Case cases[] = {
      {f, 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'x', 0, 0},
      {f + ";\\1", 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'x', 0, 0},
      {f + "/w;\\1", 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'w', 1, 0},
      {f + "/d", 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'd', 0, 1},
      {f + "/b  ;\\1", 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'b', 1, 1},
      {f + "/q;\\1", 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'q', 0, 0},
      {f + ";\\3 \\4", 4, {1990, 1991, 1992, 2500}, {20.0f, 21.0f, 22.0f, 23.0f}, {30.0f, 31.0f, 32.0f, 33.0f},
       'x', 0, 0},
      {f + ";Temp", 3, {1990, 1991, 2500}, {1.5f, 2.5f, 3.5f}, {0, 0, 0}, 'x', 0, 0},
  };
  for (const Case& c : cases) {
    Outs o;
    o.read(c.spec);
    EXPECT_EQ(o.msg, "") << c.spec;
    ASSERT_EQ(o.n, c.n) << c.spec;
    for (std::size_t i = 0; i < c.iyr.size(); ++i) {
      EXPECT_EQ(o.iyr[i], c.iyr[i]) << c.spec << " row " << i;
      EXPECT_EQ(o.yy[i], c.yy[i]) << c.spec << " row " << i;
      EXPECT_EQ(o.sig[i], c.sig[i]) << c.spec << " row " << i;
    }
    EXPECT_EQ(o.iyr[static_cast<std::size_t>(c.n)], kUnset) << c.spec;
    EXPECT_EQ(o.kind, c.kind) << c.spec;
    EXPECT_EQ(o.wide, c.wide) << c.spec;
    EXPECT_EQ(o.dashed, c.dashed) << c.spec;
    EXPECT_EQ(plimsek::obs_record().OK, 1);
  }
}

TEST(FreadObs, FileFailuresWriteOnlyTheMessage) {
  TempFolder tmp("freadobs", TempFolder::kEnter);  // names relative to it
  const std::string missing = tmp.path("none.dat");
  struct Case {
    std::string spec;
    std::string msg;  // empty: any "x" message
  };
  const Case cases[] = {
      {missing + ";\\1", "xFile  " + missing + "  not found"},
      {"1990,4.5", "xFile  1990,4.5  not found"},    // a comma makes it a file reference
      {"e3 4", "xFile  e3 4  not found"},            // and a first word that is no number
      {"./", "xFile  ./  cannot be opened for reading: not a file"},  // the folder
  };
  for (const Case& c : cases) {
    Outs o;
    o.read(c.spec);
    if (c.msg.empty()) {
      ASSERT_FALSE(o.msg.empty()) << c.spec;
      EXPECT_EQ(o.msg[0], 'x') << c.spec;
    } else {
      EXPECT_EQ(o.msg, c.msg) << c.spec;
    }
    EXPECT_TRUE(o.untouched()) << c.spec;
  }
  // An empty file part: nothing but the blank message, the record's flag 0.
  Outs e;
  e.read(";\\3");
  EXPECT_EQ(e.msg, "");
  EXPECT_TRUE(e.untouched());
  EXPECT_EQ(plimsek::obs_record().OK, 0);
  Outs k;
  k.read("/w;\\3");
  EXPECT_EQ(k.msg, "");
  EXPECT_TRUE(k.untouched());
}

// A value that does not read passes over its row only: the rows before and
// after it come back, with the reader's message counting it; with more
// rows than room too, the message says both.
TEST(FreadObs, AValueThatDoesNotReadPassesOverItsRowOnly) {
  TempFolder tmp("freadobs", TempFolder::kEnter);  // names relative to it
  const std::string bad = tmp.write("bad.dat", "1990 1\n1991 zz\n1992 2\n");
  Outs o;
  o.read(bad + "/w");
  EXPECT_EQ(o.msg, "x1 value passed over (not a finite number), the first in line 2, in file  " + bad);
  ASSERT_EQ(o.n, 2);
  EXPECT_EQ(o.iyr[0], 1990);
  EXPECT_EQ(o.iyr[1], 1992);
  EXPECT_EQ(o.yy[1], 2.0f);
  EXPECT_EQ(o.kind, 'w');
  EXPECT_EQ(o.wide, 1);

  int32_t n = kUnset, kind = 0, wide = 0, dashed = 0;
  std::array<int32_t, 1> iyr{};
  std::array<float, 1> yy{}, sig{};
  const std::string msg = plimsek::FREADOBS(bad, {&n, iyr, yy, sig, &kind, &wide, &dashed});
  // Both told, in fewer words (the full ones leave the name no room).
  EXPECT_EQ(msg, "x1 value not a number (first line 2), more than 1 rows in  " + bad);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(iyr[0], 1990);
}

TEST(FreadObs, RoomOfAThousandRows) {
  TempFolder tmp("freadobs", TempFolder::kEnter);  // names relative to it
  std::string lines;
  for (int i = 0; i < 1005; ++i) lines += std::to_string(1600 + i % 900) + " " + std::to_string(i) + "\n";
  const std::string more = tmp.write("more.dat", lines);
  std::string exact_lines;
  for (int i = 0; i < 1000; ++i) exact_lines += std::to_string(1600 + i % 900) + " " + std::to_string(i) + "\n";
  const std::string exact = tmp.write("exact.dat", exact_lines);

  Outs o;
  o.read(exact + "/d");
  EXPECT_EQ(o.msg, "");
  EXPECT_EQ(o.n, 1000);
  EXPECT_EQ(o.yy[999], 999.0f);

  Outs m;
  m.read(more + "/b");
  ASSERT_FALSE(m.msg.empty());
  EXPECT_EQ(m.msg[0], 'x');
  EXPECT_EQ(m.n, 1000);
  EXPECT_EQ(m.iyr[0], 1600);
  EXPECT_EQ(m.yy[999], 999.0f);
  EXPECT_EQ(m.iyr[999], 1600 + 999 % 900);
  EXPECT_EQ(m.kind, 'b');
  EXPECT_EQ(m.wide, 1);
  EXPECT_EQ(m.dashed, 1);

  // Shorter caller arrays are a smaller room.
  int32_t n = kUnset, kind = 0, wide = 0, dashed = 0;
  std::array<int32_t, 10> iyr{};
  std::array<float, 10> yy{}, sig{};
  const std::string msg = plimsek::FREADOBS(exact, {&n, iyr, yy, sig, &kind, &wide, &dashed});
  EXPECT_EQ(msg, "xFREADOBS: More than 10 observations; the first 10 returned from  " + exact);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(yy[9], 9.0f);
}

TEST(FreadObs, SourceTextIsJudgedOnItsFirst256Characters) {
  TempFolder tmp("freadobs", TempFolder::kEnter);  // names relative to it
  const std::string f = tmp.write("o.dat", "2000 1 2 3\n");
  // The column part lies beyond character 256: column 1 is read.
  std::string spec = f + "/w";
  spec += std::string(256 - spec.size(), ' ');
  spec += ";\\3";
  Outs o;
  o.read(spec);
  EXPECT_EQ(o.msg, "");
  EXPECT_EQ(o.n, 1);
  EXPECT_EQ(o.yy[0], 1.0f);
  EXPECT_EQ(o.kind, 'w');
}

}  // namespace
