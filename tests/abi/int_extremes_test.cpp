// Integer arguments of the exports at the ends of their range, as a C caller
// may pass them: every integer that selects (day numbers, codes, options,
// columns, kinds, years, windows, counts that only choose) is tried at
// INT32_MIN, -1, 0 and INT32_MAX, one argument at a time with the others
// valid. The call must return and give the routine's own answer or message;
// in the sanitizer build any signed overflow, float-to-integer overflow or
// out-of-bounds access stops the test program. Integers that give the
// extent of one of the caller's arrays are tried at the three values that
// ask for no array (INT32_MIN, -1, 0): INT32_MAX would claim an array of
// that size. A check against the headers keeps the table complete: every
// integer argument of every export is a row here or written only.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Ghostscript.h"
#include "MonplotCall.h"
#include "RecordFields.h"
#include "TempFolder.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// How far a row goes: an integer that selects takes all four values; one
// that gives the extent of a caller's array only those that ask for none.
enum class Kind { kSelects, kSizes };

struct Row {
  std::string fn;   // the export
  std::string arg;  // the argument as its header names it; "rec.COL" a record field,
                    // "iresv[1]" an element
  Kind kind;
  std::function<void(int32_t)> check;  // calls with the value and checks the answer
};

std::vector<int32_t> values(Kind k) {
  if (k == Kind::kSelects) return {kMin, -1, 0, kMax};
  return {kMin, -1, 0};
}

// Integer arguments the routine only writes (a value passed in is never
// read), by export.
const std::map<std::string, std::set<std::string>>& written_only() {
  static const std::map<std::string, std::set<std::string>> w = {
      {"PICKCLI", {"istat"}},
      {"SEASON", {"lseasonv"}},
      {"SWHCAP", {"ierr"}},
      {"PREPOBS", {"n"}},
      {"EXCEED", {"region"}},
      {"MINPOLY", {"nout"}},
      {"SHFTPOLY", {"nout"}},
      {"READINP", {"iyrb", "iyre", "nstep", "addso4ss", "excmod", "rcoomod"}},
      {"FREADOBS", {"n", "iyr", "kind", "wide", "dashed"}},
  };
  return w;
}

// Exports without an integer argument that they read, and why.
const std::map<std::string, std::string>& no_integer_read() {
  static const std::map<std::string, std::string> w = {
      {"PICKCLI", "file name, position and outputs; istat is written only"},
      {"TOPENE", "latitude and the 365 values out"},
      {"FIL2LIST", "the record's integers (N, GOT, DEF) are written, not read"},
      {"FKHCO3", "one real"},
      {"FKCO3", "one real"},
      {"FKOH", "one real"},
      {"FKCACO3", "one real"},
      {"FLGKALOX", "two reals"},
      {"ORGALL", "reals; P(20) is a real that is compared before it is rounded"},
      {"EXCEED", "reals; region is written only"},
      {"GETSCAFICOL", "a text; the record's integers are written, not read"},
      {"F_MDX", "texts; the index is the result"},
      {"FREADOBS", "a text; n, iyr, kind, wide and dashed are written only"},
      {"GETNICEINT", "reals"},
  };
  return w;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
std::string text(const char* p, std::size_t n) { return rtrim(std::string(p, n)); }
using record_fields::put;
using record_fields::put_c;
// The days of the engine's year that a day number falls on, by hand:
// ((d - 1) mod 365) + 1 with the remainder taken into 0..364.
int32_t day_of_year(int32_t d) {
  switch (d) {
    case kMin: return 57;   // -2147483649 = -5883517 * 365 + 56
    case -1: return 364;    // -2 = -1 * 365 + 363
    case 0: return 365;     // -1 = -1 * 365 + 364
    case kMax: return 307;  // 2147483646 = 5883516 * 365 + 306
    default: return d;
  }
}

// Floats preset to a marker, to see what a routine wrote.
constexpr float kMark = -7.25f;
struct Floats {
  std::vector<float> v;
  explicit Floats(std::size_t n) : v(n, kMark) {}
  float* data() { return v.data(); }
  float operator[](std::size_t i) const { return v[i]; }
  bool untouched() const {
    return std::all_of(v.begin(), v.end(), [](float x) { return x == kMark; });
  }
};

// ---------------------------------------------------------------- dravlin

void add_dravlin(std::vector<Row>& rows, const TempFolder& dir) {
  // READMET: a project file without BegYear, MetYears, TimeResolution and
  // modbulk. BegYear and MetYears default to 1, the resolutions are set to
  // 1 1 1, modbulk keeps the caller's value.
  const std::string project = dir.write("project.txt", "Latitude 52\nLongitude 9\n");
  auto readmet = [project](int32_t begyear, int32_t metyears, std::array<int32_t, 3> iresv, int32_t modbulk) {
    struct Out {
      int32_t begyear, metyears, modbulk;
      std::array<int32_t, 3> iresv;
      std::string msg;
    } o{begyear, metyears, modbulk, iresv, ""};
    auto par = std::make_unique<FILLIST>();
    std::memset(par.get(), ' ', sizeof(FILLIST));
    put(par->PROG, 16, "Brisko");
    put_c(par->FILE, 256, project);
    char defmet[128], outfile[128], outflag[2], site[128], temp[128], prec[128], sun[128], msg[128];
    put_c(outfile, 128, "run.out");
    float lon = 0, lat = 0, albedo = 0.2f, sat = 0.4f, fc = 0.3f, wp = 0.1f, t1 = 0.2f, clay = 20, silt = 0,
          sand = 40, orgc = 1, bulk = 1.4f, gdd = 0;
    READMET(par.get(), defmet, outfile, outflag, site, &lon, &lat, &o.begyear, &o.metyears, o.iresv.data(), temp,
            prec, sun, &albedo, &sat, &fc, &wp, &t1, &clay, &silt, &sand, &orgc, &o.modbulk, &bulk, &gdd, msg);
    o.msg = text(msg, 127);
    return o;
  };
  rows.push_back({"READMET", "begyear", Kind::kSelects, [readmet](int32_t v) {
                    const auto o = readmet(v, 5, {0, 0, 0}, 3);
                    EXPECT_EQ(o.msg, "");
                    EXPECT_EQ(o.begyear, 1);
                  }});
  rows.push_back({"READMET", "metyears", Kind::kSelects, [readmet](int32_t v) {
                    const auto o = readmet(2000, v, {0, 0, 0}, 3);
                    EXPECT_EQ(o.msg, "");
                    EXPECT_EQ(o.metyears, 1);
                  }});
  for (std::size_t k = 0; k < 3; ++k) {
    rows.push_back({"READMET", "iresv[" + std::to_string(k) + "]", Kind::kSelects, [readmet, k](int32_t v) {
                      std::array<int32_t, 3> r{0, 0, 0};
                      r[k] = v;
                      const auto o = readmet(2000, 5, r, 3);
                      EXPECT_EQ(o.msg, "");
                      EXPECT_EQ(o.iresv, (std::array<int32_t, 3>{1, 1, 1}));
                    }});
  }
  rows.push_back({"READMET", "modbulk", Kind::kSelects, [readmet](int32_t v) {
                    const auto o = readmet(2000, 5, {0, 0, 0}, v);
                    EXPECT_EQ(o.msg, "");
                    EXPECT_EQ(o.modbulk, v);  // kept: the key is absent
                  }});

  // GETMET: one year of daily files (one value a line). A resolution other
  // than 1 reads daily values, which go through unchanged.
  std::string t = "!Value\n", p = t, s = t;
  for (int d = 0; d < 365; ++d) {
    t += "5.5\n";
    p += "2.25\n";
    s += "40\n";
  }
  const std::string tfile = dir.write("t.dat", t), pfile = dir.write("p.dat", p), sfile = dir.write("s.dat", s);
  auto getmet = [=](int32_t nchar, int32_t ny, std::array<int32_t, 3> iresv, Floats& td, Floats& pd, Floats& sd,
                    Floats& ed, std::array<char, 128>& msg) {
    char grid[128], temp[128], prec[128], sun[128];
    put_c(grid, 128, "");
    put_c(temp, 128, tfile);
    put_c(prec, 128, pfile);
    put_c(sun, 128, sfile);
    msg.fill('#');
    const float lon = 9, lat = 52;
    GETMET(&nchar, grid, temp, prec, sun, &lon, &lat, &ny, iresv.data(), td.data(), pd.data(), sd.data(), ed.data(),
           msg.data());
  };
  for (std::size_t k = 0; k < 3; ++k) {
    rows.push_back({"GETMET", "iresv[" + std::to_string(k) + "]", Kind::kSelects, [getmet, k](int32_t v) {
                      Floats td(365), pd(365), sd(365), ed(365);
                      std::array<char, 128> msg;
                      std::array<int32_t, 3> r{0, 0, 0};
                      r[k] = v;
                      getmet(128, 1, r, td, pd, sd, ed, msg);
                      EXPECT_EQ(text(msg.data(), 127), "");
                      for (std::size_t d : {0u, 171u, 364u}) {
                        EXPECT_EQ(td[d], 5.5f);
                        EXPECT_EQ(pd[d], 2.25f);
                        EXPECT_EQ(sd[d], 40.0f);
                      }
                    }});
  }
  rows.push_back({"GETMET", "ny", Kind::kSizes, [getmet](int32_t v) {
                    Floats td(365), pd(365), sd(365), ed(365);
                    std::array<char, 128> msg;
                    getmet(128, v, {0, 0, 0}, td, pd, sd, ed, msg);
                    EXPECT_EQ(std::string(msg.data()).rfind("xGetMet: Number of years must be between 1 and ", 0), 0u)
                        << msg.data();
                    EXPECT_TRUE(td.untouched() && pd.untouched() && sd.untouched() && ed.untouched());
                  }});
  rows.push_back({"GETMET", "nchar", Kind::kSizes, [getmet](int32_t v) {
                    Floats td(365), pd(365), sd(365), ed(365);
                    std::array<char, 128> msg;
                    getmet(v, 1, {0, 0, 0}, td, pd, sd, ed, msg);
                    EXPECT_TRUE(std::all_of(msg.begin(), msg.end(), [](char c) { return c == '#'; }));
                    EXPECT_TRUE(td.untouched() && pd.untouched() && sd.untouched() && ed.untouched());
                  }});

  // MAKDAILY: a resolution other than 1 copies daily values through.
  auto makdaily = [](int32_t ny, std::array<int32_t, 3> jres, Floats& td, Floats& pd, Floats& sd) {
    std::vector<float> tv(365, 4.5f), pv(365, 1.5f), wv(12, 10.0f), sv(365, 30.0f);
    MAKDAILY(&ny, jres.data(), tv.data(), pv.data(), wv.data(), sv.data(), td.data(), pd.data(), sd.data());
  };
  for (std::size_t k = 0; k < 3; ++k) {
    rows.push_back({"MAKDAILY", "jres[" + std::to_string(k) + "]", Kind::kSelects, [makdaily, k](int32_t v) {
                      Floats td(365), pd(365), sd(365);
                      std::array<int32_t, 3> r{0, 0, 0};
                      r[k] = v;
                      makdaily(1, r, td, pd, sd);
                      for (std::size_t d = 0; d < 365; ++d) {
                        ASSERT_EQ(td[d], 4.5f) << d;
                        ASSERT_EQ(pd[d], 1.5f) << d;
                        ASSERT_EQ(sd[d], 30.0f) << d;
                      }
                    }});
  }
  rows.push_back({"MAKDAILY", "ny", Kind::kSizes, [makdaily](int32_t v) {
                    Floats td(365), pd(365), sd(365);
                    makdaily(v, {0, 0, 0}, td, pd, sd);
                    EXPECT_TRUE(td.untouched() && pd.untouched() && sd.untouched());
                  }});

  // Solar geometry: a day number outside 1..365 is the day of the year it
  // falls on.
  rows.push_back({"SOLCONST", "d", Kind::kSelects, [](int32_t v) {
                    const int32_t day = day_of_year(v);
                    const float s = SOLCONST(&v);
                    EXPECT_EQ(s, SOLCONST(&day)) << "day " << day;
                    EXPECT_GT(s, 1320.0f);
                    EXPECT_LT(s, 1414.0f);
                  }});
  rows.push_back({"SUNDOWN", "d", Kind::kSelects, [](int32_t v) {
                    const int32_t day = day_of_year(v);
                    const float lat = 52.0f;
                    float h = kMark, h_day = kMark;
                    SUNDOWN(&lat, &v, &h);
                    SUNDOWN(&lat, &day, &h_day);
                    EXPECT_EQ(h, h_day) << "day " << day;
                    EXPECT_GT(h, 3.7f);  // between the solstices' 3.7990 and 8.2486 h
                    EXPECT_LT(h, 8.3f);
                  }});

  // Series of ny years: nothing for ny <= 0.
  const float lat52 = 52.0f;
  rows.push_back({"GRNDENE", "ny", Kind::kSizes, [lat52](int32_t v) {
                    Floats in(365), out(365);
                    GRNDENE(&lat52, &v, in.data(), out.data());
                    EXPECT_TRUE(out.untouched());
                  }});
  rows.push_back({"GRNDSUN", "ny", Kind::kSizes, [lat52](int32_t v) {
                    Floats in(365), out(365);
                    GRNDSUN(&lat52, &v, in.data(), out.data());
                    EXPECT_TRUE(out.untouched());
                  }});
  rows.push_back({"TOPPAR", "ny", Kind::kSizes, [lat52](int32_t v) {
                    Floats ened(365), parav(1), pard(365), sunupv(365);
                    TOPPAR(&lat52, &v, ened.data(), parav.data(), pard.data(), sunupv.data());
                    EXPECT_TRUE(parav.untouched() && pard.untouched());
                    EXPECT_NEAR(sunupv[171], 16.497f, 0.001f);  // the day length is filled all the same
                  }});
  rows.push_back({"DRAVLIN", "ny", Kind::kSizes, [](int32_t v) {
                    std::vector<Floats> in(9, Floats(365)), out(20, Floats(365));
                    float* i[9];
                    float* o[20];
                    for (std::size_t k = 0; k < 9; ++k) i[k] = in[k].data();
                    for (std::size_t k = 0; k < 20; ++k) o[k] = out[k].data();
                    DRAVLIN(&v, i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], o[0], o[1], o[2], o[3], o[4],
                            o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], o[14], o[15], o[16], o[17],
                            o[18], o[19]);
                    for (const Floats& f : out) EXPECT_TRUE(f.untouched());
                  }});
  rows.push_back({"SEASON", "ny", Kind::kSizes, [](int32_t v) {
                    Floats t(365);
                    int32_t days = -5;
                    SEASON(&v, t.data(), &days);
                    EXPECT_EQ(days, -5);
                  }});

  // Soil properties.
  rows.push_back({"PEDO_RHO", "option", Kind::kSelects, [](int32_t v) {
                    const float oc = 2, clay = 20, silt = 40;
                    EXPECT_EQ(PEDO_RHO(&v, &oc, &clay, &silt), 1.0f);  // no such option
                  }});
  rows.push_back({"MUALVGEN", "t", Kind::kSelects, [](int32_t v) {
                    // The topsoil indicator enters as a number: the last term
                    // of the saturated content is -0.0001664 T S.
                    const float d = 1.4f, om = 3.44f, clay = 20, silt = 40, h = 316;
                    const int32_t t0 = 0;
                    float s0 = kMark, th0 = kMark, s = kMark, th = kMark;
                    MUALVGEN(&t0, &d, &om, &clay, &silt, &h, &s0, &th0);
                    MUALVGEN(&v, &d, &om, &clay, &silt, &h, &s, &th);
                    EXPECT_EQ(s, s0 - 0.0001664f * static_cast<float>(v) * silt);
                    EXPECT_NE(th, kMark);
                  }});
  // SWHCAP: a table of two classes read once; the read flag's bit 0 asks
  // for another read, the class number picks the column (below 1: -3).
  const std::string table = dir.write("classes.txt", "! class wc1 wc2 wc3 wc4\nSa 10 20 30 40\nLu 15 25 35 45\n");
  auto swhcap = [table](int32_t& flag, int32_t classno, std::array<float, 3>& out) {
    char file[128], code[2] = {'S', 'a'};
    put_c(file, 128, table);
    const float clay = 20, silt = 40, oc = 1;
    int32_t ierr = 99;
    SWHCAP(&flag, file, code, &classno, &clay, &silt, &oc, &out[0], &out[1], &out[2], &ierr);
    return ierr;
  };
  rows.push_back({"SWHCAP", "readflag", Kind::kSelects, [swhcap](int32_t v) {
                    std::array<float, 3> out{};
                    int32_t first = 1;
                    ASSERT_EQ(swhcap(first, 1, out), 0);
                    ASSERT_EQ(first, 0);
                    int32_t flag = v;
                    EXPECT_EQ(swhcap(flag, 1, out), 0);
                    EXPECT_EQ(flag, (v & 1) != 0 ? 0 : v);  // cleared only after a read
                    EXPECT_NEAR(out[1], 135.334f + 10.0f, 1e-3f);
                  }});
  rows.push_back({"SWHCAP", "classno", Kind::kSelects, [swhcap](int32_t v) {
                    std::array<float, 3> out{kMark, kMark, kMark};
                    int32_t flag = 1;
                    const int32_t ierr = swhcap(flag, v, out);
                    if (v < 1) {
                      EXPECT_EQ(ierr, -3);
                      EXPECT_EQ(out, (std::array<float, 3>{kMark, kMark, kMark}));
                    } else {
                      // Class 4 or more: column 3. WP 3.624*20 + 1.17*40 + 16.054,
                      // FC = WP + 30, SAT the regression 6.903*20 + 5.482*40 + 42.844.
                      EXPECT_EQ(ierr, 0);
                      EXPECT_NEAR(out[2], 135.334f, 1e-3f);
                      EXPECT_NEAR(out[1], 165.334f, 1e-3f);
                      EXPECT_NEAR(out[0], 400.184f, 1e-3f);
                    }
                  }});
}

// --------------------------------------------------------------- gorvunex

// The monitoring plot of one variable in one window over 2000..2009, with
// observations (and error bars) from a file and an optional comparison
// file; idate 0, so that two plots of the same input are the same bytes
// (but for the creation date).
struct Plot : monplot_call::MonplotCall {
  std::string path;

  Plot(const TempFolder& dir, const std::string& name) : path(dir.path(name + ".eps")) {
    nvd = 1;
    n = 1;
    ivar = {1};
    cumul = {0};
    iwin = {1};
    vartab.resize(1);
    igrid = 200;
    labmode = -1;
    tmark = 2004.0f;
    zerow = 0.5f;
    coltab = {255, 0, 0, 0, 0, 255, 0, 160, 0, 200, 0, 200, 0, 200, 200,
              100, 100, 0, 50, 50, 50, 150, 75, 0, 0, 75, 150};
    ie = 12;
    npt = 10;
    obs.resize(1);
    put_c(eps.data(), 128, path);
    put_c(title1.data(), 128, "Extremes");
    put_c(title2.data(), 128, "Run 1");
    put(vartab[0].NAME, 8, "SO4");
    put(vartab[0].DESC, 64, "Sulphate");
    vartab[0].YMIN = 0;
    vartab[0].YMAX = 10;
    vartab[0].NINT = 5;
    taxis.LFIRST = 1;
    taxis.END = 2009.0f;
    for (int p = 0; p < 10; ++p) time.push_back(2000.0f + static_cast<float>(p));
    data.assign(12, 0.0f);
    for (int p = 0; p < 10; ++p) data[static_cast<std::size_t>(p)] = static_cast<float>(p);
    // Observations with a second value (error bars) in column 2.
    const std::string obsfile = dir.write("obs.dat", "!t SO4 sd\n2002 4 0.5\n2005 6 1\n");
    obs[0].OK = -1;
    put(obs[0].FILE, OUTVAR_FILELEN, obsfile);
    put(obs[0].FMT, OUTVAR_FMTLEN, "");
    obs[0].TYPE = 'x';
    obs[0].COL = 1;
    obs[0].COL2 = 2;
    obs[0].FAC = 1.0f;
    // A comparison file in the monitoring file's layout, not used unless
    // its logical is set.
    const std::string cmpfile = dir.write("cmp.mon",
                                          "!Extremes\n!count        ,time    ,SO4\n0 2000 1\n1 2003 5\n2 2009 2\n");
    for (OUTVAR& c : cmp) {
      std::memset(&c, ' ', sizeof c);
      c.OK = 0;
    }
    put(cmp[0].FILE, OUTVAR_FILELEN, cmpfile);
  }
  // The plot drawn afresh: an earlier file of the same name is removed.
  std::string run() {
    std::remove(path.c_str());
    return MonplotCall::run();
  }
  bool written() const { return std::ifstream(path).good(); }
  // The file without its creation date.
  std::string bytes() const {
    std::string b = read_bytes(path);
    const std::size_t at = b.find("%%CreationDate:");
    if (at != std::string::npos) b.erase(at, b.find('\n', at) - at);
    return b;
  }
};

// The bytes of a plot of the base input changed by `change`.
template <class F>
std::string plot_bytes(const TempFolder& dir, F change) {
  Plot p(dir, "ref");
  change(p);
  const std::string m = p.run();
  EXPECT_EQ(m, "");
  return p.bytes();
}

void add_monplot(std::vector<Row>& rows, const TempFolder& dir) {
  using Change = std::function<void(Plot&, int32_t)>;
  // What a value gives: nothing (the plot is drawn), or the message of a
  // refused plot (no file).
  using Refusal = std::function<std::optional<std::string>(int32_t)>;
  // A row: the value goes in through `set`; a plot that is drawn must be
  // the page of the base input changed by `same` when that is given (those
  // pages are inputs in range), else run in ghostscript; `extra` checks
  // more; `says` gives the message of a page that is drawn (blank without it).
  auto row = [&rows, &dir](const std::string& arg, Kind kind, Change set, Refusal refusal, Change same,
                           std::function<void(const std::string&, int32_t)> extra = nullptr,
                           std::function<std::string(int32_t)> says = nullptr) {
    rows.push_back({"MONPLOT", arg, kind, [&dir, set, refusal, same, extra, says](int32_t v) {
                      Plot p(dir, "plot");
                      set(p, v);
                      const std::string m = p.run();
                      if (const std::optional<std::string> r = refusal(v)) {
                        EXPECT_EQ(m, *r);
                        EXPECT_FALSE(p.written());
                        return;
                      }
                      EXPECT_EQ(m, says ? says(v) : "");
                      ASSERT_TRUE(p.written());
                      const std::string b = p.bytes();
                      if (same) {
                        EXPECT_EQ(b, plot_bytes(dir, [&](Plot& q) { same(q, v); }));
                      } else if (ghostscript::available()) {
                        // A page of its own: ghostscript judges it.
                        EXPECT_EQ(ghostscript::check_valid(p.path), "");
                      }
                      if (extra) extra(b, v);
                    }});
  };
  using Msg = std::optional<std::string>;
  const Refusal drawn = [](int32_t) { return Msg(); };
  auto when = [](std::function<bool(int32_t)> test, const std::string& msg) -> Refusal {
    return [test, msg](int32_t v) { return test(v) ? Msg(msg) : Msg(); };
  };
  const auto below1 = [](int32_t v) { return v < 1; };
  const auto is_max = [](int32_t v) { return v == kMax; };
  const Change base = [](Plot&, int32_t) {};
  const std::string outside = "xMonplot: Variable index outside the variable table!";
  const std::string no_interval = "xMonplot: No positive interval for display!";

  row("nvd", Kind::kSizes, [](Plot& p, int32_t v) { p.nvd = v; }, when(below1, outside), nullptr);
  // No variable: nothing is drawn, and the message is blank.
  row("n", Kind::kSizes, [](Plot& p, int32_t v) { p.n = v; }, [](int32_t) { return Msg(""); }, nullptr);
  row("ivar[0]", Kind::kSelects, [](Plot& p, int32_t v) { p.ivar[0] = v; }, [outside](int32_t) { return Msg(outside); },
      nullptr);
  row("nset", Kind::kSizes, [](Plot& p, int32_t v) { p.nset = v; }, drawn, nullptr);
  row("iset[0]", Kind::kSizes, [](Plot& p, int32_t v) { p.iset[0] = v; },
      when(below1, "xMonplot: Data set numbers start at 1!"), nullptr);
  // Logicals: the lowest bit counts.
  row("cumul[0]", Kind::kSelects, [](Plot& p, int32_t v) { p.cumul[0] = v; }, drawn,
      [](Plot& q, int32_t v) { q.cumul[0] = v & 1; });
  row("iwin[0]", Kind::kSelects, [](Plot& p, int32_t v) { p.iwin[0] = v; },
      [](int32_t v) {
        return Msg(v < 1 ? "xMonplot: Window numbers start at 1!" : "xMonplot: Not more than 25 display windows!");
      },
      nullptr);
  // The date only for 1.
  row("idate", Kind::kSelects, [](Plot& p, int32_t v) { p.idate = v; }, drawn, base);
  for (std::size_t c = 0; c < 3; ++c) {
    // Colour components outside 0..255: the interpreter takes them into
    // its range.
    row("coltab[" + std::to_string(c) + "]", Kind::kSelects, [c](Plot& p, int32_t v) { p.coltab[c] = v; }, drawn,
        nullptr);
  }
  // Grid gray: below 1 black, 255 or more none.
  row("igrid", Kind::kSelects, [](Plot& p, int32_t v) { p.igrid = v; }, drawn,
      [](Plot& q, int32_t v) { q.igrid = v < 1 ? 0 : 255; });
  // Blocks of running sums: <= 0 no reset, and 2^31 - 1 points never
  // reach the end of the first block.
  row("nblock", Kind::kSelects,
      [](Plot& p, int32_t v) {
        p.cumul[0] = 1;
        p.nblock = v;
      },
      drawn, [](Plot& q, int32_t) { q.cumul[0] = 1; });
  // Value label: below -1 none; above 0 the sum 45 of the ten points over
  // the value, 45 / 2^31 = 2.0955e-8 for 2^31 - 1 (its nearest float).
  row("labmode", Kind::kSelects, [](Plot& p, int32_t v) { p.labmode = v; }, drawn,
      [](Plot& q, int32_t v) { q.labmode = v < -1 ? -2 : v; },
      [](const std::string& b, int32_t v) {
        if (v == kMax) {
          EXPECT_NE(b.find("0.2095E-07"), std::string::npos);
        }
      });
  // Bounds of DATA: the one column read is the first, so a bound far out
  // reads the same points; fewer rows than points are refused.
  const std::string rows_short = "xMonplot: More output points than data rows!";
  row("ib", Kind::kSelects, [](Plot& p, int32_t v) { p.ib = v; }, when(is_max, rows_short), base);
  row("ie", Kind::kSelects, [](Plot& p, int32_t v) { p.ie = v; }, when(below1, rows_short), base);
  // Leading units not drawn: none or negative leave every point in.
  row("nskip", Kind::kSelects, [](Plot& p, int32_t v) { p.nskip = v; }, when(is_max, no_interval), base);
  // Steps per time unit enter only the interval check.
  row("nstep", Kind::kSelects, [](Plot& p, int32_t v) { p.nstep = v; }, when(below1, no_interval), base);
  row("npt", Kind::kSizes, [](Plot& p, int32_t v) { p.npt = v; }, drawn, nullptr);
  row("vartab.NINT", Kind::kSelects, [](Plot& p, int32_t v) { p.vartab[0].NINT = v; },
      when(is_max, "xMonplot: Not more than 1000 value-axis intervals!"),
      [](Plot& q, int32_t) { q.vartab[0].NINT = 1; });
  row("taxis.NTICK", Kind::kSelects, [](Plot& p, int32_t v) { p.taxis.NTICK = v; },
      when(is_max, "xMonplot: Not more than 1000 time-axis intervals!"),
      [](Plot& q, int32_t) { q.taxis.NTICK = 0; });
  // Label step: below 1 no labels; 2^31 - 1 the one label at LFIRST, as 10.
  row("taxis.LSTEP", Kind::kSelects, [](Plot& p, int32_t v) { p.taxis.LSTEP = v; }, drawn,
      [](Plot& q, int32_t v) { q.taxis.LSTEP = v < 1 ? 0 : 10; });
  // First label: 2^31 - 1 lies beyond the last tick (no label).
  row("taxis.LFIRST", Kind::kSelects, [](Plot& p, int32_t v) { p.taxis.LFIRST = v; },
      when([](int32_t v) { return v == kMin; }, "xMonplot: Not more than 1001 time-axis labels!"),
      [](Plot& q, int32_t v) {
        if (v == kMax) {
          q.taxis.LSTEP = 0;
        } else {
          q.taxis.LFIRST = v;
        }
      });
  row("obssrc.OK", Kind::kSelects, [](Plot& p, int32_t v) { p.obs[0].OK = v; }, drawn,
      [](Plot& q, int32_t v) { q.obs[0].OK = v & 1; });
  // Columns below 1 are column 1; a column beyond the lines gives no
  // observation, and the message names it; a second column beyond them no
  // error bar.
  row("obssrc.COL", Kind::kSelects, [](Plot& p, int32_t v) { p.obs[0].COL = v; }, drawn,
      [](Plot& q, int32_t v) {
        if (v == kMax) q.obs[0].OK = 0;
      },
      nullptr,
      [&dir](int32_t v) {
        return v == kMax ? "xColumn 2147483647 lies beyond every line of file  " + dir.path("obs.dat") : std::string();
      });
  row("obssrc.COL2", Kind::kSelects, [](Plot& p, int32_t v) { p.obs[0].COL2 = v; }, drawn,
      [](Plot& q, int32_t) { q.obs[0].COL2 = 0; });
  row("cmpsrc.OK", Kind::kSelects, [](Plot& p, int32_t v) { p.cmp[0].OK = v; }, drawn,
      [](Plot& q, int32_t v) { q.cmp[0].OK = v & 1; });
}

// READINP's outputs over IB..IE (room for one element at least, so that
// every address is given).
struct Soil {
  int32_t ib, ie;
  std::size_t n;
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  char site[128];
  int32_t iyrb = -7, iyre = -7, nstep = -7, addso4ss = -7, excmod = -7, rcoomod = -7;
  float thick = kMark, bulkdens = kMark, cec = kMark, eca0 = kMark, emg0 = kMark, ek0 = kMark, bsat0 = kMark,
        expal = kMark, cpool0 = kMark, cnrat0 = kMark, cnratmin = kMark, cnratmax = kMark, cnratseq = kMark,
        fde = kMark, parentca = kMark, alox0 = kMark, so4admax = kMark, so4half = kMark, po4admax = kMark,
        po4half = kMark, exph = kMark, fni = kMark;
  Floats theta, pco2fac, lgkalox, nimacc, crcoo, tempc, percol, alwe, nfix, weath, uptake, dep;
  Floats lgkex{36}, rcoopars{3}, cmin{9}, alapars{2};
  OUTVAR monfile{}, balfile{};
  char msg[128];

  static std::size_t room(int32_t b, int32_t e) {
    return static_cast<std::size_t>(std::max<int64_t>(int64_t{e} - b + 1, 1));
  }
  Soil(int32_t b, int32_t e)
      : ib(b), ie(e), n(room(b, e)), theta(n), pco2fac(n), lgkalox(n), nimacc(n), crcoo(n), tempc(n), percol(n),
        alwe(n), nfix(n), weath(9 * n), uptake(9 * n), dep(9 * n) {}
  std::string run(const std::string& model, const std::string& file, int32_t nvar = 0) {
    std::memset(par.get(), ' ', sizeof(FILLIST));
    put(par->PROG, 16, model);
    put_c(par->FILE, 256, file);
    READINP(&nvar, nullptr, nullptr, par.get(), &ib, &ie, site, &iyrb, &iyre, &nstep, &addso4ss, &thick, &bulkdens,
            theta.data(), pco2fac.data(), &cec, &eca0, &emg0, &ek0, &bsat0, &excmod, lgkex.data(), &expal,
            lgkalox.data(), nimacc.data(), &cpool0, &cnrat0, &cnratmin, &cnratmax, &cnratseq, &fde, &rcoomod,
            rcoopars.data(), crcoo.data(), tempc.data(), percol.data(), cmin.data(), weath.data(), uptake.data(),
            dep.data(), &monfile, nullptr, &parentca, &alox0, &so4admax, &so4half, &po4admax, &po4half, &exph,
            alapars.data(), &fni, alwe.data(), nfix.data(), &balfile, msg);
    return text(msg, 127);
  }
};

// READINPW's outputs.
struct Water {
  int32_t ib = 1990, ie = 1993, iyrb = 1990, iyre = 1993, nstep = 1, orgmodw = -7;
  float areac = kMark, areal = kMark, depthl = kMark, pco2facw = kMark, expalw = kMark, lgkaloxw = kMark;
  Floats ret{9}, orgparw{3}, mdocw{4}, alaparw{2};
  char msg[128];
  std::string run(FILLIST* par) {
    READINPW(par, &ib, &ie, &iyrb, &iyre, &nstep, &areac, &areal, &depthl, &pco2facw, &expalw, &lgkaloxw,
             ret.data(), &orgmodw, orgparw.data(), mdocw.data(), alaparw.data(), msg);
    return text(msg, 127);
  }
};

void add_readinp(std::vector<Row>& rows, const TempFolder& dir) {
  // Without a period the series cover IB..IE; IB = IE = the value is a
  // series of one element.
  const std::string plain = dir.write("soil.txt", "thick 2\n");
  rows.push_back({"READINP", "ib", Kind::kSelects, [plain](int32_t v) {
                    Soil s(v, v);
                    EXPECT_EQ(s.run("QVZ", plain), "");
                    EXPECT_EQ(s.iyrb, v);
                    EXPECT_EQ(s.iyre, v);
                    EXPECT_EQ(s.nstep, 1);
                    EXPECT_EQ(s.thick, 2.0f);
                    EXPECT_EQ(s.theta[0], 0.3f);  // the default
                  }});
  rows.push_back({"READINP", "ie", Kind::kSizes, [plain](int32_t v) {
                    Soil s(1990, v);
                    EXPECT_EQ(s.run("QVZ", plain), "xREADINP: last year < first year!");
                    EXPECT_TRUE(s.theta.untouched());
                  }});
  rows.push_back({"READINP", "nvar", Kind::kSizes, [plain](int32_t v) {
                    Soil s(1990, 1993);
                    EXPECT_EQ(s.run("QVZ", plain, v), "");  // no observation records
                    EXPECT_EQ(s.thick, 2.0f);
                  }});

  // READINPW on a list that READINP filled for 1990..1993.
  const std::string lake = dir.write("lake.txt", "Area_c 5\n");
  auto water = [lake](std::function<void(Water&)> set, const std::string& expected) {
    Soil s(1990, 1993);
    ASSERT_EQ(s.run("QVZ", lake), "");
    Water w;
    set(w);
    EXPECT_EQ(w.run(s.par.get()), expected);
    if (expected.empty()) {
      EXPECT_EQ(w.areac, 5.0f);
      EXPECT_EQ(w.orgmodw, -1);  // the default: no organic anions
    } else {
      EXPECT_TRUE(w.mdocw.untouched());
    }
  };
  const std::string p = "xREADINPw: ";
  rows.push_back({"READINPW", "ib", Kind::kSelects, [water](int32_t v) {
                    // One step in the year v.
                    water([v](Water& w) { w.ib = w.ie = w.iyrb = w.iyre = v; }, "");
                  }});
  rows.push_back({"READINPW", "ie", Kind::kSizes, [water, p](int32_t v) {
                    water([v](Water& w) { w.ie = v; }, p + "last year (time step) > IE!");
                  }});
  rows.push_back({"READINPW", "iyrb", Kind::kSelects, [water, p](int32_t v) {
                    water([v](Water& w) { w.iyrb = v; },
                          p + (v == kMax ? "last year < first year!" : "first year (time step) < IB!"));
                  }});
  rows.push_back({"READINPW", "iyre", Kind::kSelects, [water, p](int32_t v) {
                    water([v](Water& w) { w.iyre = v; },
                          p + (v == kMax ? "last year (time step) > IE!" : "last year < first year!"));
                  }});
  rows.push_back({"READINPW", "nstep", Kind::kSelects, [water, p](int32_t v) {
                    water([v](Water& w) { w.nstep = v; },
                          p + (v == kMax ? "last year (time step) > IE!" : "steps per year < 1!"));
                  }});
  rows.push_back({"READINPW", "orgmodw", Kind::kSelects, [water](int32_t v) {
                    water([v](Water& w) { w.orgmodw = v; }, "");  // replaced by the key's default
                  }});
}

void add_gorvunex(std::vector<Row>& rows, const TempFolder& dir) {
  // PREPOBS: rows at the times 2000..2002 with a second value in column 2.
  const std::string obsfile = dir.write("prep.dat", "!t v s\n2000 1 0.1\n2001 2 0.2\n2002 3 0.3\n");
  struct Prep {
    int32_t n = -5;
    std::array<OBSPOINT, PREPOBS_MAXOBS> obs{};
    std::string msg;
  };
  auto prepobs = [obsfile](int32_t first, int32_t last, int32_t col, int32_t col2) {
    OUTVAR rec{};
    put(rec.FILE, OUTVAR_FILELEN, obsfile);
    rec.COL = col;
    rec.COL2 = col2;
    const float xmiss = -999;
    auto r = std::make_unique<Prep>();
    char msg[128];
    PREPOBS(&rec, &xmiss, &first, &last, &r->n, &r->obs[0].T, msg);
    r->msg = text(msg, 127);
    return r;
  };
  // n rows as the file gives them, with or without their second value.
  auto expect_rows = [](const Prep& r, int32_t n, bool second, const std::string& msg = "") {
    const float t[3] = {2000, 2001, 2002}, v[3] = {1, 2, 3}, s[3] = {0.1f, 0.2f, 0.3f};
    EXPECT_EQ(r.msg, msg);
    ASSERT_EQ(r.n, n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      EXPECT_EQ(r.obs[i].T, t[i]);
      EXPECT_EQ(r.obs[i].V, v[i]);
      EXPECT_EQ(r.obs[i].V2, second ? s[i] : 0.0f) << i;
    }
  };
  rows.push_back({"PREPOBS", "first", Kind::kSelects, [=](int32_t v) {
                    expect_rows(*prepobs(v, 2002, 1, 2), v == kMax ? 0 : 3, true);
                  }});
  rows.push_back({"PREPOBS", "last", Kind::kSelects, [=](int32_t v) {
                    expect_rows(*prepobs(2000, v, 1, 2), v == kMax ? 3 : 0, true);
                  }});
  rows.push_back({"PREPOBS", "rec.COL", Kind::kSelects, [=](int32_t v) {
                    // Below 1: column 1. Beyond the lines: no row has the value,
                    // and the message names the column.
                    expect_rows(*prepobs(2000, 2002, v, 2), v == kMax ? 0 : 3, v != kMax,
                                v == kMax ? "xColumn 2147483647 lies beyond every line of file  " + obsfile : "");
                  }});
  rows.push_back({"PREPOBS", "rec.COL2", Kind::kSelects, [=](int32_t v) {
                    // Not above COL, or beyond the lines: no second value.
                    expect_rows(*prepobs(2000, 2002, 1, v), 3, false);
                  }});

  // GETOBS: constant observations of SO4 under "SO4obs", "SO4obs_-1" and
  // "SO4obs_0"; set numbers outside -99..999 leave the records alone.
  auto getobs = [](MDXFN mdx, int32_t namelen, const int32_t* k) {
    auto par = std::make_unique<FILLIST>();
    std::memset(par.get(), ' ', sizeof(FILLIST));
    put(par->DIR, 256, "/data/");
    const std::array<std::pair<const char*, const char*>, 3> entries{
        {{"SO4obs", "2000 1"}, {"SO4obs_-1", "2000 2"}, {"SO4obs_0", "2000 3"}}};
    par->N = 3;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      put(par->KEY[i], 16, entries[i].first);
      put(par->LINE[i], 256, entries[i].second);
      par->GOT[i] = 0;
      par->DEF[i] = 0;
    }
    std::array<OUTVAR, 2> rec{};
    rec[0].PAR[1] = kMark;
    GETOBS(mdx, par.get(), "SO4", namelen, rec.data(), k);
    return rec[0].PAR[1];
  };
  static MDXFN so4 = [](const char* name, int32_t len) -> int32_t {
    return std::string(name, static_cast<std::size_t>(len)) == "SO4" ? 1 : 0;
  };
  rows.push_back({"GETOBS", "k", Kind::kSelects, [getobs](int32_t v) {
                    const float got = getobs(so4, 3, &v);
                    EXPECT_EQ(got, v == -1 ? 2.0f : v == 0 ? 3.0f : kMark);
                  }});
  rows.push_back({"GETOBS", "namelen", Kind::kSizes, [getobs](int32_t v) { EXPECT_EQ(getobs(so4, v, nullptr), kMark); }});
  // The model-index function's result picks the caller's record: one of 0
  // or less writes none.
  static int32_t mdx_result = 0;
  static MDXFN fixed = [](const char*, int32_t) { return mdx_result; };
  rows.push_back({"GETOBS", "mdx result", Kind::kSizes, [getobs](int32_t v) {
                    mdx_result = v;
                    EXPECT_EQ(getobs(fixed, 3, nullptr), kMark);
                  }});

  // MONWRITE: three points of one column, times 2000..2002.
  struct Mon {
    OUTVAR rec{};
    char site[128];
    std::vector<VARDESC> vartab = std::vector<VARDESC>(1);
    int32_t n = 1, ib = 1, ie = 10, first = 2000, last = 2010, nt = 3;
    std::vector<int32_t> ivar{1};
    std::vector<float> time{2000, 2001, 2002}, data{1.5f, 2.5f, 3.5f};
    std::string path;
    explicit Mon(const TempFolder& d) : path(d.path("run.mon")) {
      rec.OK = 1;
      put(rec.FILE, OUTVAR_FILELEN, path);
      put(rec.FMT, OUTVAR_FMTLEN, "");
      rec.TYPE = ' ';
      put_c(site, 128, "Site");
      put(vartab[0].NAME, 8, "SO4");
      put(vartab[0].DESC, 64, "Sulphate");
    }
    // The file's data lines, -1 without a file; stderr in `err`.
    int lines(std::string& err) {
      std::remove(path.c_str());
      testing::internal::CaptureStderr();
      MONWRITE(&rec, site, vartab.data(), &n, ivar.data(), &ib, &ie, &first, &last, &nt, time.data(), data.data());
      err = testing::internal::GetCapturedStderr();
      std::ifstream in(path);
      if (!in) return -1;
      int k = 0;
      for (std::string line; std::getline(in, line);) k += !line.empty() && line[0] != '!';
      return k;
    }
  };
  auto monwrite = [&dir](std::function<void(Mon&)> set, int expected_lines, const std::string& err_expected) {
    Mon m(dir);
    set(m);
    std::string err;
    EXPECT_EQ(m.lines(err), expected_lines);
    EXPECT_EQ(err, err_expected);
    if (expected_lines == 3) {
      Mon ref(dir);
      std::string e2;
      const std::string got = read_bytes(m.path);
      ref.lines(e2);
      EXPECT_EQ(got, read_bytes(ref.path));
    }
  };
  const std::string reversed = "MONWRITE: no file written: the series bounds are reversed\n";
  rows.push_back({"MONWRITE", "n", Kind::kSizes, [monwrite](int32_t v) {
                    monwrite([v](Mon& m) { m.n = v; }, -1, "");
                  }});
  rows.push_back({"MONWRITE", "ivar[0]", Kind::kSizes, [monwrite](int32_t v) {
                    monwrite([v](Mon& m) { m.ivar[0] = v; }, -1,
                             "MONWRITE: no file written: a variable index is below 1\n");
                  }});
  rows.push_back({"MONWRITE", "ib", Kind::kSelects, [monwrite, reversed](int32_t v) {
                    monwrite([v](Mon& m) { m.ib = v; }, v == kMax ? -1 : 3, v == kMax ? reversed : "");
                  }});
  rows.push_back({"MONWRITE", "ie", Kind::kSelects, [monwrite, reversed](int32_t v) {
                    monwrite([v](Mon& m) { m.ie = v; }, v < 1 ? -1 : 3, v < 1 ? reversed : "");
                  }});
  rows.push_back({"MONWRITE", "first", Kind::kSelects, [monwrite](int32_t v) {
                    monwrite([v](Mon& m) { m.first = v; }, v == kMax ? -1 : 3, "");
                  }});
  rows.push_back({"MONWRITE", "last", Kind::kSelects, [monwrite](int32_t v) {
                    monwrite([v](Mon& m) { m.last = v; }, v == kMax ? 3 : -1, "");
                  }});
  rows.push_back({"MONWRITE", "nt", Kind::kSizes, [monwrite](int32_t v) {
                    monwrite([v](Mon& m) { m.nt = v; }, 0, "");  // the header lines only
                  }});
  rows.push_back({"MONWRITE", "rec.OK", Kind::kSelects, [monwrite](int32_t v) {
                    monwrite([v](Mon& m) { m.rec.OK = v; }, (v & 1) != 0 ? 3 : -1, "");
                  }});

  // GETPANES on the monitoring plot's page.
  struct Panes {
    int32_t mode = 1, npane = 2, ncol = 2, nrow = 1;
    float wpane = 0.3f, hpane = 0.2f;
    Floats x{4}, y{4};
    void run() {
      const float wpage = 1, hpage = 0.7f, fl = 0.06f, fr = 0.03f, ft = 0.07f, fb = 0.03f, asp = 1.618f, hg = 0.3f,
                  vg = 0.18f;
      GETPANES(&mode, &npane, &wpage, &hpage, &fl, &fr, &ft, &fb, &asp, &hg, &vg, &ncol, &nrow, x.data(), y.data(),
               &wpane, &hpane);
    }
  };
  rows.push_back({"GETPANES", "mode", Kind::kSelects, [](int32_t v) {
                    Panes p, ref;  // any mode but 2 keeps the aspect
                    p.mode = v;
                    p.run();
                    ref.run();
                    EXPECT_EQ(p.x.v, ref.x.v);
                    EXPECT_EQ(p.y.v, ref.y.v);
                    EXPECT_EQ(p.ncol, ref.ncol);
                    EXPECT_EQ(p.nrow, ref.nrow);
                    EXPECT_EQ(p.wpane, ref.wpane);
                    EXPECT_EQ(p.hpane, ref.hpane);
                  }});
  rows.push_back({"GETPANES", "npane", Kind::kSizes, [](int32_t v) {
                    // The caller's grid of 2 x 1 panes 0.3 wide, 0.2 high.
                    Panes p;
                    p.npane = v;
                    p.run();
                    EXPECT_EQ(p.ncol, 2);
                    EXPECT_EQ(p.nrow, 1);
                    EXPECT_NEAR(p.x[0], 0.06f, 1e-6f);
                    EXPECT_NEAR(p.x[1], 0.06f + 1.3f * 0.3f, 1e-6f);
                    EXPECT_NEAR(p.y[0], 0.07f * 0.7f + 0.2f, 1e-6f);
                    EXPECT_NEAR(p.y[1], 0.07f * 0.7f + 0.2f, 1e-6f);
                    EXPECT_EQ(p.x[2], kMark);
                  }});
  for (const char* which : {"ncol", "nrow"}) {
    rows.push_back({"GETPANES", which, Kind::kSizes, [which](int32_t v) {
                      Panes p;
                      p.npane = 0;
                      (std::string(which) == "ncol" ? p.ncol : p.nrow) = v;
                      p.run();
                      EXPECT_TRUE(p.x.untouched() && p.y.untouched());
                      EXPECT_EQ(std::string(which) == "ncol" ? p.ncol : p.nrow, v);
                    }});
  }

  add_monplot(rows, dir);

  rows.push_back({"SEASALTS", "iref", Kind::kSelects, [](int32_t v) {
                    const std::array<float, 9> dep{1, 2, 3, 4, 5, 6, 7, 8, 9};
                    std::array<float, 9> ss;
                    ss.fill(kMark);
                    SEASALTS(&v, dep.data(), ss.data());
                    EXPECT_EQ(ss, (std::array<float, 9>{}));  // no reference ion: zeros
                  }});
  rows.push_back({"MINPOLY", "n1", Kind::kSizes, [](int32_t v) {
                    const int32_t n2 = 2;
                    const float x[2] = {0, 1}, y[2] = {1, 0};
                    int32_t nout = -5;
                    Floats xo(4), yo(4);
                    MINPOLY(&v, x, y, &n2, x, y, &nout, xo.data(), yo.data());
                    EXPECT_EQ(nout, 0);
                    EXPECT_TRUE(xo.untouched() && yo.untouched());
                  }});
  rows.push_back({"MINPOLY", "n2", Kind::kSizes, [](int32_t v) {
                    const int32_t n1 = 2;
                    const float x[2] = {0, 1}, y[2] = {1, 0};
                    int32_t nout = -5;
                    Floats xo(4), yo(4);
                    MINPOLY(&n1, x, y, &v, x, y, &nout, xo.data(), yo.data());
                    EXPECT_EQ(nout, 0);
                    EXPECT_TRUE(xo.untouched() && yo.untouched());
                  }});
  rows.push_back({"SHFTPOLY", "n", Kind::kSizes, [](int32_t v) {
                    const float x[2] = {0, 1}, y[2] = {1, 0}, shift = 0.5f;
                    int32_t nout = -5;
                    Floats xo(2), yo(2);
                    SHFTPOLY(&v, x, y, &shift, &nout, xo.data(), yo.data());
                    EXPECT_EQ(nout, 0);
                    EXPECT_TRUE(xo.untouched() && yo.untouched());
                  }});
  rows.push_back({"VAL_CRIT", "code", Kind::kSelects, [](int32_t v) {
                    const float a = 1;
                    EXPECT_EQ(VAL_CRIT(&v, &a, &a, &a, &a, &a, &a, &a), -999.0f);
                  }});
  add_readinp(rows, dir);
}

// The base plot draws its observations with error bars, so that the rows
// that change them are seen.
TEST(IntExtremes, TheBasePlotDrawsObservationsWithErrorBars) {
  TempFolder dir("int_extremes");
  const std::string base = plot_bytes(dir, [](Plot&) {});
  if (ghostscript::available()) {
    Plot p(dir, "base");
    ASSERT_EQ(p.run(), "");
    EXPECT_EQ(ghostscript::check_valid(p.path), "");
  }
  EXPECT_NE(base, plot_bytes(dir, [](Plot& q) { q.obs[0].OK = 0; }));
  EXPECT_NE(base, plot_bytes(dir, [](Plot& q) { q.obs[0].COL2 = 0; }));
  EXPECT_NE(base, plot_bytes(dir, [](Plot& q) { q.cmp[0].OK = 1; }));
}

// The interval check of the monitoring plot with the time axis as wide as
// 32 bits allow and the leading units and steps at their ends together:
// (end - nskip - start + 1) * nstep is about 1.4e19 steps, beyond 64 bits,
// and the axis spans them all.
TEST(IntExtremes, MonplotIntervalCheckAtTheEndsOfEveryTerm) {
  TempFolder dir("int_extremes");
  Plot p(dir, "wide");
  p.taxis.START = -2147483648.0f;
  p.taxis.END = 2147483520.0f;  // the largest float below 2^31
  p.nskip = kMin;
  p.nstep = kMax;
  EXPECT_EQ(p.run(), "");
  ASSERT_TRUE(p.written());
  if (ghostscript::available()) {
    EXPECT_EQ(ghostscript::check_valid(p.path), "");
  }
  // Steps below 1 are refused whatever the axis.
  Plot q(dir, "none");
  q.taxis.START = -2147483648.0f;
  q.taxis.END = 2147483520.0f;
  q.nskip = kMin;
  q.nstep = 0;
  EXPECT_EQ(q.run(), "xMonplot: No positive interval for display!");
  EXPECT_FALSE(q.written());
}

// ORGALL's step count is a real, P(20), rounded: at the ends of the 32-bit
// range and beyond, or NaN, it lies outside 0..10, so AL and Z are zero and
// OUT is not touched.
TEST(IntExtremes, OrgallStepCountOutsideItsRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float p20 : {-2147483648.0f, -1.0f, 2147483648.0f, 1e30f, -1e30f, kInf, nan, 10.5f, -0.5f}) {
    SCOPED_TRACE(p20);
    std::array<float, 32> p{};
    p[18] = 1.0f;  // P(19) sites
    p[19] = p20;
    const float h = 0.01f, x = 0.01f;
    Floats out(12), al(3);
    float z = kMark;
    ORGALL(&h, &x, p.data(), out.data(), al.data(), &z);
    EXPECT_TRUE(out.untouched());
    EXPECT_EQ(al[0], 0.0f);
    EXPECT_EQ(al[2], 0.0f);
    EXPECT_EQ(z, 0.0f);
  }
}

// ---------------------------------------------------------------- plimsek

void add_plimsek(std::vector<Row>& rows, const TempFolder& dir) {
  // INVEC0 over one year: a number, or a file without that year.
  const std::string invec = dir.write("invec.dat", "1990 10\n1993 40\n");
  auto invec0 = [](int32_t ib, int32_t ie, const std::string& spec, Floats& vec) {
    char s[128], msg[64];
    put_c(s, 128, spec);
    INVEC0(&ib, &ie, s, vec.data(), msg);
    return text(msg, 63);
  };
  rows.push_back({"INVEC0", "ib", Kind::kSelects, [invec0, invec](int32_t v) {
                    Floats vec(1);
                    EXPECT_EQ(invec0(v, v, "12.5", vec), "");
                    EXPECT_EQ(vec[0], 12.5f);
                    EXPECT_EQ(invec0(v, v, invec + ";\\1", vec), "all values in vec(nbeg:nend) are <= vlim");
                    EXPECT_EQ(vec[0], -1998.0f);
                  }});
  rows.push_back({"INVEC0", "ie", Kind::kSizes, [invec0](int32_t v) {
                    Floats vec(1);
                    EXPECT_EQ(invec0(2000, v, "12.5", vec), "xINVEC0: IE < IB!");
                    EXPECT_TRUE(vec.untouched());
                  }});
  // VARIN02 over one year: a number, or the file's nearest valid year.
  const std::string varin = dir.write("varin.dat", "!Year Dep\n2001 5\n2004 8\n");
  auto varin02 = [](int32_t iyrb, int32_t iyre, const std::string& spec, Floats& vec) {
    char s[128], msg[64];
    put_c(s, 128, spec);
    VARIN02(&iyrb, &iyre, s, vec.data(), msg);
    return text(msg, 63);
  };
  rows.push_back({"VARIN02", "iyrb", Kind::kSelects, [varin02, varin](int32_t v) {
                    Floats vec(1);
                    EXPECT_EQ(varin02(v, v, "3.5", vec), "");
                    EXPECT_EQ(vec[0], 3.5f);
                    EXPECT_EQ(varin02(v, v, varin + ";Dep", vec), "");
                    EXPECT_EQ(vec[0], v == kMax ? 8.0f : 5.0f);
                  }});
  rows.push_back({"VARIN02", "iyre", Kind::kSizes, [varin02](int32_t v) {
                    Floats vec(1);
                    EXPECT_EQ(varin02(2000, v, "3.5", vec), "xVARIN02: IYRE < IYRB!");
                    EXPECT_TRUE(vec.untouched());
                  }});

  // Exchange constants, in 32-bit floats: a = zi, b = zj for mode 1,
  // a = 1/zj, b = 1/zi otherwise; E = zj^a / zi^b * 10^(lgK + n (a - b)).
  auto efromlog = [](int32_t mode, float lgk, int32_t zi, int32_t zj, int32_t n) {
    return EFROMLOG(&mode, &lgk, &zi, &zj, &n);
  };
  auto logfrome = [](int32_t mode, float e, int32_t zi, int32_t zj, int32_t n) {
    return LOGFROME(&mode, &e, &zi, &zj, &n);
  };
  // Expected values; NaN compares as NaN.
  auto expect_float = [](float got, float want) {
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << got;
    } else if (std::isinf(want) || want == 0.0f) {
      EXPECT_EQ(got, want);
    } else {
      EXPECT_NEAR(got, want, std::fabs(want) * 1e-6f);
    }
  };
  auto by_value = [](int32_t v, std::array<float, 4> w) {
    return v == kMin ? w[0] : v == -1 ? w[1] : v == 0 ? w[2] : w[3];
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float two31 = 2147483648.0f;  // 2^31 - 1 as a float
  rows.push_back({"EFROMLOG", "mode", Kind::kSelects, [=](int32_t v) {
                    // Not 1: a = 1, b = 1/2 for zi = 2, zj = 1, so E = 1 / sqrt(2).
                    expect_float(efromlog(v, 0, 2, 1, 0), 0.70710678f);
                  }});
  rows.push_back({"EFROMLOG", "zi", Kind::kSelects, [=](int32_t v) {
                    // Mode 1, zj = 1: E = 1^zi / zi^1 = 1 / zi.
                    expect_float(efromlog(1, 0, v, 1, 0), by_value(v, {-1.0f / two31, -1.0f, kInf, 1.0f / two31}));
                  }});
  rows.push_back({"EFROMLOG", "zj", Kind::kSelects, [=](int32_t v) {
                    // Mode 1, zi = 1: E = zj^1 / 1^zj = zj.
                    expect_float(efromlog(1, 0, 1, v, 0), by_value(v, {-two31, -1.0f, 0.0f, two31}));
                  }});
  rows.push_back({"EFROMLOG", "n", Kind::kSelects, [=](int32_t v) {
                    // Mode 1, zi = 2, zj = 1: E = 1/2 * 10^n.
                    expect_float(efromlog(1, 0, 2, 1, v), by_value(v, {0.0f, 0.05f, 0.5f, kInf}));
                  }});
  rows.push_back({"LOGFROME", "mode", Kind::kSelects, [=](int32_t v) {
                    // The inverse of the mode row above: log10(1) = 0.
                    EXPECT_NEAR(logfrome(v, 0.70710678f, 2, 1, 0), 0.0f, 1e-6f);
                  }});
  rows.push_back({"LOGFROME", "zi", Kind::kSelects, [=](int32_t v) {
                    // Mode 1, zj = 1, E = 1: log10(zi).
                    expect_float(logfrome(1, 1, v, 1, 0), by_value(v, {nan, nan, -kInf, 9.3319298f}));
                  }});
  rows.push_back({"LOGFROME", "zj", Kind::kSelects, [=](int32_t v) {
                    // Mode 1, zi = 1, E = 1: log10(1 / zj).
                    expect_float(logfrome(1, 1, 1, v, 0), by_value(v, {nan, nan, kInf, -9.3319298f}));
                  }});
  rows.push_back({"LOGFROME", "n", Kind::kSelects, [=](int32_t v) {
                    // Mode 1, zi = 2, zj = 1, E = 1/2: log10(1) + n (1 - 2) = -n.
                    expect_float(logfrome(1, 0.5f, 2, 1, v), by_value(v, {two31, 1.0f, 0.0f, -two31}));
                  }});
}

std::vector<Row> all_rows(const TempFolder& dir) {
  std::vector<Row> rows;
  add_dravlin(rows, dir);
  add_gorvunex(rows, dir);
  add_plimsek(rows, dir);
  return rows;
}

// ------------------------------------------------------- the table's scope

std::string slurp(const std::string& path) { return read_bytes(path); }

// The names in a library's export list.
std::vector<std::string> export_list(const std::string& lib) {
  std::istringstream in(slurp(std::string(BRISKO_FIXTURES) + "/../../" + lib + "/exports.txt"));
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') names.push_back(line);
  return names;
}

// The integer arguments of every export declared in a header: parameters
// whose type is int32_t (by address or by value), by export.
std::map<std::string, std::set<std::string>> header_integers(const std::string& header) {
  std::string h = slurp(std::string(BRISKO_FIXTURES) + "/../../include/" + header);
  // Comments out.
  for (std::size_t a; (a = h.find("/*")) != std::string::npos;) h.erase(a, h.find("*/", a) + 2 - a);
  std::map<std::string, std::set<std::string>> out;
  // BRISKO_API <type> NAME(<parameters>);
  for (std::size_t at = h.find("BRISKO_API "); at != std::string::npos; at = h.find("BRISKO_API ", at + 1)) {
    const std::size_t open = h.find('(', at), close = h.find(')', open);
    std::size_t e = h.find_last_not_of(" \t\n", open - 1);
    const std::size_t b = h.find_last_of(" \t\n*", e) + 1;
    std::set<std::string>& args = out[h.substr(b, e + 1 - b)];
    std::istringstream params(h.substr(open + 1, close - open - 1));
    for (std::string p; std::getline(params, p, ',');) {
      if (p.find("int32_t") == std::string::npos) continue;
      const std::size_t pe = p.find_last_not_of(" \t\n");
      const std::size_t pb = p.find_last_of(" \t\n*", pe) + 1;
      args.insert(p.substr(pb, pe + 1 - pb));
    }
  }
  return out;
}

// "iresv[1]" and "rec.COL" name the arguments iresv and rec.
std::string argument_of(const std::string& row_arg) { return row_arg.substr(0, row_arg.find_first_of("[. ")); }

TEST(IntExtremes, TheTableCoversEveryIntegerArgument) {
  TempFolder dir("int_extremes");
  const std::vector<Row> rows = all_rows(dir);
  std::map<std::string, std::set<std::string>> tried;
  for (const Row& r : rows) tried[r.fn].insert(argument_of(r.arg));

  std::map<std::string, std::set<std::string>> declared;
  for (const char* h : {"dravlin.h", "gorvunex.h", "plimsek.h"})
    for (const auto& [fn, args] : header_integers(h)) declared[fn] = args;
  std::set<std::string> listed;
  for (const char* lib : {"dravlin", "gorvunex", "plimsek"})
    for (const std::string& name : export_list(lib)) listed.insert(name);
  ASSERT_EQ(listed.size(), 42u);
  std::set<std::string> in_headers;
  for (const auto& [fn, args] : declared) in_headers.insert(fn);
  EXPECT_EQ(in_headers, listed);

  for (const std::string& fn : listed) {
    SCOPED_TRACE(fn);
    const std::set<std::string>& ints = declared[fn];
    const auto w = written_only().find(fn);
    for (const std::string& a : ints) {
      const bool only_written = w != written_only().end() && w->second.count(a) > 0;
      EXPECT_TRUE(only_written || tried[fn].count(a) > 0) << "integer argument " << a << " has no row";
    }
    // An export without rows reads no integer, and says why.
    if (tried.count(fn) == 0) {
      EXPECT_EQ(no_integer_read().count(fn), 1u) << "neither rows nor a reason";
    } else {
      EXPECT_EQ(no_integer_read().count(fn), 0u) << "rows and a reason";
    }
  }
  for (const auto& [fn, args] : tried) EXPECT_EQ(listed.count(fn), 1u) << fn << " is no export";
}

void run_rows(const std::string& lib) {
  TempFolder dir("int_extremes");
  std::set<std::string> names;
  for (const std::string& n : export_list(lib)) names.insert(n);
  for (const Row& r : all_rows(dir)) {
    if (names.count(r.fn) == 0) continue;
    for (const int32_t v : values(r.kind)) {
      SCOPED_TRACE(r.fn + " " + r.arg + " = " + std::to_string(v));
      r.check(v);
    }
  }
}

TEST(IntExtremes, Dravlin) { run_rows("dravlin"); }
TEST(IntExtremes, Gorvunex) { run_rows("gorvunex"); }
TEST(IntExtremes, Plimsek) { run_rows("plimsek"); }

}  // namespace
