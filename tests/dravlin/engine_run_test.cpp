// One run of the engine through its exported routines only, in the order and
// with the buffers the program uses: READMET on a bundled example project,
// GETMET, DRAVLIN, TOPPAR, SEASON.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RecordFields.h"
#include "dravlin.h"

namespace {

constexpr int kMonLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const std::string kData = BRISKO_DATA;

std::string text(const char* buf, std::size_t n = 128) {
  std::string s(buf, strnlen(buf, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

using record_fields::put_c;

// What the program holds for one run.
struct ProgramRun {
  // READMET
  FILLIST par{};
  char defmet[128], out[128], flag[2], site[128], temp[128], prec[128], sun[128], msg[128];
  float lon = 0, lat = 0;
  int32_t begyear = 0, ny = 0, ires[3] = {0, 0, 0};
  float albedo = 0, thsat = 0, thfc = 0, thwp = 0, th1bar = 0, clay = 0, silt = 0, sand = 0,
        orgc = 0;
  int32_t modbulk = 0;
  float bulkdens = 0, gddlim = 0;
  // GETMET and DRAVLIN
  std::vector<float> tempd, precd, psund, ened;
  std::vector<float> tempav, precav, petav, aetav, psav, qfav, thetav, rfmiav, rfniav, rfdeav,
      rfmirav, rfmirm, petd, aetd, psd, qickd, thetad, rfmid, rfnid, rfded;
  std::vector<float> parav, pard, sunupv;
  std::vector<int32_t> lseason;

  std::string read_project(const std::string& file) {
    std::strcpy(par.PROG, "Brisko");
    std::strncpy(par.FILE, file.c_str(), sizeof par.FILE - 1);
    std::memset(out, 0, 128);
    std::strcpy(out, "brisko.out");
    std::memset(defmet, ' ', 127);
    defmet[127] = '\0';
    READMET(&par, defmet, out, flag, site, &lon, &lat, &begyear, &ny, ires, temp, prec, sun,
            &albedo, &thsat, &thfc, &thwp, &th1bar, &clay, &silt, &sand, &orgc, &modbulk,
            &bulkdens, &gddlim, msg);
    return text(msg);
  }

  // The sunshine source text as the program builds it: the file part, the
  // unit flag, then ";" and the column.
  static std::string with_flag(const std::string& spec, const std::string& flag) {
    const auto semi = spec.find(';');
    if (semi == std::string::npos) return spec + flag;
    return spec.substr(0, semi) + flag + spec.substr(semi);
  }

  std::string get_met(const std::string& grid, const std::string& sunflag) {
    const std::size_t n = 365 * static_cast<std::size_t>(ny);
    for (auto* v : {&tempd, &precd, &psund, &ened}) v->assign(n, -1.0f);
    char g[128], t[128], p[128], s[128], m[128];
    put_c(g, sizeof g, grid);
    put_c(t, sizeof t, text(temp));
    put_c(p, sizeof p, text(prec));
    put_c(s, sizeof s, text(sun).empty() ? "" : with_flag(text(sun), sunflag));
    std::memset(m, ' ', 127);
    m[127] = '\0';
    const int32_t nchar = 128;
    GETMET(&nchar, g, t, p, s, &lon, &lat, &ny, ires, tempd.data(), precd.data(), psund.data(),
           ened.data(), m);
    return text(m);
  }

  void hydrology() {
    const std::size_t y = ny, d = 365 * y;
    for (auto* v : {&tempav, &precav, &petav, &aetav, &psav, &qfav, &thetav, &rfmiav, &rfniav,
                    &rfdeav, &rfmirav, &parav})
      v->assign(y, -1.0f);
    rfmirm.assign(12 * y, -1.0f);
    for (auto* v : {&petd, &aetd, &psd, &qickd, &thetad, &rfmid, &rfnid, &rfded, &pard})
      v->assign(d, -1.0f);
    sunupv.assign(365, -1.0f);
    lseason.assign(y, -1);
    DRAVLIN(&ny, tempd.data(), precd.data(), psund.data(), &lat, &albedo, &thwp, &thfc, &thsat,
            &th1bar, tempav.data(), precav.data(), petav.data(), aetav.data(), psav.data(),
            qfav.data(), thetav.data(), rfmiav.data(), rfniav.data(), rfdeav.data(),
            rfmirav.data(), rfmirm.data(), petd.data(), aetd.data(), psd.data(), qickd.data(),
            thetad.data(), rfmid.data(), rfnid.data(), rfded.data());
    TOPPAR(&lat, &ny, ened.data(), parav.data(), pard.data(), sunupv.data());
    SEASON(&ny, tempd.data(), lseason.data());
  }
};

// Monthly means (temperature) or totals (precipitation) of a daily series.
double month_sum(const std::vector<float>& daily, int year, int month) {
  int d0 = 365 * year;
  for (int m = 0; m < month; ++m) d0 += kMonLen[m];
  double s = 0;
  for (int i = 0; i < kMonLen[month]; ++i) s += daily[d0 + i];
  return s;
}

// Column k (1-based) of the data lines of a bundled column file.
std::vector<float> column(const std::string& file, int k) {
  std::ifstream f(file);
  std::vector<float> v;
  std::string line;
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '!') continue;
    for (char& c : line)
      if (c == ',') c = ' ';
    std::istringstream is(line);
    float x = 0;
    for (int i = 0; i < k; ++i) is >> x;
    v.push_back(x);
  }
  return v;
}

// Checks that hold for every run: the yearly water balance closes within
// the bucket's closure limit, the yearly sums are the sums of the days, the
// season counts the warm days, PAR is sound.
void check_hydrology(const ProgramRun& r) {
  for (int y = 0; y < r.ny; ++y) {
    double p = 0, aet = 0, perc = 0, qf = 0;
    int warm = 0;
    for (int d = 365 * y; d < 365 * (y + 1); ++d) {
      p += r.precd[d];
      aet += r.aetd[d];
      perc += r.psd[d];
      qf += r.qickd[d];
      warm += r.tempd[d] > 5.0f;
      EXPECT_GE(r.pard[d], 0.0f);
      EXPECT_LE(r.aetd[d], r.petd[d] + 1e-4f);
    }
    EXPECT_NEAR(r.precav[y], p, 1e-3 * p + 1e-3) << "year " << y + 1;
    EXPECT_NEAR(r.aetav[y], aet, 1e-3 * aet + 1e-3) << "year " << y + 1;
    EXPECT_NEAR(r.psav[y], perc, 1e-3 * perc + 1e-3) << "year " << y + 1;
    EXPECT_NEAR(r.qfav[y], qf, 1e-3 * qf + 1e-3) << "year " << y + 1;
    // Precipitation = evapotranspiration + percolation + quick flow + the
    // change of soil water, which the bucket closes to within 2 mm (the
    // snow of these mild years is gone by late summer, so the year-end snow
    // equals the spin-up snow).
    EXPECT_NEAR(p - aet - perc - qf, 0.0, 2.05) << "year " << y + 1;
    EXPECT_EQ(r.lseason[y], warm) << "year " << y + 1;
    EXPECT_GT(r.parav[y], 0.0f);
  }
}

}  // namespace

// Climate normals of the bundled grid: the daily series keep the normals.
TEST(EngineRun, FromClimateNormals) {
  auto r = std::make_unique<ProgramRun>();
  ASSERT_EQ(r->read_project(kData + "/example_normals.txt"), "");
  ASSERT_EQ(text(r->defmet), "");  // the program then takes its default grid
  ASSERT_EQ(r->ny, 10);
  const std::string grid = kData + "/Cliav.new";
  ASSERT_EQ(r->get_met(grid, ""), "");

  // The site's normals, looked up independently of GETMET.
  char g[128];
  put_c(g, sizeof g, grid);
  float tm[12], pm[12], am[12], wm[12], sm[12];
  int32_t istat = -5;
  PICKCLI(g, &r->lon, &r->lat, tm, pm, am, wm, sm, &istat);
  ASSERT_EQ(istat, 0);
  for (int y = 0; y < r->ny; ++y)
    for (int m = 0; m < 12; ++m) {
      EXPECT_NEAR(month_sum(r->tempd, y, m) / kMonLen[m], tm[m], 2e-4) << y << " " << m;
      EXPECT_NEAR(month_sum(r->precd, y, m), pm[m], 1e-4 * pm[m]) << y << " " << m;
      int wet = 0;
      int d0 = 365 * y;
      for (int k = 0; k < m; ++k) d0 += kMonLen[k];
      for (int i = 0; i < kMonLen[m]; ++i) wet += r->precd[d0 + i] > 0;
      EXPECT_EQ(wet, std::lround(wm[m])) << y << " " << m;
      EXPECT_NEAR(month_sum(r->psund, y, m) / kMonLen[m], sm[m], 1e-3) << y << " " << m;
    }
  r->hydrology();
  check_hydrology(*r);

  // A second run gives the same series and results, bit for bit.
  auto again = std::make_unique<ProgramRun>();
  ASSERT_EQ(again->read_project(kData + "/example_normals.txt"), "");
  ASSERT_EQ(again->get_met(grid, ""), "");
  again->hydrology();
  EXPECT_EQ(again->tempd, r->tempd);
  EXPECT_EQ(again->precd, r->precd);
  EXPECT_EQ(again->psund, r->psund);
  EXPECT_EQ(again->ened, r->ened);
  EXPECT_EQ(again->aetd, r->aetd);
  EXPECT_EQ(again->thetad, r->thetad);
  EXPECT_EQ(again->pard, r->pard);
  EXPECT_EQ(again->lseason, r->lseason);
}

// Monthly data files without a grid: 13 wet days a month, placed as the
// seeded generator places them; monthly totals and means kept.
TEST(EngineRun, FromMonthlyFiles) {
  auto r = std::make_unique<ProgramRun>();
  ASSERT_EQ(r->read_project(kData + "/example_monthly.txt"), "");
  ASSERT_EQ(r->get_met("", ""), "");
  const auto temp = column(kData + "/met/temp_monthly.dat", 3);
  const auto prec = column(kData + "/met/prec_monthly.dat", 3);
  ASSERT_EQ(temp.size(), 120u);
  for (int y = 0; y < r->ny; ++y)
    for (int m = 0; m < 12; ++m) {
      EXPECT_NEAR(month_sum(r->tempd, y, m) / kMonLen[m], temp[12 * y + m], 2e-4);
      EXPECT_NEAR(month_sum(r->precd, y, m), prec[12 * y + m], 1e-4 * prec[12 * y + m] + 1e-4);
    }
  std::vector<int> wet;
  for (int d = 0; d < 31; ++d)
    if (r->precd[d] > 0) {
      wet.push_back(d + 1);
      EXPECT_FLOAT_EQ(r->precd[d], prec[0] / 13.0f);
    }
  EXPECT_EQ(wet, (std::vector<int>{7, 9, 10, 11, 14, 15, 16, 18, 21, 22, 26, 28, 29}));
  r->hydrology();
  check_hydrology(*r);
}

// Daily data files with gaps, sunshine in hours: gaps filled from their
// neighbours, relative sunshine within 0..100.
TEST(EngineRun, FromDailyFilesWithGaps) {
  auto r = std::make_unique<ProgramRun>();
  ASSERT_EQ(r->read_project(kData + "/example_daily.txt"), "");
  ASSERT_EQ(r->ires[0], 0);
  const std::string grid = kData + "/Cliav.new";
  ASSERT_EQ(r->get_met(grid, "/h"), "");

  const auto temp = column(kData + "/met/temp_daily.dat", 3);
  const auto prec = column(kData + "/met/prec_daily.dat", 3);
  ASSERT_EQ(temp.size(), 3650u);
  int gaps = 0;
  for (std::size_t i = 0; i < temp.size(); ++i) {
    if (temp[i] > -999.0f) {
      EXPECT_FLOAT_EQ(r->tempd[i], temp[i]);
      continue;
    }
    ++gaps;
    // Inner gap: linear between the nearest values; at the end: the last value.
    std::size_t lo = i, hi = i;
    while (temp[lo] <= -999.0f) --lo;
    while (hi < temp.size() && temp[hi] <= -999.0f) ++hi;
    const float want = hi == temp.size()
                           ? temp[lo]
                           : temp[lo] + (temp[hi] - temp[lo]) * float(i - lo) / float(hi - lo);
    EXPECT_NEAR(r->tempd[i], want, 1e-4f) << "day " << i;
  }
  EXPECT_GT(gaps, 0);
  for (std::size_t i = 0; i < prec.size(); ++i) {
    if (prec[i] > -999.0f) {
      EXPECT_FLOAT_EQ(r->precd[i], prec[i]);
    }
  }
  for (float s : r->psund) {
    EXPECT_GE(s, 0.0f);
    EXPECT_LE(s, 100.0f);
  }
  r->hydrology();
  check_hydrology(*r);

  // The same daily data once more, sunshine given in percent (column
  // Percent) and as radiation (column Radiation, flag /E): both run.
  for (const char* alt : {"Percent", "Radiation"}) {
    auto a = std::make_unique<ProgramRun>();
    ASSERT_EQ(a->read_project(kData + "/example_daily.txt"), "");
    put_c(a->sun, sizeof a->sun, kData + "/met/sun_daily.dat;" + alt);
    ASSERT_EQ(a->get_met(grid, std::string(alt) == "Radiation" ? "/E" : ""), "") << alt;
    for (float s : a->psund) {
      EXPECT_GE(s, 0.0f) << alt;
      EXPECT_LE(s, 100.0f) << alt;
    }
    EXPECT_EQ(a->tempd, r->tempd);
    a->hydrology();
    check_hydrology(*a);
  }
}

// MAKDAILY through its export: the same series as inside GETMET for the
// same monthly input, and the same on every call.
TEST(EngineRun, MakDailyExport) {
  const int32_t ny = 1, jres[3] = {1, 1, 1};
  std::vector<float> t(12, 4.0f), p(12, 31.0f), w(12, 13.0f), s(12, 30.0f);
  std::vector<float> td(365), pd(365), sd(365), td2(365), pd2(365), sd2(365);
  MAKDAILY(&ny, jres, t.data(), p.data(), w.data(), s.data(), td.data(), pd.data(), sd.data());
  MAKDAILY(&ny, jres, t.data(), p.data(), w.data(), s.data(), td2.data(), pd2.data(), sd2.data());
  EXPECT_EQ(pd, pd2);
  EXPECT_EQ(sd, sd2);
  EXPECT_GT(pd[6], 0.0f);   // day 7: the first wet day of January
  EXPECT_EQ(pd[7], 0.0f);   // day 8: dry
  for (float v : td) EXPECT_NEAR(v, 4.0f, 1e-5f);
}
