// A monitoring file that MONWRITE writes, of any number of variables, read
// back by MONPLOT as a comparison file, through the C interface: every
// variable gets exactly the curve that a file holding only that variable
// gives. The column header runs over 19 + 13 n characters, and from 100
// variables on over several lines that each begin with "!count        ,time";
// the data lines are 6 + 13 (n + 1) characters wide. The same holds for
// names of every kind MONWRITE takes (blanks, commas, nothing, "time") and
// for values that are not finite, which touch their own column only. Every
// EPS file drawn is judged by ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Ghostscript.h"
#include "MonplotCall.h"
#include "TempFolder.h"
#include "gorvunex.h"

namespace {

using namespace monplot_call;

constexpr int32_t kPoints = 10;  // yearly points 2000..2009

// The model's variables V1..Vn; variable j at point k holds j/100 + k, so
// that a curve drawn from a neighbouring column shows.
struct ModelRun {
  int32_t n;
  std::vector<VARDESC> vartab;
  std::vector<float> time, data;
  std::string site = "Earlier run";
  explicit ModelRun(int32_t count) : n(count) {
    for (int32_t j = 1; j <= n; ++j) vartab.push_back(var("V" + std::to_string(j), "variable " + std::to_string(j), 0, 20, 4));
    for (int32_t k = 0; k < kPoints; ++k) time.push_back(2000.0f + static_cast<float>(k));
    data.resize(static_cast<std::size_t>(kPoints) * static_cast<std::size_t>(n));
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t k = 0; k < kPoints; ++k)
        data[static_cast<std::size_t>((j - 1) * kPoints + k)] = static_cast<float>(j) / 100.0f + static_cast<float>(k);
  }
  // The monitoring file of the columns ivar, written by MONWRITE (kind 'p':
  // without the site and variable lines).
  std::string write(const TempFolder& dir, const std::string& name, std::vector<int32_t> ivar, char kind = ' ') const {
    OUTVAR rec = source(dir.path(name), kind);
    std::array<char, 128> text{};
    std::memcpy(text.data(), site.data(), std::min(site.size(), text.size() - 1));
    const auto nc = static_cast<int32_t>(ivar.size());
    const int32_t ib = 1, ie = kPoints, first = 2000, last = 2009, nt = kPoints;
    MONWRITE(&rec, text.data(), vartab.data(), &nc, ivar.data(), &ib, &ie, &first, &last, &nt, time.data(), data.data());
    return dir.path(name);
  }
};

// Ghostscript judges every EPS file drawn here: each distinct one (the
// plots of one variable from two files are meant to be alike) is kept and
// judged at the end of its test, four at a time.
class Judged {
 public:
  void add(const std::string& path, const std::vector<std::string>& lines) {
    std::string key;
    for (const std::string& l : lines) key += l + "\n";
    if (!seen_.insert(std::move(key)).second) return;
    files_.push_back(folder_.write("judged" + std::to_string(files_.size()) + ".eps", read_bytes(path)));
  }
  void check() {
    if (ghostscript::available()) {
      const std::vector<std::string> verdict = ghostscript::check_each(files_);
      for (std::size_t i = 0; i < files_.size(); ++i) EXPECT_EQ(verdict[i], "") << files_[i];
    }
    seen_.clear();
    files_.clear();
  }

 private:
  TempFolder folder_{"monwrite_judged"};
  std::set<std::string> seen_;
  std::vector<std::string> files_;
};
Judged& judged() {
  static Judged j;
  return j;
}

class MonwriteComparison : public ::testing::Test {
 protected:
  void TearDown() override { judged().check(); }
};

// Dashed comparison curves of a plot.
std::size_t dashed_curves(const std::vector<std::string>& lines) {
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find(" Da dA 0 setdash") != std::string::npos; }));
}

// MONPLOT of variable j alone (its own curve and the comparison file's),
// expecting the message `msg`; the EPS lines without the creation date.
std::vector<std::string> plot(const TempFolder& dir, const ModelRun& r, int32_t j, const std::string& comparison,
                              const std::string& msg = "") {
  MonplotCall p;
  p.nvd = r.n;
  p.n = 1;
  p.ivar = {j};
  p.cumul = {0};
  p.iwin = {1};
  p.vartab = r.vartab;
  p.ie = kPoints;
  p.npt = kPoints;
  p.time = r.time;
  p.data = r.data;
  p.obs.assign(static_cast<std::size_t>(r.n), OUTVAR{});  // one record a variable of the table
  if (!comparison.empty()) p.cmp[0] = source(comparison);
  const std::string path = dir.path("plot.eps");
  EXPECT_EQ(p.run(path), msg) << "variable " << j;
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    if (!l.starts_with("%%CreationDate:")) lines.push_back(l);
  judged().add(path, lines);
  return lines;
}

}  // namespace

TEST_F(MonwriteComparison, EveryVariableGetsTheCurveOfItsOwnFile) {
  for (const int32_t n : {1, 38, 39, 99, 100, 150, 250}) {
    SCOPED_TRACE("variables: " + std::to_string(n));
    TempFolder dir("monwrite_cmp");
    const ModelRun r(n);
    std::vector<int32_t> all;
    for (int32_t j = 1; j <= n; ++j) all.push_back(j);
    const std::string whole = r.write(dir, "whole.mon", all);
    // The first and last variable, those on each side of a header line's
    // 99 labels and of the character positions 256, 512 and 1024.
    for (const int32_t j : {1, 2, 18, 19, 38, 39, 40, 77, 78, 98, 99, 100, 101, 149, 150, 198, 199, 200, n}) {
      if (j > n) continue;
      const std::vector<std::string> with_whole = plot(dir, r, j, whole);
      const std::vector<std::string> with_own = plot(dir, r, j, r.write(dir, "own.mon", {j}));
      EXPECT_EQ(with_whole, with_own) << "variable " << j;
      EXPECT_EQ(dashed_curves(with_own), 1u) << "variable " << j << ": its own file draws a comparison curve";
    }
  }
}

// The same file of 99 variables (lines of 6 + 13 * 100 = 1306 characters)
// read as an observation file: column c after the counter is the time for
// c = 1 and variable c - 1 after it, every line a row.
TEST_F(MonwriteComparison, AMonitoringFileAsObservationFile) {
  TempFolder dir("monwrite_obs");
  const ModelRun r(99);
  std::vector<int32_t> all;
  for (int32_t j = 1; j <= 99; ++j) all.push_back(j);
  const std::string file = r.write(dir, "whole.mon", all);
  for (const int32_t j : {1, 78, 95, 99}) {
    const OUTVAR rec = source(file, 'x', j + 1);
    const float xmiss = -999.0f;
    const int32_t first = 0, last = 9;  // the counter is the observations' time
    int32_t n = -7;
    std::vector<float> obs(3 * PREPOBS_MAXOBS, -7.0f);
    std::array<char, 128> msg{};
    PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
    EXPECT_EQ(std::string(msg.data()).find_first_not_of(' '), std::string::npos) << "variable " << j << ": " << msg.data();
    ASSERT_EQ(n, kPoints) << "variable " << j;
    for (int32_t k = 0; k < kPoints; ++k) {
      EXPECT_EQ(obs[static_cast<std::size_t>(3 * k)], static_cast<float>(k)) << "variable " << j;
      // MONWRITE writes 5 significant digits (g13.5).
      EXPECT_NEAR(obs[static_cast<std::size_t>(3 * k + 1)], r.data[static_cast<std::size_t>((j - 1) * kPoints + k)], 1e-3f)
          << "variable " << j << ", point " << k;
    }
  }
}

// Texts of the caller that hold line ends ("\n", "\r\n", a lone "\r": the
// site text, a description, a name) are written on their one line each, so
// that the file reads back as written: the other variables get the curves
// of a file written with plain texts.
TEST_F(MonwriteComparison, LineEndsInTheTextsStayOnTheirLine) {
  TempFolder dir;
  const ModelRun plain(3);
  ModelRun odd(3);
  odd.site = "Earlier\rrun\nand\r\nmore";
  put(odd.vartab[0].DESC, 64, "variable\r1");
  put(odd.vartab[1].DESC, 64, "variable\n2\r\n");
  // The last name: the "\r" is written as a blank, and the plot's name
  // "V\r3" finds that column.
  put(odd.vartab[2].NAME, 8, "V\r3");
  const std::string whole = odd.write(dir, "odd.mon", {1, 2, 3});
  for (const int32_t j : {1, 2}) {
    const std::vector<std::string> with_odd = plot(dir, plain, j, whole);
    EXPECT_EQ(with_odd, plot(dir, plain, j, plain.write(dir, "own.mon", {j}))) << "variable " << j;
    EXPECT_EQ(dashed_curves(with_odd), 1u) << "variable " << j << ": no comparison curve";
  }
  const std::vector<std::string> with_odd = plot(dir, odd, 3, whole);
  EXPECT_EQ(with_odd, plot(dir, odd, 3, odd.write(dir, "own3.mon", {3})));
  EXPECT_EQ(dashed_curves(with_odd), 1u) << "variable 3: no comparison curve";
}

namespace {

// Names of every kind that MONWRITE takes, distinct as it writes them (its
// 8-character field, NUL, TAB and line ends made blanks): blanks inside and
// in front, commas, a TAB, a NUL, a carriage return, nothing at all, the
// words that begin the column header, digits and numbers, the start of a
// label itself, eight characters without a blank, and a name longer than
// the field (its first eight characters stand).
const std::vector<std::string> kOddNames = {
    "Al tot", "", "a,b", "x\ty", std::string("p\0q", 3), "V\r3", "time", "!count", "12", "1.5e3", "-7",
    "  lead", ",lead", "    ,", "ABCDEFGH", "a b c d", "!", "NaN", "x,y z\tw", "LongNameCut", ",,,,,,,,"};

}  // namespace

TEST_F(MonwriteComparison, EveryNameGetsTheCurveOfItsOwnColumn) {
  const auto odd = static_cast<int32_t>(kOddNames.size());
  struct Layout {
    const char* what;
    int32_t n;      // variables in the file
    int32_t first;  // the variable that gets the first odd name
    char kind;      // ' ', or 'p' without the site and variable lines
  };
  const Layout layouts[] = {
      {"one header line", odd + 2, 2, ' '},
      {"odd names across the header's second line, no variable lines", 150, 90, 'p'},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    TempFolder dir("monwrite_names");
    ModelRun r(l.n);
    for (int32_t i = 0; i < odd; ++i) put(r.vartab[static_cast<std::size_t>(l.first + i - 1)].NAME, 8, kOddNames[static_cast<std::size_t>(i)]);
    std::vector<int32_t> all;
    for (int32_t j = 1; j <= l.n; ++j) all.push_back(j);
    const std::string whole = r.write(dir, "whole.mon", all, l.kind);
    for (int32_t j = l.first - 1; j <= l.first + odd; ++j) {
      const std::vector<std::string> with_whole = plot(dir, r, j, whole);
      const std::vector<std::string> with_own = plot(dir, r, j, r.write(dir, "own.mon", {j}, l.kind));
      EXPECT_EQ(with_whole, with_own) << "variable " << j;
      EXPECT_EQ(dashed_curves(with_own), 1u) << "variable " << j << ": its own file draws a comparison curve";
    }
  }
}

// Columns of one name, as written (blank names and a NUL-filled one): the
// variable that is the k-th of that name in the table takes the k-th column
// of that name, or the last there is, so that each gets its own column from
// the whole file and from its own.
TEST_F(MonwriteComparison, ANameOfSeveralColumnsGivesEachItsOwn) {
  TempFolder dir("monwrite_twice");
  ModelRun r(4);
  put(r.vartab[0].NAME, 8, "");
  put(r.vartab[2].NAME, 8, std::string(8, '\0'));
  put(r.vartab[3].NAME, 8, "");
  const std::string whole = r.write(dir, "whole.mon", {1, 2, 3, 4});
  for (const int32_t j : {1, 3, 4}) {
    const std::vector<std::string> with_whole = plot(dir, r, j, whole);
    EXPECT_EQ(with_whole, plot(dir, r, j, r.write(dir, "own.mon", {j}))) << "variable " << j;
    EXPECT_EQ(dashed_curves(with_whole), 1u) << "variable " << j;
  }
}

// A caller's format whose fields touch ("-123.4-123.4") writes a line that
// holds fewer items than the header names columns: no value of it can be
// placed, so each drawn column passes it over and the message counts it,
// where a neighbour's value used to be drawn. The curve is that of the file
// without the line.
TEST_F(MonwriteComparison, ALineOfAnotherNumberOfItemsIsPassedOver) {
  TempFolder dir("monwrite_touch");
  ModelRun r(4);
  for (int32_t j = 1; j <= 4; ++j) r.data[static_cast<std::size_t>((j - 1) * kPoints + 3)] = j == 1 ? 12.5f : j == 4 ? 5.0f : -123.4f;
  OUTVAR rec = source(dir.path("touch.mon"));
  put(rec.FMT, OUTVAR_FMTLEN, "(i6,1x,f6.1,99f6.1)");
  std::array<char, 128> text{};
  const int32_t nc = 4, ib = 1, ie = kPoints, first = 2000, last = 2009, nt = kPoints;
  const std::vector<int32_t> ivar = {1, 2, 3, 4};
  MONWRITE(&rec, text.data(), r.vartab.data(), &nc, ivar.data(), &ib, &ie, &first, &last, &nt, r.time.data(), r.data.data());
  std::ifstream in(dir.path("touch.mon"));
  std::string without;
  bool seen = false;
  for (std::string l; std::getline(in, l);) {
    if (l.find("-123.4-123.4") != std::string::npos) {
      seen = true;
      continue;
    }
    without += l + "\n";
  }
  ASSERT_TRUE(seen) << "the touching fields are written as asked";
  const std::string cut = dir.write("without.mon", without);
  for (const int32_t j : {2, 3, 4}) {
    const std::vector<std::string> with_line = plot(
        dir, r, j, dir.path("touch.mon"),
        "xplotcomp: 1 value passed over (no number there, or not finite) in comparison plot  1");
    EXPECT_EQ(with_line, plot(dir, r, j, cut)) << "variable " << j;
  }
}

// A comparison file whose header is not MONWRITE's (its labels not 13
// characters each) names its columns by words, as before: the value of the
// n-th word's name stands in item n of a data line, and the first two words
// stand over the counter and the time.
TEST_F(MonwriteComparison, OtherHeadersNameTheColumnsByWords) {
  TempFolder dir("monwrite_words");
  ModelRun r(3);
  put(r.vartab[2].NAME, 8, "time");
  // The data lines of the file of variable j alone, with two other values
  // put before its value: "counter time 7 8 value".
  auto hand_file = [&](int32_t j, const std::string& header) {
    std::ifstream in(r.write(dir, "own.mon", {j}));
    std::string text = header + "\n";
    for (std::string l; std::getline(in, l);) {
      if (l.starts_with("!")) continue;
      text += l.substr(0, 19) + " 7 8 " + l.substr(19) + "\n";
    }
    return dir.write("hand.mon", text);
  };
  struct Case {
    const char* what;
    int32_t j;
    std::string header;
  };
  const Case cases[] = {
      {"a name with a blank makes two words", 2, "!count time Al tot V2"},
      {"commas and blanks", 2, "!count        ,time ,A ,B ,V2"},
      {"labels of other widths", 2, "!count        ,time    ,A ,B       ,V2"},
      {"a header line of MONWRITE's start and width", 2, "!count        ,time    ,A       ,B       ,V2      "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plot(dir, r, c.j, hand_file(c.j, c.header)), plot(dir, r, c.j, r.write(dir, "own2.mon", {c.j})))
        << c.what;
  }
  // "time" names the time's word: the first value column ("7") is its
  // curve, as in a file of the values 7.
  ModelRun sevens(3);
  put(sevens.vartab[2].NAME, 8, "time");
  std::fill(sevens.data.begin() + 2 * kPoints, sevens.data.end(), 7.0f);
  EXPECT_EQ(plot(dir, r, 3, hand_file(3, "!count time A B time")), plot(dir, r, 3, sevens.write(dir, "sevens.mon", {3})));
}

// A header of words from elsewhere (a spreadsheet's export) may hold words
// longer than the 8 characters of a variable's name. The word equal to the
// whole name is its column; a longer word whose first 8 characters are the
// name is taken only when it is the one such word, and the message names
// it; when several are, the variable gets no curve and the message says
// why. Variable 1 is "Temperat"; its value stands in the column the case
// names, other columns hold 7.
TEST_F(MonwriteComparison, AWordLongerThanTheNameIsNeverTakenInSilence) {
  TempFolder dir("monwrite_long_words");
  ModelRun r(2);
  put(r.vartab[0].NAME, 8, "Temperat");
  const std::vector<std::string> own = plot(dir, r, 1, r.write(dir, "own.mon", {1}));
  // "counter time" and the items after them, the value of variable 1 at
  // item `at` (1-based after the time), 7 elsewhere.
  auto hand_file = [&](const std::string& header, int32_t at, int32_t items) {
    std::ifstream in(r.write(dir, "own1.mon", {1}));
    std::string text = header + "\n";
    for (std::string l; std::getline(in, l);) {
      if (l.starts_with("!")) continue;
      std::string line = l.substr(0, 19);
      for (int32_t k = 1; k <= items; ++k) line += k == at ? " " + l.substr(19) : " 7";
      text += line + "\n";
    }
    return dir.write("hand.mon", text);
  };
  struct Case {
    const char* what;
    std::string header;
    int32_t at, items;
    std::string msg;  // "": the curve of variable 1's own file, message blank
  };
  const std::string plot1 = "xplotcomp: Comparison plot  1:  Temperat";
  const Case cases[] = {
      {"the word of the whole name, after a longer one", "!count time Temperature Temperat", 2, 2, ""},
      {"the word of the whole name, before a longer one", "!count time Temperat Temperature", 1, 2, ""},
      {"one longer word: taken and named", "!count time X Temperature", 2, 2,
       plot1 + "  drawn from the column  Temperature"},
      {"one longer word of many characters", "!count time " + std::string("Temperat") + std::string(80, 'u'), 1, 1,
       (plot1 + "  drawn from the column  Temperat" + std::string(80, 'u')).substr(0, 127)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plot(dir, r, 1, hand_file(c.header, c.at, c.items), c.msg), own) << c.what;
  // The plot with a comparison file that has no column of the name.
  const std::vector<std::string> none = plot(dir, r, 1, hand_file("!count time X Y", 1, 2));
  // Several longer words: none is taken, the curve is left out.
  EXPECT_EQ(plot(dir, r, 1, hand_file("!count time Temperature1 Temperature2", 1, 2),
                 plot1 + "  not drawn: no column of that name, 2 columns begin with it"),
            none);
  // A shorter name is no cut word: "Temp" takes no "Temperature", silently,
  // as a name no column has.
  put(r.vartab[0].NAME, 8, "Temp");
  EXPECT_EQ(plot(dir, r, 1, hand_file("!count time Temperature", 1, 1)),
            plot(dir, r, 1, hand_file("!count time X", 1, 1)));
}

// Values that are not finite: MONWRITE writes them as "NaN", "Infinity" and
// "-Infinity" in their fields; read back, each touches its own column only:
// the columns to its right keep that time point, and the message counts
// the values passed over of the variable drawn.
TEST_F(MonwriteComparison, AValueThatIsNotFiniteTouchesItsOwnColumnOnly) {
  TempFolder dir("monwrite_nan");
  ModelRun r(4);
  auto at = [&](int32_t j, int32_t k) -> float& {
    return r.data[static_cast<std::size_t>((j - 1) * kPoints + k)];
  };
  at(2, 3) = std::numeric_limits<float>::quiet_NaN();
  at(3, 5) = std::numeric_limits<float>::infinity();
  at(3, 6) = -std::numeric_limits<float>::infinity();
  const std::string whole = r.write(dir, "whole.mon", {1, 2, 3, 4});
  const std::string text = read_bytes(whole);
  EXPECT_NE(text.find("          NaN"), std::string::npos);
  EXPECT_NE(text.find("     Infinity"), std::string::npos);
  EXPECT_NE(text.find("    -Infinity"), std::string::npos);

  const std::string tail = " passed over (no number there, or not finite) in comparison plot  1";
  const std::string msgs[] = {"", "xplotcomp: 1 value" + tail, "xplotcomp: 2 values" + tail, ""};
  for (int32_t j = 1; j <= 4; ++j) {
    const std::string& msg = msgs[j - 1];
    const std::vector<std::string> with_whole = plot(dir, r, j, whole, msg);
    EXPECT_EQ(with_whole, plot(dir, r, j, r.write(dir, "own.mon", {j}), msg)) << "variable " << j;
    EXPECT_EQ(dashed_curves(with_whole), 1u) << "variable " << j << ": no comparison curve";
  }

  // Read as observations (the counter is the time): every finite row of the
  // column; the message counts the others and names the first one's line
  // (the site line, four variable lines and the column header come first).
  // Named from its folder, so that the message holds the name whole.
  const InFolder here(dir.dir());
  for (const int32_t j : {1, 2, 3, 4}) {
    const OUTVAR rec = source("whole.mon", 'x', j + 1);
    const float xmiss = -999.0f;
    const int32_t first = 0, last = 9;
    int32_t n = -7;
    std::vector<float> obs(3 * PREPOBS_MAXOBS, -7.0f);
    std::array<char, 128> msg{};
    PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
    std::string m(msg.data());
    m.erase(m.find_last_not_of(' ') + 1);
    std::vector<int32_t> rows;
    for (int32_t k = 0; k < kPoints; ++k)
      if (std::isfinite(at(j, k))) rows.push_back(k);
    const std::string expect_msg = j == 2   ? "x1 value passed over (not a finite number), the first in line 10, in file  whole.mon"
                                   : j == 3 ? "x2 values passed over (not a finite number), the first in line 12, in file  whole.mon"
                                            : "";
    EXPECT_EQ(m, expect_msg) << "variable " << j;
    ASSERT_EQ(n, static_cast<int32_t>(rows.size())) << "variable " << j;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(obs[3 * i], static_cast<float>(rows[i])) << "variable " << j;
      EXPECT_NEAR(obs[3 * i + 1], at(j, rows[i]), 1e-3f) << "variable " << j << ", point " << rows[i];
    }
  }
}
