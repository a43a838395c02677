// The utility library's readers of text files in the build under test, on
// files that differ from a plain one only in line width and line ends: the
// item a reader wants stands beyond character 256, 512, 1024 and 100,000 of
// its line, or the lines end in "\n", "\r\n" or a lone "\r", or byte-order
// marks stand before the first line. Each reader must give what the plain
// file gives (worked out by hand from the files below and the readers'
// documented results); the same files saved as UTF-16 are refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LongLines.h"
#include "TempFolder.h"
#include "flib/IOlib/auxfiles.h"
#include "flib/IOlib/colfiles.h"
#include "flib/IOlib/parfiles.h"
#include "flib/IOlib/units.h"
#include "flib/IOlib/yearly.h"
#include "flib/fillist.h"
#include "flib/fixtext.h"

namespace {

using namespace long_lines;

// A text without leading and trailing blanks and line ends, each inner run
// of them shown as one blank: what padded lines hold, whatever their width.
std::string squeezed(std::string_view s) {
  std::string out;
  bool gap = false;
  for (char c : s) {
    if (c == ' ' || c == '\n') {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += c;
  }
  return out;
}

std::string paraget(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("a.par", lines(l, {"! keys", far("Key", l.at) + "value", "Next 1"}));
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), ' ', sizeof(FILLIST));
  par->N = 0;
  std::vector<std::string> dict(1);
  const std::string m = flib::PARAGET(f, "!", 0, {dict, 16}, *par);
  std::string s = "msg='" + m + "' N=" + std::to_string(par->N);
  for (int32_t i = 1; i <= std::clamp(par->N, 0, 3); ++i)
    s += " " + std::string(flib::trim_blanks(flib::fil_key(*par, i))) + "=" +
         std::string(flib::trim_blanks(flib::fil_line(*par, i)));
  return s;
}

// The two-record form: PARPREP0 writes it, YESNO, PARCOPY and MADEFILE read
// it on unit 1.
std::string two_records(const TempFolder& dir, const Layout& l) {
  const std::string src =
      dir.write("src.par", lines(l, {far("Answer", l.at) + "yes", far("Files", l.at) + "a.dat;b.dat", "Last 1"}));
  const std::string pairs = dir.path("pairs.par");
  std::vector<std::string> dict(1);
  if (!flib::open_write(7, pairs)) return "cannot write";
  const std::string m = flib::PARPREP0(7, src, "!", 0, {dict, 16});
  flib::close_unit(7);
  if (!flib::open_read(1, pairs)) return "cannot read";
  const bool yes = flib::YESNO(0, "Answer");
  if (!flib::open_write(8, dir.path("copy.txt"))) return "cannot write";
  flib::PARCOPY(8, "Files");
  flib::close_unit(8);
  std::string err;
  const int32_t made = flib::MADEFILE("Files", dir.path("made.txt"), 2, err);
  flib::close_unit(1);
  const std::string made_lines = read_bytes(dir.path("made.txt"));
  std::string out = "msg='" + m + "' yes=" + std::to_string(yes) + " copy=" + squeezed(read_bytes(dir.path("copy.txt"))) +
                    " made=" + std::to_string(made) + " '" + err + "':";
  return out + " " + squeezed(made_lines);
}

std::string parsused(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("u.par", lines(l, {"! used", far("Key", l.at) + "value"}));
  if (!flib::open_write(9, dir.path("report.txt"))) return "cannot write";
  flib::PARSUSED("run", 9, "> ", f);
  flib::close_unit(9);
  return squeezed(read_bytes(dir.path("report.txt")));
}

// The yearly series reader with a column name, as the parameter lists use it.
std::string varin01(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("dep.dat", lines(l, {far("!Year", l.at) + "Dep", far("2001", l.at) + "5", "2004 8"}));
  std::vector<float> vec(6, -7.0f);
  std::string msg;
  flib::VARIN01(f + ";Dep", 2000, 2000, 2005, 1, -999.0f, vec, msg);
  return "msg='" + msg + "' " + values(vec);
}

std::string filechar(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("t.dat", lines(l, {"! table", far("1", l.at) + "2", "3 4"}));
  int32_t i0 = -7, j0 = -7, ncol = -7, nrow = -7;
  double vmin = 0, vmax = 0;
  const std::string m = flib::FILECHAR(f, "*", i0, j0, ncol, nrow, vmin, vmax);
  return "msg='" + m + "' ncol=" + std::to_string(ncol) + " nrow=" + std::to_string(nrow) + " range=" + num(vmin) +
         ".." + num(vmax);
}

std::string get1line(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("g.txt", lines(l, {"! skip", far("a", l.at) + "b", "c"}));
  std::string first, second;
  const std::string m = flib::GET1LINE(1, f, "!", first) + flib::GET1LINE(2, f, "!", second);
  return "msg='" + m + "' " + squeezed(first) + " | " + squeezed(second);
}

// The copies without comments: both keep the long line whole.
std::string remcom(const TempFolder& dir, const Layout& l) {
  const std::string wide = far("a", l.at) + "b";
  const std::string f = dir.write("r.txt", lines(l, {"! drop", wide, "c ! note"}));
  std::string msg;
  const std::string m1 = flib::REMCOM(f, dir.path("r1.txt"), "!");
  const int32_t n2 = flib::REMCOM2(f, dir.path("r2.txt"), "!", msg);
  return "msg='" + m1 + msg + "' whole=" + std::to_string(read_bytes(dir.path("r1.txt")) == wide + "\nc ! note\n") +
         "," + std::to_string(read_bytes(dir.path("r2.txt")) == wide + "\nc \n") + " lines=" + std::to_string(n2);
}

// A list-directed read over lines with a repeated value of many digits.
std::string list_read(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("n.txt", lines(l, {"2*1." + std::string(std::max<std::size_t>(l.at, 9), '0') + "1", "7"}));
  flib::Unit u = flib::Unit::open_read(f);
  std::array<float, 3> x{-7, -7, -7};
  const flib::NumResult r = flib::read_numbers(u.number(), std::span<float>(x));
  return "ok=" + std::to_string(r.ok()) + " " + values(x);
}

#if FLIB_LATE
std::string gethead(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("h.dat", lines(l, {far("!Year", l.at) + "Temp", "1990 1"}));
  std::string head;
  const std::string m = flib::GETHEAD(f, "!", l.at + 64, head);
  return "msg='" + m + "' " + squeezed(head);
}
#else
// The series reader of column files: data line k fills position k.
std::string varin00(const TempFolder& dir, const Layout& l) {
  const std::string f = dir.write("c.dat", lines(l, {"! values", far("1", l.at) + "5", "2 6"}));
  std::vector<float> vec(2, -7.0f);
  std::string msg;
  flib::VARIN00(f + ";\\2", 1, 1, 2, -999.0f, vec, msg);
  return "msg='" + msg + "' " + values(vec);
}
#endif

const std::vector<Reader>& readers() {
  static const std::vector<Reader> r{
      {"PARAGET", paraget, "msg='' N=2 Key=value Next=1"},
      {"PARPREP0, YESNO, PARCOPY, MADEFILE", two_records, "msg='' yes=1 copy=Files a.dat;b.dat made=1 '': a.dat b.dat"},
      {"PARSUSED", parsused, "> -- Begin: Parameters used by run -- > ! used > Key value > -- End: Parameters used by run --"},
      {"VARIN01", varin01, "msg='' 5 5 6 7 8 8"},
      {"FILECHAR", filechar, "msg='' ncol=2 nrow=2 range=1..4"},
      {"GET1LINE", get1line, "msg='' a b | c"},
      {"REMCOM, REMCOM2", remcom, "msg='' whole=1,1 lines=2"},
      {"list-directed read", list_read, "ok=1 1 1 7"},
#if FLIB_LATE
      {"GETHEAD", gethead, "msg='' Year Temp"},
#else
      {"VARIN00", varin00, "msg='' 5 6"},
#endif
  };
  return r;
}

class LongLines : public ::testing::Test {
 protected:
  void SetUp() override { flib::reset_units(); }
  void TearDown() override { flib::reset_units(); }
};

void no_unit_left_open() { EXPECT_EQ(flib::GETUNIT(), 101) << "a unit left open"; }

}  // namespace

TEST_F(LongLines, TheWantedItemBeyondEveryWidth) { expect_every_width(readers(), no_unit_left_open); }

TEST_F(LongLines, EveryLineEnd) { expect_every_line_end(readers(), no_unit_left_open); }

TEST_F(LongLines, EveryLineEndAfterByteOrderMarks) {
  expect_every_line_end_after_a_byte_order_mark(readers(), no_unit_left_open);
}

// Each reader's file saved as UTF-16 or UTF-32, with a byte-order mark or
// without: refused, the message naming the encoding before the file's name
// (PARSUSED, which has no message, copies nothing; the list-directed read
// finds no unit); every output as the reader presets it for a file it
// cannot open.
TEST_F(LongLines, FilesInUtf16AreRefused) {
  const auto in = [](const std::string& e) { return " in " + e + " (save it as UTF-8):  "; };
  const std::vector<Refusal> wants{
      {"PARAGET",
       [&](const std::string& d, const std::string& e) { return "msg='xPARAGET: File" + in(e) + d + "/a.par' N=0"; }},
      {"PARPREP0, YESNO, PARCOPY, MADEFILE",
       [&](const std::string& d, const std::string& e) {
         return "msg='xPARPREP0: File" + in(e) + d + "/src.par' yes=0 copy= made=0 '': ";
       }},
      {"PARSUSED", [](const std::string&, const std::string&) { return std::string(); }},
      // (the later convention's VARIN01 names no routine)
      {"VARIN01",
       [&](const std::string& d, const std::string& e) {
         return std::string("msg='") + (FLIB_LATE ? "x" : "xVARIN01: ") + "File" + in(e) + d +
                "/dep.dat' -7 -7 -7 -7 -7 -7";
       }},
      {"FILECHAR",
       [&](const std::string& d, const std::string& e) {
         return "msg='xFILECHAR: File" + in(e) + d + "/t.dat' ncol=0 nrow=0 range=1e+30..-1e+30";
       }},
      {"GET1LINE",
       [&](const std::string& d, const std::string& e) {
         const std::string m = "xGET1LINE: File" + in(e) + d + "/g.txt";
         return "msg='" + m + m + "'  | ";
       }},
      {"REMCOM, REMCOM2",
       [&](const std::string& d, const std::string& e) {
         return "msg='xREMCOM: File" + in(e) + d + "/r.txtxREMCOM2: File" + in(e) + d + "/r.txt' whole=0,0 lines=0";
       }},
      {"list-directed read", [](const std::string&, const std::string&) { return std::string("ok=0 -7 -7 -7"); }},
      {"VARIN00",
       [&](const std::string& d, const std::string& e) { return "msg='xVARIN00: File" + in(e) + d + "/c.dat' -7 -7"; }},
      {"GETHEAD",
       [&](const std::string& d, const std::string& e) { return "msg='GETHEAD: File" + in(e) + d + "/h.dat' "; }},
  };
  expect_wide_refused(readers(), wants, no_unit_left_open);
}
