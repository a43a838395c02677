// PARGETTS, the series accessor of the parameter list, and its message
// buffer in the two builds.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SourceTextTable.h"
#include "TempFolder.h"
#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"
#include "flib/pargetts.h"

namespace {

constexpr float kUntouched = 12345.0f;

struct Pargetts : ::testing::Test {
  TempFolder tmp{"pargetts", TempFolder::kEnter};  // names relative to it
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  flib::SeriesMessages msgs;  // the series message buffer of the reads
  void SetUp() override {
    std::memset(par.get(), ' ', sizeof(FILLIST));
    par->N = 0;
    std::memset(par->GOT, 0, sizeof par->GOT);
    std::memset(par->DEF, 0, sizeof par->DEF);
    msgs.reset();
  }
  void TearDown() override {
    EXPECT_EQ(flib::GETUNIT(), 101);
    flib::reset_units();
  }
  void add(const std::string& key, const std::string& value) {
    const int i = par->N++;
    flib::put_field(par->KEY[i], key);
    flib::put_field(par->LINE[i], value);
  }
  std::string line(int i) const { return std::string(flib::trim_blanks(flib::fil_line(*par, i))); }
};

TEST_F(Pargetts, ConstantValue) {
  add("depo", "12.5");
  std::vector<float> vec(5, kUntouched);
  flib::PARGETTS(msgs, *par, "depo", 1990, 1990, 1991, 2, vec);
  EXPECT_EQ(line(1), "12.5");
  EXPECT_EQ(vec, (std::vector<float>{12.5f, 12.5f, 12.5f, 12.5f, kUntouched}));
  EXPECT_EQ(par->GOT[0], 1);
  EXPECT_EQ(msgs.message(), "");
}

TEST_F(Pargetts, RelativeFileNameGetsTheFolder) {
  flib::put_field(par->DIR, "C:\\site\\");
  add("depo", "dep.dat;3");
  add("rate", "1.5e3");
  std::vector<float> vec(3, kUntouched);
  flib::PARGETTS(msgs, *par, "depo", 1990, 1990, 1992, 1, vec);
  EXPECT_EQ(line(1), "C:\\site\\dep.dat;3");
  EXPECT_EQ(par->GOT[0], 1);
  // The file does not exist: the reader's message, the series untouched.
#if FLIB_LATE
  EXPECT_EQ(msgs.message(), "xFile  C:\\site\\dep.dat  does not exist!");
#else
  EXPECT_EQ(msgs.message(), "xVARIN01: File  C:\\site\\dep.dat  does not exist!");
#endif
  EXPECT_EQ(vec, std::vector<float>(3, kUntouched));
  // '1.5e3' is a constant, written as a file's values may be: no file name.
  flib::PARGETTS(msgs, *par, "rate", 1990, 1990, 1992, 1, vec);
  EXPECT_EQ(line(2), "1.5e3");
  EXPECT_EQ(vec, std::vector<float>(3, 1500.0f));
}

TEST_F(Pargetts, ReadsAFileSeries) {
  tmp.write("dep.dat", "!Year Dep\n2001 5\n2004 8\n");
  flib::put_field(par->DIR, tmp.dir() + "/");
  add("depo", "dep.dat;Dep");
  std::vector<float> vec(8, kUntouched);
  flib::PARGETTS(msgs, *par, "depo", 1998, 2000, 2005, 1, vec);
  EXPECT_EQ(msgs.message(), "");
  EXPECT_EQ(vec, (std::vector<float>{kUntouched, kUntouched, 5, 5, 6, 7, 8, 8}));
}

// A series that its factor carries beyond the range of a float: the
// reader's message names the year, and the series stays as it was.
TEST_F(Pargetts, SeriesBeyondTheRealRangeIsRefused) {
  tmp.write("s.dat", "1990 1e10\n1992 1\n");
  add("Theta", "s.dat;1e30*\\1");  // no folder: the working folder's file
  std::vector<float> vec(3, kUntouched);
  flib::PARGETTS(msgs, *par, "Theta", 1990, 1990, 1992, 1, vec);
  EXPECT_EQ(msgs.message(), "xVARIN01: File " + tmp.path("s.dat") + ": Value out of range in year 1990");
  EXPECT_EQ(vec, std::vector<float>(3, kUntouched));
  EXPECT_EQ(par->GOT[0], 1);
}

TEST_F(Pargetts, DefaultForAMissingKey) {
  std::vector<float> vec(8, kUntouched);
  flib::PARGETTS(msgs, *par, "depo", 1989, 1990, 1992, 2, vec, 3.0f);
  EXPECT_EQ(vec, (std::vector<float>{kUntouched, 3, 3, 3, 3, 3, 3, kUntouched}));
  ASSERT_EQ(par->N, 1);
  EXPECT_EQ(std::string(flib::fil_key(*par, 1)), "depo            ");
  EXPECT_EQ(par->DEF[0], 1);
  EXPECT_EQ(par->GOT[0], 1);
  // Without a default nothing changes.
  std::vector<float> other(8, kUntouched);
  flib::PARGETTS(msgs, *par, "other", 1989, 1990, 1992, 2, other);
  EXPECT_EQ(other, std::vector<float>(8, kUntouched));
  EXPECT_EQ(par->N, 1);
  EXPECT_EQ(msgs.message(), "");
}

TEST_F(Pargetts, DefaultRefusedForBadPeriods) {
  struct Case {
    int n0, iyrb, iyre, nstep;
    const char* why;
  } cases[] = {{1991, 1990, 1992, 1, "iyrb < n0!"},
               {1990, 1990, 1992, 0, "nstep < 1!"},
               {1990, 1992, 1990, 1, "iyre < iyrb!"},
               {1990, 1990, 1992, 3, "Period beyond the end of the vector!"}};
  for (const Case& c : cases) {
    msgs.reset();
    std::vector<float> vec(4, kUntouched);
    flib::PARGETTS(msgs, *par, "depo", c.n0, c.iyrb, c.iyre, c.nstep, vec, 1.0f);
    EXPECT_EQ(vec, std::vector<float>(4, kUntouched)) << c.why;
    EXPECT_EQ(msgs.message(), std::string("xPARGETTS: Default of key  depo  not set: ") + c.why);
    EXPECT_EQ(par->N, 0);
  }
}

TEST_F(Pargetts, FullListRefusalReachesTheBuffer) {
  par->N = 256;
  std::vector<float> vec(1, kUntouched);
  flib::PARGETTS(msgs, *par, "depo", 1990, 1990, 1990, 1, vec, 2.0f);
  EXPECT_EQ(vec[0], 2.0f);
  EXPECT_EQ(par->N, 256);
  EXPECT_EQ(msgs.message(), "xPARGETTS: Parameter list full, default of  depo  not recorded!");
}

TEST_F(Pargetts, TooLongFullPathIsRefused) {
  flib::put_field(par->DIR, std::string(250, 'd') + "/");
  add("depo", "dep.dat;3");
  std::vector<float> vec(1, kUntouched);
  flib::PARGETTS(msgs, *par, "depo", 1990, 1990, 1990, 1, vec);
  EXPECT_EQ(line(1), "dep.dat;3");
  EXPECT_EQ(par->GOT[0], 0);
  EXPECT_EQ(vec[0], kUntouched);
  EXPECT_EQ(msgs.message(), "xPARGETTS: Full file name of key  depo  is longer than 256 characters!");
}

TEST_F(Pargetts, MessageBufferOverSeveralReads) {
  add("a", tmp.path("a.dat") + ";1");
  add("b", "4");
  add("c", tmp.path("c.dat") + ";1");
  std::vector<float> vec(1, kUntouched);
  flib::PARGETTS(msgs, *par, "a", 1990, 1990, 1990, 1, vec);
  flib::PARGETTS(msgs, *par, "b", 1990, 1990, 1990, 1, vec);
  EXPECT_EQ(vec[0], 4.0f);
  flib::PARGETTS(msgs, *par, "c", 1990, 1990, 1990, 1, vec);
#if FLIB_LATE
  // The first message stays; each read's own buffer holds its message.
  EXPECT_EQ(msgs.message(), "xFile  " + tmp.path("a.dat") + "  does not exist!");
  EXPECT_EQ(msgs.last(), "xFile  " + tmp.path("c.dat") + "  does not exist!");
  flib::PARGETTS(msgs, *par, "b", 1990, 1990, 1990, 1, vec);
  EXPECT_EQ(msgs.last(), "");
  msgs.keep("xPARGETTM: other");
  EXPECT_EQ(msgs.message(), "xFile  " + tmp.path("a.dat") + "  does not exist!");
  msgs.reset();
  msgs.keep("xPARGETTM: other");
  EXPECT_EQ(msgs.message(), "xPARGETTM: other");
#else
  // The last failing read's message; a good read does not blank it.
  EXPECT_EQ(msgs.message(), "xVARIN01: File  " + tmp.path("c.dat") + "  does not exist!");
  flib::PARGETTS(msgs, *par, "b", 1990, 1990, 1990, 1, vec);
  EXPECT_EQ(msgs.message(), "xVARIN01: File  " + tmp.path("c.dat") + "  does not exist!");
  msgs.reset();
  EXPECT_EQ(msgs.message(), "");
#endif
}

// The kept message holds 128 characters; the message of a file whose name
// is longer than that names it by its end, in the 127 characters that the
// readers hand out: "..." and the name's last characters, in fewer words
// (the later build's column check has no such words: those after the name
// give way to the file's own name).
TEST_F(Pargetts, MessageFitsItsBufferAndKeepsTheNamesEnd) {
  const std::string name = tmp.path(std::string(150, 'n') + ".dat");
  add("a", name + ";1");
  std::vector<float> vec(1, kUntouched);
  flib::PARGETTS(msgs, *par, "a", 1990, 1990, 1990, 1, vec);
#if FLIB_LATE
  EXPECT_EQ(msgs.message(), "xFile  ..." + std::string(113, 'n') + ".dat");
#else
  EXPECT_EQ(msgs.message(), "xVARIN01: File does not exist:  ..." + std::string(88, 'n') + ".dat");
#endif
}

TEST_F(Pargetts, MissingValueMarkerOfTheBuild) {
  // The earlier build's marker is -99, the later build's -998: -500 is a
  // gap only in the earlier one.
  tmp.write("m.dat", "1990 1\n1991 -500\n1992 3\n");
  add("a", tmp.path("m.dat") + ";\\1");
  std::vector<float> vec(3, kUntouched);
  flib::PARGETTS(msgs, *par, "a", 1990, 1990, 1992, 1, vec);
  EXPECT_EQ(msgs.message(), "");
#if FLIB_LATE
  EXPECT_EQ(vec[1], -500.0f);
#else
  EXPECT_EQ(vec[1], 2.0f);
#endif
}

}  // namespace

namespace {

// What a series reader of the library took a text for (see below): the
// constant's number in every position, the file it named (relative to
// `dir`), or "refused"; anything else is shown whole.
std::string took(const std::vector<float>& vec, const std::string& msg, std::string_view head,
                 const std::string& dir) {
  using namespace std::string_literals;
  if (msg.empty()) {
    for (const float x : vec)
      if (x != vec[0]) return "a series that is no constant";
    return "constant " + std::to_string(vec[0]);
  }
  const auto between = [&msg](const std::string& a, const std::string& b) -> std::optional<std::string> {
    if (msg.size() < a.size() + b.size() || !msg.starts_with(a) || !msg.ends_with(b)) return std::nullopt;
    return msg.substr(a.size(), msg.size() - a.size() - b.size());
  };
  if (between(std::string(head) + "Cannot read a number from  ", "  !")) return "refused";
  // The later build's column check names no routine.
  for (const std::string& h : {std::string(head) + "File  ", "xFile  "s})
    if (auto f = between(h + dir, "  does not exist!")) return "file " + *f;
  return "message " + msg;
}

}  // namespace

// The one table of source texts (tests/support/SourceTextTable.h) through
// the series readers of the list and the library: PARGETTS (and PARGETTM
// in the later build), which complete a file's name with the list's folder
// first, VARIN01 and, in the earlier build, VARIN00. Each takes each text
// as every reader of the libraries does.
TEST_F(Pargetts, ConstantOrFileByTheOneRule) {
  const std::string dir = tmp.dir() + "/";
  flib::put_field(par->DIR, dir);
  for (const source_texts::Text& t : source_texts::one_table()) {
    SCOPED_TRACE(t.text);
    const std::string want = t.is == source_texts::Is::constant ? "constant " + std::to_string(t.x)
                             : t.is == source_texts::Is::file    ? "file " + t.file
                                                                 : "refused";
    par->N = 0;
    add("a", t.text);
    msgs.reset();
    std::vector<float> vec(3, kUntouched);
    flib::PARGETTS(msgs, *par, "a", 1990, 1990, 1992, 1, vec);
    EXPECT_EQ(took(vec, std::string(msgs.message()), "xVARIN01: ", dir), want) << "PARGETTS";
    // Only a file's name is completed.
    EXPECT_EQ(line(1), t.is == source_texts::Is::file ? dir + t.text : t.text) << "PARGETTS";
#if FLIB_LATE
    par->N = 0;
    add("a", t.text);
    msgs.reset();
    std::vector<float> arr(3, kUntouched);
    flib::PARGETTM(msgs, 1, 1, *par, "a", 1990, 1990, 1992, 1, arr);
    EXPECT_EQ(took(arr, std::string(msgs.message()), "xVARIN01: ", dir), want) << "PARGETTM";
#endif
    std::string msg;
    std::vector<float> v01(3, kUntouched);
    flib::VARIN01(t.text, 1990, 1990, 1992, 1, -99.0f, v01, msg);
    EXPECT_EQ(took(v01, msg, "xVARIN01: ", ""), want) << "VARIN01";
#if !FLIB_LATE
    msg.clear();
    std::vector<float> v00(3, kUntouched);
    flib::VARIN00(t.text, 1, 1, 3, -99.0f, v00, msg);
    EXPECT_EQ(took(v00, msg, "xVARIN00: ", ""), want) << "VARIN00";
#endif
  }
}
