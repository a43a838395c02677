// One call of each exported file reader through the C interface, as the
// tables of readers make it (long lines, NUL bytes, observation lines, one
// read a call): every output preset to a mark, so that what a call leaves
// untouched shows, and the results as short texts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MonplotCall.h"
#include "RecordFields.h"
#include "dravlin.h"
#include "gorvunex.h"
#include "plimsek.h"

namespace reader_calls {

using record_fields::put;
using record_fields::put_c;
using record_fields::text_of;

inline std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// READMET on a project file, preset as the program presets it (output name
// "brisko.out"; longitude, latitude and albedo -1, resolutions -1, clay 10,
// sand 30, the rest 0).
struct Met {
  std::unique_ptr<FILLIST> par = std::make_unique<FILLIST>();
  std::array<char, 128> defmet{}, out{}, site{}, temp{}, prec{}, sun{}, msg{};
  std::array<char, 2> flag{};
  float lon = -1, lat = -1, albedo = -1, thsat = 0, thfc = 0, thwp = 0, th1bar = 0, clay = 10, silt = 0, sand = 30,
        orgc = 0, bulkdens = 0, gddlim = 0;
  int32_t begyear = 0, metyears = 0, modbulk = 0;
  std::array<int32_t, 3> ires{-1, -1, -1};

  explicit Met(const std::string& project) {
    std::memset(par.get(), 0, sizeof(FILLIST));
    std::strcpy(par->PROG, "Brisko");
    put_c(par->FILE, sizeof par->FILE, project);
    std::strcpy(out.data(), "brisko.out");
    READMET(par.get(), defmet.data(), out.data(), flag.data(), site.data(), &lon, &lat, &begyear, &metyears,
            ires.data(), temp.data(), prec.data(), sun.data(), &albedo, &thsat, &thfc, &thwp, &th1bar, &clay, &silt,
            &sand, &orgc, &modbulk, &bulkdens, &gddlim, msg.data());
  }
  std::string message() const { return text_of(msg.data(), msg.size()); }
};

// PREPOBS of a file with value column col (and col2) over 1600..2500, the
// missing value -999: its message, n (preset -7) and the first rows as
// "time:value".
inline std::string prepobs(const std::string& file, int32_t col = 1, int32_t col2 = 0) {
  OUTVAR rec{};
  put(rec.FILE, OUTVAR_FILELEN, file);
  rec.COL = col;
  rec.COL2 = col2;
  const float xmiss = -999.0f;
  const int32_t first = 1600, last = 2500;
  int32_t n = -7;
  std::vector<float> obs(3 * PREPOBS_MAXOBS);
  std::array<char, 128> msg{};
  PREPOBS(&rec, &xmiss, &first, &last, &n, obs.data(), msg.data());
  std::string s = "msg='" + text_of(msg.data(), 128) + "' n=" + std::to_string(n);
  for (int32_t i = 0; i < std::clamp(n, 0, 4); ++i) s += " " + num(obs[3 * i]) + ":" + num(obs[3 * i + 1]);
  return s;
}

// What FREADOBS hands out for an observation text "file;columns" (n starts at -7: untouched).
struct FreadobsOut {
  std::string msg;
  int32_t n = -7;
  std::vector<int32_t> iyr = std::vector<int32_t>(1000);
  std::vector<float> yy = std::vector<float>(1000), sig = std::vector<float>(1000);
};
inline FreadobsOut freadobs_call(const std::string& spec_text) {
  std::array<char, BRISKO_OBSSPECLEN> spec{};
  put_c(spec.data(), spec.size(), spec_text);
  FreadobsOut out;
  int32_t kind = 0, wide = 0, dashed = 0;
  std::array<char, 128> msg{};
  FREADOBS(spec.data(), &out.n, out.iyr.data(), out.yy.data(), out.sig.data(), &kind, &wide, &dashed, msg.data());
  out.msg = text_of(msg.data(), msg.size());
  return out;
}

// FREADOBS of an observation text: the same text as prepobs gives (times cut
// to whole numbers).
inline std::string freadobs(const std::string& spec_text) {
  const FreadobsOut r = freadobs_call(spec_text);
  std::string s = "msg='" + r.msg + "' n=" + std::to_string(r.n);
  for (int32_t i = 0; i < std::clamp(r.n, 0, 4); ++i) s += " " + std::to_string(r.iyr[i]) + ":" + num(r.yy[i]);
  return s;
}

// INVEC0 (or VARIN02) of a source text for ib..ie, the vector preset to
// -7: its message and the vector.
inline std::string yearly(bool invec, const std::string& spec_text, int32_t ib, int32_t ie) {
  std::array<char, BRISKO_TEXTLEN> spec{};
  put_c(spec.data(), spec.size(), spec_text);
  std::vector<float> vec(static_cast<std::size_t>(ie - ib + 1), -7.0f);
  std::array<char, BRISKO_MSGLEN_SHORT> msg{};
  if (invec) INVEC0(&ib, &ie, spec.data(), vec.data(), msg.data());
  else VARIN02(&ib, &ie, spec.data(), vec.data(), msg.data());
  std::string s = "msg='" + text_of(msg.data(), msg.size()) + "'";
  for (const float x : vec) s += " " + num(x);
  return s;
}

// GETMET of one year of daily temperature, precipitation and sunshine from
// the given sources (a grid when named), the series preset to -7.
struct Met365 {
  std::array<char, 128> msg{};
  std::vector<float> tempd = std::vector<float>(365, -7), precd = std::vector<float>(365, -7),
                     psund = std::vector<float>(365, -7), ened = std::vector<float>(365, -7);

  Met365(const std::string& temp_spec, const std::string& prec_spec, const std::string& sun_spec,
         const std::string& grid_file = "") {
    const int32_t nchar = 128, ny = 1, ires[3] = {0, 0, 0};
    std::array<char, 128> grid{}, temp{}, prec{}, sun{};
    put_c(grid.data(), 128, grid_file);
    put_c(temp.data(), 128, temp_spec);
    put_c(prec.data(), 128, prec_spec);
    put_c(sun.data(), 128, sun_spec);
    const float lon = 5.5f, lat = 50.5f;
    GETMET(&nchar, grid.data(), temp.data(), prec.data(), sun.data(), &lon, &lat, &ny, ires, tempd.data(),
           precd.data(), psund.data(), ened.data(), msg.data());
  }
  std::string message() const { return text_of(msg.data(), msg.size()); }
};

// The 60 monthly values of a grid record after its cell indices:
// temperatures 5 (the first as given), precipitation twice each month's
// days, auxiliary values 0, 10 wet days, sunshine 40 %.
inline std::string grid_values(const std::string& first_temperature = "5") {
  static constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string s = first_temperature;
  for (int m = 1; m < 12; ++m) s += " 5";
  for (int m = 0; m < 12; ++m) s += " " + std::to_string(2 * kMonLen[m]);
  for (int m = 0; m < 12; ++m) s += " 0";
  for (int m = 0; m < 12; ++m) s += " 10";
  for (int m = 0; m < 12; ++m) s += " 40";
  return s;
}

// PICKCLI of the cell of longitude 5.5, latitude 50.5 (the groups preset
// to 0).
struct Cell {
  std::array<float, 12> t{}, p{}, a{}, w{}, s{};
  int32_t istat = -7;
  explicit Cell(const std::string& file) {
    std::array<char, BRISKO_TEXTLEN> name{};
    put_c(name.data(), name.size(), file);
    const float lon = 5.5f, lat = 50.5f;
    PICKCLI(name.data(), &lon, &lat, t.data(), p.data(), a.data(), w.data(), s.data(), &istat);
  }
};

// SWHCAP of class SL (clay 20, silt 40, organic carbon 1) from a table
// file: "ierr=<code> fc=<field capacity>" (fc preset to -7).
inline std::string swhcap(const std::string& file) {
  std::array<char, BRISKO_TEXTLEN> name{};
  put_c(name.data(), name.size(), file);
  int32_t flag = 1, cls = 1, ierr = 99;
  const char code[2] = {'S', 'L'};
  const float clay = 20, silt = 40, oc = 1;
  float sat = -7, fc = -7, wp = -7;
  SWHCAP(&flag, name.data(), code, &cls, &clay, &silt, &oc, &sat, &fc, &wp, &ierr);
  char b[64];
  std::snprintf(b, sizeof b, "ierr=%d fc=%.3f", ierr, static_cast<double>(fc));
  return b;
}

// A MONPLOT page of NO3 (0..10) over the default axis 2000..2010, its model
// curve 2 at ten times 2000..2009; the caller adds observations or
// comparison files.
inline monplot_call::MonplotCall no3_page() {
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
  return p;
}

}  // namespace reader_calls
