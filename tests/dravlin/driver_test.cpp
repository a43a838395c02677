// Reduction factors, the yearly driver and the growing season: factors and
// the C++ driver through dravlin_core, DRAVLIN and SEASON through dravlin.h.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dravlin.h"
#include "driver.h"
#include "factors.h"

namespace {

// ---------------------------------------------------------------------------
// Arrays of one DRAVLIN call through the exported boundary.
struct DriverRun {
  int32_t ny;
  std::vector<float> tempd, precd, psund;
  float lat = 52.0f, albedo = 0.2f, wp = 0.12f, fc = 0.30f, sat = 0.45f, bar1 = 0.25f;
  std::vector<float> tempav, precav, petav, aetav, psav, qfav, thetav, rfmiav, rfniav, rfdeav, rfmirav;
  std::vector<float> rfmirm;
  std::vector<float> petd, aetd, psd, qickd, thetad, rfmid, rfnid, rfded;

  explicit DriverRun(int32_t years, float fill = -5.5f) : ny(years) {
    const std::size_t nd = 365 * static_cast<std::size_t>(years > 0 ? years : 1);
    const std::size_t nyr = static_cast<std::size_t>(years > 0 ? years : 1);
    tempd.assign(nd, 10.0f);
    precd.assign(nd, 2.0f);
    psund.assign(nd, 40.0f);
    for (auto* v : {&tempav, &precav, &petav, &aetav, &psav, &qfav, &thetav, &rfmiav, &rfniav, &rfdeav, &rfmirav})
      v->assign(nyr, fill);
    rfmirm.assign(12 * nyr, fill);
    for (auto* v : {&petd, &aetd, &psd, &qickd, &thetad, &rfmid, &rfnid, &rfded}) v->assign(nd, fill);
  }

  // Year y (0-based) gets a seasonal weather pattern shifted by `phase` days.
  void weather(int y, int phase, float wet) {
    for (int d = 0; d < 365; ++d) {
      const std::size_t k = 365 * static_cast<std::size_t>(y) + d;
      tempd[k] = 8.0f - 14.0f * std::cos(6.2831853f * static_cast<float>(d + phase - 15) / 365.0f);
      precd[k] = ((d + phase) * 41) % 5 < 2 ? wet * static_cast<float>(((d + phase) * 13) % 9) : 0.0f;
      psund[k] = static_cast<float>(((d + phase) * 7) % 90);
    }
  }

  void call() {
    ::DRAVLIN(&ny, tempd.data(), precd.data(), psund.data(), &lat, &albedo, &wp, &fc, &sat, &bar1,
              tempav.data(), precav.data(), petav.data(), aetav.data(), psav.data(), qfav.data(),
              thetav.data(), rfmiav.data(), rfniav.data(), rfdeav.data(), rfmirav.data(), rfmirm.data(),
              petd.data(), aetd.data(), psd.data(), qickd.data(), thetad.data(), rfmid.data(),
              rfnid.data(), rfded.data());
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Factors.

TEST(Factors, Temperature) {
  struct Row {
    float t;
    double expected, tol;
    const char* source;
  } rows[] = {
      {10.0f, 1.0, 1e-6, "engine edge case: 1 at 10 degC"},
      {-15.0f, 0.0, 0.0, "engine edge case: 0 at -15 degC"},
      {-40.0f, 0.0, 0.0, "engine edge case: 0 below -15 degC"},
      {25.0f, std::exp(3.36 * ((25.0 - 40.0) / (25.0 + 31.79) + 0.71787506)), 2e-6, "hand calculation"},
      {-5.0f, std::exp(3.36 * ((-5.0 - 40.0) / (-5.0 + 31.79) + 0.71787506)), 2e-6, "hand calculation"},
  };
  for (const auto& r : rows) EXPECT_NEAR(dravlin::F_MITEMP(r.t), r.expected, r.tol) << r.source;
  EXPECT_GT(dravlin::F_MITEMP(30.0f), 1.0f);  // grows above 10 degC
}

TEST(Factors, WetnessAndDrought) {
  // Hand calculations; saturation 0.5, wilting point 0.1, field capacity 0.3.
  EXPECT_EQ(dravlin::F_MIWET(0.5f, 0.31f), 1.0f);  // 62 % of saturation
  EXPECT_EQ(dravlin::F_MIWET(0.5f, 0.2f), 1.0f);
  EXPECT_EQ(dravlin::F_MIWET(0.5f, 0.5f), 0.0f);   // saturation
  EXPECT_NEAR(dravlin::F_MIWET(0.5f, 0.4f), 1.0 - std::pow(2.6315789 * (0.8 - 0.62), 1.74), 2e-6);
  EXPECT_EQ(dravlin::F_MIDR(0.1f, 0.3f, 0.1f), 0.0f);   // wilting point
  EXPECT_EQ(dravlin::F_MIDR(0.1f, 0.3f, 0.05f), 0.0f);  // below
  EXPECT_NEAR(dravlin::F_MIDR(0.1f, 0.3f, 0.15f), 0.5f, 1e-6f);
  EXPECT_NEAR(dravlin::F_MIDR(0.1f, 0.3f, 0.2f), 1.0f, 1e-6f);
  EXPECT_EQ(dravlin::F_MIDR(0.25f, 0.75f, 0.5f), 1.0f);  // half the available water
  EXPECT_EQ(dravlin::F_MIDR(0.1f, 0.3f, 0.45f), 1.0f);
  // Degenerate: field capacity = wilting point gives 1 at or above it, 0 below.
  EXPECT_EQ(dravlin::F_MIDR(0.2f, 0.2f, 0.2f), 1.0f);
  EXPECT_EQ(dravlin::F_MIDR(0.2f, 0.2f, 0.3f), 1.0f);
  EXPECT_EQ(dravlin::F_MIDR(0.2f, 0.2f, 0.1f), 0.0f);
}

TEST(Factors, RothC) {
  const double a10 = 47.9 / (1.0 + std::exp(106.0 / (10.0 + 18.3)));  // hand calculation
  EXPECT_NEAR(dravlin::F_MIROTH(0.25f, 0.1f, 10.0f, 0.1f), 0.2 * a10, 1e-5);    // wilting point: 0.2
  EXPECT_NEAR(dravlin::F_MIROTH(0.25f, 0.1f, 10.0f, 0.25f), a10, 1e-5);         // -1 bar: 1
  EXPECT_NEAR(dravlin::F_MIROTH(0.25f, 0.1f, 10.0f, 0.4f), a10, 1e-5);          // never above 1
  EXPECT_NEAR(dravlin::F_MIROTH(0.25f, 0.1f, 10.0f, 0.05f), 0.2 * a10, 1e-5);   // below wp: 0.2
  EXPECT_NEAR(dravlin::F_MIROTH(0.25f, 0.1f, 10.0f, 0.175f), 0.6 * a10, 1e-5);  // halfway
  EXPECT_EQ(dravlin::F_MIROTH(0.25f, 0.1f, -15.0f, 0.2f), 0.0f);
  EXPECT_EQ(dravlin::F_MIROTH(0.25f, 0.1f, -20.0f, 0.2f), 0.0f);
}

// ---------------------------------------------------------------------------
// Driver.

TEST(Dravlin, NoYearsWritesNothing) {
  for (const int32_t ny : {0, -2}) {
    DriverRun r(ny, -5.5f);
    r.call();
    for (const auto* v : {&r.tempav, &r.rfmirav, &r.rfmirm, &r.petd, &r.thetad, &r.rfded})
      for (const float x : *v) EXPECT_EQ(x, -5.5f);
  }
}

TEST(Dravlin, WritesExactlyTheYearsAsked) {
  // Arrays with room for 3 years, a call for 2: the third year stays.
  DriverRun r(3, -5.5f);
  r.weather(0, 0, 1.0f);
  r.weather(1, 40, 1.5f);
  r.ny = 2;
  r.call();
  EXPECT_NE(r.tempav[1], -5.5f);
  EXPECT_EQ(r.tempav[2], -5.5f);
  EXPECT_NE(r.thetad[729], -5.5f);
  EXPECT_EQ(r.thetad[730], -5.5f);
  EXPECT_NE(r.rfmirm[23], -5.5f);
  EXPECT_EQ(r.rfmirm[24], -5.5f);
}

TEST(Dravlin, YearsAreIndependent) {
  // Years 2 and 3 share their weather; year 1 differs. No carry-over: years
  // 2 and 3 give identical results.
  DriverRun r(3);
  r.weather(0, 100, 3.0f);
  r.weather(1, 0, 1.0f);
  r.weather(2, 0, 1.0f);
  r.call();
  for (const auto* v : {&r.tempav, &r.precav, &r.petav, &r.aetav, &r.psav, &r.qfav, &r.thetav, &r.rfmiav,
                        &r.rfniav, &r.rfdeav, &r.rfmirav})
    EXPECT_EQ((*v)[1], (*v)[2]);
  for (const auto* v : {&r.petd, &r.aetd, &r.psd, &r.qickd, &r.thetad, &r.rfmid, &r.rfnid, &r.rfded})
    for (int d = 0; d < 365; ++d) EXPECT_EQ((*v)[365 + d], (*v)[730 + d]) << d;
  for (int m = 0; m < 12; ++m) EXPECT_EQ(r.rfmirm[12 + m], r.rfmirm[24 + m]);
}

TEST(Dravlin, DailyFactorsAndYearlyMeans) {
  DriverRun r(2);
  r.weather(0, 0, 1.2f);
  r.weather(1, 200, 0.4f);
  r.call();
  for (int y = 0; y < 2; ++y) {
    float t = 0, th = 0, mi = 0, p = 0, pet = 0, aet = 0, ps = 0, qf = 0, de = 0;
    for (int d = 0; d < 365; ++d) {
      const std::size_t k = 365 * y + d;
      // Daily factors from the daily temperature and water content.
      const float theta = r.thetad[k];
      const float ft = dravlin::F_MITEMP(r.tempd[k]);
      const float fw = dravlin::F_MIWET(r.sat, theta);
      const float fd = dravlin::F_MIDR(r.wp, r.fc, theta);
      EXPECT_EQ(r.rfmid[k], ft * fw * fd) << k;
      EXPECT_EQ(r.rfnid[k], r.rfmid[k]) << k;
      EXPECT_EQ(r.rfded[k], ft * (1.0f - fw) * fd) << k;
      EXPECT_LE(theta, r.fc + 1e-6f);
      t += r.tempd[k];
      th += theta;
      mi += r.rfmid[k];
      de += r.rfded[k];
      p += r.precd[k];
      pet += r.petd[k];
      aet += r.aetd[k];
      ps += r.psd[k];
      qf += r.qickd[k];
    }
    // Sums in single precision in day order; means divide by 365.
    EXPECT_EQ(r.precav[y], p);
    EXPECT_EQ(r.petav[y], pet);
    EXPECT_EQ(r.aetav[y], aet);
    EXPECT_EQ(r.psav[y], ps);
    EXPECT_EQ(r.qfav[y], qf);
    EXPECT_EQ(r.tempav[y], 0.002739726f * t);
    EXPECT_EQ(r.thetav[y], 0.002739726f * th);
    EXPECT_EQ(r.rfmiav[y], 0.002739726f * mi);
    EXPECT_EQ(r.rfdeav[y], 0.002739726f * de);
    // Monthly RothC factor from the month's means; the yearly value is the
    // plain mean of the 12 months, not weighted by days.
    float months = 0;
    for (int m = 1; m <= 12; ++m) {
      const int n = dravlin::kJcum[m] - dravlin::kJcum[m - 1];
      float ts = 0, ths = 0;
      for (int d = dravlin::kJcum[m - 1]; d < dravlin::kJcum[m]; ++d) {
        ts += r.tempd[365 * y + d];
        ths += r.thetad[365 * y + d];
      }
      const float f = 1.0f / static_cast<float>(n);
      const float expected = dravlin::F_MIROTH(r.bar1, r.wp, f * ts, f * ths);
      EXPECT_EQ(r.rfmirm[12 * y + m - 1], expected) << y << " " << m;
      months += expected;
    }
    EXPECT_EQ(r.rfmirav[y], months / 12.0f);
  }
}

TEST(Dravlin, HandCalculatedYear) {
  // Albedo 1: no absorbed short-wave radiation, so PET = AET = 0. 10 degC
  // every day (no snow, temperature factor 1), 600 mm of rain on 31 December,
  // wilting point 0.1, field capacity 0.3, saturation 0.4, -1 bar 0.25.
  // Bucket (hand): 100, 300, 400 mm; start min(600/3, 300) = 200; the first
  // pass ends at 300 (change 100), the second keeps 300 all year and sends
  // 500 mm to quick flow and 100 mm to percolation on day 365.
  // Water content 0.3 every day: wetness 1 - (2.6315789*(0.75 - 0.62))^1.74
  // = 0.845319, drought factor 1 (above half the available water), so
  // RFMID = RFNID = 0.845319 and RFDED = 0.154681. RothC: moisture
  // min(1, 0.2 + 0.8*0.2/0.15) = 1, temperature 47.9/(1 + exp(106/28.3))
  // = 1.105376 for every month.
  DriverRun r(2);
  r.albedo = 1.0f;
  r.wp = 0.1f;
  r.fc = 0.3f;
  r.sat = 0.4f;
  r.bar1 = 0.25f;
  std::fill(r.tempd.begin(), r.tempd.end(), 10.0f);
  std::fill(r.precd.begin(), r.precd.end(), 0.0f);
  std::fill(r.psund.begin(), r.psund.end(), 50.0f);
  r.precd[364] = 600.0f;
  r.precd[729] = 600.0f;
  r.call();
  const double wet = 0.845319, roth = 1.105376;
  for (int y = 0; y < 2; ++y) {
    for (int d = 0; d < 365; ++d) {
      const std::size_t k = 365 * static_cast<std::size_t>(y) + d;
      ASSERT_EQ(r.petd[k], 0.0f) << k;
      ASSERT_EQ(r.aetd[k], 0.0f) << k;
      ASSERT_NEAR(r.thetad[k], 0.3, 1e-7) << k;
      ASSERT_NEAR(r.rfmid[k], wet, 2e-6) << k;
      ASSERT_NEAR(r.rfnid[k], wet, 2e-6) << k;
      ASSERT_NEAR(r.rfded[k], 1.0 - wet, 2e-6) << k;
      ASSERT_EQ(r.psd[k], d == 364 ? 100.0f : 0.0f) << k;
      ASSERT_EQ(r.qickd[k], d == 364 ? 500.0f : 0.0f) << k;
    }
    EXPECT_NEAR(r.tempav[y], 10.0, 1e-5) << y;  // 0.002739726 * 3650
    EXPECT_EQ(r.precav[y], 600.0f) << y;
    EXPECT_EQ(r.petav[y], 0.0f) << y;
    EXPECT_EQ(r.aetav[y], 0.0f) << y;
    EXPECT_EQ(r.psav[y], 100.0f) << y;
    EXPECT_EQ(r.qfav[y], 500.0f) << y;
    EXPECT_NEAR(r.thetav[y], 0.3, 1e-6) << y;
    EXPECT_NEAR(r.rfmiav[y], wet, 1e-5) << y;
    EXPECT_NEAR(r.rfniav[y], wet, 1e-5) << y;
    EXPECT_NEAR(r.rfdeav[y], 1.0 - wet, 1e-5) << y;
    for (int m = 0; m < 12; ++m) EXPECT_NEAR(r.rfmirm[12 * y + m], roth, 2e-6) << y << " " << m;
    EXPECT_NEAR(r.rfmirav[y], roth, 2e-6) << y;
  }
}

TEST(Dravlin, MonthsFollowTheDayTable) {
  // Hand calculation: a water content above the -1 bar content makes the
  // RothC moisture term 1, so each month's factor is 47.9/(1 + exp(106/(T +
  // 18.3))) of its mean temperature. Month m is (5 + m) degC, 20 degC warmer
  // on its last day: the monthly mean is 5 + m + 20/n for a month of n days
  // (31, 28, 31, 30, ...); a window shifted by one day, or months of the
  // wrong length, give other means.
  DriverRun r(1);
  r.albedo = 1.0f;  // no snow, no evaporation: the bucket stays at field capacity
  std::fill(r.precd.begin(), r.precd.end(), 5.0f);
  const int last_day[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  const int length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 0, d = 0; m < 12; ++m) {
    for (; d < last_day[m]; ++d) r.tempd[d] = static_cast<float>(6 + m);
    r.tempd[d - 1] += 20.0f;
  }
  r.call();
  double mean = 0.0;
  for (int m = 0; m < 12; ++m) {
    const double t = 6.0 + m + 20.0 / length[m];
    const double expected = 47.9 / (1.0 + std::exp(106.0 / (t + 18.3)));
    EXPECT_NEAR(r.rfmirm[m], expected, 2e-6 * expected) << "month " << m + 1;
    mean += expected;
  }
  EXPECT_NEAR(r.rfmirav[0], mean / 12.0, 2e-6 * mean / 12.0);  // plain mean of the months
}

TEST(Dravlin, DenitrificationKeepsTheDroughtFactor) {
  // Limits out of order (no checks): saturation 0.3 below field capacity
  // 0.5, wilting point 0.2. Albedo 1 (no evaporation), 10 degC, 900 mm of rain
  // on 1 January. Hand calculation: the bucket starts at min(300, 500) = 300
  // mm, day 1 sends 900 mm to quick flow and the soil stays at saturation all
  // year, which closes the first pass. Water content 0.3: wetness factor
  // 1 - (2.6315789*0.38)^1.74 = 0 (to 1e-7), drought factor 2*0.1/0.3 =
  // 0.666667, so RFMID = 0 and RFDED = ft*(1 - fw)*fd = 0.666667.
  DriverRun r(1);
  r.albedo = 1.0f;
  r.wp = 0.2f;
  r.fc = 0.5f;
  r.sat = 0.3f;
  std::fill(r.tempd.begin(), r.tempd.end(), 10.0f);
  std::fill(r.precd.begin(), r.precd.end(), 0.0f);
  r.precd[0] = 900.0f;
  r.call();
  EXPECT_EQ(r.qickd[0], 900.0f);
  for (int d = 0; d < 365; ++d) {
    ASSERT_NEAR(r.thetad[d], 0.3, 1e-7) << d;
    ASSERT_NEAR(r.rfmid[d], 0.0, 1e-6) << d;
    ASSERT_NEAR(r.rfded[d], 2.0 / 3.0, 1e-6) << d;
  }
  EXPECT_NEAR(r.rfdeav[0], 2.0 / 3.0, 1e-5);
}

TEST(Dravlin, ColdAndSaturatedDays) {
  // Every day -20 degC: temperature factor 0, so all daily factors and the
  // monthly RothC factor are 0.
  DriverRun r(1);
  std::fill(r.tempd.begin(), r.tempd.end(), -20.0f);
  r.call();
  for (int d = 0; d < 365; ++d) {
    EXPECT_EQ(r.rfmid[d], 0.0f);
    EXPECT_EQ(r.rfded[d], 0.0f);
  }
  for (int m = 0; m < 12; ++m) EXPECT_EQ(r.rfmirm[m], 0.0f);
  EXPECT_EQ(r.rfmirav[0], 0.0f);
  // Field capacity at saturation and a wet warm year: water content reaches
  // saturation, where mineralisation stops and denitrification is ft*fd.
  DriverRun w(1);
  w.fc = w.sat;
  std::fill(w.precd.begin(), w.precd.end(), 30.0f);
  w.call();
  int saturated = 0;
  for (int d = 0; d < 365; ++d) {
    // 1000 * 0.45 mm back to m3/m3 is 0.45 within one rounding.
    if (std::abs(w.thetad[d] - w.sat) < 1e-6f) {
      ++saturated;
      EXPECT_NEAR(w.rfmid[d], 0.0f, 1e-6f);
      EXPECT_NEAR(w.rfded[d], dravlin::F_MITEMP(w.tempd[d]), 1e-6f);
    }
  }
  EXPECT_GT(saturated, 300);
}

TEST(Dravlin, ExportMatchesCore) {
  DriverRun r(2);
  r.weather(0, 17, 1.1f);
  r.weather(1, 3, 0.7f);
  r.call();
  DriverRun c(2);
  c.weather(0, 17, 1.1f);
  c.weather(1, 3, 0.7f);
  const dravlin::DriverOutput out{c.tempav, c.precav, c.petav, c.aetav, c.psav, c.qfav, c.thetav,
                                  c.rfmiav, c.rfniav, c.rfdeav, c.rfmirav, c.rfmirm, c.petd, c.aetd,
                                  c.psd,    c.qickd,  c.thetad, c.rfmid,  c.rfnid,  c.rfded};
  dravlin::DRAVLIN(2, c.tempd, c.precd, c.psund, c.lat, c.albedo, {c.wp, c.fc, c.sat, c.bar1}, out);
  EXPECT_EQ(r.petd, c.petd);
  EXPECT_EQ(r.thetad, c.thetad);
  EXPECT_EQ(r.rfmirm, c.rfmirm);
  EXPECT_EQ(r.aetav, c.aetav);
}

TEST(Dravlin, ShortSeriesAreRefused) {
  std::vector<float> w(365 * 2), y(2), m(24), d(365 * 2);
  std::vector<float> short_daily(365);
  const dravlin::DriverOutput out{y, y, y, y, y, y, y, y, y, y, y, m, d, d, short_daily, d, d, d, d, d};
  EXPECT_THROW(dravlin::DRAVLIN(2, w, w, w, 0.0f, 0.2f, {0.1f, 0.3f, 0.4f, 0.2f}, out), std::length_error);
}

// ---------------------------------------------------------------------------
// Growing season.

TEST(Season, CountsDaysAboveFiveDegrees) {
  const int32_t ny = 2;
  std::vector<float> t(730, 4.9f);
  for (int d = 0; d < 100; ++d) t[d] = 5.0f;  // exactly 5.0 is outside the season
  for (int d = 100; d < 130; ++d) t[d] = 5.01f;
  for (int d = 365; d < 730; ++d) t[d] = 12.0f;
  std::vector<int32_t> len(3, -1);
  ::SEASON(&ny, t.data(), len.data());
  EXPECT_EQ(len[0], 30);
  EXPECT_EQ(len[1], 365);
  EXPECT_EQ(len[2], -1);
  const int32_t none = 0;
  ::SEASON(&none, t.data(), len.data());
  EXPECT_EQ(len[0], 30);
}
