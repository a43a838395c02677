// Observation lines without the value column asked for, through the C
// interface of every reader of observation files: PREPOBS, FREADOBS (which
// reads through it) and MONPLOT's observation overlay. A line passed over
// for want of its value is counted in the message, the first one named; a
// column beyond every line of the file is named. Nothing vanishes without a
// word. The rows and messages are worked out by hand from the files below.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using record_fields::put;
using record_fields::put_c;
using record_fields::text_of;

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// PREPOBS with value column col: message and rows (time:value).
std::string prepobs(const std::string& file, int32_t col) {
  OUTVAR rec{};
  put(rec.FILE, OUTVAR_FILELEN, file);
  rec.COL = col;
  const float xmiss = -999.0f;
  const int32_t first = 1600, last = 2500;
  int32_t n = -7;
  std::vector<float> obs(3 * PREPOBS_MAXOBS);
  std::array<char, 128> msg{};
  PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
  std::string s = "msg='" + text_of(msg.data(), 128) + "' n=" + std::to_string(n);
  for (int32_t i = 0; i < std::min(n, 4); ++i) s += " " + num(obs[3 * i]) + ":" + num(obs[3 * i + 1]);
  return s;
}

// FREADOBS of "<file>;\<col>": the same message and rows.
std::string freadobs(const std::string& file, int32_t col) {
  std::array<char, BRISKO_OBSSPECLEN> spec{};
  put_c(spec.data(), spec.size(), file + ";\\" + std::to_string(col));
  int32_t n = -7, kind = 0, wide = 0, dashed = 0;
  std::vector<int32_t> iyr(1000);
  std::vector<float> yy(1000), sig(1000);
  std::array<char, 128> msg{};
  FREADOBS(spec.data(), &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg.data());
  std::string s = "msg='" + text_of(msg.data(), 128) + "' n=" + std::to_string(n);
  for (int32_t i = 0; i < std::min(n, 4); ++i) s += " " + std::to_string(iyr[i]) + ":" + num(yy[i]);
  return s;
}

// MONPLOT of NO3 with the file as its observations (column col): its message.
std::string monplot(const TempFolder& dir, const std::string& file, int32_t col) {
  monplot_call::MonplotCall p;
  p.nvd = 1;
  p.n = 1;
  p.ivar = {1};
  p.cumul = {0};
  p.iwin = {1};
  p.vartab = {record_fields::var("NO3", "Nitrate", 0, 40, 4)};
  p.ie = 4;
  p.npt = 4;
  p.obs.assign(1, OUTVAR{});
  p.obs[0].OK = 1;
  put(p.obs[0].FILE, OUTVAR_FILELEN, file);
  p.obs[0].COL = col;
  p.obs[0].FAC = 1.0f;
  p.obs[0].TYPE = 'x';
  p.time = {2000, 2001, 2002, 2003};  // inside the time axis 2000..2010
  p.data = {2, 2, 2, 2};
  return "msg='" + p.run(dir.path("plot.eps")) + "'";
}

}  // namespace

TEST(ObservationLines, ALineWithoutItsValueIsCountedAndAColumnBeyondEveryLineNamed) {
  struct Case {
    const char* what;
    std::string text;
    int32_t col;
    std::string msg;   // "@": the file
    std::string rows;  // " time:value" each
  };
  const auto lines = [](int n, int first, int col) {
    return "x" + std::to_string(n) + (n == 1 ? " line" : " lines") + " passed over (no value in column " +
           std::to_string(col) + "), the first line " + std::to_string(first) + ", in file  @";
  };
  const Case cases[] = {
      {"\\2 on a file of one value column", "! year value\n2000 10\n2001 20\n", 2,
       "xColumn 2 lies beyond every line of file  @", ""},
      {"lines without column 2 among others", "2000 10 1\n2001 20\n2002 30 3\n", 2, lines(1, 2, 2),
       " 2000:1 2002:3"},
      {"an empty value (\",,\")", "2000,10\n2001,,7\n", 1, lines(1, 2, 1), " 2000:10"},
      {"a value cut off by \"/\"", "2000 10\n2001 / 7\n", 1, lines(1, 2, 1), " 2000:10"},
      {"a word and a line without its value", "2000 x\n2001\n2002 5\n", 1,
       "x1 value passed over (not a finite number), the first in line 1 and " + lines(1, 2, 1).substr(1), " 2002:5"},
      {"every line has the column", "2000 10 1\n2001 20 2\n", 2, "", " 2000:1 2001:2"},
      {"a short line outside the time window is not wanted", "1200\n2000 10\n", 1, "", " 2000:10"},
      {"the missing-value marker is no missing column", "2000 -999\n2001 4\n", 1, "", " 2001:4"},
  };
  for (const Case& c : cases) {
    TempFolder dir("obs_lines");
    const std::string f = dir.write("obs.dat", c.text);
    std::string msg = c.msg;
    if (const std::size_t at = msg.find('@'); at != std::string::npos) msg.replace(at, 1, f);
    // The message buffer holds 127 characters (the file's name may be cut).
    msg = msg.substr(0, 127);
    msg.erase(msg.find_last_not_of(' ') + 1);
    int n = 0;
    for (std::size_t at = c.rows.find(':'); at != std::string::npos; at = c.rows.find(':', at + 1)) ++n;
    const std::string want = "msg='" + msg + "' n=" + std::to_string(n) + c.rows;
    EXPECT_EQ(prepobs(f, c.col), want) << c.what;
    EXPECT_EQ(freadobs(f, c.col), want) << c.what;
    EXPECT_EQ(monplot(dir, f, c.col), "msg='" + msg + "'") << c.what;
  }
}
