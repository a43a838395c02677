// MONPLOT (gorvunex export) with a comparison file: the input is the file, a
// table in the monitoring file's layout ("!" comment lines, the last naming
// the columns, then counter, time and values). The plot draws three
// variables (NO3, SO4, CA) in two windows over the years 2000..2009; the
// comparison curves of the variables the header names are drawn into it.
//
// Two further parts may follow, each after a line "%%":
//   part 1, a control line of numbers (missing ones keep the plot's own):
//     page aspect, NO3's lower and upper limit and interval count, NTICK,
//     LFIRST, LSTEP, NSTEP, TMARK, LABMODE, the observations' factor, their
//     kind letter (as its character code), the value of every NO3 point;
//   part 2, an observation file of NO3 (time, value, deviation);
//   part 3, a monitoring file to write: its column count (1..250; at least
//     3) and the columns of NO3, SO4 and CA in it (the others hold readable
//     values of variables the plot does not draw) on its first line, and a
//     fifth number 1 to name SO4, NO3 and CA by the site text's first 24
//     bytes (8 each: any bytes, blanks, commas, NUL and line ends among
//     them); the rest of the part (line ends and all, at most 127 bytes) is
//     the site text of the file of all columns.
// With a control line the plot may be refused ("xMonplot: ..."): the EPS
// file is then left as it was. Whatever the inputs, a written file holds no
// label of a value that is not finite, writes no position farther than a
// page beyond the page (a PostScript interpreter's device range), grows no
// more than its inputs allow, and is the same when the variable names come
// NUL-padded from a C caller. With part 3, the monitoring file that MONWRITE
// writes of all its columns, read back as the comparison file, gives the
// same plot as the one it writes of the three drawn variables alone (in
// the same order): every variable finds its own column, whatever the
// header's width or number of lines.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "EpsPageBox.h"
#include "FuzzSupport.h"
#include "flib/lineends.h"
#include "RecordFields.h"
#include "gorvunex.h"

namespace {

using record_fields::put;

VARDESC var(const char* name, const char* desc, float lo, float hi) { return record_fields::var(name, desc, lo, hi, 4); }

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The first string of a line that names a value that is not finite.
std::string non_finite_label(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) {
    if (l.empty() || l[0] == '%') continue;
    for (std::size_t p = l.find('('); p != std::string::npos; p = l.find('(', p + 1)) {
      std::string t = l.substr(p + 1, l.find(')', p) - p - 1);
      for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (t.find("inf") != std::string::npos || t.find("nan") != std::string::npos) return l;
    }
  }
  return {};
}

float as_float(double v) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (v > kMax) return std::numeric_limits<float>::infinity();
  if (v < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(v);
}
int32_t as_int(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

struct Plot {
  std::array<char, 128> eps{}, title1{}, title2{};
  int32_t nvd = 3, n = 3, nset = 1, idate = 0, igrid = 200, nblock = 3, labmode = 0;
  int32_t ib = 1, ie = 10, nskip = 0, nstep = 1, npt = 10;
  std::array<int32_t, 3> ivar{2, 1, 3}, cumul{0, -1, 0}, iwin{1, 2, 2};
  std::array<int32_t, 1> iset{1};
  std::array<VARDESC, 3> vartab{var("SO4", "Sulphate", 0, 10), var("NO3", "Nitrate", 0, 4),
                                var("CA", "Calcium", -5, 5)};
  PSAXIS taxis;
  float pageasp = 1.414f, tmark = 2004.0f, zerow = 0.5f;
  std::array<float, 9> lwidth{1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::array<int32_t, 27> coltab{};
  std::vector<float> time = std::vector<float>(10), values = std::vector<float>(30);
  std::array<OUTVAR, 9> cmp{};
  std::array<OUTVAR, 3> obs{};

  Plot() {
    std::memcpy(title1.data(), "Fuzz", 4);
    std::memset(&taxis, 0, sizeof taxis);
    put(taxis.FMT, 8, "(i4)");
    taxis.NTICK = 9;
    taxis.LSTEP = 1;
    taxis.START = 2000.0f;
    taxis.END = 2009.0f;
    for (std::size_t k = 0; k < 10; ++k) {
      time[k] = 2000.0f + static_cast<float>(k);
      values[k] = static_cast<float>(k);
      values[10 + k] = 2.0f;
      values[20 + k] = 1.0f;
    }
  }
  void control(std::string_view line) {
    std::array<double, 13> c{pageasp, vartab[1].YMIN, vartab[1].YMAX, static_cast<double>(vartab[1].NINT),
                             static_cast<double>(taxis.NTICK), static_cast<double>(taxis.LFIRST),
                             static_cast<double>(taxis.LSTEP), static_cast<double>(nstep), tmark,
                             static_cast<double>(labmode), 1.0, 'x', 2.0};
    fuzz::control_numbers(line, c);
    pageasp = as_float(c[0]);
    vartab[1].YMIN = as_float(c[1]);
    vartab[1].YMAX = as_float(c[2]);
    vartab[1].NINT = as_int(c[3]);
    taxis.NTICK = as_int(c[4]);
    taxis.LFIRST = as_int(c[5]);
    taxis.LSTEP = as_int(c[6]);
    nstep = as_int(c[7]);
    tmark = as_float(c[8]);
    labmode = as_int(c[9]);
    obs[1].FAC = as_float(c[10]);
    obs[1].TYPE = static_cast<char>(as_int(c[11]));
    for (std::size_t k = 0; k < 10; ++k) values[10 + k] = as_float(c[12]);
  }
  void draw(const std::string& epsfile, char* msg) {
    eps.fill('\0');
    std::memcpy(eps.data(), epsfile.data(), std::min<std::size_t>(epsfile.size(), 127));
    MONPLOT(eps.data(), title1.data(), &nvd, &n, ivar.data(), &nset, iset.data(), cumul.data(), iwin.data(),
            vartab.data(), &taxis, &pageasp, title2.data(), &idate, lwidth.data(), coltab.data(), &igrid,
            &nblock, &labmode, &tmark, &zerow, &ib, &ie, nullptr, &nskip, &nstep, &npt, time.data(),
            values.data(), cmp.data(), obs.data(), msg);
  }
};

// The lines of a file but its creation date.
std::vector<std::string> without_date(std::vector<std::string> lines) {
  std::erase_if(lines, [](const std::string& l) { return l.rfind("%%CreationDate:", 0) == 0; });
  return lines;
}

// Part 3: MONWRITE writes the plot's three variables among `ncol` columns
// (the others F4, F5, ... with values k + t / 10), with the given site text,
// and then the three alone with a blank one; each file is drawn as the
// comparison file of the same plot, and the two plots must be the same.
void check_written_files(Plot& p, std::string_view part, fuzz::Scratch& s) {
  std::array<double, 5> c{3, 1, 2, 3, 0};
  std::string_view site = part;
  fuzz::control_numbers(fuzz::first_line(site), c);
  const int32_t ncol = std::clamp(as_int(c[0]), 3, 250);
  Plot q = p;
  if (c[4] == 1.0) {
    // Names of any bytes for the three drawn variables, in the table of the
    // files and of the plot alike.
    for (std::size_t e = 0; e < 3; ++e) {
      std::string name(8, ' ');
      for (std::size_t i = 0; i < 8 && 8 * e + i < site.size(); ++i) name[i] = site[8 * e + i];
      std::memcpy(q.vartab[e].NAME, name.data(), 8);
    }
  }
  // A name as the file writes it: NUL, TAB and line ends as blanks.
  auto written = [](const char* name) {
    std::string w(name, 8);
    for (char& ch : w)
      if (ch == '\0' || ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    return w;
  };
  // Columns of the table entries 1..3 (SO4, NO3, CA), made distinct.
  std::vector<int32_t> at_col(static_cast<std::size_t>(ncol), 0);  // table entry of each column
  const std::array<int32_t, 3> wanted{as_int(c[2]), as_int(c[1]), as_int(c[3])};
  for (int32_t e = 1; e <= 3; ++e) {
    int32_t col = std::clamp(wanted[static_cast<std::size_t>(e - 1)], 1, ncol);
    while (at_col[static_cast<std::size_t>(col - 1)] != 0) col = col % ncol + 1;
    at_col[static_cast<std::size_t>(col - 1)] = e;
  }
  std::vector<VARDESC> table(q.vartab.begin(), q.vartab.end());
  const auto rows = static_cast<std::size_t>(p.ie - p.ib + 1);
  std::vector<float> data(p.values.begin(), p.values.end());
  std::vector<int32_t> all, three;
  for (int32_t k = 1; k <= ncol; ++k) {
    int32_t& e = at_col[static_cast<std::size_t>(k - 1)];
    if (e == 0) {
      // A name none of the three drawn ones is written as.
      std::string name = "F" + std::to_string(table.size() + 1);
      while (std::any_of(q.vartab.begin(), q.vartab.end(),
                         [&](const VARDESC& d) { return written(d.NAME) == written(var(name.c_str(), "", 0, 1).NAME); }))
        name = "G" + name;
      table.push_back(var(name.c_str(), "other", 0, 1));
      e = static_cast<int32_t>(table.size());
      for (std::size_t t = 0; t < rows; ++t) data.push_back(static_cast<float>(e) + static_cast<float>(t) / 10.0f);
    } else {
      three.push_back(e);
    }
    all.push_back(e);
  }
  auto write = [&](const std::string& name, const std::vector<int32_t>& ivar, std::string_view site_text) {
    OUTVAR rec{};
    rec.OK = -1;
    const std::string path = s.path(name);
    put(rec.FILE, OUTVAR_FILELEN, path);
    put(rec.FMT, OUTVAR_FMTLEN, "");
    rec.TYPE = ' ';
    std::array<char, 128> text{};
    std::copy_n(site_text.data(), std::min<std::size_t>(site_text.size(), 127), text.data());
    const auto n = static_cast<int32_t>(ivar.size());
    const int32_t first = 2000, last = 2009, nt = p.npt;
    MONWRITE(&rec, text.data(), table.data(), &n, ivar.data(), &p.ib, &p.ie, &first, &last, &nt, p.time.data(),
             data.data());
    return path;
  };
  auto draw = [&](const std::string& mon, const std::string& eps) {
    Plot d = q;
    d.cmp[0].OK = -1;
    put(d.cmp[0].FILE, OUTVAR_FILELEN, mon);
    fuzz::Guarded<char> msg(BRISKO_TEXTLEN, '@');
    d.draw(s.write(eps, ""), msg.data());
    msg.verify("the message");
    return std::make_pair(std::string(msg.data()), without_date(read_lines(s.path(eps))));
  };
  const auto whole = draw(write("whole.mon", all, site), "whole.eps");
  const auto alone = draw(write("three.mon", three, {}), "three.eps");
  fuzz::check(whole.first == alone.first, "the written file of all columns gives another message", whole.first);
  fuzz::check(whole.second == alone.second, "a variable of a written file draws another curve than its own file:",
              std::to_string(ncol) + " columns");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 4);
  fuzz::Scratch& s = fuzz::scratch();
  const std::string cmpfile = s.write("earlier.mon", parts[0]);
  const std::string epsfile = s.write("plot.eps", "");

  Plot p;
  p.cmp[0].OK = -1;
  put(p.cmp[0].FILE, OUTVAR_FILELEN, cmpfile);
  const bool controlled = !parts[1].empty();
  if (controlled) p.control(parts[1]);
  if (!parts[2].empty()) {
    OUTVAR& o = p.obs[1];
    o.OK = -1;
    put(o.FILE, OUTVAR_FILELEN, s.write("no3.obs", parts[2]));
    o.COL = 1;
    o.COL2 = 2;
    if (!controlled) {
      o.FAC = 1.0f;
      o.TYPE = 'x';
    }
  }

  fuzz::Guarded<char> msg(BRISKO_TEXTLEN, '@');
  fuzz::FdWatch fds;
  p.draw(epsfile, msg.data());
  fds.verify();
  msg.verify("the message");
  fuzz::check(fuzz::is_message_form(msg.data(), BRISKO_TEXTLEN), "message not NUL-ended, or a NUL before its end");
  fuzz::check(fuzz::is_blank_or_x(msg.data()), "message neither blank nor an x text");
  const std::string m(msg.data());
  // Texts that fit at no margins are said, and the page is drawn all the same.
  const bool unfit = m.rfind("xMonplot: ", 0) == 0 && m.find(" fit on this page!") != std::string::npos;
  if (m.rfind("xMonplot", 0) == 0 && !unfit) {
    fuzz::check(controlled, "a check failed for a valid plot", m);
    fuzz::check(std::filesystem::file_size(epsfile) == 0, "a refused plot wrote its EPS file", m);
    return 0;
  }
  // A comparison file saved as UTF-16 or UTF-32 is refused by its encoding:
  // never a curve missing without a word.
  if (const flib::TextEncoding enc = flib::text_encoding(parts[0]); enc != flib::TextEncoding::bytes)
    fuzz::check(m.starts_with("xplotcomp: File " + std::string(flib::encoding_refusal(enc)).substr(0, 9)),
                "a comparison file in UTF-16 or UTF-32 not refused by its encoding", m);
  // Whatever the comparison file holds, the EPS is finished.
  const std::vector<std::string> lines = read_lines(epsfile);
  fuzz::check(!lines.empty() && lines.back() == "%%EOF", "EPS not finished");
  const std::string bad = non_finite_label(lines);
  fuzz::check(bad.empty(), "a label of a value that is not finite", bad);
  const std::vector<std::string> far = brisko_test::lines_beyond_page_box(lines, p.pageasp);
  fuzz::check(far.empty(), "a position beyond the page box", far.empty() ? std::string() : far.front());
  // Grid and labels of at most 1000 intervals, each input line one point or
  // mark at most: a bounded file.
  const std::uintmax_t bytes = std::filesystem::file_size(epsfile);
  fuzz::check(bytes <= 2'000'000 + 64 * static_cast<std::uintmax_t>(size), "EPS grows beyond its inputs",
              std::to_string(bytes));

  if (!parts[3].empty()) check_written_files(p, parts[3], s);

  // The same plot with NUL-padded names.
  for (VARDESC& d : p.vartab) {
    std::size_t e = 8;
    while (e > 0 && d.NAME[e - 1] == ' ') --e;
    std::memset(d.NAME + e, '\0', 8 - e);
  }
  const std::string nulfile = s.write("nul.eps", "");
  fuzz::Guarded<char> msg2(BRISKO_TEXTLEN, '@');
  p.draw(nulfile, msg2.data());
  fuzz::check(std::string(msg2.data()) == m, "NUL-padded names change the message", msg2.data());
  fuzz::check(without_date(read_lines(nulfile)) == without_date(lines), "NUL-padded names change the plot");
  return 0;
}
