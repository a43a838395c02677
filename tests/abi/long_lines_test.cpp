// Every exported reader of a text file, through the C interface, on files
// that differ from a plain one only in line width and line ends: the item a
// reader wants stands beyond character 256, 512, 1024 and 100,000 of its
// line, or the lines end in "\n", "\r\n" or a lone "\r". Each reader must
// give what the plain file gives (the expected outcomes are worked out by
// hand from the files below and the readers' documented results).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LongLines.h"
#include "MonplotCall.h"
#include "ReadinpCall.h"
#include "ReaderCalls.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using namespace long_lines;
using record_fields::put;
using record_fields::put_c;
using record_fields::text_of;

// --- gorvunex ---------------------------------------------------------------

std::string fil2list(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("keys.txt", lines(l, {"SiteInfo Hilltop", "! a comment", far("Latitude", l.at) + "52.5",
                                                        "Longitude 5.5"}));
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), '#', sizeof(FILLIST));
  put(par->FILE, sizeof par->FILE, f);
  FIL2LIST(par.get());
  std::string s = "N=" + std::to_string(par->N);
  for (int32_t i = 0; i < std::clamp(par->N, 0, 4); ++i)
    s += " " + text_of(par->KEY[i], 16) + "=" + text_of(par->LINE[i], 256);
  return s;
}

// A soil-model input file with a series (Theta) read by its column name
// from a column file whose header and first value stand far out.
std::string readinp(const TempFolder& dir, const Layout& l) {
  dir.write("theta.dat", lines(l, {far("!Year", l.at) + "Th", far("1990", l.at) + "0.25", "1991 0.35"}));
  const std::string f = dir.write("soil.inp", lines(l, {"SiteInfo Hilltop", far("period", l.at) + "1990 1991",
                                                        "thick " + far("", l.at) + "0.4", "Theta theta.dat;Th"}));
  readinp_call::ReadinpCall r(1980, 2000, "QVZ", f);
  r.run(0, nullptr, nullptr, nullptr);
  return "msg='" + text_of(r.msg.data(), 128) + "' site=" + text_of(r.site.data(), 128) + " period=" +
         std::to_string(r.iyrb) + ".." + std::to_string(r.iyre) + " thick=" + num(r.thick) + " theta=" +
         values(std::span<const float>(r.series[0]).subspan(10, 2));
}

// An observation file of two rows, the first with its value far out.
std::string obs_file(const TempFolder& dir, const Layout& l) {
  return dir.write("obs.dat", lines(l, {"! time value", far("1990", l.at) + "5", "1991,6"}));
}

std::string prepobs(const TempFolder& dir, const Layout& l) { return reader_calls::prepobs(obs_file(dir, l)); }

// MONPLOT of NO3 with a comparison file whose header names NO3 far out and
// whose data lines hold its value far out: the same plot as with the plain
// table, the comparison curve drawn.
std::string monplot(const TempFolder& dir, const Layout& l) {
  // Both plots go to one file name: the EPS names its file.
  auto draw = [&](const std::string& table) {
    monplot_call::MonplotCall p = reader_calls::no3_page();
    p.cmp[0] = monplot_call::source(dir.write("earlier.mon", table));
    const std::string path = dir.path("plot.eps");
    const std::string m = p.run(path);
    std::ifstream in(path);
    std::vector<std::string> out;
    std::size_t dashed = 0;
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("%%CreationDate:")) continue;
      if (line == "dA 0  4 Da dA 1  2 Da dA 2  4 Da dA 3  2 Da dA 0 setdash") ++dashed;
      out.push_back(line);
    }
    return std::make_pair("msg='" + m + "' dashed curves=" + std::to_string(dashed), out);
  };
  std::vector<std::string> rows{"!Earlier run", far("!count        ,time", l.at) + "    ,NO3     "};
  std::string plain = "!Earlier run\n!count        ,time    ,NO3     \n";
  for (int k = 0; k < 10; ++k) {
    const std::string t = std::to_string(2000 + k) + ".0";
    rows.push_back(far(std::to_string(k) + " " + t, l.at) + std::to_string(3 + k % 3));
    plain += std::to_string(k) + " " + t + " " + std::to_string(3 + k % 3) + "\n";
  }
  std::string table;
  for (const std::string& r : rows) table += r + l.eol;
  const auto [got, eps] = draw(file_text(l, table));
  const auto [want, plain_eps] = draw(plain);
  return got + (eps == plain_eps ? " as plain" : " differs from plain") + " (plain: " + want + ")";
}

// --- plimsek ----------------------------------------------------------------

std::string freadobs(const TempFolder& dir, const Layout& l) { return reader_calls::freadobs(obs_file(dir, l) + ";\\1"); }

std::string invec0(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("y.dat", lines(l, {"! year value", far("1990", l.at) + "10", "1993 40"}));
  return reader_calls::yearly(true, f + ";\\1", 1989, 1995);
}

std::string varin02(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("dep.dat", lines(l, {far("!Year", l.at) + "Dep", far("2001", l.at) + "5", "2004 8"}));
  return reader_calls::yearly(false, f + ";Dep", 2000, 2005);
}

// --- dravlin ----------------------------------------------------------------

std::string readmet(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("project.txt", lines(l, {"SiteInfo Hilltop", far("Latitude", l.at) + "52.5",
                                                           "Longitude " + far("", l.at) + "5.5", "MetYears 3"}));
  const reader_calls::Met m(f);
  return "msg='" + m.message() + "' site=" + text_of(m.site.data(), 128) + " lat=" + num(m.lat) + " lon=" +
         num(m.lon) + " years=" + std::to_string(m.metyears);
}

// Daily temperature, precipitation and sunshine from one column file whose
// header names the column far out, its first line holding the value far out.
std::string getmet(const TempFolder& dir, const Layout& l) {
  std::string s = far("!day", l.at) + "value" + l.eol + far("1", l.at) + "11.5" + l.eol;
  for (int d = 2; d <= 365; ++d) s += std::to_string(d) + " 10" + l.eol;
  const std::string f = dir.write("met.dat", file_text(l, s));
  const reader_calls::Met365 m(f + ";value", f + ";value", f + ";value");
  return "msg='" + m.message() + "' t1=" + num(m.tempd[0]) + " t365=" + num(m.tempd[364]) + " p1=" +
         num(m.precd[0]) + " s1=" + num(m.psund[0]);
}

// A grid of one cell whose header's last number and whose record's monthly
// values stand far out.
std::string pickcli(const TempFolder& dir, const Layout& l) {
  const std::string values = reader_calls::grid_values();
  const std::string f =
      dir.write("grid.new", lines(l, {"! test grid", far("! 5 50 1 1 1", l.at) + "1", far("1 1", l.at) + values}));
  const reader_calls::Cell c(f);
  return "istat=" + std::to_string(c.istat) + " t1=" + num(c.t[0]) + " p2=" + num(c.p[1]) + " w1=" + num(c.w[0]) +
         " s12=" + num(c.s[11]);
}

// The soil-class table: class SL with its four numbers far out; class 1's
// value 120 gives field capacity 255.334 (the engine's regression).
std::string swhcap(const TempFolder& dir, const Layout& l) {
  return reader_calls::swhcap(dir.write("classes.dat", lines(l, {"! code awc1 awc2 awc3 awc4",
                                                                   far("SL", l.at) + "120 300 -1 90", "A 11 12 13 14"})));
}

const std::vector<Reader>& readers() {
  static const std::vector<Reader> r{
      {"FIL2LIST", fil2list, "N=3 SiteInfo=Hilltop Latitude=52.5 Longitude=5.5"},
      {"READINP", readinp, "msg='' site=Hilltop period=1990..1991 thick=0.4 theta=0.25 0.35"},
      {"PREPOBS", prepobs, "msg='' n=2 1990:5 1991:6"},
      {"MONPLOT comparison file", monplot,
       "msg='' dashed curves=1 as plain (plain: msg='' dashed curves=1)"},
      {"FREADOBS", freadobs, "msg='' n=2 1990:5 1991:6"},
      {"INVEC0", invec0, "msg='' 10 10 20 30 40 40 40"},
      {"VARIN02", varin02, "msg='' 5 5 6 7 8 8"},
      {"READMET", readmet, "msg='' site=Hilltop lat=52.5 lon=5.5 years=3"},
      {"GETMET", getmet, "msg='' t1=11.5 t365=10 p1=11.5 s1=11.5"},
      {"PICKCLI", pickcli, "istat=0 t1=5 p2=56 w1=10 s12=40"},
      {"SWHCAP", swhcap, "ierr=0 fc=255.334"},
  };
  return r;
}

}  // namespace

TEST(LongLines, TheWantedItemBeyondEveryWidth) { expect_every_width(readers()); }

TEST(LongLines, EveryLineEnd) { expect_every_line_end(readers()); }

TEST(LongLines, EveryLineEndAfterAByteOrderMark) { expect_every_line_end_after_a_byte_order_mark(readers()); }

TEST(LongLines, EveryLineEndWithNulPadding) { expect_every_line_end_with_nul_padding(readers()); }

// Each reader's files saved as UTF-16 or UTF-32, with a byte-order mark or
// without: refused, and the message (where the reader has one) names the
// encoding before the file's name; nothing of the caller's is written (the
// outputs as each reader above presets them). INVEC0's and VARIN02's
// messages have 64 bytes: the name is said in fewer words there, by its end
// ("..." and as much of the path as the 63 characters leave).
TEST(LongLines, FilesInUtf16AreRefused) {
  const auto in = [](const std::string& e) { return "in " + e + " (save it as UTF-8):"; };
  const auto short_msg = [](const std::string& words, const std::string& name) {
    const std::size_t room = BRISKO_MSGLEN_SHORT - 1 - words.size();
    return words + (name.size() <= room ? name : "..." + name.substr(name.size() - (room - 3)));
  };
  const std::vector<Refusal> wants{
      {"FIL2LIST", [](const std::string&, const std::string&) { return std::string("N=-2"); }},
      {"READINP",
       [&](const std::string& d, const std::string& e) {
         return "msg='xREADINP: File " + in(e) + "  " + d + "/soil.inp' site= period=-7..-7 thick=-7 theta=0 0";
       }},
      {"PREPOBS",
       [&](const std::string& d, const std::string& e) { return "msg='xFile " + in(e) + "  " + d + "/obs.dat' n=-7"; }},
      {"MONPLOT comparison file",
       [&](const std::string& d, const std::string& e) {
         return "msg='xplotcomp: File " + in(e) + "  " + d +
                "/earlier.mon' dashed curves=0 differs from plain (plain: msg='' dashed curves=1)";
       }},
      {"FREADOBS",
       [&](const std::string& d, const std::string& e) { return "msg='xFile " + in(e) + "  " + d + "/obs.dat' n=-7"; }},
      {"INVEC0",
       [&](const std::string& d, const std::string& e) {
         return "msg='" + short_msg("xINVEC0: File in " + e + ": ", d + "/y.dat") + "' -7 -7 -7 -7 -7 -7 -7";
       }},
      {"VARIN02",
       [&](const std::string& d, const std::string& e) {
         return "msg='" + short_msg("xVARIN02: File in " + e + ":  ", d + "/dep.dat") + "' -7 -7 -7 -7 -7 -7";
       }},
      {"READMET",
       [&](const std::string& d, const std::string& e) {
         return "msg='xFil2List: File " + in(e) + "  " + d + "/project.txt' site= lat=-1 lon=-1 years=0";
       }},
      {"GETMET",
       [&](const std::string& d, const std::string& e) {
         return "msg='xDATIN00: File " + in(e) + "  " + d + "/met.dat' t1=-7 t365=-7 p1=-7 s1=-7";
       }},
      {"PICKCLI", [](const std::string&, const std::string&) { return std::string("istat=-2 t1=0 p2=0 w1=0 s12=0"); }},
      {"SWHCAP", [](const std::string&, const std::string&) { return std::string("ierr=-4 fc=-7.000"); }},
  };
  expect_wide_refused(readers(), wants);
}
