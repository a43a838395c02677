// Every reader of the three libraries reads each of its files once a call,
// through the C interface: what it hands out comes from one version of each
// file, however soon after the call an editor saves it anew. The opens are
// counted by the kernel (tests/support/OpenCount.h); a reader's look at a
// file's status opens nothing.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "OpenCount.h"
#include "ReadinpCall.h"
#include "ReaderCalls.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using record_fields::put;
using record_fields::put_c;

// Each entry pairs the name shown on failure with a setup that writes the reader's files into a
// fresh folder and returns the paths whose opens are counted, together with the call that reads
// them. Files written but left off the path list are not checked.
struct Reader {
  const char* name;
  // Writes the reader's files into the folder and returns them with the
  // call that reads them.
  std::function<std::pair<std::vector<std::string>, std::function<void()>>(const TempFolder&)> setup;
};

// An empty message shows that READMET took the project and its dictionary whole, so the counted
// opens belong to a complete read and not to one cut short by a refusal.
void readmet_call(const std::string& project) {
  EXPECT_EQ(reader_calls::Met(project).message(), "") << "READMET";
}

// A grid of the one cell (1, 1) at 5..6 E, 50..51 N.
std::string grid_text() { return "! test grid\n! 5 50 1 1 1 1\n1 1 " + reader_calls::grid_values() + "\n"; }

// Builds a "!day <head>" line followed by one line per day from 1 to 365, each ending in the same
// value. For example, daily("T", "10") gives "!day T", then "1 10" through "365 10".
std::string daily(const std::string& head, const std::string& value) {
  std::string s = "!day " + head + "\n";
  for (int d = 1; d <= 365; ++d) s += std::to_string(d) + " " + value + "\n";
  return s;
}

// INVEC0 (column 1) or VARIN02 (the column named Dep) for 2000..2005.
std::pair<std::vector<std::string>, std::function<void()>> yearly(const TempFolder& d, bool invec) {
  // The file has rows only for 2001 (5) and 2004 (8). The expected 5 5 6 7 8 8 for 2000..2005
  // gives 2000 the first row's value and 2005 the last row's. Between the rows, 2002 is 5 + (8 -
  // 5) / 3 = 6 and 2003 is 7.
  const std::string f = d.write("dep.dat", "!Year Dep\n2001 5\n2004 8\n");
  return std::pair{std::vector<std::string>{f}, std::function<void()>([f, invec] {
                     // INVEC0 is given column 1 by number (";\1"), while VARIN02 is given the
                     // column by its header name (";Dep").
                     EXPECT_EQ(reader_calls::yearly(invec, f + (invec ? ";\\1" : ";Dep"), 2000, 2005),
                               "msg='' 5 5 6 7 8 8")
                         << (invec ? "INVEC0" : "VARIN02");
                   })};
}

// The list is a function-local static, built once on first use. Every setup is still a lambda over
// the folder it receives, so each pass of the test writes its own files.
const std::vector<Reader>& readers() {
  static const std::vector<Reader> r{
      {"READMET (and its dictionary)",
       [](const TempFolder& d) {
         const std::string dict = d.write("dict.txt", "Lat Latitude\n");
         // The project names the dictionary through its Dictionary key, so both paths are listed
         // and each must be opened exactly once within the one READMET call.
         const std::string p =
             d.write("project.txt", "Dictionary " + dict + "\nSiteInfo Hill\nLat 52.5\nLongitude 5.5\nMetYears 3\n");
         return std::pair{std::vector<std::string>{p, dict}, std::function<void()>([p] { readmet_call(p); })};
       }},
      {"READINP (its dictionary and a series file by column name)",
       [](const TempFolder& d) {
         const std::string dict = d.write("dict.txt", "dick thick\n");
         const std::string th = d.write("theta.dat", "!Year Th\n1990 0.25\n1991 0.35\n");
         // The series file is named without its folder, and the expected empty message shows that
         // READINP finds it next to soil.inp.
         const std::string f = d.write("soil.inp", "Dictionary " + dict + "\ndick 0.4\nTheta theta.dat;Th\n");
         return std::pair{std::vector<std::string>{f, dict, th}, std::function<void()>([f] {
                            readinp_call::ReadinpCall c(1990, 1991, "QVZ", f);
                            c.run(0, nullptr, nullptr, nullptr);
                            EXPECT_EQ(record_fields::text_of(c.msg.data(), 128), "") << "READINP";
                          })};
       }},
      {"READINPW (its series file)",
       [](const TempFolder& d) {
         const std::string y = d.write("mdoc.dat", "!Year D\n1990 1\n1991 2\n");
         const std::string f = d.write("water.inp", "thick 1\nArea_c 1\nOrgmodw 0\nOrgparw 1 2 3\nmDOCw mdoc.dat;D\n");
         // READINP runs here, in setup and outside the counted call, so only mdoc.dat is listed.
         // The shared_ptr keeps that filled list alive inside the returned call, which runs after
         // setup has returned.
         auto c = std::make_shared<readinp_call::ReadinpCall>(1990, 1991, "QVZ", f);
         c->run(0, nullptr, nullptr, nullptr);
         return std::pair{std::vector<std::string>{y}, std::function<void()>([c] {
                            // READINPW takes every argument by pointer, so the year bounds are
                            // copied into local values.
                            const int32_t ib = c->ib, ie = c->ie;
                            float areac = 0, areal = 0, depthl = 0, pco2 = 0, expal = 0, lgk = 0;
                            std::array<float, 9> ret{};
                            std::array<float, 3> orgpar{};
                            std::array<float, 2> alapar{};
                            // Holds one value per year of 1990..1991, which matches the two rows
                            // of mdoc.dat.
                            std::vector<float> mdoc(2, 0.0f);
                            int32_t orgmod = 0;
                            std::array<char, 128> msg{};
                            READINPW(c->par.get(), &ib, &ie, &c->iyrb, &c->iyre, &c->nstep, &areac, &areal, &depthl,
                                     &pco2, &expal, &lgk, ret.data(), &orgmod, orgpar.data(), mdoc.data(),
                                     alapar.data(), msg.data());
                            EXPECT_EQ(record_fields::text_of(msg.data(), 128), "") << "READINPW";
                          })};
       }},
      {"FIL2LIST (and its dictionary)",
       [](const TempFolder& d) {
         const std::string dict = d.write("dict.txt", "Lat Latitude\n");
         const std::string f = d.write("keys.txt", "Dictionary " + dict + "\nLat 52\n");
         return std::pair{std::vector<std::string>{f, dict}, std::function<void()>([f] {
                            auto par = std::make_unique<FILLIST>();
                            // The whole record is blank-filled before FILE is set, so every text
                            // field left unset reads as blanks.
                            std::memset(par.get(), ' ', sizeof(FILLIST));
                            put(par->FILE, sizeof par->FILE, f);
                            FIL2LIST(par.get());
                            // Only the Lat line counts as an entry: the Dictionary line names the
                            // dictionary and is not listed.
                            EXPECT_EQ(par->N, 1) << "FIL2LIST";
                          })};
       }},
      {"PREPOBS",
       [](const TempFolder& d) {
         const std::string f = d.write("obs.dat", "1990 5\n1991 6\n");
         return std::pair{std::vector<std::string>{f}, std::function<void()>([f] {
                            EXPECT_EQ(reader_calls::prepobs(f), "msg='' n=2 1990:5 1991:6") << "PREPOBS";
                          })};
       }},
      {"FREADOBS",
       [](const TempFolder& d) {
         const std::string f = d.write("obs.dat", "1990 5\n1991 6\n");
         return std::pair{std::vector<std::string>{f}, std::function<void()>([f] {
                            EXPECT_EQ(reader_calls::freadobs(f + ";\\1"), "msg='' n=2 1990:5 1991:6") << "FREADOBS";
                          })};
       }},
      {"INVEC0", [](const TempFolder& d) { return yearly(d, true); }},
      {"VARIN02 (a column by name)", [](const TempFolder& d) { return yearly(d, false); }},
      {"GETMET (its grid and a file of each series)",
       [](const TempFolder& d) {
         // Every series file's ";T", ";P" or ";S" picks the column named in its own "!day" header.
         // The grid and all three series files must each be opened once.
         const std::string g = d.write("grid.new", grid_text());
         const std::string t = d.write("t.dat", daily("T", "10")), p = d.write("p.dat", daily("P", "2")),
                           s = d.write("s.dat", daily("S", "40"));
         return std::pair{std::vector<std::string>{g, t, p, s}, std::function<void()>([g, t, p, s] {
                            EXPECT_EQ(reader_calls::Met365(t + ";T", p + ";P", s + ";S", g).message(), "") << "GETMET";
                          })};
       }},
      {"PICKCLI",
       [](const TempFolder& d) {
         const std::string g = d.write("grid.new", grid_text());
         return std::pair{std::vector<std::string>{g}, std::function<void()>([g] {
                            // An istat of 0 shows that PICKCLI found the grid's single cell. The
                            // grid is its only file.
                            EXPECT_EQ(reader_calls::Cell(g).istat, 0) << "PICKCLI";
                          })};
       }},
      {"SWHCAP",
       [](const TempFolder& d) {
         const std::string f = d.write("classes.dat", "! code awc1 awc2 awc3 awc4\nSL 120 300 -1 90\n");
         return std::pair{std::vector<std::string>{f}, std::function<void()>([f] {
                            // The class row holds one negative entry. The call must still come
                            // back with ierr 0 and the capacity shown.
                            EXPECT_EQ(reader_calls::swhcap(f), "ierr=0 fc=255.334") << "SWHCAP";
                          })};
       }},
      {"MONPLOT (an observation file and a comparison file)",
       [](const TempFolder& d) {
         const std::string o = d.write("obs.dat", "2001 4\n2003 6\n");
         const std::string c = d.write("earlier.mon", "!Earlier run\n!count        ,time    ,NO3     \n0 2000.0 3\n"
                                                     "1 2001.0 4\n2 2002.0 5\n");
         // The plot output is left off the path list, so only the two input files have their opens
         // counted.
         const std::string eps = d.path("plot.eps");
         return std::pair{std::vector<std::string>{o, c}, std::function<void()>([o, c, eps] {
                            monplot_call::MonplotCall p = reader_calls::no3_page();
                            p.obs[0] = monplot_call::source(o);
                            p.cmp[0] = monplot_call::source(c);
                            EXPECT_EQ(p.run(eps), "") << "MONPLOT";
                          })};
       }},
  };
  return r;
}

}  // namespace

TEST(OneRead, EveryReaderOpensEachOfItsFilesOnceACall) {
  for (const Reader& r : readers()) {
    TempFolder dir("one_read");
    // Setup writes the files before counting begins, so the writes themselves never add to a
    // file's count.
    auto [files, call] = r.setup(dir);
    // The call runs inside opens, which returns a map from each listed path to the number of times
    // the call opened it.
    const std::map<std::string, int> n = open_count::opens(files, call);
    // If a listed path is absent from the map, at() throws, which fails the test instead of
    // passing it as zero.
    for (const std::string& f : files) EXPECT_EQ(n.at(f), 1) << r.name << ": " << f;
  }
}
