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
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using namespace std::string_literals;  // "...\0..."s keeps the NUL
using record_fields::put;
using record_fields::put_c;
using record_fields::text_of;

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// READMET on a project file; the message and the numbers it hands out.
std::string readmet(const TempFolder& dir, const std::string& text) {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), 0, sizeof(FILLIST));
  std::strcpy(par->PROG, "Brisko");
  put_c(par->FILE, sizeof par->FILE, dir.write("project.txt", text));
  std::array<char, 128> defmet{}, out{}, site{}, temp{}, prec{}, sun{}, msg{};
  std::array<char, 2> flag{};
  std::strcpy(out.data(), "brisko.out");
  float lon = -1, lat = -1, albedo = -1, thsat = 0, thfc = 0, thwp = 0, th1bar = 0, clay = 10, silt = 0, sand = 30,
        orgc = 0, bulkdens = 0, gddlim = 0;
  int32_t begyear = 0, metyears = 0, ires[3] = {-1, -1, -1}, modbulk = 0;
  READMET(par.get(), defmet.data(), out.data(), flag.data(), site.data(), &lon, &lat, &begyear, &metyears, ires,
          temp.data(), prec.data(), sun.data(), &albedo, &thsat, &thfc, &thwp, &th1bar, &clay, &silt, &sand, &orgc,
          &modbulk, &bulkdens, &gddlim, msg.data());
  return "msg='" + text_of(msg.data(), 128) + "' lat=" + num(lat) + " ires=" + std::to_string(ires[0]) + "," +
         std::to_string(ires[1]) + "," + std::to_string(ires[2]) + " albedo=" + num(albedo);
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

std::string prepobs(const TempFolder& dir, const std::string& text) {
  OUTVAR rec{};
  put(rec.FILE, OUTVAR_FILELEN, dir.write("obs.dat", text));
  rec.COL = 1;
  const float xmiss = -999.0f;
  const int32_t first = 1600, last = 2500;
  int32_t n = -7;
  std::vector<float> obs(3 * PREPOBS_MAXOBS, -7.0f);
  std::array<char, 128> msg{};
  PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
  std::string s = "msg='" + text_of(msg.data(), 128) + "' n=" + std::to_string(n);
  for (int32_t i = 0; i < std::min(n, 4); ++i) s += " " + num(obs[3 * i]) + ":" + num(obs[3 * i + 1]);
  return s;
}

std::string freadobs(const TempFolder& dir, const std::string& text) {
  std::array<char, BRISKO_OBSSPECLEN> spec{};
  put_c(spec.data(), spec.size(), dir.write("obs.dat", text) + ";\\1");
  int32_t n = -7, kind = 0, wide = 0, dashed = 0;
  std::vector<int32_t> iyr(1000);
  std::vector<float> yy(1000), sig(1000);
  std::array<char, 128> msg{};
  FREADOBS(spec.data(), &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed, msg.data());
  std::string s = "msg='" + text_of(msg.data(), 128) + "' n=" + std::to_string(n);
  for (int32_t i = 0; i < std::min(n, 4); ++i) s += " " + std::to_string(iyr[i]) + ":" + num(yy[i]);
  return s;
}

// INVEC0 or VARIN02 of column 1 for 2000..2002.
std::string yearly(const TempFolder& dir, const std::string& text, bool invec) {
  std::array<char, BRISKO_TEXTLEN> spec{};
  put_c(spec.data(), spec.size(), dir.write("y.dat", text) + ";\\1");
  const int32_t ib = 2000, ie = 2002;
  std::vector<float> vec(3, -7.0f);
  std::array<char, BRISKO_MSGLEN_SHORT> msg{};
  if (invec) INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
  else VARIN02(&ib, &ie, spec.data(), vec.data(), msg.data());
  return "msg='" + text_of(msg.data(), msg.size()) + "' " + num(vec[0]) + " " + num(vec[1]) + " " + num(vec[2]);
}

// GETMET's daily temperature from a column file ("!day value" and 365
// lines of 10, the first line's value given).
std::string getmet(const TempFolder& dir, const std::string& first) {
  std::string s = "!day value\n" + first + "\n";
  for (int d = 2; d <= 365; ++d) s += std::to_string(d) + " 10\n";
  const std::string f = dir.write("met.dat", s);
  const int32_t nchar = 128, ny = 1, ires[3] = {0, 0, 0};
  std::array<char, 128> grid{}, temp{}, prec{}, sun{}, msg{};
  for (char* b : {temp.data(), prec.data(), sun.data()}) put_c(b, 128, f + ";value");
  const float lon = 5.5f, lat = 50.5f;
  std::vector<float> tempd(365, -7), precd(365, -7), psund(365, -7), ened(365, -7);
  GETMET(&nchar, grid.data(), temp.data(), prec.data(), sun.data(), &lon, &lat, &ny, ires, tempd.data(), precd.data(),
         psund.data(), ened.data(), msg.data());
  return "msg='" + text_of(msg.data(), 128) + "' t1=" + num(tempd[0]) + " t2=" + num(tempd[1]);
}

// PICKCLI of the one cell of a grid whose record is given.
std::string pickcli(const TempFolder& dir, const std::string& record) {
  const std::string f = dir.write("grid.new", "! test grid\n! 5 50 1 1 1 1\n" + record + "\n");
  std::array<char, BRISKO_TEXTLEN> name{};
  put_c(name.data(), name.size(), f);
  const float lon = 5.5f, lat = 50.5f;
  std::array<float, 12> t{}, p{}, a{}, w{}, sn{};
  int32_t istat = -7;
  PICKCLI(name.data(), &lon, &lat, t.data(), p.data(), a.data(), w.data(), sn.data(), &istat);
  return "istat=" + std::to_string(istat) + " t1=" + num(t[0]) + " t2=" + num(t[1]);
}

// A grid record of cell (1, 1): temperatures 5 (the first one given), the
// rest as PICKCLI's other tests give them.
std::string grid_record(const std::string& first_temperature) {
  static constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string s = "1 1 " + first_temperature;
  for (int m = 1; m < 12; ++m) s += " 5";
  for (int m = 0; m < 12; ++m) s += " " + std::to_string(2 * kMonLen[m]);
  for (int m = 0; m < 12; ++m) s += " 0";
  for (int m = 0; m < 12; ++m) s += " 10";
  for (int m = 0; m < 12; ++m) s += " 40";
  return s;
}

// SWHCAP of class SL from a table file.
std::string swhcap(const TempFolder& dir, const std::string& text) {
  std::array<char, BRISKO_TEXTLEN> name{};
  put_c(name.data(), name.size(), dir.write("classes.dat", text));
  int32_t flag = 1, cls = 1, ierr = 99;
  const char code[2] = {'S', 'L'};
  const float clay = 20, silt = 40, oc = 1;
  float sat = -7, fc = -7, wp = -7;
  SWHCAP(&flag, name.data(), code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &ierr);
  char b[64];
  std::snprintf(b, sizeof b, "ierr=%d fc=%.3f", ierr, static_cast<double>(fc));
  return b;
}

// MONPLOT of NO3 with a comparison file: its message.
std::string monplot(const TempFolder& dir, const std::string& table) {
  monplot_call::MonplotCall p;
  p.nvd = 1;
  p.n = 1;
  p.ivar = {1};
  p.cumul = {0};
  p.iwin = {1};
  p.vartab = {record_fields::var("NO3", "Nitrate", 0, 10, 5)};
  p.ie = 10;
  p.npt = 10;
  p.obs.assign(1, OUTVAR{});
  for (int k = 0; k < 10; ++k) p.time.push_back(2000.0f + static_cast<float>(k));
  p.data.assign(10, 2.0f);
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
  std::string want;  // "@": the folder
  // The message buffer's bytes (64 for INVEC0 and VARIN02): the message
  // between "msg='" and "'" in want is cut to one less.
  std::size_t msglen = 128;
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
      {"PREPOBS: a value 5<NUL>0", [](const TempFolder& d) { return prepobs(d, "1990 5\0" "0\n1991 6\n"s); },
       "msg='x1 value passed over (not a finite number), the first in line 1, in file  @/obs.dat' n=1 1991:6"},
      {"PREPOBS: a time 19<NUL>90", [](const TempFolder& d) { return prepobs(d, "19\0" "90 5\n1991 6\n"s); },
       "msg='x1 value passed over (not a finite number), the first in line 1, in file  @/obs.dat' n=1 1991:6"},
      {"FREADOBS: a value 5<NUL>0", [](const TempFolder& d) { return freadobs(d, "1990 5\0" "0\n1991 6\n"s); },
       "msg='x1 value passed over (not a finite number), the first in line 1, in file  @/obs.dat' n=1 1991:6"},
      {"INVEC0: a year 20<NUL>01",
       [](const TempFolder& d) { return yearly(d, "20\0" "01 10\n2002 30\n"s, true); },
       "msg='xINVEC0: File @/y.dat: No year in data line 1' -7 -7 -7", BRISKO_MSGLEN_SHORT},
      {"VARIN02: a value 1<NUL>0",
       [](const TempFolder& d) { return yearly(d, "2001 1\0" "0\n2002 30\n"s, false); },
       "msg='xVARIN02: File @/y.dat: No number in column   1 of data line 1' -7 -7 -7", BRISKO_MSGLEN_SHORT},
      {"GETMET: a daily value 1<NUL>1.5", [](const TempFolder& d) { return getmet(d, "1 1\0" "1.5"s); },
       "msg='xDATIN00: No number in column 2 of line 2 in  @/met.dat' t1=-7 t2=-7"},
      {"PICKCLI: a temperature 5<NUL>0 in the cell's record",
       // The record does not read and is passed over: no record for the
       // cell, and the reader stops at the word before it stores a value.
       [](const TempFolder& d) { return pickcli(d, grid_record("5\0" "0"s)); }, "istat=1 t1=0 t2=0"},
      {"SWHCAP: a number 12<NUL>0 of the class's row",
       [](const TempFolder& d) { return swhcap(d, "! code awc1 awc2 awc3 awc4\nSL 12\0" "0 300 -1 90\n"s); },
       "ierr=-2 fc=-7.000"},
      {"MONPLOT: a comparison value 3<NUL>0 under MONWRITE's labels",
       [](const TempFolder& d) { return monplot(d, comparison("3\0" "0"s)); },
       "msg='xplotcomp: 1 value passed over (no number there, or not finite) in comparison plot  1'"},
      {"MONPLOT: a comparison value 3<NUL>0 under a header of words",
       [](const TempFolder& d) { return monplot(d, comparison("3\0" "0"s, false)); },
       "msg='xplotcomp: 1 value passed over (no number there, or not finite) in comparison plot  1'"},
  };
  for (const Row& r : rows) {
    TempFolder dir("nul_bytes");
    std::string want = r.want;
    for (std::size_t at = want.find('@'); at != std::string::npos; at = want.find('@', at + dir.dir().size()))
      want.replace(at, 1, dir.dir());
    if (want.starts_with("msg='")) {
      const std::size_t end = want.find('\'', 5);
      if (end - 5 > r.msglen - 1) want.erase(5 + r.msglen - 1, end - 5 - (r.msglen - 1));
    }
    EXPECT_EQ(r.run(dir), want) << r.what;
  }
}
