// A NUL byte inside a word of a text file, through the C interface of every
// reader that takes numbers from a file: the word is one that does not read,
// never two numbers ("5<NUL>0" is not 5 and 0, "19<NUL>90" no year 19 with
// a value 90). Each reader says so in its own words (a message, or its
// code), as for any other word that is no number. The outcomes are worked
// out by hand from the files below and the readers' documented messages.
// NUL bytes between words stay blanks (the LongLines tables read every
// reader's file with NULs after each word as the plain file).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "ReadinpCall.h"
#include "ReaderCalls.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using namespace std::string_literals;  // "...\0..."s keeps the NUL
using reader_calls::num;
using record_fields::text_of;

// READMET on a project file; the message and the numbers it hands out.
std::string readmet(const TempFolder& dir, const std::string& text) {
  const reader_calls::Met m(dir.write("project.txt", text));
  return "msg='" + m.message() + "' lat=" + num(m.lat) + " ires=" + std::to_string(m.ires[0]) + "," +
         std::to_string(m.ires[1]) + "," + std::to_string(m.ires[2]) + " albedo=" + num(m.albedo);
}

// SO4 is the model's variable 1.
int32_t mdx(const char* name, int32_t len) {
  return std::string(name, static_cast<std::size_t>(len)) == "SO4     " ? 1 : 0;
}

// READINP of a QVZ input file for 1990..1992: message, thick, Theta and the
// observation record of SO4.
std::string readinp(const TempFolder& dir, const std::string& text) {
  readinp_call::ReadinpCall r(1990, 1992, "QVZ", dir.write("soil.inp", text));
  const VARDESC vartab[1] = {record_fields::var("SO4", "Sulphate", 0, 10, 5)};
  OUTVAR obs[1];
  std::memset(obs, 0, sizeof obs);
  r.run(1, vartab, mdx, obs);
  return "msg='" + text_of(r.msg.data(), 128) + "' thick=" + num(r.thick) + " theta=" + num(r.series[0][0]) + " " +
         num(r.series[0][1]) + " " + num(r.series[0][2]) + " obs=" + num(obs[0].PAR[0]) + "," + num(obs[0].PAR[1]) +
         "," + num(obs[0].PAR[2]);
}

// GETMET's daily temperature from a column file ("!day value" and 365
// lines of 10, the first line's value given).
std::string getmet(const TempFolder& dir, const std::string& first) {
  std::string s = "!day value\n" + first + "\n";
  for (int d = 2; d <= 365; ++d) s += std::to_string(d) + " 10\n";
  const std::string f = dir.write("met.dat", s) + ";value";
  const reader_calls::Met365 m(f, f, f);
  return "msg='" + m.message() + "' t1=" + num(m.tempd[0]) + " t2=" + num(m.tempd[1]);
}

// PICKCLI of the one cell of a grid whose record is given.
std::string pickcli(const TempFolder& dir, const std::string& record) {
  const reader_calls::Cell c(dir.write("grid.new", "! test grid\n! 5 50 1 1 1 1\n" + record + "\n"));
  return "istat=" + std::to_string(c.istat) + " t1=" + num(c.t[0]) + " t2=" + num(c.t[1]);
}

// A grid record of cell (1, 1), its first temperature as given.
std::string grid_record(const std::string& first_temperature) {
  return "1 1 " + reader_calls::grid_values(first_temperature);
}

// MONPLOT of NO3 with a comparison file: its message.
std::string monplot(const TempFolder& dir, const std::string& table) {
  monplot_call::MonplotCall p = reader_calls::no3_page();
  p.cmp[0] = monplot_call::source(dir.write("earlier.mon", table));
  return "msg='" + p.run(dir.path("plot.eps")) + "'";
}

// A comparison file of ten lines, the third value given, under MONWRITE's
// header of labels or under a header of words.
std::string comparison(const std::string& third_value, bool labels = true) {
  std::string s = labels ? "!Earlier run\n!count        ,time    ,NO3     \n" : "!Earlier run\n!count time NO3\n";
  for (int k = 0; k < 10; ++k)
    s += std::to_string(k) + " " + std::to_string(2000 + k) + ".0 " + (k == 2 ? third_value : std::to_string(3 + k % 3)) + "\n";
  return s;
}

struct Row {
  const char* what;
  std::function<std::string(const TempFolder&)> run;
  std::string want;  // "@/": the folder (the names are relative to it)
};

}  // namespace

TEST(NulBytes, AWordWithANulInsideDoesNotRead) {
  const std::string project = "SiteInfo Hill\nLongitude 9\nMetYears 3\n";
  const std::string soil = "SiteInfo Hill\nthick 0.4\n";
  const std::vector<Row> rows{
      {"READMET: Latitude 5<NUL>0",
       [&](const TempFolder& d) { return readmet(d, project + "Latitude 5\0" "0\n"s); },
       "msg='xPARGETR: No number in the value of key  Latitude  !' lat=-1 ires=-1,-1,-1 albedo=-1"},
      {"READMET: TimeResolution 1<NUL>0",
       [&](const TempFolder& d) { return readmet(d, project + "Latitude 52\nTimeResolution 1\0" "0\n"s); },
       "msg='xReadMet:  TimeResolution must hold whole numbers:  1 0' lat=52 ires=-1,-1,-1 albedo=-1"},
      {"READMET: Albedo 0.<NUL>2",
       [&](const TempFolder& d) { return readmet(d, project + "Latitude 52\nAlbedo 0.\0" "2\n"s); },
       "msg='xPARGETR: No number in the value of key  Albedo  !' lat=52 ires=1,1,1 albedo=-1"},
      {"READMET: a key with a NUL inside",
       [&](const TempFolder& d) { return readmet(d, project + "Lati\0tude 52\n"s); },
       "msg='xReadMet:  Key  Lati  holds a NUL byte inside a word!' lat=-1 ires=-1,-1,-1 albedo=-1"},
      {"READINP: thick 0<NUL>5", [&](const TempFolder& d) { return readinp(d, "SiteInfo Hill\nthick 0\0" "5\n"s); },
       "msg='xREADINP: No number in the value of key  thick  !' thick=-7 theta=0 0 0 obs=0,0,0"},
      {"READINP: a key with a NUL inside", [&](const TempFolder& d) { return readinp(d, "thi\0ck 0.4\n"s); },
       "msg='xREADINP: Key  thi  holds a NUL byte inside a word!' thick=-7 theta=0 0 0 obs=0,0,0"},
      {"READINP: a constant series 0.<NUL>3",
       [&](const TempFolder& d) { return readinp(d, soil + "Theta 0.\0" "3\n"s); },
       "msg='xREADINP: No number in the value of key  Theta  !' thick=0.4 theta=0 0 0 obs=0,0,0"},
      {"READINP: an observation 1992 1<NUL>5",
       [&](const TempFolder& d) { return readinp(d, soil + "SO4obs 1991 1\0" "5\n"s); },
       // (Theta is absent: QVZ's default 0.3 is in place when the
       // observations are read.)
       "msg='xREADINP: No number in the value of key  SO4obs  !' thick=0.4 theta=0.3 0.3 0.3 obs=0,0,0"},
      {"READINP: a year 19<NUL>90 in the series file",
       [&](const TempFolder& d) {
         d.write("th.dat", "19\0" "90 0.25\n1991 0.35\n1992 0.45\n"s);
         return readinp(d, soil + "Theta th.dat;\\1\n");
       },
       "msg='xVARIN01: File @/th.dat: No year in data line 1' thick=0.4 theta=0 0 0 obs=0,0,0"},
      {"PREPOBS: a value 5<NUL>0", [](const TempFolder& d) { return reader_calls::prepobs(d.write("obs.dat", "1990 5\0" "0\n1991 6\n"s)); },
       "msg='x1 value passed over (not a finite number), the first in line 1, in file  @/obs.dat' n=1 1991:6"},
      {"PREPOBS: a time 19<NUL>90", [](const TempFolder& d) { return reader_calls::prepobs(d.write("obs.dat", "19\0" "90 5\n1991 6\n"s)); },
       "msg='x1 value passed over (not a finite number), the first in line 1, in file  @/obs.dat' n=1 1991:6"},
      {"FREADOBS: a value 5<NUL>0", [](const TempFolder& d) {
         return reader_calls::freadobs(d.write("obs.dat", "1990 5\0" "0\n1991 6\n"s) + ";\\1");
       },
       "msg='x1 value passed over (not a finite number), the first in line 1, in file  @/obs.dat' n=1 1991:6"},
      {"INVEC0: a year 20<NUL>01",
       [](const TempFolder& d) { return reader_calls::yearly(true, d.write("y.dat", "20\0" "01 10\n2002 30\n"s) + ";\\1", 2000, 2002); },
       "msg='xINVEC0: File y.dat: No year in data line 1' -7 -7 -7"},
      {"VARIN02: a value 1<NUL>0",
       [](const TempFolder& d) { return reader_calls::yearly(false, d.write("y.dat", "2001 1\0" "0\n2002 30\n"s) + ";\\1", 2000, 2002); },
       "msg='xVARIN02: File y.dat: No number in column   1 of data line 1' -7 -7 -7"},
      {"GETMET: a daily value 1<NUL>1.5", [](const TempFolder& d) { return getmet(d, "1 1\0" "1.5"s); },
       "msg='xDATIN00: No number in column 2 of line 2 in  @/met.dat' t1=-7 t2=-7"},
      {"PICKCLI: a temperature 5<NUL>0 in the cell's record",
       // The record does not read and is passed over: no record for the
       // cell, and the reader stops at the word before it stores a value.
       [](const TempFolder& d) { return pickcli(d, grid_record("5\0" "0"s)); }, "istat=1 t1=0 t2=0"},
      {"SWHCAP: a number 12<NUL>0 of the class's row",
       [](const TempFolder& d) { return reader_calls::swhcap(d.write("classes.dat", "! code awc1 awc2 awc3 awc4\nSL 12\0" "0 300 -1 90\n"s)); },
       "ierr=-2 fc=-7.000"},
      {"MONPLOT: a comparison value 3<NUL>0 under MONWRITE's labels",
       [](const TempFolder& d) { return monplot(d, comparison("3\0" "0"s)); },
       "msg='xplotcomp: 1 value passed over (no number there, or not finite) in comparison plot  1'"},
      {"MONPLOT: a comparison value 3<NUL>0 under a header of words",
       [](const TempFolder& d) { return monplot(d, comparison("3\0" "0"s, false)); },
       "msg='xplotcomp: 1 value passed over (no number there, or not finite) in comparison plot  1'"},
  };
  for (const Row& r : rows) {
    // Every file named from the test's folder: the messages name them whole.
    TempFolder dir("nul_bytes", TempFolder::kEnter);
    std::string want = r.want;
    for (std::size_t at = want.find("@/"); at != std::string::npos; at = want.find("@/")) want.erase(at, 2);
    EXPECT_EQ(r.run(dir), want) << r.what;
  }
}
