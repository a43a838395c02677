// PARGETTM and PARNEED of dravlin's library build: several series from one
// key of a parameter list, the kept series message, and the check of a
// required key. The C++ routines, and the exports of the test-only library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "flib/IOlib/units.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/pargetts.h"
#include "guarded.h"
#include "numtest.h"

namespace {

constexpr float kUntouched = 12345.0f;

// A yearly column file: Temp and Prec for 2000..2003.
constexpr const char* kClimate =
    "! climate of the site\n"
    "!Year Temp Prec\n"
    "2000 5.5 700\n"
    "2001 6.0 -999\n"  // a gap: interpolated
    "2002 6.5 900\n"
    "2003 7.0 650\n";

struct Pargettm : ::testing::Test {
  TempFolder tmp{"pargettm"};
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  flib::SeriesMessages msgs;  // the series message buffer of the reads

  void SetUp() override {
    tmp.write("climate.dat", kClimate);
    msgs.reset();
  }
  void TearDown() override {
    EXPECT_EQ(flib::GETUNIT(), 101);
    flib::reset_units();
  }
  // The parameter list read from a keyword file in the folder, so that the
  // list's folder is the folder of that file.
  void read_list(const std::string& text) {
    const std::string name = tmp.write("site.par", text);
    std::memset(par.get(), ' ', sizeof(FILLIST));
    std::memcpy(par->FILE, name.data(), name.size());
    flib::FIL2LIST(*par);
    ASSERT_GE(par->N, 0);
  }
  std::string message() const { return std::string(msgs.message()); }
};

// ARR(maxc, n0:nend) with every element kUntouched.
struct Arr {
  int32_t maxc, n0, ntime;
  std::vector<float> v;
  Arr(int32_t rows, int32_t first, int32_t last)
      : maxc(rows), n0(first), ntime(last - first + 1),
        v(static_cast<std::size_t>(rows * (last - first + 1)), kUntouched) {}
  float& operator()(int32_t c, int32_t t) { return v[static_cast<std::size_t>((c - 1) + (t - n0) * maxc)]; }
  std::vector<float> row(int32_t c) {
    std::vector<float> r;
    for (int32_t t = n0; t < n0 + ntime; ++t) r.push_back((*this)(c, t));
    return r;
  }
};

TEST_F(Pargettm, TwoSourcesFillThreeRows) {
  read_list("Climate climate.dat;Prec | 2.5\n");
  Arr a(4, 1999, 2004);  // one spare row and a spare year on each side
  flib::PARGETTM(msgs, 4, 3, *par, "Climate", 1999, 2000, 2003, 1, a.v);
  // Prec of 2001 is a gap: halfway between 700 and 900.
  EXPECT_EQ(a.row(1), (std::vector<float>{kUntouched, 700, 800, 900, 650, kUntouched}));
  EXPECT_EQ(a.row(2), (std::vector<float>{kUntouched, 2.5f, 2.5f, 2.5f, 2.5f, kUntouched}));
  EXPECT_EQ(a.row(3), a.row(2));
  EXPECT_EQ(a.row(4), std::vector<float>(6, kUntouched));
  EXPECT_EQ(par->GOT[0], 1);
  EXPECT_EQ(message(), "");
}

TEST_F(Pargettm, StepsPerYearAndColumnNumbers) {
  tmp.write("sub/half.dat", "1990 1 10\n1990 2 20\n1991 3 30\n1991 4 40\n");
  read_list("Half sub/half.dat;\\2 | sub/half.dat;#2\n");
  Arr a(2, 1990, 1993);
  flib::PARGETTM(msgs, 2, 2, *par, "Half", 1990, 1990, 1991, 2, a.v);
  EXPECT_EQ(a.row(1), (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(a.row(2), (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(Pargettm, TrailingBarAndFactor) {
  read_list("T climate.dat;2*Temp+1 |\n");
  Arr a(2, 2000, 2003);
  flib::PARGETTM(msgs, 2, 2, *par, "T", 2000, 2000, 2003, 1, a.v);
  EXPECT_EQ(a.row(1), (std::vector<float>{12, 13, 14, 15}));
  EXPECT_EQ(a.row(2), a.row(1));
  EXPECT_EQ(message(), "");
}

TEST_F(Pargettm, AbsentKeyWithDefaults) {
  read_list("Other 1\n");
  Arr a(3, 2000, 2002);
  const std::vector<float> dflt{1, 2};
  flib::PARGETTM(msgs, 3, 2, *par, "Deposition", 2000, 2000, 2001, 1, a.v, dflt);
  EXPECT_EQ(a.row(1), (std::vector<float>{1, 1, kUntouched}));
  EXPECT_EQ(a.row(2), (std::vector<float>{2, 2, kUntouched}));
  EXPECT_EQ(a.row(3), std::vector<float>(3, kUntouched));
  ASSERT_EQ(par->N, 2);
  EXPECT_EQ(std::string(par->KEY[1], 16), "Deposition      ");
  EXPECT_EQ(par->GOT[1], 1);
  EXPECT_EQ(par->DEF[1], 1);
  // Without defaults nothing changes.
  Arr b(2, 2000, 2001);
  flib::PARGETTM(msgs, 2, 2, *par, "Absent", 2000, 2000, 2001, 1, b.v);
  EXPECT_EQ(b.v, std::vector<float>(4, kUntouched));
  EXPECT_EQ(par->N, 2);
}

TEST_F(Pargettm, FullListKeepsItsRefusal) {
  read_list("Other 1\n");
  par->N = 256;
  Arr a(1, 2000, 2000);
  const std::vector<float> dflt{7};
  flib::PARGETTM(msgs, 1, 1, *par, "Extra", 2000, 2000, 2000, 1, a.v, dflt);
  EXPECT_EQ(a.v, std::vector<float>{7});  // the series still receives the default
  EXPECT_EQ(par->N, 256);
  EXPECT_EQ(message().substr(0, 10), "xPARGETTM:");
}

TEST_F(Pargettm, MissingFileLeavesItsRowAndKeepsTheFirstMessage) {
  read_list("Dep none.dat;Prec | none2.dat;Prec | 3\n");
  Arr a(3, 2000, 2001);
  flib::PARGETTM(msgs, 3, 3, *par, "Dep", 2000, 2000, 2001, 1, a.v);
  EXPECT_EQ(a.row(1), std::vector<float>(2, kUntouched));
  EXPECT_EQ(a.row(2), std::vector<float>(2, kUntouched));
  EXPECT_EQ(a.row(3), (std::vector<float>{3, 3}));
  EXPECT_EQ(message(), "xFile  " + tmp.path("none.dat") + "  does not exist!");
  EXPECT_EQ(par->GOT[0], 1);
  // Nothing blanks it: a later good read keeps it.
  flib::PARGETTM(msgs, 3, 1, *par, "Dep", 2000, 2000, 2001, 1, a.v);
  EXPECT_EQ(message(), "xFile  " + tmp.path("none.dat") + "  does not exist!");
}

// A source that its factor carries beyond the range of a float leaves its
// row as it was and keeps the reader's message; the rows after it are read.
TEST_F(Pargettm, SourceBeyondTheRealRangeLeavesItsRow) {
  tmp.write("big.dat", "!Year Prec\n2000 1e10\n2001 1\n");
  read_list("Dep big.dat;1e30*Prec | 3\n");
  Arr a(2, 2000, 2001);
  flib::PARGETTM(msgs, 2, 2, *par, "Dep", 2000, 2000, 2001, 1, a.v);
  EXPECT_EQ(a.row(1), std::vector<float>(2, kUntouched));
  EXPECT_EQ(a.row(2), (std::vector<float>{3, 3}));
  EXPECT_EQ(message(), "xVARIN01: File " + tmp.path("big.dat") + ": Value out of range in year 2000");
}

TEST_F(Pargettm, ApostropheDoesNotQuote) {
  // The apostrophe quotes nothing here: the field ends at "|" and the second
  // one is read. (The series reader itself takes the apostrophe as a quote
  // around ";", so it finds no such file.)
  read_list("Q o'brien.dat;\\1 | 8\n");
  Arr a(2, 2000, 2001);
  flib::PARGETTM(msgs, 2, 2, *par, "Q", 2000, 2000, 2001, 1, a.v);
  EXPECT_EQ(a.row(1), std::vector<float>(2, kUntouched));
  EXPECT_EQ(a.row(2), (std::vector<float>{8, 8}));
  EXPECT_EQ(message(), "xFile  " + tmp.path("o'brien.dat;\\1") + "  does not exist!");
}

TEST_F(Pargettm, BlankFieldBetweenBars) {
  // A blank field is a field: the reader's message, its row as it was; the
  // rows after the last field copy that one.
  read_list("B 1 |  | 3\n");
  Arr a(4, 2000, 2000);
  flib::PARGETTM(msgs, 4, 4, *par, "B", 2000, 2000, 2000, 1, a.v);
  EXPECT_EQ(a.v, (std::vector<float>{1, kUntouched, 3, 3}));
  EXPECT_EQ(message().substr(0, 9), "xVARIN01:");
}

TEST_F(Pargettm, ValueWithoutFieldOrPeriodChangesNothing) {
  read_list("Empty |\nC 1\n");
  Arr a(2, 2000, 2001);
  flib::PARGETTM(msgs, 2, 2, *par, "Empty", 2000, 2000, 2001, 1, a.v);
  EXPECT_EQ(a.v, std::vector<float>(4, kUntouched));
  EXPECT_EQ(par->GOT[0], 0);
  // No period: nothing read, nothing written, also with defaults.
  const std::vector<float> dflt{1, 2};
  flib::PARGETTM(msgs, 2, 2, *par, "C", 2000, 2001, 2000, 1, a.v);
  flib::PARGETTM(msgs, 2, 2, *par, "C", 2000, 2000, 2001, 0, a.v);
  flib::PARGETTM(msgs, 2, 2, *par, "New", 2000, 2001, 2000, 1, a.v, dflt);
  EXPECT_EQ(a.v, std::vector<float>(4, kUntouched));
  EXPECT_EQ(par->GOT[1], 0);
  EXPECT_EQ(par->N, 2);
}

TEST_F(Pargettm, Misuse) {
  read_list("C 1\n");
  std::vector<float> v(10);
  EXPECT_EXIT(flib::PARGETTM(msgs, 1, 2, *par, "C", 2000, 2000, 2001, 1, v), testing::ExitedWithCode(1),
              "PARGETTM: nc > maxc!");
  EXPECT_EXIT(flib::PARGETTM(msgs, 2, 2, *par, "C", 2001, 2000, 2001, 1, v), testing::ExitedWithCode(1),
              "PARGETTM: iyrb < n0!");
  EXPECT_EXIT(flib::PARGETTM(msgs, 2, 2, *par, "C", 2000, 2000, 2009, 1, v), testing::ExitedWithCode(1),
              "PARGETTM: arr too small");
}

TEST_F(Pargettm, ExportWithGuardZone) {
  read_list("Climate climate.dat;Temp\nUsed 3\n");
  const int32_t maxc = 3, nc = 2, n0 = 1999, iyrb = 2000, iyre = 2002, nstep = 1;
  numtest::Guarded<float> arr(12, kUntouched);  // ARR(3, 1999:2002)
  char msg[128];
  const int32_t no = 0, yes = 1;
  SERIESMSG(msg, &yes);
  PARGETTM(&maxc, &nc, par.get(), "Climate", &n0, &iyrb, &iyre, &nstep, arr.data(), nullptr);
  const std::vector<float> want{kUntouched, kUntouched, kUntouched, 5.5f, 5.5f, kUntouched,
                                6.0f,       6.0f,       kUntouched, 6.5f, 6.5f, kUntouched};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(arr[i], want[i]) << i;
  EXPECT_TRUE(arr.guard_intact());
  SERIESMSG(msg, &no);
  EXPECT_EQ(std::string(msg), std::string(127, ' '));

  // Defaults through the export; the refusal of a full list in the kept message.
  const float dflt[2] = {-1, -2};
  numtest::Guarded<float> arr2(12, kUntouched);
  par->N = 256;
  PARGETTM(&maxc, &nc, par.get(), "Fresh", &n0, &iyrb, &iyre, &nstep, arr2.data(), dflt);
  EXPECT_EQ(arr2[3], -1.0f);
  EXPECT_EQ(arr2[4], -2.0f);
  EXPECT_EQ(arr2[5], kUntouched);
  EXPECT_EQ(arr2[9], -1.0f);
  EXPECT_EQ(arr2[0], kUntouched);
  EXPECT_TRUE(arr2.guard_intact());
  SERIESMSG(msg, &yes);
  EXPECT_EQ(std::string(msg, 10), "xPARGETTM:");
  SERIESMSG(msg, &no);
  EXPECT_EQ(std::string(msg), std::string(127, ' '));
}

TEST_F(Pargettm, ParNeed) {
  read_list("Used 3\nUnused 4\n");
  float x = 0;
  EXPECT_EQ(flib::PARGETR(*par, "Used", x), "");
  std::string m;
  EXPECT_EQ(flib::PARNEED(*par, "Used", "Needed: Used", m), 0);
  EXPECT_EQ(m, "");
  EXPECT_EQ(flib::PARNEED(*par, "Unused", "Needed: Unused   ", m), 1);
  EXPECT_EQ(m, "E Needed: Unused");
  EXPECT_EQ(flib::PARNEED(*par, "Absent", "Key Absent is required", m), 1);
  EXPECT_EQ(m, "E Key Absent is required");

  // The export: cut to the buffer.
  char buf[12 + 4];
  std::memset(buf, '#', sizeof buf);
  const int32_t nmsg = 12;
  EXPECT_EQ(PARNEED(par.get(), "Absent", "Key Absent is required", buf, &nmsg), 1);
  EXPECT_EQ(std::string(buf), "E Key Absen");
  EXPECT_EQ(buf[12], '#');
  EXPECT_EQ(PARNEED(par.get(), "Used", "x", buf, &nmsg), 0);
  EXPECT_EQ(std::string(buf), std::string(11, ' '));
}

}  // namespace
