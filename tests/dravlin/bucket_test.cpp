// Snow store, potential evaporation and the soil-water bucket (internal
// routines through dravlin_core).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "bucket.h"
#include "evaporation.h"
#include "snow.h"
#include "solar.h"

namespace {

using Days = std::array<float, 365>;

// Day tables of the sun as the driver builds them.
struct Sun {
  Days s0{}, cosd{}, sind{};
  Sun() {
    for (int d = 1; d <= 365; ++d) {
      s0[d - 1] = dravlin::SOLCONST(d);
      const float delta = dravlin::DECLINAT(d);
      cosd[d - 1] = std::cos(delta);
      sind[d - 1] = std::sin(delta);
    }
  }
};

struct Year {
  Days temp{}, prec{}, fsun{};
  Days pet{}, aet{}, soilm{}, perc{}, qickf{};
  dravlin::BucketClosure closure{};

  void run(float lat, float albedo, float wp, float fc, float sat) {
    static const Sun sun;
    const dravlin::YearInput in{sun.s0, sun.cosd, sun.sind, temp, prec, fsun};
    const dravlin::YearOutput out{pet, aet, soilm, perc, qickf};
    closure = dravlin::PETAET(lat, in, albedo, wp, fc, sat, out);
  }
};

// A warm year: 5..25 degC, no day below 1.8 degC, so no snow at all.
Year warm_year() {
  Year y;
  for (int i = 0; i < 365; ++i) {
    y.temp[i] = 15.0f - 10.0f * std::cos(6.2831853f * static_cast<float>(i - 15) / 365.0f);
    y.fsun[i] = 0.2f + 0.6f * static_cast<float>((i * 37) % 11) / 10.0f;
    y.prec[i] = (i * 53) % 7 < 3 ? static_cast<float>((i * 29) % 23) * 0.9f : 0.0f;
  }
  return y;
}

}  // namespace

// ---------------------------------------------------------------------------
// Snow.

TEST(Snowam, RainSnowSplitAndMelt) {
  struct Row {
    float p, t, s_in, s_out, w_out;
    const char* source;
  } rows[] = {
      {10.0f, -2.8f, 0.0f, 10.0f, 0.0f, "engine edge case: all snow at -2.8"},
      {10.0f, 1.8f, 0.0f, 0.0f, 10.0f, "engine edge case: all rain at 1.8"},
      {10.0f, -0.3f, 0.0f, 10.0f * 2.1f / 4.6f, 10.0f - 10.0f * 2.1f / 4.6f,
       "engine edge case: no melt at -0.3; hand calculation of the mix"},
      {0.0f, 5.0f, 3.0f, 0.0f, 3.0f, "hand calculation: melt limited by the store"},
      {0.0f, 1.0f, 10.0f, 10.0f - 1.95f * 1.3f, 1.95f * 1.3f, "hand calculation: degree-day melt"},
      {4.6f, 0.0f, 0.0f, 1.8f - 0.585f, 2.8f + 0.585f, "hand calculation: fresh snow melts the same day"},
      {5.0f, -10.0f, 20.0f, 25.0f, 0.0f, "hand calculation: cold day adds to the store"},
  };
  for (const auto& r : rows) {
    float s = r.s_in, w = -1.0f;
    dravlin::SNOWAM(r.p, r.t, s, w);
    EXPECT_NEAR(s, r.s_out, 1e-5f) << r.source;
    EXPECT_NEAR(w, r.w_out, 1e-5f) << r.source;
    EXPECT_NEAR(r.s_in + r.p, s + w, 1e-5f) << "mass balance: " << r.source;
  }
}

TEST(Falbedo, CoverWeighting) {
  struct Row {
    float snow, expected;
  } rows[] = {
      {6.0f, 0.75f}, {5.0f, 0.75f}, {2.5f, 0.475f}, {0.0f, 0.2f}, {-1.0f, 0.2f},  // hand calculation
  };
  for (const auto& r : rows) EXPECT_NEAR(dravlin::FALBEDO(0.75f, 0.2f, r.snow), r.expected, 1e-6f) << r.snow;
}

// ---------------------------------------------------------------------------
// Daily integral of the cosine-shaped evaporation rate.

TEST(Coslin, IntegralOfTheClippedCosine) {
  const double rate = 3.14159265358979 / 12.0;
  auto integral = [&](double u, double v) {  // hand formula in double
    const double k = u / v;
    return 2.0 * v * (k * std::acos(-k) + std::sqrt(1.0 - k * k)) / rate;
  };
  struct Row {
    float u, v;
    double expected;
    const char* source;
  } rows[] = {
      {0.2f, 0.1f, 24.0 * 0.2, "engine edge case: U >= V gives 24 U"},
      {0.1f, 0.1f, 24.0 * 0.1, "engine edge case: U = V"},
      {-0.3f, 0.1f, 0.0, "engine edge case: U <= -V gives 0"},
      {-0.1f, 0.1f, 0.0, "engine edge case: U = -V"},
      {0.0f, 1.0f, 24.0 / 3.14159265358979, "hand calculation: half cosine, 24/pi"},
      {0.5f, 1.0f, integral(0.5, 1.0), "hand calculation"},
      {-0.5f, 2.0f, integral(-0.25, 1.0) * 2.0, "hand calculation"},
  };
  for (const auto& r : rows) EXPECT_NEAR(dravlin::COSLIN(r.u, r.v), r.expected, 2e-6 * (1.0 + r.expected)) << r.source;
}

TEST(Coslin, NumericalQuadrature) {
  // Independent check: midpoint rule over the 24 hours.
  for (const auto& [u, v] : {std::pair{0.13f, 0.4f}, std::pair{-0.21f, 0.35f}, std::pair{0.02f, 0.05f}}) {
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
      const double w = -3.14159265358979 + (i + 0.5) * 2.0 * 3.14159265358979 / n;
      sum += std::max(0.0, u + v * std::cos(w));
    }
    EXPECT_NEAR(dravlin::COSLIN(u, v), sum * 24.0 / n, 1e-5);
  }
}

// ---------------------------------------------------------------------------
// Potential evaporation.

TEST(Petuv, HandCalculationAtTheEquator) {
  // T = 10 degC, S0 = 1400 W/m2, 50 % sunshine, albedo 0.2, declination 0.
  const double t = 10.0;
  const double gamma = 64.6 + (67.8 - 64.6) * 15.0 / 50.0;
  const double lambda = (2.513 + (2.394 - 2.513) * 15.0 / 50.0) * 1.0e6;
  const double h = t + 237.3;
  const double slope = 2502936.0 * std::exp(17.269 * t / h) / (h * h);
  const double c = 3600.0 * slope / (slope + gamma) / lambda;
  const double rs = 0.8 * 0.5 * 1400.0;
  const double rl = 0.6 * 97.0;
  const dravlin::PotentialEvaporation e = dravlin::PETUV(1400.0f, 1.0f, 0.0f, 0.0f, 10.0f, 0.5f, 0.2f);
  EXPECT_NEAR(e.uv, -c * rl, 1e-6);  // latitude 0: UV = -c Rl
  EXPECT_NEAR(e.vv, c * rs, 1e-5);
  EXPECT_NEAR(e.pet, dravlin::COSLIN(e.uv, e.vv), 0.0);
  EXPECT_GT(e.pet, 0.0f);
}

TEST(Petuv, SouthernHemisphere) {
  // The daily amplitude does not depend on the hemisphere; the mean does.
  const auto n = dravlin::PETUV(1360.0f, 0.93f, 0.37f, 45.0f, 18.0f, 0.6f, 0.2f);
  const auto s = dravlin::PETUV(1360.0f, 0.93f, 0.37f, -45.0f, 18.0f, 0.6f, 0.2f);
  EXPECT_GT(s.vv, 0.0f);
  EXPECT_NEAR(s.vv, n.vv, 1e-6f);
  EXPECT_LT(s.uv, n.uv);
  EXPECT_GT(n.pet, s.pet);
}

// ---------------------------------------------------------------------------
// The bucket.

TEST(Petaet, WaterBalanceOfAWarmYear) {
  // Snow-free year: water input is the precipitation, and over the last pass
  // precipitation - AET - percolation - quick flow = change of storage.
  Year y = warm_year();
  y.run(50.0f, 0.2f, 100.0f, 300.0f, 450.0f);
  double p = 0, aet = 0, perc = 0, qf = 0, pet = 0;
  for (int i = 0; i < 365; ++i) {
    p += y.prec[i];
    aet += y.aet[i];
    perc += y.perc[i];
    qf += y.qickf[i];
    pet += y.pet[i];
    EXPECT_GE(y.aet[i], 0.0f) << i;
    EXPECT_LE(y.aet[i], y.pet[i] + 1e-5f) << i;
    EXPECT_GE(y.soilm[i], 100.0f - 1e-4f) << i;
    EXPECT_LE(y.soilm[i], 300.0f) << i;
  }
  ASSERT_GT(p, 500.0);
  ASSERT_GT(aet, 100.0);
  ASSERT_GT(perc, 10.0);
  EXPECT_NEAR(p - aet - perc - qf, y.closure.storage_change, 1e-3);
  EXPECT_LE(y.closure.passes, 3);
  if (y.closure.passes < 3) {
    EXPECT_LE(std::abs(y.closure.storage_change), 2.0f);
  }
}

TEST(Petaet, NoPrecipitationStartsEmpty) {
  Year y = warm_year();
  y.prec.fill(0.0f);
  y.run(50.0f, 0.2f, 100.0f, 300.0f, 450.0f);
  for (int i = 0; i < 365; ++i) {
    EXPECT_EQ(y.soilm[i], 0.0f) << i;
    EXPECT_EQ(y.aet[i], 0.0f) << i;
    EXPECT_EQ(y.perc[i], 0.0f) << i;
    EXPECT_EQ(y.qickf[i], 0.0f) << i;
    EXPECT_GE(y.pet[i], 0.0f) << i;
  }
  EXPECT_EQ(y.closure.passes, 1);
  EXPECT_EQ(y.closure.storage_change, 0.0f);
}

TEST(Petaet, SnowCoveredYearAtFieldCapacity) {
  // Cold all year with 3 mm a day: the autumn spin-up leaves 366 mm of snow,
  // every day is snow-covered (no AET, albedo 0.75) and nothing reaches the
  // soil. The bucket starts at field capacity (1095/3 > 300) and stays there
  // without percolation; the first pass closes.
  Year y;
  y.temp.fill(-10.0f);
  y.prec.fill(3.0f);
  y.fsun.fill(0.5f);
  y.run(60.0f, 0.2f, 100.0f, 300.0f, 450.0f);
  static const Sun sun;
  for (int i = 0; i < 365; ++i) {
    EXPECT_EQ(y.aet[i], 0.0f) << i;
    EXPECT_EQ(y.perc[i], 0.0f) << i;
    EXPECT_EQ(y.qickf[i], 0.0f) << i;
    EXPECT_EQ(y.soilm[i], 300.0f) << i;
    const auto e = dravlin::PETUV(sun.s0[i], sun.cosd[i], sun.sind[i], 60.0f, -10.0f, 0.5f, 0.75f);
    EXPECT_EQ(y.pet[i], e.pet) << i;
  }
  EXPECT_EQ(y.closure.passes, 1);
  EXPECT_EQ(y.closure.storage_change, 0.0f);
}

TEST(Petaet, QuickFlowThenPercolationOnTheSameDay) {
  // One storm of 1000 mm on day 100 of an otherwise dry warm year.
  Year y = warm_year();
  y.prec.fill(0.0f);
  y.prec[99] = 1000.0f;
  y.run(50.0f, 0.2f, 100.0f, 300.0f, 400.0f);
  const float before = y.soilm[98];
  EXPECT_FLOAT_EQ(y.qickf[99], before + (1000.0f - y.aet[99]) - 400.0f);
  EXPECT_EQ(y.perc[99], 100.0f);
  EXPECT_EQ(y.soilm[99], 300.0f);
  // Storage starts at min(1000/3, 300); the dry year ends far below it, so a
  // second pass runs from the end of the first.
  EXPECT_GE(y.closure.passes, 2);
  double balance = 0;
  for (int i = 0; i < 365; ++i) balance += y.prec[i] - y.aet[i] - y.perc[i] - y.qickf[i];
  EXPECT_NEAR(balance, y.closure.storage_change, 1e-3);
}

TEST(Petaet, PassesUntilTheStorageCloses) {
  // A surface of albedo 1 absorbs no short-wave radiation: the hourly rate
  // u + v cos(w) has v = 0 and u = -c Rl < 0, so PET = AET = 0 and the bucket
  // only collects rain. 10 degC every day (no snow), all rain on 31 December.
  // Hand calculation per row: the start is min(P/3, field capacity); each pass
  // keeps the start until day 365, which adds the rain, cut at saturation
  // (quick flow) and then at field capacity (percolation); the next pass
  // starts from the end of the last one while |change| > 2 mm, at most three.
  struct Row {
    float rain, wp, fc, sat;
    int passes;
    float change, first, last, perc, quick;
    const char* source;
  } rows[] = {
      {30.0f, 100.0f, 300.0f, 400.0f, 3, 30.0f, 70.0f, 100.0f, 0.0f, 0.0f,
       "hand: 10 -> 40, 40 -> 70, 70 -> 100; stops after the third pass"},
      {600.0f, 100.0f, 300.0f, 400.0f, 2, 0.0f, 300.0f, 300.0f, 100.0f, 500.0f,
       "hand: 200 -> 300 (change 100), then 300 -> 300 with 500 quick flow and 100 percolation"},
      {1.5f, 100.0f, 300.0f, 400.0f, 1, 1.5f, 0.5f, 2.0f, 0.0f, 0.0f,
       "hand: 0.5 -> 2.0 closes within 2 mm in one pass"},
      {6.0f, 0.0f, 4.0f, 400.0f, 1, 2.0f, 2.0f, 4.0f, 4.0f, 0.0f,
       "hand: 2 -> 8 - 4 percolation = 4: a change of exactly 2 mm closes"},
      {6.0f, 0.0f, 4.5f, 400.0f, 2, 0.0f, 4.5f, 4.5f, 6.0f, 0.0f,
       "hand: 2 -> 4.5 (change 2.5), then 4.5 -> 4.5 with 6 mm percolation"},
  };
  for (const auto& r : rows) {
    Year y;
    y.temp.fill(10.0f);
    y.fsun.fill(0.5f);
    y.prec[364] = r.rain;
    y.run(52.0f, 1.0f, r.wp, r.fc, r.sat);
    EXPECT_EQ(y.closure.passes, r.passes) << r.source;
    EXPECT_EQ(y.closure.storage_change, r.change) << r.source;
    for (int i = 0; i < 364; ++i) {
      ASSERT_EQ(y.pet[i], 0.0f) << r.source << " day " << i + 1;
      ASSERT_EQ(y.aet[i], 0.0f) << r.source << " day " << i + 1;
      ASSERT_EQ(y.soilm[i], r.first) << r.source << " day " << i + 1;
      ASSERT_EQ(y.perc[i], 0.0f) << r.source << " day " << i + 1;
      ASSERT_EQ(y.qickf[i], 0.0f) << r.source << " day " << i + 1;
    }
    EXPECT_EQ(y.aet[364], 0.0f) << r.source;
    EXPECT_EQ(y.soilm[364], r.last) << r.source;
    EXPECT_EQ(y.perc[364], r.perc) << r.source;
    EXPECT_EQ(y.qickf[364], r.quick) << r.source;
  }
}

TEST(Petaet, SnowSpinUpStartsOnTheFirstOfSeptember) {
  // -10 degC all year: snow that falls in the autumn of the year lies on
  // 1 January. 4 mm on day 244 (1 September) give a store of 4 mm on day 1,
  // so PET uses the albedo (4/5)*0.75 + (1/5)*0.2 = 0.64 (hand calculation);
  // the same 4 mm on day 243 (31 August) are outside the spin-up and day 1
  // is snow-free (albedo 0.2).
  static const Sun sun;
  struct Row {
    int day;
    float albedo_day1;
  } rows[] = {{244, 0.64f}, {243, 0.2f}};
  for (const auto& r : rows) {
    Year y;
    y.temp.fill(-10.0f);
    y.fsun.fill(0.5f);
    y.prec[r.day - 1] = 4.0f;
    y.run(30.0f, 0.2f, 100.0f, 300.0f, 400.0f);
    const auto e = dravlin::PETUV(sun.s0[0], sun.cosd[0], sun.sind[0], 30.0f, -10.0f, 0.5f, r.albedo_day1);
    ASSERT_GT(e.pet, 0.0f);
    EXPECT_NEAR(y.pet[0], e.pet, 1e-5f * e.pet) << "rain on day " << r.day;
  }
}

TEST(Petaet, SameWeatherSameResult) {
  Year a = warm_year(), b = warm_year();
  a.run(-33.0f, 0.15f, 80.0f, 250.0f, 420.0f);
  b.run(-33.0f, 0.15f, 80.0f, 250.0f, 420.0f);
  EXPECT_EQ(a.soilm, b.soilm);
  EXPECT_EQ(a.aet, b.aet);
}
