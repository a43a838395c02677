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
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

using record_fields::put;
using record_fields::put_c;

struct Reader {
  const char* name;
  // Writes the reader's files into the folder and returns them with the
  // call that reads them.
  std::function<std::pair<std::vector<std::string>, std::function<void()>>(const TempFolder&)> setup;
};

void readmet_call(const std::string& project) {
  auto par = std::make_unique<FILLIST>();
  std::memset(par.get(), 0, sizeof(FILLIST));
  std::strcpy(par->PROG, "Brisko");
  put_c(par->FILE, sizeof par->FILE, project);
  std::array<char, 128> defmet{}, out{}, site{}, temp{}, prec{}, sun{}, msg{};
  std::array<char, 2> flag{};
  std::strcpy(out.data(), "brisko.out");
  float lon = 0, lat = 0, albedo = 0, thsat = 0, thfc = 0, thwp = 0, th1bar = 0, clay = 10, silt = 0, sand = 30,
        orgc = 0, bulkdens = 0, gddlim = 0;
  int32_t begyear = 0, metyears = 0, ires[3] = {0, 0, 0}, modbulk = 0;
  READMET(par.get(), defmet.data(), out.data(), flag.data(), site.data(), &lon, &lat, &begyear, &metyears, ires,
          temp.data(), prec.data(), sun.data(), &albedo, &thsat, &thfc, &thwp, &th1bar, &clay, &silt, &sand, &orgc,
          &modbulk, &bulkdens, &gddlim, msg.data());
  EXPECT_EQ(record_fields::text_of(msg.data(), 128), "") << "READMET";
}

std::string grid_text() {
  static constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string s = "! test grid\n! 5 50 1 1 1 1\n1 1";
  for (int m = 0; m < 12; ++m) s += " 5";
  for (int m = 0; m < 12; ++m) s += " " + std::to_string(2 * kMonLen[m]);
  for (int m = 0; m < 12; ++m) s += " 0";
  for (int m = 0; m < 12; ++m) s += " 10";
  for (int m = 0; m < 12; ++m) s += " 40";
  return s + "\n";
}

std::string daily(const std::string& head, const std::string& value) {
  std::string s = "!day " + head + "\n";
  for (int d = 1; d <= 365; ++d) s += std::to_string(d) + " " + value + "\n";
  return s;
}

// INVEC0 (column 1) or VARIN02 (the column named Dep) for 2000..2005.
std::pair<std::vector<std::string>, std::function<void()>> yearly(const TempFolder& d, bool invec) {
  const std::string f = d.write("dep.dat", "!Year Dep\n2001 5\n2004 8\n");
  return std::pair{std::vector<std::string>{f}, std::function<void()>([f, invec] {
                     std::array<char, BRISKO_TEXTLEN> spec{};
                     put_c(spec.data(), spec.size(), f + (invec ? ";\\1" : ";Dep"));
                     const int32_t ib = 2000, ie = 2005;
                     std::vector<float> vec(6);
                     std::array<char, BRISKO_MSGLEN_SHORT> msg{};
                     if (invec) INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
                     else VARIN02(&ib, &ie, spec.data(), vec.data(), msg.data());
                     EXPECT_EQ(msg[0], ' ') << (invec ? "INVEC0" : "VARIN02");
                   })};
}

const std::vector<Reader>& readers() {
  static const std::vector<Reader> r{
      {"READMET (and its dictionary)",
       [](const TempFolder& d) {
         const std::string dict = d.write("dict.txt", "Lat Latitude\n");
         const std::string p =
             d.write("project.txt", "Dictionary " + dict + "\nSiteInfo Hill\nLat 52.5\nLongitude 5.5\nMetYears 3\n");
         return std::pair{std::vector<std::string>{p, dict}, std::function<void()>([p] { readmet_call(p); })};
       }},
      {"READINP (its dictionary and a series file by column name)",
       [](const TempFolder& d) {
         const std::string dict = d.write("dict.txt", "dick thick\n");
         const std::string th = d.write("theta.dat", "!Year Th\n1990 0.25\n1991 0.35\n");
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
         auto c = std::make_shared<readinp_call::ReadinpCall>(1990, 1991, "QVZ", f);
         c->run(0, nullptr, nullptr, nullptr);
         return std::pair{std::vector<std::string>{y}, std::function<void()>([c] {
                            const int32_t ib = c->ib, ie = c->ie;
                            float areac = 0, areal = 0, depthl = 0, pco2 = 0, expal = 0, lgk = 0;
                            std::array<float, 9> ret{};
                            std::array<float, 3> orgpar{};
                            std::array<float, 2> alapar{};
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
                            std::memset(par.get(), ' ', sizeof(FILLIST));
                            put(par->FILE, sizeof par->FILE, f);
                            FIL2LIST(par.get());
                            EXPECT_EQ(par->N, 1) << "FIL2LIST";
                          })};
       }},
      {"PREPOBS",
       [](const TempFolder& d) {
         const std::string f = d.write("obs.dat", "1990 5\n1991 6\n");
         return std::pair{std::vector<std::string>{f}, std::function<void()>([f] {
                            OUTVAR rec{};
                            put(rec.FILE, OUTVAR_FILELEN, f);
                            rec.COL = 1;
                            const float xmiss = -999.0f;
                            const int32_t first = 1600, last = 2500;
                            int32_t n = 0;
                            std::vector<float> obs(3 * PREPOBS_MAXOBS);
                            std::array<char, 128> msg{};
                            PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
                            EXPECT_EQ(n, 2) << "PREPOBS";
                          })};
       }},
      {"FREADOBS",
       [](const TempFolder& d) {
         const std::string f = d.write("obs.dat", "1990 5\n1991 6\n");
         return std::pair{std::vector<std::string>{f}, std::function<void()>([f] {
                            std::array<char, BRISKO_OBSSPECLEN> spec{};
                            put_c(spec.data(), spec.size(), f + ";\\1");
                            int32_t n = 0, kind = 0, wide = 0, dashed = 0;
                            std::vector<int32_t> iyr(1000);
                            std::vector<float> yy(1000), sig(1000);
                            std::array<char, 128> msg{};
                            FREADOBS(spec.data(), &n, iyr.data(), yy.data(), sig.data(), &kind, &wide, &dashed,
                                     msg.data());
                            EXPECT_EQ(n, 2) << "FREADOBS";
                          })};
       }},
      {"INVEC0", [](const TempFolder& d) { return yearly(d, true); }},
      {"VARIN02 (a column by name)", [](const TempFolder& d) { return yearly(d, false); }},
      {"GETMET (its grid and a file of each series)",
       [](const TempFolder& d) {
         const std::string g = d.write("grid.new", grid_text());
         const std::string t = d.write("t.dat", daily("T", "10")), p = d.write("p.dat", daily("P", "2")),
                           s = d.write("s.dat", daily("S", "40"));
         return std::pair{std::vector<std::string>{g, t, p, s}, std::function<void()>([g, t, p, s] {
                            const int32_t nchar = 128, ny = 1, ires[3] = {0, 0, 0};
                            std::array<char, 128> grid{}, temp{}, prec{}, sun{}, msg{};
                            put_c(grid.data(), 128, g);
                            put_c(temp.data(), 128, t + ";T");
                            put_c(prec.data(), 128, p + ";P");
                            put_c(sun.data(), 128, s + ";S");
                            const float lon = 5.5f, lat = 50.5f;
                            std::vector<float> a(365), b(365), c(365), e(365);
                            GETMET(&nchar, grid.data(), temp.data(), prec.data(), sun.data(), &lon, &lat, &ny, ires,
                                   a.data(), b.data(), c.data(), e.data(), msg.data());
                            EXPECT_EQ(record_fields::text_of(msg.data(), 128), "") << "GETMET";
                          })};
       }},
      {"PICKCLI",
       [](const TempFolder& d) {
         const std::string g = d.write("grid.new", grid_text());
         return std::pair{std::vector<std::string>{g}, std::function<void()>([g] {
                            std::array<char, BRISKO_TEXTLEN> name{};
                            put_c(name.data(), name.size(), g);
                            const float lon = 5.5f, lat = 50.5f;
                            std::array<float, 12> t{}, p{}, a{}, w{}, s{};
                            int32_t istat = -7;
                            PICKCLI(name.data(), &lon, &lat, t.data(), p.data(), a.data(), w.data(), s.data(), &istat);
                            EXPECT_EQ(istat, 0) << "PICKCLI";
                          })};
       }},
      {"SWHCAP",
       [](const TempFolder& d) {
         const std::string f = d.write("classes.dat", "! code awc1 awc2 awc3 awc4\nSL 120 300 -1 90\n");
         return std::pair{std::vector<std::string>{f}, std::function<void()>([f] {
                            std::array<char, BRISKO_TEXTLEN> name{};
                            put_c(name.data(), name.size(), f);
                            int32_t flag = 1, cls = 1, ierr = 99;
                            const char code[2] = {'S', 'L'};
                            const float clay = 20, silt = 40, oc = 1;
                            float sat = 0, fc = 0, wp = 0;
                            SWHCAP(&flag, name.data(), code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &ierr);
                            EXPECT_EQ(ierr, 0) << "SWHCAP";
                          })};
       }},
      {"MONPLOT (an observation file and a comparison file)",
       [](const TempFolder& d) {
         const std::string o = d.write("obs.dat", "2001 4\n2003 6\n");
         const std::string c = d.write("earlier.mon", "!Earlier run\n!count        ,time    ,NO3     \n0 2000.0 3\n"
                                                     "1 2001.0 4\n2 2002.0 5\n");
         const std::string eps = d.path("plot.eps");
         return std::pair{std::vector<std::string>{o, c}, std::function<void()>([o, c, eps] {
                            monplot_call::MonplotCall p;
                            p.nvd = 1;
                            p.n = 1;
                            p.ivar = {1};
                            p.cumul = {0};
                            p.iwin = {1};
                            p.vartab = {record_fields::var("NO3", "Nitrate", 0, 10, 5)};
                            p.ie = 3;
                            p.npt = 3;
                            p.obs.assign(1, OUTVAR{});
                            p.obs[0].OK = 1;
                            put(p.obs[0].FILE, OUTVAR_FILELEN, o);
                            p.obs[0].COL = 1;
                            p.obs[0].FAC = 1.0f;
                            p.obs[0].TYPE = 'x';
                            p.time = {2000, 2001, 2002};
                            p.data = {2, 2, 2};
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
    auto [files, call] = r.setup(dir);
    const std::map<std::string, int> n = open_count::opens(files, call);
    for (const std::string& f : files) EXPECT_EQ(n.at(f), 1) << r.name << ": " << f;
  }
}
